/*
 * Turns the items of one Configuration object into a provisioning file and posts its path to the
 * provAgent thread. AfterCreate starts ModifyConfig, which builds the whole text in memory, writes
 * it and then posts it. In the line format each item first passes IsDsskeyConfigChange, which
 * splits it with ParseDsskeyItemData and compares it with the key's present settings; section
 * items are written without that comparison. The key record last read is kept in the element, so a
 * run of lines for one key reads it once.
 */
#include "XmlBrowser/Elements/ElementConfig.h"

#include <cstdlib>
#include <string>

#include "DssKey/dsskey_api.h"
#include "XmlBrowser/Manager/XMLBrowserManager.h"
#include "XmlBrowser/xmlbrowser_testing.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Configuration files run xml_browser_config1.cfg .. xml_browser_config200.cfg.
const int kConfigNameCount = 200;
// The number last handed out; 0 means that none has been yet.
int s_nConfigNameCounter = 0;
// Apply the configuration file named in the extra data.
const unsigned int kApplyConfigFile = 0xA0002;
const char* const kLinesHeader = "#!version:1.0.0.1\n\n";

std::string TrimSpaces(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // A text of spaces alone must leave here, since substr would throw for a start of npos. Tabs
    // are not trimmed.
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number before the first '.' of rest (decimal prefix, 0 for none),
// and rest continues after that '.'; false when rest holds no '.'.
bool TakeNumber(std::string& rest, int& number)
{
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) {
        return false;
    }
    // "5.label = Desk" gives number 5 and leaves "label = Desk". When there is no dot, both
    // arguments stay as they were.
    number = std::atoi(rest.substr(0, dot).c_str());
    rest.erase(0, dot + 1);
    return true;
}

}  // namespace

std::string xGetUniqueConfigName()
{
    // Tested before the increment: 199 leads to 200, and 200 restarts at 1. A file name thus comes
    // round again after 200 objects, and the new content replaces the old file.
    if (s_nConfigNameCounter >= kConfigNameCount) {
        s_nConfigNameCounter = 0;
    }
    ++s_nConfigNameCounter;
    const std::string name = "/tmp/xml_browser_config" + std::to_string(s_nConfigNameCounter) + ".cfg";
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "GetConfigFileName(%s)\n", name.c_str());
    return name;
}

void xmlbrowser_testing::ResetConfigNames()
{
    s_nConfigNameCounter = 0;
}

bool CElementConfig::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementConfig::BeforeDestroy() {}

bool CElementConfig::AfterCreate()
{
    CXMLBrowserManager* manager = CXMLBrowserManager::GetInstance();
    manager->ExitMessageBox();
    if (IsNeedPlayBeep()) {
        manager->PlayBeep();
    }
    ModifyConfig();
    return true;
}

bool CElementConfig::ModifyConfig()
{
    const std::string path = xGetUniqueConfigName();
    const XBConfigData* record = _GetXData();
    const bool sections = record->nFormat == XB_CONFIG_FORMAT_SECTIONS;
    std::string content = sections ? std::string() : std::string(kLinesHeader);
    int counted = 0;
    bool inSection = false;
    std::string section;
    for (const KRList<ConfigItem*>::_inner_node* n = record->listConfigItem.begin();
         n != record->listConfigItem.end(); n = n->next) {
        const ConfigItem* item = n->value;
        // Items without a value are neither written nor counted, so an object made up of them
        // alone is not posted.
        if (item == nullptr || item->szValue.empty()) {
            continue;
        }
        if (sections) {
            // A header is written whenever the section differs from that of the item before, so
            // sections A, A, B, A give three headers, each with the path of its first item.
            // inSection makes the first item write one even when its section name is empty and
            // equals the initial value.
            if (!inSection || item->szSection != section) {
                content += "[ " + item->szSection + " ]\n" + "path = " + item->szPath + "\n";
                section = item->szSection;
                inSection = true;
            }
            content += item->szParam + " = " + item->szValue + "\n";
        } else if (IsDsskeyConfigChange(item->szValue)) {
            content += item->szValue + "\n";
        }
        // A key line that changes nothing counts all the same.
        ++counted;
    }
    // Written whole before it is posted (the file may hold passwords: mode 0600).
    if (!platform::writeFileAtomic(path, content, platform::Durability::kSynced, 0600)) {
        app_log(XB_LOG_MODULE, APP_LOG_WARNING, "open failed. [%s]\n", path.c_str());
        return false;
    }
    if (counted == 0) {
        return false;
    }
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "post config file [%s] to provAgent\n", path.c_str());
    // The length includes the terminating zero, so the receiver gets a complete C string.
    msgPostMsgToThreadEx(msgGetThreadByName("provAgent"), kApplyConfigFile, 0, 0, static_cast<int>(path.size() + 1),
                         path.c_str());
    return true;
}

// Traced for "expansion_module.2.key.5.label = Desk" with a module attached: expIndex becomes 1,
// "key." is dropped, keyIndex becomes 4, name is "label" and value "Desk". The numbers in the text
// count from 1, the indexes from 0. For "linekey" expIndex stays -1. An index whose number is
// missing also stays -1.
bool CElementConfig::ParseDsskeyItemData(const std::string& line, DSSKEY_MODULE_TYPE& module, int& expIndex,
                                         int& keyIndex, std::string& name, std::string& value)
{
    module = DMT_NON;
    const DSSKEY_MODULE_TYPE expType = dsskey_GetEXPType();
    std::string rest;
    const size_t dot = line.find('.');
    if (dot != std::string::npos) {
        const std::string word = line.substr(0, dot);
        if (word == "linekey") {
            module = DMT_LINEKEY_MODULE;
        } else if (word == "expansion_module") {
            module = expType;
        }
        rest = line.substr(dot + 1);
    }
    if (module == DMT_NON) {
        return false;
    }
    expIndex = -1;
    int number = 0;
    if (module == expType) {
        if (TakeNumber(rest, number)) {
            expIndex = number - 1;
        }
        // The word between the module number and the key number ("key").
        const size_t keyDot = rest.find('.');
        if (keyDot != std::string::npos) {
            rest.erase(0, keyDot + 1);
        }
    }
    keyIndex = -1;
    if (TakeNumber(rest, number)) {
        keyIndex = number - 1;
    }
    // Splits at the first '=', so a value may itself contain that sign. Without one, name and
    // value keep what the caller passed in.
    const size_t equals = rest.find('=');
    if (equals != std::string::npos) {
        name = TrimSpaces(rest.substr(0, equals));
        value = TrimSpaces(rest.substr(equals + 1));
    }
    // Both markers stand for an empty value, so they compare equal to a key field that is empty.
    if (value == "%NULL%" || value == "!NULL!") {
        value.clear();
    }
    return true;
}

bool CElementConfig::IsDsskeyConfigChange(const std::string& line)
{
    DSSKEY_MODULE_TYPE module = DMT_NON;
    int expIndex = -1;
    int keyIndex = -1;
    std::string name;
    std::string value;
    // Lines that are no key setting cannot be compared, so they count as a change and are written.
    if (!ParseDsskeyItemData(line, module, expIndex, keyIndex, name, value)) {
        return true;
    }
    // Read afresh for every object; consecutive lines of one key share it.
    if (!m_bHaveKey || module != m_eKeyModule || expIndex != m_nKeyExp || keyIndex != m_nKeyIndex) {
        // Reset first, so that no field of the previous key can survive in the new record. Lines
        // are compared with the settings as read here, not with what earlier lines of the same
        // object are about to set.
        m_stKey = DssKeyLogicData();
        dsskey_GetDssKeyAttrib(module, keyIndex, m_stKey, expIndex);
        m_bHaveKey = true;
        m_eKeyModule = module;
        m_nKeyExp = expIndex;
        m_nKeyIndex = keyIndex;
    }
    if (name == "value") {
        return m_stKey.strValue != value;
    }
    if (name == "type") {
        return m_stKey.eDKType != std::atoi(value.c_str());
    }
    if (name == "label") {
        return m_stKey.strLabel != value;
    }
    if (name == "line") {
        int lineId = std::atoi(value.c_str());
        // With AutoLine 0 the file counts lines from 1 and the key record from 0, so "2" is
        // compared with index 1. Zero and negative numbers are compared unchanged.
        if (lineId > 0 && configParser_GetConfigInt("AutoLine") == 0) {
            --lineId;
        }
        return m_stKey.iLineIndex != lineId;
    }
    if (name == "extension" || name == "pickup_value") {
        return m_stKey.strExtension != value;
    }
    // Not compared: the line goes to the provisioning agent as it is.
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "key setting [%s] not compared, written as it is\n", name.c_str());
    return true;
}
