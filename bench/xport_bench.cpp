// Contact import: a 1,000-contact V50 exchange file replacing the directory
// (read, checked, inserted and both contact files saved) against a bare
// pugixml parse of the same file (ImportV50_1000), and against the same work
// done the plain way: the parse, and both contact files the import writes,
// the same bytes, each written whole to a temporary file, synced with its
// folder and renamed (ImportV50_1000_plain).
#include <benchmark/benchmark.h>

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Directory/ContactGeneralModel.h"
#include "Directory/XPortFactory.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Empty until setUp has run, which is how setUp knows that its work is done.
std::string g_root;
// Kept in memory so the same bytes can be put back before each import.
std::string g_file;

const char* const kExchange = "/config/data/contact_xported.xml";

// The text has two top-level elements, root_group and root_contact, side by side. pugixml accepts
// that, and the readers below look both up directly under the document.
std::string exchangeFile(int contacts)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_group>\n";
    for (int g = 0; g < 20; ++g) {
        out += "\t<group display_name=\"Group " + std::to_string(g) + "\" ring=\"\" />\n";
    }
    out += "</root_group>\n<root_contact>\n";
    char line[512];
    for (int i = 0; i < contacts; ++i) {
        // Contact 27 becomes "Contact 00027" with numbers 10027 and 20027 in "Group 7"; with 1000
        // contacts each of the 20 groups gets 50.
        snprintf(line, sizeof line,
                 "\t<contact display_name=\"Contact %05d\" office_number=\"%d\" mobile_number=\"%d\" "
                 "other_number=\"\" line=\"0\" ring=\"\" group_id_name=\"Group %d\" default_photo=\"\" "
                 "is_favorate=\"0\" />\n",
                 i, 10000 + i, 20000 + i, i % 20);
        out += line;
    }
    return out + "</root_contact>\n";
}

void setUp()
{
    // Each case calls setUp, since a filter may leave any of them to run first; only the first
    // call does the work.
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("xport-bench");
    std::filesystem::create_directories(g_root + "/config/data");
    g_file = exchangeFile(1000);
    // Brings the directory model up after its root exists and before a timed loop, so its creation
    // does not fall into the first import.
    NS_DIRECTORY::CContactGeneralModel::GetInstance();
}

void writeExchange()
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anyone reads it.
    std::ofstream(platform::devicePath(kExchange)) << g_file;
}

void BM_Import_Ours(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        // Every import gets a freshly written file, whatever the one before did with it, and the
        // writing stays off the clock.
        state.PauseTiming();
        writeExchange();
        state.ResumeTiming();
        benchmark::DoNotOptimize(XPortFactory::ImportByPath(nullptr, false, false, false));
    }
    // Printed beside the time: the file holds 1000 contacts, so another number shows an import
    // that lost some or piled them up.
    state.counters["contacts"] = NS_DIRECTORY::CContactGeneralModel::GetInstance()->GetCurrentContactCount();
}
BENCHMARK(BM_Import_Ours)->Name("ImportV50_1000/ours")->Unit(benchmark::kMillisecond);

void BM_Import_Pugixml(benchmark::State& state)
{
    setUp();
    writeExchange();
    const std::string path = platform::devicePath(kExchange);
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        int n = 0;
        // A missing root_contact gives a null node with no children, so the loop would simply not
        // run. The walk visits each contact once and counts those that have a name attribute, even
        // an empty one.
        for (pugi::xml_node c : doc.child("root_contact").children("contact")) {
            n += c.attribute("display_name") ? 1 : 0;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Import_Pugixml)->Name("ImportV50_1000/pugixml")->Unit(benchmark::kMillisecond);

// ---- the plain way

// The bytes of a literal at out; the end of them.
template <size_t N>
char* put(char* out, const char (&literal)[N])
{
    // N counts the literal's terminator, which is left out: "&lt;" has N = 5 and copies 4 bytes.
    // Neither this nor the two writers below check for room or terminate the text; the caller's
    // buffer must be large enough.
    memcpy(out, literal, N - 1);
    return out + N - 1;
}

// An attribute value as it stands between double quotes in the files (at
// most six bytes a byte).
char* putEscaped(char* out, const char* text)
{
    for (const char* p = text;; ++p) {
        // Unsigned, so that the bytes of UTF-8 characters, 128 and up, pass the first test and go
        // out as they are; as negative chars they would land in the control character branch.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c != '&' && c != '<' && c != '"') {
            *out++ = static_cast<char>(c);
        } else if (c == '\0') {
            // The terminator is below 32, so it fails the first test and ends the loop here.
            return out;
        } else if (c == '&') {
            out = put(out, "&amp;");
        } else if (c == '<') {
            out = put(out, "&lt;");
        } else if (c == '"') {
            out = put(out, "&quot;");
        } else {
            // Only control characters from 1 to 31 get here, so two digits are enough. The
            // placeholder's zeros stand three and two bytes before the new end: a tab, 9, becomes
            // &#09; and a newline &#10;.
            out = put(out, "&#00;");
            out[-3] = static_cast<char>('0' + c / 10);
            out[-2] = static_cast<char>('0' + c % 10);
        }
    }
}

// The keypad key of a name of ASCII letters, digits and blanks.
char* putKeypadKey(char* out, const char* name)
{
    static const char kKeys[] = "22233344455566677778889999";
    // One byte goes out for each byte read, upper and lower case alike: "Contact 00012" becomes
    // 2668228000012. Other characters are copied without escaping, so the names have to keep to
    // the set above.
    for (const char* p = name; *p != '\0'; ++p) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            *out++ = kKeys[c - 'a'];
        } else if (c >= 'A' && c <= 'Z') {
            *out++ = kKeys[c - 'A'];
        } else {
            *out++ = c == ' ' ? '0' : c;
        }
    }
    return out;
}

// Longest attribute value the plain way takes (checked before it runs): an
// element escaped fits its line buffer.
const size_t kLongestValue = 100;

struct PlainGroup {
    int id;
    std::string name;
    // Written as read_only="1"; true just for the two groups that plainFiles adds itself.
    bool fixed;
};

// The attributes of an exchange contact the files take, in the files' order.
enum { kName, kOffice, kMobile, kOther, kLine, kRing, kGroup, kPhoto, kAttributes };

// The attribute by its name (kAttributes for any other).
int attributeOf(const char* name)
{
    // The first letter leaves at most two names to compare. An unknown or empty name gives
    // kAttributes, which is still a valid index into the caller's array.
    switch (name[0]) {
    case 'd':
        return strcmp(name, "display_name") == 0 ? kName : strcmp(name, "default_photo") == 0 ? kPhoto : kAttributes;
    case 'o':
        return strcmp(name, "office_number") == 0 ? kOffice : strcmp(name, "other_number") == 0 ? kOther : kAttributes;
    case 'm':
        return strcmp(name, "mobile_number") == 0 ? kMobile : kAttributes;
    case 'l':
        return strcmp(name, "line") == 0 ? kLine : kAttributes;
    case 'r':
        return strcmp(name, "ring") == 0 ? kRing : kAttributes;
    case 'g':
        return strcmp(name, "group_id_name") == 0 ? kGroup : kAttributes;
    default:
        return kAttributes;
    }
}

// Both files of the directory the exchange file makes, from its parsed
// document: the two fixed groups around the file's groups in name order
// (ids from 2 in file order), the contacts in file order, each read in one
// pass over its attributes and written into the text as it goes.
void plainFiles(const pugi::xml_document& doc, std::string& groupText, std::string& contactText)
{
    const char declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    std::vector<PlainGroup> groups;
    std::map<std::string, int> ids;
    // Ids 0 and 1 belong to the two fixed groups added below.
    int next = 2;
    for (pugi::xml_node g : doc.child("root_group").children("group")) {
        const std::string name = g.attribute("display_name").value();
        // An empty name is skipped, and a repeated one keeps its first id because emplace then
        // inserts nothing. The number advances only for a group that is kept: A, B, A gives A = 2
        // and B = 3.
        if (!name.empty() && ids.emplace(name, next).second) {
            groups.push_back({next++, name, false});
        }
    }
    // Sorted after the ids are given, so the order of the lines and the ids differ: "Group 10", id
    // 12, comes before "Group 2", id 4. The fixed groups are added afterwards, or they would be
    // sorted in among the others.
    std::sort(groups.begin(), groups.end(),
              [](const PlainGroup& a, const PlainGroup& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
    groups.insert(groups.begin(), {0, "All Contacts", true});
    groups.push_back({1, "Blacklist", true});
    // 256 + 7200 bytes. A contact has seven escaped values of at most 600 bytes, a name key of at
    // most 100, a number and 178 bytes of fixed text, so it fits as long as no value is longer
    // than kLongestValue.
    char line[256 + 12 * 6 * kLongestValue];
    groupText = declaration;
    groupText += "<root_group>\n";
    for (const PlainGroup& g : groups) {
        char* out = put(line, "\t<group id_name=\"");
        // An int needs at most 11 characters, so the 16 given here cannot run out.
        out = std::to_chars(out, out + 16, g.id).ptr;
        out = put(out, "\" display_name=\"");
        out = putEscaped(out, g.name.c_str());
        out = g.fixed ? put(out, "\" ring=\"\" read_only=\"1\" />\n") : put(out, "\" ring=\"\" read_only=\"0\" />\n");
        // Appended by length, since the line has no terminator.
        groupText.append(line, static_cast<size_t>(out - line));
    }
    groupText += "</root_group>\n";

    contactText.clear();
    // A contact of this file takes about 217 bytes, so 1000 of them fit in the 256 KB and the text
    // does not have to grow.
    contactText.reserve(256 * 1024);
    contactText += declaration;
    contactText += "<root_contact>\n";
    for (pugi::xml_node c : doc.child("root_contact").children("contact")) {
        // One slot more than there are attributes: names that are not wanted, such as is_favorate,
        // land in the last one and are never written out.
        const char* values[kAttributes + 1] = {};
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            const char*& value = values[attributeOf(a.name())];
            // The first of two attributes with the same name wins, as it does in a pugixml lookup
            // by name.
            value = value != nullptr ? value : a.value();
        }
        // A missing attribute becomes an empty text, because the lookup and the writers below
        // cannot take a null pointer.
        for (const char*& value : values) {
            value = value != nullptr ? value : "";
        }
        auto group = ids.find(values[kGroup]);
        char* out = put(line, "\t<contact display_name=\"");
        out = putEscaped(out, values[kName]);
        out = put(out, "\" office_number=\"");
        out = putEscaped(out, values[kOffice]);
        out = put(out, "\" mobile_number=\"");
        out = putEscaped(out, values[kMobile]);
        out = put(out, "\" other_number=\"");
        out = putEscaped(out, values[kOther]);
        out = put(out, "\" line=\"");
        out = putEscaped(out, values[kLine]);
        out = put(out, "\" ring=\"");
        out = putEscaped(out, values[kRing]);
        out = put(out, "\" group_id_name=\"");
        // The file names the group, the directory stores its id: "Group 7" is the eighth group and
        // gets 9. A missing or unknown name falls back to 0, "All Contacts".
        out = std::to_chars(out, out + 16, group != ids.end() ? group->second : 0).ptr;
        out = put(out, "\" default_photo=\"");
        out = putEscaped(out, values[kPhoto]);
        out = put(out, "\" selected_photo=\"0\" is_favorate=\"0\" name_index=\"");
        out = putKeypadKey(out, values[kName]);
        out = put(out, "\" />\n");
        contactText.append(line, static_cast<size_t>(out - line));
    }
    contactText += "</root_contact>\n";
}

std::string readWhole(const std::string& path)
{
    // Binary, so the comparison sees the bytes as they are on disk. A file that cannot be opened
    // gives an empty text, which then differs from the expected one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ImportPlain_Ours(benchmark::State& state)
{
    // The same import under a second name, which gives the "/plain" baseline its own partner.
    BM_Import_Ours(state);
}
BENCHMARK(BM_ImportPlain_Ours)->Name("ImportV50_1000_plain/ours")->Unit(benchmark::kMillisecond);

void BM_ImportPlain_Plain(benchmark::State& state)
{
    setUp();
    const std::string groupPath = platform::devicePath("/config/data/contact_group_list.xml");
    const std::string contactPath = platform::devicePath("/config/data/contact_list.xml");
    // The baseline writes what the import writes: checked against one import.
    writeExchange();
    XPortFactory::ImportByPath(nullptr, false, false, false);
    // Written again because everything below parses this file, and the import had it last.
    writeExchange();
    const std::string path = platform::devicePath(kExchange);
    {
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        // Selects the elements at every depth, so both top-level parts are covered. This check has
        // to come before plainFiles, which fills its line buffer without looking at the length.
        for (pugi::xpath_node element : doc.select_nodes("//*")) {
            for (pugi::xml_attribute a : element.node().attributes()) {
                if (strlen(a.value()) > kLongestValue) {
                    state.SkipWithError("a value too long for the plain way's line buffer");
                    return;
                }
            }
        }
        std::string groupText;
        std::string contactText;
        plainFiles(doc, groupText, contactText);
        // Compares both files byte for byte. If they differ, the two sides do different work and a
        // ratio would mean nothing, so the case stops before its loop.
        if (groupText != readWhole(groupPath) || contactText != readWhole(contactPath)) {
            state.SkipWithError("the plain files differ from the import's");
            return;
        }
    }
    for (auto _ : state) {
        // Parsing, building both texts and writing both files are all timed. The exchange file is
        // only read here, so it need not be written again between iterations.
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        std::string groupText;
        std::string contactText;
        plainFiles(doc, groupText, contactText);
        if (!bench::writeWhole(groupPath, groupText, true) || !bench::writeWhole(contactPath, contactText, true)) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
}
BENCHMARK(BM_ImportPlain_Plain)->Name("ImportV50_1000_plain/plain")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Wall-clock time, because waiting for the disk during a sync hardly shows in CPU time.
    bench::RatioReporter reporter(
        "Contact import, ours / bare pugixml parse (ImportV50_1000), and ours / the parse and both\n"
        "contact files written the plain way, synced with their folder (ImportV50_1000_plain):\n",
        "/pugixml", bench::RatioReporter::kRealTime);
    // Adds a second baseline suffix, so the cases ending in "/plain" are paired as well as those
    // ending in "/pugixml".
    reporter.AddBaseline("/plain");
    reporter.AlsoInOtherClock("ImportV50_1000_plain");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Released while the root still exists, since the directory's files lie inside it.
    NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
    bench::removePhoneRoot(g_root);
    return 0;
}
