// The action URI's forward settings (fwd_SetPhoneCfg) and the forward text
// of a line (fwd_GetFwdInfo).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "divert_fixture.h"
#include "platform/log_capture.h"

namespace {

using divtest::DivertTest;

// The fixture's SetUp does not start forward and DND, so each test calls start() itself after its
// settings.
class InterfaceTest : public DivertTest {};

// Each row sends one text to freshly started managers and checks the result, the forward of one
// line and the log. The result tells whether the text was accepted, not whether a setting changed:
// switching busy on without a target gives 1 and changes nothing.
TEST_F(InterfaceTest, SetPhoneCfgTable)
{
    const struct {
        const char* what;
        int mode;
        const char* text;
        int result;
        int line;             // whose forward is checked
        const char* forward;  // after
        const char* log;
    } cases[] = {
        {"per line without an account", 1, "Forward_always_enable=1&Forward_always_target=2000", 0, 0,
         "always=0, busy=0, noans=0,,5", "SetPhoneCfg Account info error!\n"},
        {"per line, account 6", 1, "account=6&Forward_always_enable=1&Forward_always_target=2000", 0, 0,
         "always=0, busy=0, noans=0,,5", "SetPhoneCfg Account info error!\n"},
        {"per line, a target holding account=3 names no account", 1,
         "Forward_always_target=sip:x&account=3", 1, 3, "always=0,sip:x busy=0, noans=0,,5", ""},
        {"per line, a value posing as an account", 1, "Forward_always_target=account=3&Forward_always_enable=1", 0,
         3, "always=0, busy=0, noans=0,,5", "SetPhoneCfg Account info error!\n"},
        {"per line, always on for line 2", 1, "account=2&Forward_always_enable=1&Forward_always_target=2000", 1, 2,
         "always=1,2000 busy=0, noans=0,,5", ""},
        {"ring times 20 s: 4 rings, state and target kept", 1, "account=2&Forward_noanswer_ringtimes=20", 1, 2,
         "always=0, busy=0, noans=0,,4", "iRingTimes:4\n"},
        {"ring times 150 s: outside 1 to 120, kept", 1, "account=2&Forward_noanswer_ringtimes=150", 1, 2,
         "always=0, busy=0, noans=0,,5", "FWD: ring time 150 s outside 1 to 120, ring times 5 kept\n"},
        {"busy on without a target changes nothing", 1, "account=1&Forward_busy_enable=1", 1, 1,
         "always=0, busy=0, noans=0,,5", "Warning! Try to enable no target forward !\n"},
        {"no answer on with target and ring times", 1,
         "account=1&Forward_noanswer_enable=1&Forward_noanswer_target=2002&Forward_noanswer_ringtimes=13", 1, 1,
         "always=0, busy=0, noans=1,2002,3", ""},
        {"no keys: nothing, still 1", 1, "account=1&something=else", 1, 1, "always=0, busy=0, noans=0,,5", ""},
        {"phone-wide, any account", 0, "account=9&Forward_busy_enable=1&Forward_busy_target=2001", 1, 4,
         "always=0, busy=1,2001 noans=0,,5", ""},
        {"phone-wide, no account", 0, "Forward_busy_target=2009", 1, 0, "always=0, busy=0,2009 noans=0,,5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager holds the settings in memory and user.ini holds those of the lines, so both
        // must go or a row would start with the result of the one before.
        CFWDMng::ReleaseInstance();
        std::remove(root.file("/config/user/user.ini").c_str());
        set("ForwardMode", c.mode);
        set("BusyForwardSwitch", 0);
        set("BusyForwardTarget", "");
        // The phone-wide rows change only the busy forward, so only its keys are put back above. A
        // new phone-wide row for another kind has to reset the keys of that kind as well.
        start();
        platform::LogCapture log;
        EXPECT_EQ(fwd_SetPhoneCfg(c.text), c.result);
        // The text is logged even when it is then refused for its account.
        EXPECT_TRUE(log.contains(std::string("FWD: PHONE_MSG_SETPHONE_CFG [") + c.text + "]\n"));
        EXPECT_EQ(forward(c.line), c.forward);
        // An empty expectation means that the log is not checked, not that nothing was logged.
        if (*c.log != '\0') {
            EXPECT_TRUE(log.contains(c.log)) << log.all();
        }
    }
    platform::LogCapture log;
    EXPECT_EQ(fwd_SetPhoneCfg(nullptr), 0);
    EXPECT_TRUE(log.contains("Unexpected NULL pointer !"));
}

// A value set through the action URI is taken as the state of the server, so the phone itself must
// not forward the same call again.
TEST_F(InterfaceTest, SetPhoneCfgValuesAreServerState)
{
    set("ForwardMode", 1);
    start();
    EXPECT_EQ(fwd_SetPhoneCfg("account=2&Forward_busy_enable=1&Forward_busy_target=2001"), 1);
    EXPECT_EQ(fwd_IsForwardSync(2, FWD_TYPE_BUSY), 1);
    std::string target;
    EXPECT_EQ(fwd_GetCallForwardTarget(2, FWD_TYPE_BUSY, target), 0) << "the server forwards";
    // The setting is stored too, under the section of the line. Only this part is compared, so
    // other content of the file does not matter.
    EXPECT_THAT(userIni(), testing::HasSubstr("[Account2]\nBF_Enable = 1\nBF_Target = 2001\n"));
    // Switching off needs no target, and it ends the synchronised state together with the forward.
    EXPECT_EQ(fwd_SetPhoneCfg("account=2&Forward_busy_enable=0"), 1);
    EXPECT_EQ(fwd_IsForwardSync(2, FWD_TYPE_BUSY), 0);
}

TEST_F(InterfaceTest, FwdInfoText)
{
    set("ForwardMode", 1);
    // Only always forward is given; busy and no answer have to come out with their defaults.
    writeUserIni("[Account1]\nAF_Enable=1\nAF_Target=sip:2000@example.net\n");
    start();
    QEL_StringHelper::chReferenceStringT<char> text("head\n");
    // The text is appended, which is why "head" is still in front. The 5 default rings are
    // reported in seconds, 5 * 6 = 30.
    EXPECT_EQ(fwd_GetFwdInfo(text, 1), 1);
    EXPECT_STREQ(static_cast<const char*>(text),
                 "head\n"
                 "[Forward_always]\nState=On\nTarget=sip:2000@example.net\n"
                 "[Forward_busy]\nState=Off\nTarget=\n"
                 "[Forward_noanswer]\nRingtimes=30\nState=Off\nTarget=\n");
    platform::LogCapture log;
    QEL_StringHelper::chReferenceStringT<char> other("kept");
    // Valid lines are 0 to 5. Both ids just outside are refused, and the caller's text stays as it
    // was.
    EXPECT_EQ(fwd_GetFwdInfo(other, -1), 0);
    EXPECT_EQ(fwd_GetFwdInfo(other, 6), 0);
    EXPECT_STREQ(static_cast<const char*>(other), "kept");
    EXPECT_TRUE(log.contains("Invalid LineId [-1], NUM[6]! File:["));
}

}  // namespace
