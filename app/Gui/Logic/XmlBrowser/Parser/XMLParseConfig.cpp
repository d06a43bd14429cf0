// The configuration object: its line, sectioned and key forms, and the
// translation of key-form settings into lines of the key configuration.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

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
bool breaksLine(std::string_view text)
{
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') {
            return true;
        }
    }
    return false;
}

void logLineBreak(const char* what)
{
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: line break in its %s\n", what);
}

// text is the word followed by a decimal number (anything may follow the
// digits); number gets it.
bool wordAndNumber(const std::string& text, const char* word, int& number)
{
    const size_t length = strlen(word);
    if (text.compare(0, length, word) != 0) {
        return false;
    }
    int value = 0;
    size_t end = length;
    for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end) {
        if (end - length >= 9) {
            return false;  // beyond any key number
        }
        value = value * 10 + (text[end] - '0');
    }
    if (end == length) {
        return false;
    }
    number = value;
    return true;
}

// Without leading and trailing spaces.
std::string_view trimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::string_view();
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void appendNumber(std::string& out, int number)
{
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), number);
    out.append(digits, r.ptr);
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

// The key configuration's name of a key-form parameter; "" for others.
const char* keyParamName(const std::string& name)
{
    static const struct {
        const char* from;
        const char* to;
    } kNames[] = {{"DKtype", "type"}, {"Line", "line"}, {"Value", "value"}, {"Label", "label"},
                  {"PickupValue", "pickup_value"}};
    for (const auto& row : kNames) {
        if (name == row.from) {
            return row.to;
        }
    }
    return "";
}

}  // namespace

void transform_dsskey_type_callback()
{
    delete[] s_pKeyTypeNames;
    s_pKeyTypeNames = nullptr;
}

std::string TransToM7Param(const std::string& name)
{
    return keyParamName(name);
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

namespace {

// ScanConfig's split, on a view of the text.
void splitSetting(std::string_view text, std::string_view& section, std::string_view& param, std::string_view& value)
{
    const size_t equals = text.find('=');
    size_t dot = text.find('.');
    // A dot inside the value does not end the section.
    if (dot != std::string_view::npos && equals != std::string_view::npos && dot > equals) {
        dot = std::string_view::npos;
    }
    if (dot == std::string_view::npos) {
        section = text;
        param = equals == std::string_view::npos ? text : text.substr(0, equals);
    } else {
        section = text.substr(0, dot);
        param = equals == std::string_view::npos ? text.substr(dot + 1) : text.substr(dot + 1, equals - dot - 1);
    }
    value = equals == std::string_view::npos ? text : text.substr(equals + 1);
}

}  // namespace

void CXMLParseAction::ScanConfig(std::string& section, std::string& param, std::string& value,
                                 const std::string& text)
{
    std::string_view s;
    std::string_view p;
    std::string_view v;
    splitSetting(text, s, p, v);
    section.assign(s.data(), s.size());
    param.assign(p.data(), p.size());
    value.assign(v.data(), v.size());
}

bool CXMLParseAction::ConfigParser(ConfigItem* pItem, pugi::xml_node item)
{
    if (pItem == nullptr || item.empty()) {
        return false;
    }
    const char* raw = item.child_value();
    const std::string_view text(raw);
    if (text.empty()) {
        return false;
    }
    if (breaksLine(text)) {
        logLineBreak("setting");
        return false;
    }
    if (text.find('=') == std::string_view::npos) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: no value in [%s]\n", raw);
        return false;
    }
    std::string_view section;
    std::string_view param;
    std::string_view value;
    splitSetting(text, section, param, value);
    section = trimSpaces(section);
    param = trimSpaces(param);
    value = trimSpaces(value);
    pItem->szSection.assign(section.data(), section.size());
    pItem->szParam.assign(param.data(), param.size());
    pItem->szValue.assign(value.data(), value.size());
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "before szSection[%s], szParam[%s], szValue[%s]\n", pItem->szSection.c_str(),
            pItem->szParam.c_str(), pItem->szValue.c_str());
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
        // The file gives each item a "[ section ]" line and a "name = value"
        // line: a bracket in the section or an '=' in the name would bend them.
        if (item->szSection.find_first_of("[]") != std::string::npos ||
            item->szParam.find('=') != std::string::npos) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO,
                    "Configuration item dropped: '[' or ']' in its section or '=' in its parameter\n");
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
            // Key prefix: memorykey.n, linekey.n or expansion_module.m.key.n.
            int number = 0;
            int module = -1;
            const char* prefix = nullptr;
            if (wordAndNumber(item->szSection, "memory", number)) {
                prefix = "memorykey";
            } else if (wordAndNumber(item->szSection, "linekey", number)) {
                prefix = "linekey";
            } else if (wordAndNumber(item->szSection, "expkey", number) && wordAndNumber(config, "EXP", module)) {
                prefix = "expansion_module";
            } else {
                app_log(XB_LOG_MODULE, APP_LOG_INFO, "Unknown section name [%s]\n", item->szSection.c_str());
                delete item;
                continue;
            }
            const char* param = keyParamName(item->szParam);
            if (*param == '\0') {
                app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: unknown parameter [%s]\n",
                        item->szParam.c_str());
                delete item;
                continue;
            }
            item->szParam = param;
            const int type = item->szParam == "type" ? TransformDsskeyType(item->szValue.c_str()) : -1;
            std::string line;
            line.reserve(40 + item->szParam.size() + item->szValue.size());
            line += prefix;
            line += '.';
            if (module >= 0) {
                appendNumber(line, module);
                line += ".key.";
            }
            appendNumber(line, number);
            line += '.';
            line += item->szParam;
            line += " = ";
            if (type >= 0) {
                appendNumber(line, type);
            } else {
                line += item->szValue;
            }
            item->szValue.swap(line);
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
