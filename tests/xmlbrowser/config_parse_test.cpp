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
