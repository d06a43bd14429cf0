// Set-up of the download library by the thread manager.
#include <gtest/gtest.h>

#include <cstring>

#include "config/configParser.h"
#include "dl/dl_sim.h"
#include "dl/download.h"
#include "platform/log_capture.h"
#include "qel/msgqueue.h"
#include "ta_test_util.h"

using namespace NS_TA;

namespace {

// The helpers read back through dl_get_option what the set-up left in the library, so the tests
// judge the library's state and not the calls that led to it.
class DownloadSetupTest : public tatest::TaskActionTest {
protected:
    std::string TextOption(int option)
    {
        char value[512];
        EXPECT_EQ(dl_get_option(option, value, sizeof(value)), 0);
        return value;
    }
    int IntOption(int option)
    {
        // Starts at -1, which no test here expects, so a read that leaves the value alone shows up
        // as a mismatch.
        int value = -1;
        EXPECT_EQ(dl_get_option(option, &value, sizeof(value)), 0);
        return value;
    }
    DistinctRingConfig Ring(int index)
    {
        DistinctRingConfig entry;
        memset(&entry, 0, sizeof(entry));
        // The entry is both question and answer: its index picks the ring slot to read, and the
        // call fills in the rest.
        entry.index = static_cast<uint8_t>(index);
        EXPECT_EQ(dl_get_option(DL_OPTIONS_RING_CFG, &entry, sizeof(entry)), 0);
        return entry;
    }
    // Runs the whole set-up again. The tests change the configuration or user.ini first and then
    // call this, because the options follow the configuration only when the set-up runs.
    void Reinit()
    {
        CTaskActionThreadManager::GetInstance()->InitDownloadLib("/config/certs/", "/config/certs/server/WebServer.pem");
    }
};

TEST_F(DownloadSetupTest, OptionValuesOfTheSetUp)
{
    // There is no Reinit before this block, so these are the values left by the set-up that ran
    // before the test body.
    EXPECT_EQ(TextOption(DL_OPTIONS_SSL_CA_TRUST_PATH), "/config/certs/");
    EXPECT_EQ(TextOption(DL_OPTIONS_SSL_CA_SERVER_FILE), "/config/certs/server/WebServer.pem");
    EXPECT_EQ(IntOption(DL_OPTIONS_SSL_METHOD), 0);
    EXPECT_EQ(IntOption(DL_OPTIONS_SSL_TRUST), 0);
    EXPECT_EQ(IntOption(DL_OPTIONS_MAX_REDIRECT), 5);
    EXPECT_EQ(IntOption(DL_OPTIONS_TIMEOUT), 5);
    EXPECT_EQ(IntOption(DL_OPTIONS_MAX_FILESIZE), 1048576);
    EXPECT_EQ(IntOption(DL_OPTIONS_AUTH_TIMES), 1);
    EXPECT_EQ(IntOption(DL_OPTIONS_USEIPV6), 0);
    EXPECT_EQ(IntOption(DL_OPTIONS_SSL_CHECK_CN), configParser_GetConfigInt("HttpsCNValidation"));

    struct Case {
        int caCert;
        int devCert;
        const char* trustPath;
        const char* serverFile;
    };
    // The last row holds values with no folder of their own. 7 gives the same trust path as 1, and
    // -1 gives the same server path as 2, the plain certs folder. The double slash belongs to the
    // expected text, as the strings are compared exactly.
    const Case cases[] = {
        {0, 0, "/config//certs/phoneca", "/config//certs/phonedev/WebServer.pem"},
        {1, 1, "/config//certs", "/config//certs/server/WebServer.pem"},
        {2, 2, "/config//certs/ca", "/config//certs"},
        {7, -1, "/config//certs", "/config//certs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caCert);
        configParser_SetConfigInt("HttpsCaCert", c.caCert);
        configParser_SetConfigInt("HttpsDevCert", c.devCert);
        // Only the first row turns the name check off, so the loop sees both values arrive in
        // DL_OPTIONS_SSL_CHECK_CN.
        configParser_SetConfigInt("HttpsCNValidation", c.caCert == 0 ? 0 : 1);
        Reinit();
        EXPECT_EQ(TextOption(DL_OPTIONS_SSL_CA_TRUST_USE_PATH), c.trustPath);
        EXPECT_EQ(TextOption(DL_OPTIONS_SSL_CA_SERVER_USE_FILE), c.serverFile);
        EXPECT_EQ(IntOption(DL_OPTIONS_SSL_CHECK_CN), c.caCert == 0 ? 0 : 1);
    }
}

TEST_F(DownloadSetupTest, UserAgentVariables)
{
    // The MAC address and the hardware version come from device.ini, while the firmware version
    // comes from the configuration. Both sources must be filled before the agent is built.
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\n[hw]\nversion = 2.0.0.1\n");
    configParser_SetConfigString("PhoneFirmware", "3.1.0.7");
    struct Case {
        const char* pattern;
        const char* agent;
    };
    // The rows pin two rules. Each variable is replaced once only, so the second $FW_VER stays as
    // text. $MAC_NO_COLON is replaced before $MAC: in the second row its first use becomes
    // 001565A1B2C3, then $MAC matches the start of the second use and leaves _NO_COLON behind it.
    const Case cases[] = {
        {"Phone $FW_VER $MAC_NO_COLON", "Phone 3.1.0.7 001565A1B2C3"},
        {"$MAC_NO_COLON $MAC_NO_COLON", "001565A1B2C3 00:15:65:A1:B2:C3_NO_COLON"},
        {"hw=$HW_VER mac=$MAC fw=$FW_VER $FW_VER", "hw=2.0.0.1 mac=00:15:65:A1:B2:C3 fw=3.1.0.7 $FW_VER"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        configParser_SetConfigString("HttpUserAgent", c.pattern);
        // The agent can be set on its own, without running the rest of the set-up.
        CTaskActionThreadManager::GetInstance()->SetDownloadLibUserAgent();
        EXPECT_EQ(TextOption(DL_OPTIONS_USER_AGENT), c.agent) << c.pattern;
    }
}

TEST_F(DownloadSetupTest, RingTableFromUserIniAndReloadOnGroup57)
{
    // Longer than the text field of a ring entry, to show that the text is cut and not refused.
    const std::string longText(200, 'a');
    root.write("/config/user/user.ini", "[AlertInfo0]\nRinger = 4\nText = family\n"
                                        "[AlertInfo3]\nRinger = 259\nText = " +
                                            longText + "\n");
    Reinit();
    DistinctRingConfig e0 = Ring(0);
    EXPECT_EQ(e0.index, 0);
    EXPECT_EQ(e0.ring, 4);
    EXPECT_STREQ(e0.text, "family");
    // Ringer = 259 does not fit in 8 bits: 259 - 256 = 3.
    DistinctRingConfig e3 = Ring(3);
    EXPECT_EQ(e3.ring, 3);  // low 8 bits
    // Of the 200 characters the first 125 are kept, and the result still ends with a zero.
    EXPECT_EQ(std::string(e3.text), longText.substr(0, 125));
    DistinctRingConfig e5 = Ring(5);  // no section: the defaults
    EXPECT_EQ(e5.index, 5);
    EXPECT_EQ(e5.ring, 1);
    EXPECT_STREQ(e5.text, "");

    // Other groups reload nothing; group 57 reloads the table.
    root.write("/config/user/user.ini", "[AlertInfo0]\nRinger = 6\nText = work\n");
    // The change message is posted to the phone core's thread, so runUntilIdle must handle it
    // before the table is read again.
    QEL_THREAD_HANDLE main = msgGetThreadByName("app_phoneCore");
    msgPostMsgToThread(main, CONFIG_MSG_BCAST_CHANGED, 56, 0);
    platform::runUntilIdle();
    // user.ini already holds the new text here. The old text proves that the reload hangs on the
    // group number and not on the file.
    EXPECT_STREQ(Ring(0).text, "family");
    msgPostMsgToThread(main, CONFIG_MSG_BCAST_CHANGED, 57, 0);
    platform::runUntilIdle();
    EXPECT_STREQ(Ring(0).text, "work");
    EXPECT_EQ(Ring(0).ring, 6);
    // Section 3 is gone from the new file and its text is empty again: a reload replaces the entry
    // with defaults instead of keeping the old one.
    EXPECT_STREQ(Ring(3).text, "");
}

TEST_F(DownloadSetupTest, FailedOptionsAreLoggedAndTheRestRuns)
{
    struct Case {
        int option;
        const char* message;
        int level;
    };
    // The last row differs from the others in its level: a ring entry that fails is logged at 6, a
    // failed single option at 4.
    const Case cases[] = {
        {DL_OPTIONS_USER_AGENT, "set DL_OPTIONS_USER_AGENT ERR!", 4},
        {DL_OPTIONS_SSL_CA_TRUST_PATH, "set DL_OPTIONS_SSL_CA_TRUST_PATH ERR!", 4},
        {DL_OPTIONS_SSL_CHECK_CN, "set DL_OPTIONS_SSL_CHECK_CN ERR!", 4},
        {DL_OPTIONS_TIMEOUT, "set DL_OPTIONS_TIMEOUT ERR!", 4},
        {DL_OPTIONS_AUTH_TIMES, "set DL_OPTIONS_AUTH_TIMES ERR!", 4},
        {DL_OPTIONS_RING_CFG, "set DL_OPTIONS_RING_CFG ERR!", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The failure must be armed before the set-up runs and is taken back with -1 right after
        // it, so that it does not reach the next round.
        dl_sim_fail_option(c.option);
        platform::LogCapture log;
        Reinit();
        dl_sim_fail_option(-1);
        std::vector<std::string> failures;
        // Each failure line clears the flag and the end line sets it, so it ends up true only when
        // the end line comes after the last failure.
        bool endAfterFailures = false;
        for (const auto& line : log.lines()) {
            if (line.text.find(" ERR!") != std::string::npos) {
                failures.push_back(line.text);
                EXPECT_EQ(line.level, c.level);
                endAfterFailures = false;
            }
            if (line.text.find("InitDownloadLib end") != std::string::npos) {
                endAfterFailures = !failures.empty();
            }
        }
        // The ring table is sent ten times, so it fails ten times.
        const size_t times = c.option == DL_OPTIONS_RING_CFG ? 10u : 1u;
        // An ASSERT, because failures[0] is read next and must exist.
        ASSERT_EQ(failures.size(), times) << log.all();
        EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
        EXPECT_TRUE(endAfterFailures) << "the set-up runs to its end";
        // The options after the failed one are still set.
        if (c.option != DL_OPTIONS_AUTH_TIMES) {
            EXPECT_EQ(IntOption(DL_OPTIONS_AUTH_TIMES), 1);
        }
    }

    // Bad values are refused by the library and reported, never fatal.
    int bad = -5;
    EXPECT_NE(dl_set_option(DL_OPTIONS_TIMEOUT, &bad), 0);
    EXPECT_NE(dl_set_option(13, &bad), 0);
    DistinctRingConfig entry;
    memset(&entry, 0, sizeof(entry));
    // The table has ten entries, 0 to 9, so 10 is the first index out of range.
    entry.index = 10;
    EXPECT_NE(dl_set_option(DL_OPTIONS_RING_CFG, &entry), 0);
    // The refused -5 has not replaced the value from the set-up.
    EXPECT_EQ(IntOption(DL_OPTIONS_TIMEOUT), 5);
}

}  // namespace
