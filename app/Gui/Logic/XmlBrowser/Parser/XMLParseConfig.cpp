// The configuration object: its line, sectioned and key forms, and the
// translation of key-form settings into lines of the key configuration.
#include <cstdlib>
#include <new>
#include <string>

#include "XmlBrowser/Parser/XMLParseAction.h"
#include "XmlBrowser/Parser/XMLParseInternal.h"

namespace {

struct DssKeyTypeName {
    std::string strName;
    int nType;
};

const int kKeyTypeRows = 37;

// The key-type name table, built once; null after process exit freed it.
DssKeyTypeName* s_pKeyTypeNames = nullptr;

DssKeyTypeName* buildKeyTypeNames()
{
    static const struct {
        const char* name;
        int type;
    } kRows[kKeyTypeRows] = {
        {"N/A", 0},         {"Line", 15},          {"SpeedDial", 13},   {"BLF", 16},          {"BLFList", 39},
        {"VoiceMail", 12},  {"PickUp", 9},         {"GroupPickUp", 23}, {"CallPark", 10},     {"Intercom", 14},
        {"DTMF", 11},       {"Prefix", 40},        {"LocalGroup", 45},  {"XMLGroup", 22},     {"XMLBrowser", 27},
        {"LDAP", 38},       {"BroadSoftGroup", 46}, {"Conference", 1},  {"Forward", 2},       {"Transfer", 3},
        {"Hold", 4},        {"DND", 5},            {"CallReturn", 7},   {"SMS", 8},           {"Record", 25},
        {"URLRecord", 35},  {"Paging", 24},        {"GroupListen", 18}, {"PrivateHold", 20},  {"ShareLine", 21},
        {"ACD", 42},        {"Autoboard", 41},     {"URL", 17},         {"HotDesking", 34},   {"Favorites", 61},
        {"GetBalance", 48}, {"", 67},
    };
    DssKeyTypeName* table = new (std::nothrow) DssKeyTypeName[kKeyTypeRows];
    if (table == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < kKeyTypeRows; ++i) {
        table[i].strName = kRows[i].name;
        table[i].nType = kRows[i].type;
    }
    s_pKeyTypeNames = table;
    atexit(transform_dsskey_type_callback);
    return table;
}

// A line break or NUL inside a text the provisioning file takes as one line
// would let the server add lines of its own.
bool breaksLine(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

void logLineBreak(const char* what)
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: line break in its %s\n", what);
}

// text is the word followed by a decimal number (anything may follow the
// digits); number gets it.
bool wordAndNumber(const std::string& text, const char* word, int& number)
{
    const std::string prefix = word;
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    size_t end = prefix.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    const size_t digits = end - prefix.size();
    if (digits == 0 || digits > 9) {
        return false;
    }
    number = atoi(text.c_str() + prefix.size());
    return true;
}

// Appends an item; false (freed, logged) when no node could be made.
bool appendConfigItem(XBConfigData* pData, ConfigItem* item, int line)
{
    if (!pData->listConfigItem.push_back(item)) {
        delete item;
        xbparse::logNullPointer(line);
        return false;
    }
    return true;
}

}  // namespace

void transform_dsskey_type_callback()
{
    delete[] s_pKeyTypeNames;
    s_pKeyTypeNames = nullptr;
}

std::string TransToM7Param(const std::string& name)
{
    if (name == "DKtype") {
        return "type";
    }
    if (name == "Line") {
        return "line";
    }
    if (name == "Value") {
        return "value";
    }
    if (name == "Label") {
        return "label";
    }
    if (name == "PickupValue") {
        return "pickup_value";
    }
    return std::string();
}

int CXMLParseAction::TransformDsskeyType(const char* name)
{
    static DssKeyTypeName* const s_table = buildKeyTypeNames();
    if (name == nullptr || s_table == nullptr || s_pKeyTypeNames == nullptr) {
        return -1;
    }
    for (const DssKeyTypeName* row = s_table; !row->strName.empty(); ++row) {
        if (row->strName == name) {
            return row->nType;
        }
    }
    return -1;
}

void CXMLParseAction::ScanConfig(std::string& section, std::string& param, std::string& value,
                                 const std::string& text)
{
    const size_t equals = text.find('=');
    size_t dot = text.find('.');
    // A dot inside the value does not end the section.
    if (dot != std::string::npos && equals != std::string::npos && dot > equals) {
        dot = std::string::npos;
    }
    if (dot == std::string::npos) {
        section = text;
        param = equals == std::string::npos ? text : text.substr(0, equals);
    } else {
        section = text.substr(0, dot);
        param = equals == std::string::npos ? text.substr(dot + 1) : text.substr(dot + 1, equals - dot - 1);
    }
    value = equals == std::string::npos ? text : text.substr(equals + 1);
}

bool CXMLParseAction::ConfigParser(ConfigItem* pItem, pugi::xml_node item)
{
    if (pItem == nullptr || item.empty()) {
        return false;
    }
    const std::string text = item.child_value();
    if (text.empty()) {
        return false;
    }
    if (breaksLine(text)) {
        logLineBreak("setting");
        return false;
    }
    if (text.find('=') == std::string::npos) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: no value in [%s]\n", text.c_str());
        return false;
    }
    std::string section;
    std::string param;
    std::string value;
    ScanConfig(section, param, value, text);
    section = TrimString(section);
    param = TrimString(param);
    value = TrimString(value);
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "before szSection[%s], szParam[%s], szValue[%s]\n", section.c_str(),
            param.c_str(), value.c_str());
    pItem->szSection = section;
    pItem->szParam = param;
    pItem->szValue = value;
    return true;
}

bool CXMLParseAction::ParseConfigV7(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE&)
{
    bool added = false;
    for (pugi::xml_node node : root.children("Item")) {
        const std::string text = node.child_value();
        if (breaksLine(text)) {
            logLineBreak("line");
            continue;
        }
        ConfigItem* item = new (std::nothrow) ConfigItem();
        if (item == nullptr) {
            xbparse::logNullPointer(__LINE__);
            return added;
        }
        item->szValue = text;
        if (!appendConfigItem(pData, item, __LINE__)) {
            return added;
        }
        added = true;
        if (pData->listConfigItem.size() > XB_MAX_CONFIG_ITEMS) {
            break;  // the object fails; further items change nothing
        }
    }
    return added;
}

bool CXMLParseAction::ParseConfigV1(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE&)
{
    bool added = false;
    for (pugi::xml_node node : root.children("ConfigurationItem")) {
        ConfigItem* item = new (std::nothrow) ConfigItem();
        if (item == nullptr) {
            xbparse::logNullPointer(__LINE__);
            return added;
        }
        GetItemValue(node, "Path", item->szPath);
        GetItemValue(node, "Session", item->szSection);
        GetItemValue(node, "Parameter", item->szParam);
        GetItemValue(node, "Value", item->szValue);
        if (breaksLine(item->szPath) || breaksLine(item->szSection) || breaksLine(item->szParam) ||
            breaksLine(item->szValue)) {
            logLineBreak("path, section, parameter or value");
            delete item;
            continue;
        }
        if (!appendConfigItem(pData, item, __LINE__)) {
            return added;
        }
        added = true;
        if (pData->listConfigItem.size() > XB_MAX_CONFIG_ITEMS) {
            break;
        }
    }
    return added;
}

bool CXMLParseAction::ParseConfigV2(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE&)
{
    bool added = false;
    for (pugi::xml_node path = root.child("Path"); path; path = path.next_sibling()) {
        const std::string config = path.attribute("config").value();
        if (config.empty()) {
            continue;
        }
        for (pugi::xml_node node : path.children("Item")) {
            ConfigItem* item = new (std::nothrow) ConfigItem();
            if (item == nullptr) {
                xbparse::logNullPointer(__LINE__);
                return added;
            }
            if (!ConfigParser(item, node)) {
                delete item;
                continue;
            }
            int number = 0;
            int module = 0;
            std::string prefix;
            if (wordAndNumber(item->szSection, "memory", number)) {
                prefix = "memorykey";
            } else if (wordAndNumber(item->szSection, "linekey", number)) {
                prefix = "linekey";
            } else if (wordAndNumber(item->szSection, "expkey", number) && wordAndNumber(config, "EXP", module)) {
                prefix = std::string("expansion_module") + "." + std::to_string(module) + "." + "key";
            } else {
                app_log(XB_LOG_MODULE, APP_LOG_INFO, "Unknown section name [%s]\n", item->szSection.c_str());
                delete item;
                continue;
            }
            const std::string param = TransToM7Param(item->szParam);
            if (param.empty()) {
                app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: unknown parameter [%s]\n",
                        item->szParam.c_str());
                delete item;
                continue;
            }
            item->szParam = param;
            std::string value = item->szValue;
            if (param == "type") {
                const int type = TransformDsskeyType(value.c_str());
                if (type >= 0) {
                    value = std::to_string(type);
                }
            }
            item->szValue = prefix + "." + std::to_string(number) + "." + param + " = " + value;
            if (!appendConfigItem(pData, item, __LINE__)) {
                return added;
            }
            added = true;
            if (pData->listConfigItem.size() > XB_MAX_CONFIG_ITEMS) {
                return added;
            }
        }
    }
    return added;
}

bool CXMLParseAction::ParseConfiguration(pugi::xml_node root, XB_TIP_TYPE& tip)
{
    if (root.empty()) {
        return false;
    }
    XBConfigData* data = AttachRecord<XBConfigData>(__LINE__);
    if (data == nullptr) {
        return false;
    }
    std::string value;
    if (DetectAttr(root, "Beep", value)) {
        data->stAttr.bBeep = value != "no";
    }
    const pugi::xml_node first = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    const std::string form = first.name();
    if (form == "Item") {
        data->nFormat = XB_CONFIG_FORMAT_LINES;
        ParseConfigV7(data, root, tip);
    } else if (form == "ConfigurationItem") {
        data->nFormat = XB_CONFIG_FORMAT_SECTIONS;
        ParseConfigV1(data, root, tip);
    } else if (form == "Path") {
        data->nFormat = XB_CONFIG_FORMAT_LINES;
        ParseConfigV2(data, root, tip);
    } else {
        return false;
    }
    return data->listConfigItem.size() <= XB_MAX_CONFIG_ITEMS;
}
