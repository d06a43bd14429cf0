// Key-form settings of the configuration object into lines of the key
// configuration, and what is dropped on the way.
#include <gtest/gtest.h>

#include "platform/log_capture.h"
#include "xb_test_util.h"

namespace {

using xbtest::items;

struct Row {
    const char* config;  // the path element's config attribute
    const char* item;    // one Item text, as written in the document
    const char* line;    // the finished line; "" when the item is dropped
    const char* log;     // a log fragment the item leaves ("" for none checked)
};

const Row kRows[] = {
    {"linekey", "linekey1.DKtype = BLF", "linekey.1.type = 16", "before szSection[linekey1], szParam[DKtype], szValue[BLF]"},
    {"memory", "memory3.Value=1234", "memorykey.3.value = 1234", ""},
    {"EXP1", "expkey5.Label=Sales", "expansion_module.1.key.5.label = Sales", ""},
    {"EXP12", " expkey2 . Line = 3 ", "expansion_module.12.key.2.line = 3", ""},
    {"EXP2", "memory3.Value=1", "memorykey.3.value = 1", ""},
    {"EXP2", "linekey12.Label=a b ", "linekey.12.label = a b", "before szSection[linekey12], szParam[Label], szValue[a b]"},
    {"EXP", "expkey5.Label=Sales", "", "Unknown section name [expkey5]"},
    {"x", "linekey123456789.Line=1", "linekey.123456789.line = 1", ""},
    {"x", "linekey1234567890.Line=1", "", "Unknown section name [linekey1234567890]"},
    {"Module1", "expkey5.Label=Sales", "", "Unknown section name [expkey5]"},
    {"x", "foo1.DKtype=BLF", "", "Unknown section name [foo1]"},
    {"x", "linekey.DKtype=BLF", "", "Unknown section name [linekey]"},
    {"x", "linekey2.DKtype=7", "linekey.2.type = 7", ""},
    {"x", "linekey2.DKtype=blf", "linekey.2.type = blf", ""},
    {"x", "linekey2.DKtype=N/A", "linekey.2.type = 0", ""},
    {"x", "linekey4.DKtype=Favorites", "linekey.4.type = 61", ""},
    {"x", "linekey4.DKtype=ShareLine", "linekey.4.type = 21", ""},
    {"x", "linekey4.DKtype=GetBalance", "linekey.4.type = 48", ""},
    {"x", "memory1.PickupValue=*8", "memorykey.1.pickup_value = *8", ""},
    {"x", "memory1.Value=", "memorykey.1.value = ", ""},
    {"x", "memory1.Value=a=b", "memorykey.1.value = a=b", ""},
    {"x", "linekey1.Label=v1.2", "linekey.1.label = v1.2", ""},
    {"x", "linekey1=1.2", "", "unknown parameter"},
    // An unknown parameter name or no "=" would make a line without a key
    // name or without a value: dropped.
    {"x", "linekey1.Colour=red", "", "unknown parameter [Colour]"},
    {"x", "linekey1.DKtype", "", "no value in [linekey1.DKtype]"},
    {"x", "", "", ""},
    // A line break or NUL would add lines of the server's own to the file.
    {"x", "linekey1.Label=a&#10;account.1.password=x", "", "line break"},
    {"x", "linekey1.Label=a&#13;b", "", "line break"},
    {"", "linekey1.DKtype=BLF", "", ""},
};

std::string keyDocument(const Row& r)
{
    return std::string("<KorvaneIPPhoneConfiguration><Path config=\"") + r.config + "\"><Item>" + r.item +
           "</Item></Path></KorvaneIPPhoneConfiguration>";
}

TEST(XmlBrowserConfigLines, KeyFormItems)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.config) + " / " + r.item);
        platform::LogCapture log;
        CXMLParseAction job("/tmp/x.xml");
        const std::string doc = keyDocument(r);
        ASSERT_TRUE(job.ParseBuffer(doc.data(), doc.size()));
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        std::vector<ConfigItem*> list = items(static_cast<XBConfigData*>(data->pData)->listConfigItem);
        if (*r.line == '\0') {
            EXPECT_TRUE(list.empty());
        } else {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0]->szValue, r.line);
        }
        if (*r.log != '\0') {
            EXPECT_TRUE(log.contains(r.log)) << log.all();
        }
        ReleaseParseData(data);
    }
}

TEST(XmlBrowserConfigLines, ScanAndNames)
{
    struct Scan {
        const char* text;
        const char* section;
        const char* param;
        const char* value;
    };
    for (const Scan& s : {Scan{"a.b=c", "a", "b", "c"}, Scan{"ab=c", "ab=c", "ab", "c"},
                          Scan{"a.b", "a", "b", "a.b"}, Scan{"abc", "abc", "abc", "abc"},
                          Scan{"a.b.c=d.e", "a", "b.c", "d.e"}, Scan{"a=b.c", "a=b.c", "a", "b.c"}}) {
        std::string section;
        std::string param;
        std::string value;
        CXMLParseAction::ScanConfig(section, param, value, s.text);
        EXPECT_EQ(section, s.section) << s.text;
        EXPECT_EQ(param, s.param) << s.text;
        EXPECT_EQ(value, s.value) << s.text;
    }
    EXPECT_EQ(TransToM7Param("DKtype"), "type");
    EXPECT_EQ(TransToM7Param("Line"), "line");
    EXPECT_EQ(TransToM7Param("Value"), "value");
    EXPECT_EQ(TransToM7Param("Label"), "label");
    EXPECT_EQ(TransToM7Param("PickupValue"), "pickup_value");
    EXPECT_EQ(TransToM7Param("dktype"), "");
    EXPECT_EQ(CXMLParseAction::TransformDsskeyType("N/A"), 0);
    EXPECT_EQ(CXMLParseAction::TransformDsskeyType("BLFList"), 39);
    EXPECT_EQ(CXMLParseAction::TransformDsskeyType("Line"), 15);
    EXPECT_EQ(CXMLParseAction::TransformDsskeyType(""), -1) << "the closing row is no name";
    EXPECT_EQ(CXMLParseAction::TransformDsskeyType("line"), -1);
    EXPECT_EQ(CXMLParseAction::TransformDsskeyType(nullptr), -1);
}

TEST(XmlBrowserConfigLines, LimitCountsKeptItems)
{
    // 1000 kept items pass even when dropped ones come on top; 1001 fail.
    std::string doc = "<KorvaneIPPhoneConfiguration><Path config=\"x\">";
    for (int i = 1; i <= 1000; ++i) {
        doc += "<Item>memory" + std::to_string(i) + ".Value=" + std::to_string(i) + "</Item><Item>bad" +
               std::to_string(i) + ".Value=1</Item>";
    }
    CXMLParseAction job("/tmp/x.xml");
    std::string full = doc + "</Path></KorvaneIPPhoneConfiguration>";
    ASSERT_TRUE(job.ParseBuffer(full.data(), full.size()));
    XMLParseData* data = job.TakeoutData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<XBConfigData*>(data->pData)->listConfigItem.size(), 1000u);
    ReleaseParseData(data);

    full = doc + "</Path><Path config=\"y\"><Item>linekey1.Value=1</Item></Path></KorvaneIPPhoneConfiguration>";
    CXMLParseAction over("/tmp/x.xml");
    EXPECT_FALSE(over.ParseBuffer(full.data(), full.size()));
    EXPECT_EQ(over.GetErrorCode(), 9);
    EXPECT_EQ(over.TakeoutData(), nullptr);
}

// The key form read the plain way, as the format describes it: ScanConfig's
// split, the pieces trimmed, the section words tried in order, the parameter
// names and the key-type table walked row by row. What the parser keeps and
// logs for each text is compared with it.
const char* const kTypeNames[] = {
    "N/A",      "Line",       "SpeedDial", "BLF",        "BLFList",     "VoiceMail",  "PickUp",    "GroupPickUp",
    "CallPark", "Intercom",   "DTMF",      "Prefix",     "LocalGroup",  "XMLGroup",   "XMLBrowser", "LDAP",
    "BroadSoftGroup", "Conference", "Forward", "Transfer", "Hold",       "DND",        "CallReturn", "SMS",
    "Record",   "URLRecord",  "Paging",    "GroupListen", "PrivateHold", "ShareLine", "ACD",       "Autoboard",
    "URL",      "HotDesking", "Favorites", "GetBalance"};
const int kTypes[] = {0,  15, 13, 16, 39, 12, 9,  23, 10, 14, 11, 40, 45, 22, 27, 38, 46, 1,
                      2,  3,  4,  5,  7,  8,  25, 35, 24, 18, 20, 21, 42, 41, 17, 34, 61, 48};

int plainType(const std::string& name)
{
    for (size_t i = 0; i < sizeof(kTypes) / sizeof(kTypes[0]); ++i) {
        if (name == kTypeNames[i]) {
            return kTypes[i];
        }
    }
    return -1;
}

std::string plainTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The word and 1 to 9 digits after it.
bool plainNumber(const std::string& text, const std::string& word, int& number)
{
    if (text.size() <= word.size() || text.compare(0, word.size(), word) != 0) {
        return false;
    }
    size_t end = word.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end == word.size() || end - word.size() > 9) {
        return false;
    }
    number = std::stoi(text.substr(word.size(), end - word.size()));
    return true;
}

// The section, parameter name and finished line of a text (all "" when it
// is dropped), one text a row; its log lines are added to logs.
std::string plainKeyLine(const std::string& text, int pathModule, std::vector<std::string>& logs)
{
    if (text.find_first_not_of(" \t") == std::string::npos) {
        return "";  // (the document keeps no text made of blanks only)
    }
    if (text.find_first_of("\r\n") != std::string::npos) {
        logs.push_back("Configuration item dropped: line break in its setting\n");
        return "";
    }
    if (text.find('=') == std::string::npos) {
        logs.push_back("Configuration item dropped: no value in [" + text + "]\n");
        return "";
    }
    std::string section;
    std::string param;
    std::string value;
    CXMLParseAction::ScanConfig(section, param, value, text);
    section = plainTrim(section);
    param = plainTrim(param);
    value = plainTrim(value);
    logs.push_back("before szSection[" + section + "], szParam[" + param + "], szValue[" + value + "]\n");
    int number = 0;
    std::string prefix;
    if (plainNumber(section, "memory", number)) {
        prefix = "memorykey";
    } else if (plainNumber(section, "linekey", number)) {
        prefix = "linekey";
    } else if (plainNumber(section, "expkey", number) && pathModule >= 0) {
        prefix = "expansion_module." + std::to_string(pathModule) + ".key";
    } else {
        logs.push_back("Unknown section name [" + section + "]\n");
        return "";
    }
    const std::string name = TransToM7Param(param);
    if (name.empty()) {
        logs.push_back("Configuration item dropped: unknown parameter [" + param + "]\n");
        return "";
    }
    const int type = name == "type" ? plainType(value) : -1;
    return section + "|" + name + "|" + prefix + "." + std::to_string(number) + "." + name + " = " +
           (type >= 0 ? std::to_string(type) : value);
}

// Where two lists first differ ("" when they are the same).
std::string firstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want)
{
    for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
        const std::string a = i < got.size() ? got[i] : "(none)";
        const std::string b = i < want.size() ? want[i] : "(none)";
        if (a != b) {
            return "at " + std::to_string(i) + ": [" + a + "] against [" + b + "]";
        }
    }
    return "";
}

TEST(XmlBrowserConfigLines, KeyLinesMatchThePlainReading)
{
    // Texts put together from pieces of sections, names, values and the
    // characters that split, trim or break them.
    std::vector<std::string> pieces = {"linekey", "memory", "expkey", "lin", "m", "e", "x", "1", "12", "007",
                                       "123456789", "1234567890", " ", " ", ".", ".", "=", "=", "DKtype", "Line",
                                       "Value", "Label", "PickupValue", "Lab", "dKtype", "\t", "\r", "\n", "a b"};
    for (const char* name : kTypeNames) {
        pieces.push_back(name);
    }
    pieces.push_back("BLFLis");
    pieces.push_back("GetBalancf");
    pieces.push_back("N/");
    unsigned int seed = 12345;
    const auto next = [&seed](unsigned int below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            out += c == '\r' ? std::string("&#13;") : c == '\n' ? std::string("&#10;") : std::string(1, c);
        }
        return out;
    };
    int kept = 0;
    for (int document = 0; document < 12; ++document) {
        const int pathModule = document % 3 == 0 ? -1 : document % 3 == 1 ? 3 : 12;
        std::string doc = std::string("<KorvaneIPPhoneConfiguration><Path config=\"") +
                          (pathModule < 0 ? "x" : "EXP" + std::to_string(pathModule)) + "\">";
        std::vector<std::string> lines;
        std::vector<std::string> logs;
        for (int i = 0; i < 400; ++i) {
            std::string text;
            if (i % 4 == 0) {
                // Mostly well formed: section word, number, dot, name, '=', value.
                text = std::string(next(2) ? " " : "") + pieces[next(3)] + pieces[7 + next(4)] + "." +
                       pieces[18 + next(6)] + (next(2) ? " = " : "=") + pieces[next(pieces.size())];
            } else {
                for (unsigned int n = next(8); n > 0; --n) {
                    text += pieces[next(pieces.size())];
                }
            }
            doc += "<Item>" + escaped(text) + "</Item>";
            const std::string line = plainKeyLine(text, pathModule, logs);
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        doc += "</Path></KorvaneIPPhoneConfiguration>";
        platform::LogCapture log;
        CXMLParseAction job("/tmp/x.xml");
        ASSERT_TRUE(job.ParseBuffer(doc.data(), doc.size()));
        XMLParseData* data = job.TakeoutData();
        ASSERT_NE(data, nullptr);
        std::vector<std::string> parsed;
        for (ConfigItem* item : items(static_cast<XBConfigData*>(data->pData)->listConfigItem)) {
            EXPECT_TRUE(item->szPath.empty());
            parsed.push_back(item->szSection + "|" + item->szParam + "|" + item->szValue);
        }
        ReleaseParseData(data);
        std::vector<std::string> logged;
        for (const platform::LogCapture::Line& line : log.lines()) {
            logged.push_back(line.text);
        }
        EXPECT_EQ(firstDifference(parsed, lines), "") << "document " << document;
        EXPECT_EQ(firstDifference(logged, logs), "") << "document " << document;
        kept += static_cast<int>(lines.size());
    }
    EXPECT_GT(kept, 500) << "the texts give kept lines too";
    // The key-type look-up against the table walk, for every name and near misses.
    for (const char* name : kTypeNames) {
        const std::string text(name);
        for (const std::string& probe : {text, text + "x", text.substr(1), text.substr(0, text.size() - 1), " " + text,
                                         std::string(1, static_cast<char>(text[0] ^ 0x20)) + text.substr(1)}) {
            EXPECT_EQ(CXMLParseAction::TransformDsskeyType(probe.c_str()), plainType(probe)) << probe;
        }
    }
}

// Items are made in the record's store while it has room and on their own
// beyond it; the record frees both kinds.
TEST(XmlBrowserConfigLines, ItemsBeyondTheStore)
{
    const std::string text =
        "<KorvaneIPPhoneConfiguration><Path config=\"x\"><Item>memory1.Value=1</Item><Item>bad1.Value=1</Item>"
        "<Item>linekey2.Label=two</Item></Path></KorvaneIPPhoneConfiguration>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str(), XB_PARSE_OPTIONS));
    XMLParseData* data = new XMLParseData();
    data->eType = XET_CONFIGURATION;
    XBConfigData* config = new XBConfigData();
    data->pData = config;
    CXMLParseAction job("/tmp/x.xml");
    XB_TIP_TYPE tip = XB_TIP_NONE;
    // The second pass finds the store all but full.
    ASSERT_TRUE(job.ParseConfigV2(config, doc.first_child(), tip));
    ASSERT_TRUE(job.ParseConfigV2(config, doc.first_child(), tip));
    std::vector<std::string> lines;
    for (ConfigItem* item : items(config->listConfigItem)) {
        lines.push_back(item->szValue);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"memorykey.1.value = 1", "linekey.2.label = two",
                                               "memorykey.1.value = 1", "linekey.2.label = two"}));
    // Room for the three items of the path; the dropped one gave its place back.
    const std::vector<ConfigItem*> made = items(config->listConfigItem);
    EXPECT_TRUE(config->stItemStore.Owns(made[1]));
    EXPECT_TRUE(config->stItemStore.Owns(made[2]));
    EXPECT_FALSE(config->stItemStore.Owns(made[3]));
    ReleaseParseData(data);  // the sanitizer build finds a leak or a double free
}

}  // namespace
