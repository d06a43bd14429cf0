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

// The key type of a name of the table (case-sensitive), walked from the
// first row to the closing empty one; -1 for any other name.
int keyTypeOf(std::string_view name)
{
    // Built on the first look-up, under the run time's one-time guard.
    static DssKeyTypeName* const s_table = buildKeyTypeNames();
    if (s_table == nullptr || s_pKeyTypeNames == nullptr) {
        return -1;
    }
    for (const DssKeyTypeName* row = s_table; !row->strName.empty(); ++row) {
        if (name == row->strName) {
            return row->nType;
        }
    }
    return -1;
}

// Room for an int written in decimal, sign included.
const size_t kIntDigits = 11;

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
bool wordAndNumber(std::string_view text, std::string_view word, int& number)
{
    const size_t length = word.size();
    if (text.size() <= length || text[0] != word[0] || text.compare(0, length, word) != 0) {
        return false;  // (a word alone has no number either)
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

// Writers of the finished key line: each puts its piece at out and returns
// the end of what it wrote.
char* putText(char* out, std::string_view text)
{
    return out + text.copy(out, text.size());
}

char* putNumber(char* out, int number)
{
    return std::to_chars(out, out + kIntDigits, number).ptr;
}

// Length of a number of 0 or more written in decimal.
size_t digitCount(int number)
{
    size_t count = 1;
    for (; number >= 10; number /= 10) {
        ++count;
    }
    return count;
}

// A new item of the object: in its store while that has room (reserved for
// the object's items before they are read), else a heap item of its own;
// null (logged) when neither can be had.
ConfigItem* newConfigItem(XBConfigData* pData, int line)
{
    ConfigItem* item = pData->stItemStore.Make();
    if (item == nullptr) {
        item = new (std::nothrow) ConfigItem();
    }
    if (item == nullptr) {
        xbparse::logNullPointer(line);
    }
    return item;
}

// Frees an item that was not appended (the last one made).
void dropConfigItem(XBConfigData* pData, ConfigItem* item)
{
    if (!pData->stItemStore.Unmake(item) && !pData->stItemStore.Owns(item)) {
        delete item;
    }
}

// Appends an item; false (freed, logged) when no node could be made.
bool appendConfigItem(XBConfigData* pData, ConfigItem* item, int line)
{
    if (!pData->listConfigItem.push_back(item)) {
        dropConfigItem(pData, item);
        xbparse::logNullPointer(line);
        return false;
    }
    return true;
}

// Room for the items that the children of the parents named childName can
// give, one past the limit at most (the item that fails the object).
void reserveConfigItems(XBConfigData* pData, pugi::xml_node firstParent, bool siblings, const char* childName)
{
    unsigned int count = 0;
    for (pugi::xml_node parent = firstParent; parent && count <= XB_MAX_CONFIG_ITEMS;
         parent = siblings ? parent.next_sibling() : pugi::xml_node()) {
        for (pugi::xml_node node = parent.child(childName); node && count <= XB_MAX_CONFIG_ITEMS;
             node = node.next_sibling(childName)) {
            ++count;
        }
    }
    pData->stItemStore.Reserve(count);
}

// The key configuration's name of a key-form parameter; "" for others.
const char* keyParamName(std::string_view name)
{
    static const struct {
        std::string_view from;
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
    return name == nullptr ? -1 : keyTypeOf(name);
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

namespace {

// One key-form item's text in its three trimmed pieces, traced; false when
// the item gives none (logged when a text is dropped).
bool readSetting(pugi::xml_node item, std::string_view& section, std::string_view& param, std::string_view& value)
{
    const char* raw = item.child_value();
    if (*raw == '\0') {
        return false;
    }
    // The text ends at its NUL: only CR and LF can break it.
    const size_t length = strcspn(raw, "\r\n");
    if (raw[length] != '\0') {
        logLineBreak("setting");
        return false;
    }
    const std::string_view text(raw, length);
    if (text.find('=') == std::string_view::npos) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: no value in [%s]\n", raw);
        return false;
    }
    splitSetting(text, section, param, value);
    section = trimSpaces(section);
    param = trimSpaces(param);
    value = trimSpaces(value);
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "before szSection[%.*s], szParam[%.*s], szValue[%.*s]\n",
            static_cast<int>(section.size()), section.data(), static_cast<int>(param.size()), param.data(),
            static_cast<int>(value.size()), value.data());
    return true;
}

}  // namespace

bool CXMLParseAction::ConfigParser(ConfigItem* pItem, pugi::xml_node item)
{
    if (pItem == nullptr || item.empty()) {
        return false;
    }
    std::string_view section;
    std::string_view param;
    std::string_view value;
    if (!readSetting(item, section, param, value)) {
        return false;
    }
    pItem->szSection.assign(section.data(), section.size());
    pItem->szParam.assign(param.data(), param.size());
    pItem->szValue.assign(value.data(), value.size());
    return true;
}

bool CXMLParseAction::ParseConfigV7(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE&)
{
    bool added = false;
    reserveConfigItems(pData, root, false, "Item");
    for (pugi::xml_node node : root.children("Item")) {
        const std::string_view text(node.child_value());
        if (breaksLine(text)) {
            logLineBreak("line");
            continue;
        }
        ConfigItem* item = newConfigItem(pData, __LINE__);
        if (item == nullptr) {
            return added;
        }
        item->szValue.assign(text.data(), text.size());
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
    reserveConfigItems(pData, root, false, "ConfigurationItem");
    for (pugi::xml_node node : root.children("ConfigurationItem")) {
        ConfigItem* item = newConfigItem(pData, __LINE__);
        if (item == nullptr) {
            return added;
        }
        GetItemValue(node, "Path", item->szPath);
        GetItemValue(node, "Session", item->szSection);
        GetItemValue(node, "Parameter", item->szParam);
        GetItemValue(node, "Value", item->szValue);
        if (breaksLine(item->szPath) || breaksLine(item->szSection) || breaksLine(item->szParam) ||
            breaksLine(item->szValue)) {
            logLineBreak("path, section, parameter or value");
            dropConfigItem(pData, item);
            continue;
        }
        // The file gives each item a "[ section ]" line and a "name = value"
        // line: a bracket in the section or an '=' in the name would bend them.
        if (item->szSection.find_first_of("[]") != std::string::npos ||
            item->szParam.find('=') != std::string::npos) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO,
                    "Configuration item dropped: '[' or ']' in its section or '=' in its parameter\n");
            dropConfigItem(pData, item);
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

namespace {

// One key-form item read into what its kept item holds.
struct KeySetting {
    std::string_view section;  // trimmed, as written
    std::string_view param;    // the key configuration's name
};

// Reads a key-form item of a path element (pathModule: its "EXP%d" number,
// -1 for none) and writes its finished line into line (empty before); false,
// logged, when the item is dropped.
bool readKeySetting(pugi::xml_node node, int pathModule, KeySetting& key, std::string& line)
{
    std::string_view param;
    std::string_view value;
    if (!readSetting(node, key.section, param, value)) {
        return false;
    }
    // Key prefix: memorykey.n, linekey.n or expansion_module.m.key.n.
    int number = 0;
    int module = -1;
    std::string_view prefix;
    if (wordAndNumber(key.section, "memory", number)) {
        prefix = "memorykey";
    } else if (wordAndNumber(key.section, "linekey", number)) {
        prefix = "linekey";
    } else if (wordAndNumber(key.section, "expkey", number) && pathModule >= 0) {
        prefix = "expansion_module";
        module = pathModule;
    } else {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Unknown section name [%.*s]\n", static_cast<int>(key.section.size()),
                key.section.data());
        return false;
    }
    key.param = keyParamName(param);
    if (key.param.empty()) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: unknown parameter [%.*s]\n",
                static_cast<int>(param.size()), param.data());
        return false;
    }
    // A type name becomes its number; any other value stays as written.
    const int type = key.param == "type" ? keyTypeOf(value) : -1;
    // prefix.[m.key.]n.param = value (the numbers are never negative).
    line.resize(prefix.size() + 1 + (module >= 0 ? digitCount(module) + 5 : 0) + digitCount(number) + 1 +
                key.param.size() + 3 + (type >= 0 ? digitCount(type) : value.size()));
    char* out = putText(&line[0], prefix);
    *out++ = '.';
    if (module >= 0) {
        out = putNumber(out, module);
        out = putText(out, ".key.");
    }
    out = putNumber(out, number);
    *out++ = '.';
    out = putText(out, key.param);
    out = putText(out, " = ");
    out = type >= 0 ? putNumber(out, type) : putText(out, value);
    return true;
}

}  // namespace

bool CXMLParseAction::ParseConfigV2(XBConfigData* pData, pugi::xml_node root, XB_TIP_TYPE&)
{
    bool added = false;
    const pugi::xml_node firstPath = root.child("Path");
    reserveConfigItems(pData, firstPath, true, "Item");
    for (pugi::xml_node path = firstPath; path; path = path.next_sibling()) {
        const std::string_view config(path.attribute("config").value());
        if (config.empty()) {
            continue;
        }
        int pathModule = -1;  // stays -1 unless config reads as "EXP%d"
        wordAndNumber(config, "EXP", pathModule);
        for (pugi::xml_node node : path.children("Item")) {
            ConfigItem* item = newConfigItem(pData, __LINE__);
            if (item == nullptr) {
                return added;
            }
            KeySetting key;
            if (!readKeySetting(node, pathModule, key, item->szValue)) {
                dropConfigItem(pData, item);
                continue;
            }
            item->szSection.assign(key.section.data(), key.section.size());
            item->szParam.assign(key.param.data(), key.param.size());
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
