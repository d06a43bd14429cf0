// The anonymous-call page: per-line switches, flags and codes, the change
// announced on every save, and the codes sent as feature-code calls when a
// line registers again after a failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommonUnits/Keys/FeatureCode.h"
#include "Setting/Anonymous/AnonymousCallController.h"
#include "linesettings_fixture.h"
#include "platform/log_capture.h"

namespace {

using linesettingtest::Change;
using NS_SETTING::AnonymousCallData;
using NS_SETTING::CAnonymousCallController;
using testing::ElementsAre;
using testing::IsEmpty;

// The helpers split a registration into its steps, because whether codes go out depends on the
// state a line comes from as well as on the one it reaches.
class AnonymousSettingsTest : public linesettingtest::LineSettingTest {
protected:
    static CAnonymousCallController* anonymous() { return CAnonymousCallController::GetInstance(); }
    // The parameter is a reference to the array, so sizeof gives 100 and not the size of a
    // pointer. A longer code is cut to 99 characters and its NUL.
    static void setCode(char (&field)[100], const std::string& code) { snprintf(field, sizeof(field), "%s", code.c_str()); }
    // Line 1 with its four codes.
    void storeCodes()
    {
        setLine(1, "AccountAnonymousCallOnCode", "*67");
        setLine(1, "AccountAnonymousCallOffCode", "*68");
        setLine(1, "AccountRejectAnonymousRejectOnCode", "*77");
        setLine(1, "AccountRejectAnonymousRejectOffCode", "*87");
    }
    // Lines 0 and 1 loaded, the controller listening, line 1's first
    // registration done.
    void startLines()
    {
        writeLine(0, "sip.example.net");
        writeLine(1, "sip.example.net");
        // The controller has to exist before the lines start, or it would miss the first
        // registration. That one sends no codes, so later reports of state 2 following a failure
        // count as registering again.
        anonymous();
        start();
        report(0, 2);
        report(1, 2);
    }
    // Line 1 fails and registers again; the code calls it made.
    std::vector<std::string> reRegister()
    {
        report(1, 3);
        // Cleared after the failure and before the return, so the result holds just the calls made
        // by this one registration.
        platform::clearRemoteMessages();
        report(1, 2);
        return invites(1);
    }
    static std::vector<std::string> invites(int line)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient" + std::to_string(line))) {
            // Code calls go straight to the line's client, so broadcasts with the same id are left
            // out, as are messages without data.
            if (!m.broadcast && m.id == 0x40003 && !m.data.empty()) {
                // The length is bounded by the message size and stops at the first NUL, so padding
                // after the text is dropped and a missing terminator does no harm.
                out.emplace_back(reinterpret_cast<const char*>(m.data.data()), strnlen(reinterpret_cast<const char*>(m.data.data()), m.data.size()));
            }
        }
        return out;
    }
};

TEST_F(AnonymousSettingsTest, ReadsAndWritesALine)
{
    storeCodes();
    setLine(1, "AccountAnonymousCallSwitch", 1);
    setLine(1, "AccountSendAnonymous", 2);
    setLine(1, "AccountRejectAnonymousCallSwitch", 0);
    setLine(1, "AccountSendAnonymousRejection", 1);
    AnonymousCallData data;
    ASSERT_TRUE(anonymous()->GetAnonymousCallDataByClickAction(&data, "line_2"));
    EXPECT_TRUE(data.m_bAnonymousOn);
    EXPECT_FALSE(data.m_bAnonymousSendCode) << "2 reads off";
    EXPECT_FALSE(data.m_bRejectionOn);
    EXPECT_TRUE(data.m_bRejectionSendCode);
    EXPECT_STREQ(data.m_anonymousCode.m_szOnCode, "*67");
    EXPECT_STREQ(data.m_anonymousCode.m_szOffCode, "*68");
    EXPECT_STREQ(data.m_rejectionCode.m_szOnCode, "*77");
    EXPECT_STREQ(data.m_rejectionCode.m_szOffCode, "*87");

    // Every save writes all eight keys and announces the line, changed or not.
    recordWrites();
    // The record was read with the send flag off, because 2 is not 1. Saving it unedited therefore
    // turns the stored 2 into 0, as the second write shows.
    anonymous()->SetAnonymousCallDataByLineId(1, data);
    EXPECT_THAT(writes, ElementsAre("AccountAnonymousCallSwitch.1=1", "AccountSendAnonymous.1=0",
                                    "AccountAnonymousCallOnCode.1=*67", "AccountAnonymousCallOffCode.1=*68",
                                    "AccountRejectAnonymousCallSwitch.1=0", "AccountSendAnonymousRejection.1=1",
                                    "AccountRejectAnonymousRejectOnCode.1=*77",
                                    "AccountRejectAnonymousRejectOffCode.1=*87"));
    anonymous()->SetAnonymousCallDataByClickAction("line_2", data);
    platform::runUntilIdle();
    // Two saves give two announcements, although the second one stored the same values again. Here
    // this page differs from the account page, which stays silent without a change.
    EXPECT_THAT(broadcasts(), ElementsAre(Change{3, 1}, Change{3, 1}));
    EXPECT_THAT(changesNotified(), ElementsAre(Change{3, 1}, Change{3, 1}));

    // A stored code of 120 characters reads back as its first 99; the
    // record's fields without their NUL are cut to 99 too.
    const std::string longCode(120, '7');
    setLine(1, "AccountAnonymousCallOnCode", longCode);
    ASSERT_TRUE(anonymous()->GetAnonymousCallDataByLineId(&data, 1));
    // The record's field has 100 bytes and the last belongs to the NUL, so 99 of the 120
    // characters remain.
    EXPECT_EQ(std::string(data.m_anonymousCode.m_szOnCode), longCode.substr(0, 99));
    platform::LogCapture log;
    // Fills all 100 bytes and leaves no NUL. The save must stop at the field's end instead of
    // reading on, keep 99 characters and log that the code was not terminated.
    memset(data.m_rejectionCode.m_szOffCode, '8', sizeof(data.m_rejectionCode.m_szOffCode));
    anonymous()->SetAnonymousCallDataByLineId(1, data);
    EXPECT_EQ(lineText(1, "AccountRejectAnonymousRejectOffCode"), std::string(99, '8'));
    EXPECT_TRUE(log.contains("not terminated"));
}

TEST_F(AnonymousSettingsTest, ActionsAndLinesThatNameNothingChangeNothing)
{
    AnonymousCallData untouched;
    untouched.m_bAnonymousOn = true;
    recordWrites();
    for (const char* action : {"", "line_", "line_0", "line_7", "account_2"}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(anonymous()->GetAnonymousCallDataByClickAction(&untouched, action));
        anonymous()->SetAnonymousCallDataByClickAction(action, untouched);
    }
    // Line indexes run from 0 to 5, so -1 and 6 are the nearest invalid ones on either side.
    for (int line : {-1, 6, 16}) {
        EXPECT_FALSE(anonymous()->GetAnonymousCallDataByLineId(&untouched, line));
        anonymous()->SetAnonymousCallDataByLineId(line, untouched);
    }
    EXPECT_FALSE(anonymous()->GetAnonymousCallDataByLineId(nullptr, 1));
    EXPECT_TRUE(untouched.m_bAnonymousOn);
    EXPECT_THAT(writes, IsEmpty());
    platform::runUntilIdle();
    EXPECT_THAT(broadcasts(), IsEmpty());
    anonymous()->MyFinal();
    EXPECT_FALSE(anonymous()->GetAnonymousCallDataByLineId(&untouched, 1));
    anonymous()->SetAnonymousCallDataByLineId(1, untouched);
    EXPECT_THAT(writes, IsEmpty());
}

TEST_F(AnonymousSettingsTest, CodesGoOutOnlyWhenALineRegistersAgain)
{
    storeCodes();
    setLine(1, "AccountAnonymousCallSwitch", 1);
    setLine(1, "AccountSendAnonymous", 1);
    setLine(1, "AccountRejectAnonymousCallSwitch", 1);
    setLine(1, "AccountSendAnonymousRejection", 1);
    writeLine(0, "sip.example.net");
    writeLine(1, "sip.example.net");
    anonymous();
    start();
    // The keys already ask for both codes, so the silence here comes from this being the first
    // registration and not from a switch.
    report(1, 2);
    EXPECT_THAT(invites(1), IsEmpty()) << "the first registration since start-up";
    report(1, 3);
    EXPECT_THAT(invites(1), IsEmpty()) << "not usable";
    report(1, 2);
    // The code becomes the user part of an address on the line's own server, and the anonymous
    // code goes out before the rejection code.
    EXPECT_THAT(invites(1), ElementsAre("sip:*67@sip.example.net", "sip:*77@sip.example.net"));

    // A report whose previous state was a registered one sends nothing.
    for (QEL_LPARAM previous : {2, 5}) {
        platform::clearRemoteMessages();
        QelMsgHandler_NotifyApp(true, 2121, 1, previous);
        platform::runUntilIdle();
        EXPECT_THAT(invites(1), IsEmpty());
    }
    // A line that does not exist is logged and left alone.
    platform::LogCapture log;
    QelMsgHandler_NotifyApp(true, 2121, 4, 3);
    platform::runUntilIdle();
    EXPECT_TRUE(log.contains("anoymous config sync, but account(4) is error!"));

    // Released, the controller no longer listens.
    CAnonymousCallController::ReleaseInstance();
    // The same failure and return sent both codes earlier in this test; without the controller
    // nothing reacts to it.
    EXPECT_THAT(reRegister(), IsEmpty());
}

// Each code follows its own switch and goes out only with its send-code flag.
TEST_F(AnonymousSettingsTest, EachCodeFollowsItsSwitchAndItsSendFlag)
{
    storeCodes();
    startLines();
    struct Row {
        bool anonymousOn, anonymousSend, rejectionOn, rejectionSend;
        std::vector<std::string> sent;
    };
    // The switch picks which code is sent and the send flag whether it is sent. In the first row
    // the anonymous switch is off, giving the off code *68, and rejection is on, giving *77. In
    // the third row the anonymous send flag is off, so *67 is dropped while *77 still goes out.
    const Row rows[] = {
        {false, true, true, true, {"sip:*68@sip.example.net", "sip:*77@sip.example.net"}},
        {true, true, false, true, {"sip:*67@sip.example.net", "sip:*87@sip.example.net"}},
        {true, false, true, true, {"sip:*77@sip.example.net"}},
        {true, true, true, false, {"sip:*67@sip.example.net"}},
        {false, false, false, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.sent));
        AnonymousCallData data;
        ASSERT_TRUE(anonymous()->GetAnonymousCallDataByLineId(&data, 1));
        data.m_bAnonymousOn = r.anonymousOn;
        data.m_bAnonymousSendCode = r.anonymousSend;
        data.m_bRejectionOn = r.rejectionOn;
        data.m_bRejectionSendCode = r.rejectionSend;
        // Saving comes first and the line registers again afterwards, so the codes follow the
        // values stored at that moment.
        anonymous()->SetAnonymousCallDataByLineId(1, data);
        platform::runUntilIdle();
        EXPECT_EQ(reRegister(), r.sent);
    }
    // An empty code is not sent.
    AnonymousCallData data;
    // The last row left both switches off, so the off codes apply here. With the anonymous one
    // emptied and the other changed to *88, a single call remains.
    ASSERT_TRUE(anonymous()->GetAnonymousCallDataByLineId(&data, 1));
    data.m_bAnonymousSendCode = true;
    data.m_bRejectionSendCode = true;
    setCode(data.m_anonymousCode.m_szOffCode, "");
    setCode(data.m_rejectionCode.m_szOffCode, "*88");
    anonymous()->SetAnonymousCallDataByLineId(1, data);
    EXPECT_THAT(reRegister(), ElementsAre("sip:*88@sip.example.net"));
}

}  // namespace
