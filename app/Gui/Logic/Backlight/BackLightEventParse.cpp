/*
 * Turns the event file into a list of rows and answers lookups by event type. The constructor
 * calls LoadEventData, which checks and reads the file and passes its text to LoadEventText for
 * parsing and row checks. Failures only warn: a file that cannot be used leaves the list empty,
 * and lookups then return a default event.
 */
#include "Backlight/BackLightEventParse.h"

#include <sys/stat.h>

#include <cstdlib>
#include <pugixml.hpp>

#include "qel/paths.h"
#include "qel/trace.h"

namespace {

const char* const kWarnFile = "BackLight";

// Entities, CDATA, end-of-line and attribute white-space normalisation.
const unsigned int kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wconv_attribute | pugi::parse_wnorm_attribute;
// The flags add up as 4 + 16 + 32 + 64 + 128 = 244; a change to the set has to change this number
// too.
static_assert(kParseOptions == 244, "event file parse options");

void warn(int line, const char* text)
{
    qelWarningMessage(0, kWarnFile, line, text);
}

// A decimal attribute; a missing one (or one without digits) reads as 0.
int intAttribute(const pugi::xml_node& node, const char* name)
{
    return static_cast<int>(std::strtol(node.attribute(name).value(), nullptr, 10));
}

}  // namespace

const char* const BackLightEventParse::kEventFile = "/phone/resource/device-res/backLight/backLight.xml";

BackLightEventParse::BackLightEventParse()
{
    LoadEventData();
}

void BackLightEventParse::LoadEventData()
{
    m_listEvent.clear();
    const std::string path = platform::devicePath(kEventFile);
    struct stat info {};
    std::string text;
    // The size is tested before reading, to avoid loading a huge file, and again on the text,
    // because the file can grow between stat and the read.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > kMaxFileBytes || !platform::readFile(path, text) ||
        text.size() > kMaxFileBytes) {
        warn(__LINE__, "BackLightEventParse::LoadEventData load file error!");
        return;
    }
    LoadEventText(text.data(), text.size());
}

void BackLightEventParse::LoadEventText(const char* text, size_t size)
{
    m_listEvent.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(text, size, kParseOptions, pugi::encoding_auto)) {
        warn(__LINE__, "BackLightEventParse::LoadEventData load file error!");
        return;
    }
    const pugi::xml_node root = doc.child("backlight");
    if (!root) {
        warn(__LINE__, "BackLightEventParse::LoadEventData find root node error!");
        return;
    }
    for (pugi::xml_node node = root.child("event"); node; node = node.next_sibling()) {
        // Text or CDATA between the rows is also a sibling node and is passed over.
        if (node.type() != pugi::node_element) {
            continue;
        }
        BackLightEvent event;
        // A missing eventname reads as an empty string, matches no name and gives type 0, so the
        // row is dropped below.
        event.eType = StringToType(node.attribute("eventname").value());
        event.nPriority = intAttribute(node, "priority");
        event.nInitLight = intAttribute(node, "initlight");
        event.nTime = intAttribute(node, "time");
        if (!CheckParseResult(event)) {
            warn(__LINE__, "BackLightEventParse::LoadEventData file data error");
            continue;
        }
        m_listEvent.push_back(event);
    }
}

BACK_LIGHT_TYPE BackLightEventParse::StringToType(const std::string& name)
{
    static const char* const kNames[] = {"reset", "account", "talk", "network", "lighten", "misscall", "forwardcall"};
    for (int i = 0; i < 7; ++i) {
        if (name == kNames[i]) {
            // The position in kNames decides the type: "talk" at index 2 gives 3. The order of the
            // names must therefore follow the enum values, and the loop bound must follow the
            // number of names.
            return static_cast<BACK_LIGHT_TYPE>(i + 1);
        }
    }
    warn(__LINE__, "BackLightEventParse::StringToType string error!");
    return BACK_LIGHT_NONE;
}

bool BackLightEventParse::CheckParseResult(const BackLightEvent& event)
{
    // For the time -1 is a valid value (no limit), so only -2 rejects there, while -1 rejects for
    // light and priority. Attributes that are missing read as 0 and pass.
    return event.eType != BACK_LIGHT_NONE && event.nTime != -2 && event.nInitLight != -1 && event.nPriority != -1;
}

// Returns a copy. Callers can tell a missing row by comparing eType with the type they asked for.
BackLightEvent BackLightEventParse::GetEventDataByType(BACK_LIGHT_TYPE type) const
{
    for (const BackLightEvent& event : m_listEvent) {
        if (event.eType == type) {
            return event;
        }
    }
    warn(__LINE__, "BackLightEventParse::GetEventDataByType input type error");
    return BackLightEvent();
}
