// The configuration object: its line, sectioned and key forms, and the
// translation of key-form settings into lines of the key configuration.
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

// The rows of the key-type name table in look-up order; the closing row's
// empty name ends it.
constexpr struct {
    std::string_view name;
    int type;
} kKeyTypeNames[kKeyTypeRows] = {
    {"N/A", 0},         {"Line", 15},          {"SpeedDial", 13},   {"BLF", 16},          {"BLFList", 39},
    {"VoiceMail", 12},  {"PickUp", 9},         {"GroupPickUp", 23}, {"CallPark", 10},     {"Intercom", 14},
    {"DTMF", 11},       {"Prefix", 40},        {"LocalGroup", 45},  {"XMLGroup", 22},     {"XMLBrowser", 27},
    {"LDAP", 38},       {"BroadSoftGroup", 46}, {"Conference", 1},  {"Forward", 2},       {"Transfer", 3},
    {"Hold", 4},        {"DND", 5},            {"CallReturn", 7},   {"SMS", 8},           {"Record", 25},
    {"URLRecord", 35},  {"Paging", 24},        {"GroupListen", 18}, {"PrivateHold", 20},  {"ShareLine", 21},
    {"ACD", 42},        {"Autoboard", 41},     {"URL", 17},         {"HotDesking", 34},   {"Favorites", 61},
    {"GetBalance", 48}, {"", 67},
};

constexpr size_t longestKeyTypeName()
{
    size_t longest = 0;
    for (const auto& row : kKeyTypeNames) {
        longest = row.name.size() > longest ? row.name.size() : longest;
    }
    return longest;
}

const size_t kLongestKeyTypeName = longestKeyTypeName();

// The table's named rows by the length of their names (in table order
// within a length): the rows of length n are rows[first[n]] up to
// rows[first[n + 1]]. A name is compared with the rows of its length only.
struct KeyTypeIndex {
    unsigned char first[kLongestKeyTypeName + 2];
    unsigned char rows[kKeyTypeRows - 1];
};
static_assert(kKeyTypeRows < 256, "row numbers are held in a byte");

KeyTypeIndex s_keyTypeIndex;

// The key-type name table, built once; null after process exit freed it.
DssKeyTypeName* s_pKeyTypeNames = nullptr;

DssKeyTypeName* buildKeyTypeNames()
{
    DssKeyTypeName* table = new (std::nothrow) DssKeyTypeName[kKeyTypeRows];
    if (table == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < kKeyTypeRows; ++i) {
        table[i].strName = std::string(kKeyTypeNames[i].name);
        table[i].nType = kKeyTypeNames[i].type;
    }
    // Counted by length, then placed.
    unsigned char count[kLongestKeyTypeName + 1] = {};
    for (int i = 0; i < kKeyTypeRows - 1; ++i) {
        ++count[kKeyTypeNames[i].name.size()];
    }
    unsigned char next[kLongestKeyTypeName + 1];
    unsigned char start = 0;
    for (size_t n = 0; n <= kLongestKeyTypeName; ++n) {
        s_keyTypeIndex.first[n] = start;
        next[n] = start;
        start = static_cast<unsigned char>(start + count[n]);
    }
    s_keyTypeIndex.first[kLongestKeyTypeName + 1] = start;
    for (int i = 0; i < kKeyTypeRows - 1; ++i) {
        s_keyTypeIndex.rows[next[kKeyTypeNames[i].name.size()]++] = static_cast<unsigned char>(i);
    }
    s_pKeyTypeNames = table;
    atexit(transform_dsskey_type_callback);
    return table;
}

// The key type of a name of the table (case-sensitive): the type of the
// first row before the closing empty one whose name equals it; -1 for any
// other name.
int keyTypeOf(std::string_view name)
{
    // Built on the first look-up, under the run time's one-time guard.
    static DssKeyTypeName* const s_table = buildKeyTypeNames();
    if (s_table == nullptr || s_pKeyTypeNames == nullptr) {
        return -1;
    }
    const size_t length = name.size();
    if (length == 0 || length > kLongestKeyTypeName) {
        return -1;
    }
    for (unsigned int i = s_keyTypeIndex.first[length]; i < s_keyTypeIndex.first[length + 1]; ++i) {
        const DssKeyTypeName& row = s_table[s_keyTypeIndex.rows[i]];
        if (row.strName[0] == name[0] && memcmp(row.strName.data(), name.data(), length) == 0) {
            return row.nType;
        }
    }
    return -1;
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
template <size_t N>
bool wordAndNumber(std::string_view text, const char (&word)[N], int& number)
{
    const size_t length = N - 1;
    if (text.size() <= length || memcmp(text.data(), word, length) != 0) {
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

// Without leading and trailing spaces (empty when it holds nothing else).
std::string_view trimSpaces(std::string_view text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && text[first] == ' ') {
        ++first;
    }
    while (end > first && text[end - 1] == ' ') {
        --end;
    }
    return text.substr(first, end - first);
}

// Whether the node's name is name (what children(name) and
// next_sibling(name) compare, without a call of strcmp per node).
template <size_t N>
bool isNamed(pugi::xml_node node, const char (&name)[N])
{
    const char* own = node.name();
    for (size_t i = 0; i < N; ++i) {  // up to and with the NUL; stops at the first difference
        if (own[i] != name[i]) {
            return false;
        }
    }
    return true;
}

// Length of a number of 0 or more written in decimal.
size_t digitCount(unsigned int number)
{
    if (number < 10) {
        return 1;  // (key numbers and types mostly have one or two digits)
    }
    if (number < 100) {
        return 2;
    }
    size_t count = 3;
    for (number /= 1000; number > 0; number /= 10) {
        ++count;
    }
    return count;
}

// Writers of the finished key line: each puts its piece at out and returns
// the end of what it wrote.
inline char* putText(char* out, std::string_view text)
{
    return out + text.copy(out, text.size());
}

template <size_t N>
char* putText(char* out, const char (&text)[N])
{
    memcpy(out, text, N - 1);
    return out + N - 1;
}

// A number of 0 or more in decimal.
char* putNumber(char* out, unsigned int number)
{
    if (number < 10) {
        *out = static_cast<char>('0' + number);
        return out + 1;
    }
    char* const end = out + digitCount(number);
    char* digit = end;
    do {
        *--digit = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return end;
}

// A piece of a text that becomes a std::string where it initialises one:
// an item's member is made from it directly, without a string in between.
struct TextPiece {
    std::string_view text;
    operator std::string() const { return std::string(text); }
};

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

// Appends an item; false (freed, logged) when no node could be made.
bool appendConfigItem(XBConfigData* pData, ConfigItem* item, int line)
{
    if (!pData->listConfigItem.push_back(item)) {
        pData->stItemStore.Drop(item);
        xbparse::logNullPointer(line);
        return false;
    }
    return true;
}

// Room for the items that the children of the parents named childName can
// give, one past the limit at most (the item that fails the object).
template <size_t N>
void reserveConfigItems(XBConfigData* pData, pugi::xml_node firstParent, bool siblings, const char (&childName)[N])
{
    unsigned int count = 0;
    for (pugi::xml_node parent = firstParent; parent && count <= XB_MAX_CONFIG_ITEMS;
         parent = siblings ? parent.next_sibling() : pugi::xml_node()) {
        for (pugi::xml_node node = parent.first_child(); node && count <= XB_MAX_CONFIG_ITEMS;
             node = node.next_sibling()) {
            count += isNamed(node, childName) ? 1 : 0;
        }
    }
    pData->stItemStore.Reserve(count);
}

// The parameters of the key form, by their names in the key configuration.
enum KeyParam { kParamLine, kParamValue, kParamLabel, kParamType, kParamPickupValue, kParamNone };

constexpr std::string_view kKeyParamNames[kParamNone] = {"line", "value", "label", "type", "pickup_value"};

// The parameter a key-form name gives (kParamNone for other names).
KeyParam keyParamOf(std::string_view name)
{
    // The five names differ in length but for Value and Label.
    std::string_view from;
    KeyParam param = kParamNone;
    switch (name.size()) {
    case 4:
        from = "Line";
        param = kParamLine;
        break;
    case 5:
        from = name[0] == 'V' ? "Value" : "Label";
        param = name[0] == 'V' ? kParamValue : kParamLabel;
        break;
    case 6:
        from = "DKtype";
        param = kParamType;
        break;
    case 11:
        from = "PickupValue";
        param = kParamPickupValue;
        break;
    default:
        return kParamNone;
    }
    return name == from ? param : kParamNone;
}

// The key configuration's name of a key-form parameter; "" for others.
std::string_view keyParamName(std::string_view name)
{
    const KeyParam param = keyParamOf(name);
    return param == kParamNone ? std::string_view() : kKeyParamNames[param];
}

}  // namespace

void transform_dsskey_type_callback()
{
    delete[] s_pKeyTypeNames;
    s_pKeyTypeNames = nullptr;
}

std::string TransToM7Param(const std::string& name)
{
    return std::string(keyParamName(name));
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
    if (memchr(raw, '=', length) == nullptr) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: no value in [%s]\n", raw);
        return false;
    }
    splitSetting(std::string_view(raw, length), section, param, value);
    section = trimSpaces(section);
    param = trimSpaces(param);
    value = trimSpaces(value);
    if (platform::logLineWanted(APP_LOG_INFO)) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "before szSection[%.*s], szParam[%.*s], szValue[%.*s]\n",
                static_cast<int>(section.size()), section.data(), static_cast<int>(param.size()), param.data(),
                static_cast<int>(value.size()), value.data());
    }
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
            pData->stItemStore.Drop(item);
            continue;
        }
        // The file gives each item a "[ section ]" line and a "name = value"
        // line: a bracket in the section or an '=' in the name would bend them.
        if (item->szSection.find_first_of("[]") != std::string::npos ||
            item->szParam.find('=') != std::string::npos) {
            app_log(XB_LOG_MODULE, APP_LOG_INFO,
                    "Configuration item dropped: '[' or ']' in its section or '=' in its parameter\n");
            pData->stItemStore.Drop(item);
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
    std::string line;          // the finished line
};

// The key words of the key form's sections, each with the prefix of its
// lines (without their number).
enum KeyWord { kWordMemory, kWordLineKey, kWordExpKey, kWordNone };

constexpr std::string_view kKeyPrefixes[kWordNone] = {"memorykey.", "linekey.", "expansion_module."};

// The key word a section begins with, its number read into number (the
// three words begin with different letters); kWordNone when the section is
// none of them. The expansion-module word counts under a path element whose
// config gave a module only.
KeyWord keyWordOf(std::string_view section, int pathModule, int& number)
{
    switch (section.empty() ? '\0' : section[0]) {
    case 'm':
        return wordAndNumber(section, "memory", number) ? kWordMemory : kWordNone;
    case 'l':
        return wordAndNumber(section, "linekey", number) ? kWordLineKey : kWordNone;
    case 'e':
        return pathModule >= 0 && wordAndNumber(section, "expkey", number) ? kWordExpKey : kWordNone;
    default:
        return kWordNone;
    }
}

// Reads a key-form item of a path element (pathModule: its "EXP%d" number,
// -1 for none) into key; false, logged, when the item is dropped.
bool readKeySetting(pugi::xml_node node, int pathModule, KeySetting& key)
{
    std::string_view name;
    std::string_view value;
    if (!readSetting(node, key.section, name, value)) {
        return false;
    }
    // Key prefix: memorykey.n, linekey.n or expansion_module.m.key.n.
    int number = 0;
    const KeyWord word = keyWordOf(key.section, pathModule, number);
    if (word == kWordNone) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Unknown section name [%.*s]\n", static_cast<int>(key.section.size()),
                key.section.data());
        return false;
    }
    const KeyParam param = keyParamOf(name);
    if (param == kParamNone) {
        app_log(XB_LOG_MODULE, APP_LOG_INFO, "Configuration item dropped: unknown parameter [%.*s]\n",
                static_cast<int>(name.size()), name.data());
        return false;
    }
    key.param = kKeyParamNames[param];
    // A type name becomes its number; any other value stays as written.
    const int type = param == kParamType ? keyTypeOf(value) : -1;
    // prefix.[m.key.]n.param = value, written into a line made at its
    // length (the numbers are never negative).
    const unsigned int module = static_cast<unsigned int>(pathModule);
    const std::string_view prefix = kKeyPrefixes[word];
    std::string line(prefix.size() + (word == kWordExpKey ? digitCount(module) + 5 : 0) +
                         digitCount(static_cast<unsigned int>(number)) + 1 + key.param.size() + 3 +
                         (type >= 0 ? digitCount(static_cast<unsigned int>(type)) : value.size()),
                     '\0');
    char* out = &line[0];
    switch (word) {  // each prefix copied at a length known here
    case kWordMemory:
        out = putText(out, kKeyPrefixes[kWordMemory]);
        break;
    case kWordLineKey:
        out = putText(out, kKeyPrefixes[kWordLineKey]);
        break;
    default:
        out = putText(out, kKeyPrefixes[kWordExpKey]);
        out = putNumber(out, module);
        out = putText(out, ".key.");
        break;
    }
    out = putNumber(out, static_cast<unsigned int>(number));
    *out++ = '.';
    out = putText(out, key.param);
    out = putText(out, " = ");
    out = type >= 0 ? putNumber(out, static_cast<unsigned int>(type)) : putText(out, value);
    key.line = std::move(line);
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
        for (pugi::xml_node node = path.first_child(); node; node = node.next_sibling()) {
            if (!isNamed(node, "Item")) {
                continue;
            }
            // While the store has room (always, but for a store that could not
            // be had) the item is made in it from what was read; else a heap
            // item is had before the read.
            ConfigItem* spare = nullptr;
            if (!pData->stItemStore.HasRoom()) {
                spare = newConfigItem(pData, __LINE__);
                if (spare == nullptr) {
                    return added;
                }
            }
            KeySetting key;
            if (!readKeySetting(node, pathModule, key)) {
                delete spare;
                continue;
            }
            ConfigItem* item = spare;
            if (item == nullptr) {
                item = pData->stItemStore.Make(TextPiece{}, TextPiece{key.section}, TextPiece{key.param},
                                               std::move(key.line));
            } else {
                item->szSection.assign(key.section.data(), key.section.size());
                item->szParam.assign(key.param.data(), key.param.size());
                item->szValue = std::move(key.line);
            }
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
