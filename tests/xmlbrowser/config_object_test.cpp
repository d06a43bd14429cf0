// Configuration objects: the provisioning file written from a server page
// and posted to the provisioning agent; key settings compared with the keys.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "DssKey/DssKeyManager.h"
#include "XmlBrowser/Elements/ElementConfig.h"
#include "XmlBrowser/Uri/URIProcesser.h"
#include "platform/log_capture.h"
#include "xb_flow.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Pushes configuration objects and checks the file written from them and the path posted to
// "provAgent". Items take two forms: full ones with path, section, parameter and value, and short
// "name = value" lines, of which the key settings are compared with the keys loaded at that
// moment. The fixture therefore writes a key file and loads it before each test, and clears the
// agent's messages afterwards. File names are numbered through a test, so the second object with
// something to post lands in xml_browser_config2.cfg. The last test uses the same keys to check
// lamp commands.
std::string lines(const std::vector<std::string>& items)
{
    std::string xml = "<KorvaneIPPhoneConfiguration Beep=\"no\">";
    for (const std::string& item : items) {
        xml += "<Item>" + item + "</Item>";
    }
    return xml + "</KorvaneIPPhoneConfiguration>";
}

// Two line keys: the first of type 15 with the given label, the second of type 16 with label Bob
// and value 2002. The comparison tests rely on these values.
std::string lineKeys(const std::string& firstLabel)
{
    return "<dsskey>\n<item type=\"15\"><itemdata label=\"" + firstLabel +
           "\" line=\"0\" /></item>\n<item type=\"16\"><itemdata label=\"Bob\" value=\"2002\" line=\"0\" /></item>\n"
           "</dsskey>\n";
}

class ConfigObjectTest : public xbtest::BrowserTest {
protected:
    // The messages are cleared last, so that posted() shows what the test itself caused and
    // nothing from loading the keys.
    void SetUp() override
    {
        BrowserTest::SetUp();
        loadKeys("Alice");
        platform::clearRemoteMessages("provAgent");
    }
    // Drops the key manager while the base fixture is still standing; the next test builds its
    // own.
    void TearDown() override
    {
        CDssKeyManager::ReleaseInstance();
        BrowserTest::TearDown();
    }
    // The manager is released after the file is written, so that the new instance reads the new
    // labels. Running the queue then finishes what the loading posted.
    void loadKeys(const std::string& firstLabel)
    {
        root.write("/config/data/linekey.xml", lineKeys(firstLabel));
        CDssKeyManager::ReleaseInstance();
        GetDsskeyManagerInstance()->InitModuleKeys();
        platform::runUntilIdle();
    }
    // The paths posted to "provAgent" (each with its terminating zero).
    static std::vector<std::string> posted()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("provAgent")) {
            EXPECT_EQ(m.id, 0xA0002u);
            EXPECT_FALSE(m.data.empty());
            EXPECT_EQ(m.data.back(), 0) << "the path goes with its zero";
            // Cuts off the closing zero. The failed expectation above does not end the function,
            // so empty data has to be handled here too.
            out.emplace_back(m.data.begin(), m.data.end() - (m.data.empty() ? 0 : 1));
        }
        return out;
    }
};

TEST_F(ConfigObjectTest, SectionsGetOneHeadAndPathEach)
{
    const auto item = [](const char* section, const char* param, const char* value) {
        return std::string("<ConfigurationItem><Path>/config/user/user.ini</Path><Session>") + section +
               "</Session><Parameter>" + param + "</Parameter><Value>" + value + "</Value></ConfigurationItem>";
    };
    push("<KorvaneIPPhoneConfiguration Beep=\"no\">" + item("A", "one", "1") + item("A", "two", "2") +
         item("B", "three", "3") + "</KorvaneIPPhoneConfiguration>");
    ASSERT_THAT(posted(), ElementsAre("/tmp/xml_browser_config1.cfg"));
    // The two items of section A share one head and one path line; the change to B starts a new
    // pair.
    EXPECT_EQ(root.read("/tmp/xml_browser_config1.cfg"),
              "[ A ]\npath = /config/user/user.ini\none = 1\ntwo = 2\n[ B ]\npath = /config/user/user.ini\nthree = 3\n");
    struct stat st;
    ASSERT_EQ(stat(root.file("/tmp/xml_browser_config1.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file may hold passwords";
}

// A section holding a bracket or a parameter holding '=' would bend the
// file's "[ section ]" and "name = value" lines: such items are left out.
TEST_F(ConfigObjectTest, ItemsThatWouldBendTheFileAreLeftOut)
{
    const auto item = [](const char* section, const char* param, const char* value) {
        return std::string("<ConfigurationItem><Path>/config/user/user.ini</Path><Session>") + section +
               "</Session><Parameter>" + param + "</Parameter><Value>" + value + "</Value></ConfigurationItem>";
    };
    platform::LogCapture log;
    // Four of the five items are dropped, and the last one shows that they do not take the rest of
    // the object with them.
    push("<KorvaneIPPhoneConfiguration Beep=\"no\">" + item("C ] [ D", "x", "1") + item("[E", "y", "2") +
         item("F]", "z", "3") + item("A", "k = injected", "v") + item("A", "kept", "4") +
         "</KorvaneIPPhoneConfiguration>");
    ASSERT_THAT(posted(), ElementsAre("/tmp/xml_browser_config1.cfg"));
    EXPECT_EQ(root.read("/tmp/xml_browser_config1.cfg"), "[ A ]\npath = /config/user/user.ini\nkept = 4\n");
    EXPECT_TRUE(log.contains("Configuration item dropped: '[' or ']' in its section or '=' in its parameter"));
}

TEST_F(ConfigObjectTest, KeySettingsThatChangeNothingAreLeftOut)
{
    platform::LogCapture log;
    // Against the loaded keys, label Alice on key 1 and type 16 on key 2 are what is there
    // already. Carol replaces Bob and %NULL% replaces 2002, so those two lines stay.
    push(lines({"linekey.1.label = Alice", "linekey.2.label = Carol", "linekey.2.value = %NULL%",
                "linekey.2.type = 16", "memorykey.3.value = 1234", "expansion_module.1.key.5.label = X",
                "linekey.1.xml_phonebook = 2"}));
    ASSERT_THAT(posted(), ElementsAre("/tmp/xml_browser_config1.cfg"));
    EXPECT_EQ(root.read("/tmp/xml_browser_config1.cfg"),
              "#!version:1.0.0.1\n\n"
              "linekey.2.label = Carol\n"
              "linekey.2.value = %NULL%\n"
              "memorykey.3.value = 1234\n"
              "expansion_module.1.key.5.label = X\n"
              "linekey.1.xml_phonebook = 2\n")
        << "an unchanged label and type left out; no expansion module: no key line; other names as they are";
    EXPECT_TRUE(log.contains("not compared"));

    // Only unchanged lines: the file holds the header and is posted all the same.
    platform::clearRemoteMessages("provAgent");
    push(lines({"linekey.1.label = Alice"}));
    ASSERT_THAT(posted(), ElementsAre("/tmp/xml_browser_config2.cfg"));
    EXPECT_EQ(root.read("/tmp/xml_browser_config2.cfg"), "#!version:1.0.0.1\n\n");

    // The keys are read afresh for every object.
    loadKeys("Dora");
    // Key 1 is now Dora, so the first line changes nothing and goes. Alice, dropped at the start
    // of this test, is a change now and stays.
    push(lines({"linekey.1.label = Dora", "linekey.1.label = Alice"}));
    EXPECT_EQ(root.read("/tmp/xml_browser_config3.cfg"), "#!version:1.0.0.1\n\nlinekey.1.label = Alice\n");
}

TEST_F(ConfigObjectTest, KeyLinesAreTakenApartAndNamesCycle)
{
    CElementConfig config;
    DSSKEY_MODULE_TYPE module = DMT_NON;
    // Starts at 0 so that the -1 expected below must have been written by the call.
    int exp = 0;
    int key = 0;
    std::string name;
    std::string value;
    EXPECT_TRUE(config.ParseDsskeyItemData("linekey.3.label=Y", module, exp, key, name, value));
    EXPECT_EQ(module, DMT_LINEKEY_MODULE);
    EXPECT_EQ(exp, -1);
    // Keys are numbered from 1 in the text and from 0 in the result: linekey.3 gives 2.
    EXPECT_EQ(key, 2);
    EXPECT_EQ(name, "label");
    EXPECT_EQ(value, "Y");
    // A key number that is not a number does not fail the call; it comes back as key -1. The value
    // !NULL! turns into an empty text, replacing the Y from before.
    EXPECT_TRUE(config.ParseDsskeyItemData("linekey.x.label = !NULL!", module, exp, key, name, value));
    EXPECT_EQ(key, -1);
    EXPECT_EQ(value, "");
    // This fixture loads line keys and no memory keys, and the line is refused.
    EXPECT_FALSE(config.ParseDsskeyItemData("memorykey.1.label = Y", module, exp, key, name, value));
    EXPECT_FALSE(config.ParseDsskeyItemData("expansion_module.1.key.5.label = X", module, exp, key, name, value))
        << "no expansion module attached";

    xmlbrowser_testing::ResetConfigNames();
    std::string last;
    // 200 names are handed out before the count starts over, so call 201 gives number 1 again.
    for (int i = 0; i < 201; ++i) {
        last = xGetUniqueConfigName();
    }
    EXPECT_EQ(last, "/tmp/xml_browser_config1.cfg");
}

TEST_F(ConfigObjectTest, NothingToWriteIsNotPosted)
{
    // The single item has a parameter but no value, so no line results and nothing is posted. Key
    // lines differ: there a file with just its header is still sent.
    push("<KorvaneIPPhoneConfiguration Beep=\"no\"><ConfigurationItem><Path>/p</Path><Session>A</Session>"
         "<Parameter>empty</Parameter></ConfigurationItem></KorvaneIPPhoneConfiguration>");
    EXPECT_THAT(posted(), IsEmpty());
}

}  // namespace

namespace {

// The line keys' lamps, driven by "Led" commands (the keys of this fixture).
TEST_F(ConfigObjectTest, LedCommandsLightLineKeysForTheBrowser)
{
    platform::journal::clear();
    std::string on = "Led:LINE2_RED=slowflash";
    GetURIProcesserInstance()->ProcessURI(on);
    std::string off = "Led:LINE2_RED=off";
    GetURIProcesserInstance()->ProcessURI(off);
    std::vector<std::string> lamps;
    for (const std::string& e : platform::journal::entries()) {
        // The first 12 characters are shared by the calls that turn a lamp on and off, so both
        // kinds are collected in their order.
        if (e.compare(0, 12, "dsskeyUI_Tur") == 0) {
            lamps.push_back(e);
        }
    }
    // Stops here when nothing was recorded, since front() and back() need an entry.
    ASSERT_FALSE(lamps.empty());
    // LINE2 is key 1 for the screen, which counts from 0. The lamp is turned off before the
    // flashing starts, so the list both begins and ends with an off call.
    EXPECT_EQ(lamps.front().compare(0, 24, "dsskeyUI_TurnOffLight(1,"), 0) << lamps.front();
    EXPECT_EQ(lamps.back().compare(0, 24, "dsskeyUI_TurnOffLight(1,"), 0) << "off hands the lamp back";
    bool lit = false;
    // The lit call lies somewhere between the two, so the list is searched instead of looking at a
    // fixed place.
    for (const std::string& e : lamps) {
        lit = lit || e.compare(0, 23, "dsskeyUI_TurnOnLight(1,") == 0;
    }
    EXPECT_TRUE(lit);
}

}  // namespace
