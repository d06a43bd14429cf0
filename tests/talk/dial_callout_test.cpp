// Calls placed from the dialling screens, asserted on the invites (0x40003)
// that reach the line's SIP client: the send keys and timers of the dial
// screen on the virtual clock, redial, directed pickup, keys pressed while
// dialling, pre-dial, the park retrieve code, the transfer key's
// consultation call, the key call-outs and the auto-redial attempts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BroadSoftSCA/sca_api.h"
#include "sharedline/sca_feed.h"
#include "DssKey/Keys/DssKeyBLFBase.h"
#include "Talk/DialRule/DialRuleController.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Routine/AutoRedialRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "platform/log_capture.h"
#include "qel/trace.h"
#include "talk/dial_flow.h"

namespace {

using namespace dialtest;

class DialCallOutTest : public DialTest {
protected:
    // The URIs of the invites of the line since the last clear.
    std::vector<std::string> invites(int lineId = 0)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id == 0x40003) {
                out.push_back(uriOf(m));
            }
        }
        return out;
    }
    static std::string uri(const std::string& number) { return "sip:" + number + "@pbx.example.net"; }
    // The call id of the last invite of the line (-1 none).
    int lastInviteCallId(int lineId = 0)
    {
        int id = -1;
        for (const platform::RecordedMessage& m : sipClient(lineId)) {
            if (m.id == 0x40003) {
                id = static_cast<int>(m.wParam);
            }
        }
        return id;
    }
    void dialScreen(int lineId = 0) { talkLogic_EnterDialUI("", lineId, TALK_CALLOUT_NORMAL); }
    void writeDialNow(const std::string& rule)
    {
        root.write("/config/data/DialNow.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dialnow>\n"
                                               "\t<data DialNowRule=\"" + rule + "\" LineID=\"\" />\n</dialnow>\n");
        CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_NOW);
    }
};

// The dial screen's ways to send the number, one case each.
TEST_F(DialCallOutTest, DialScreenSendsTheNumber)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> config;
        std::function<void()> steps;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"# sends", {}, [this] { typeDigits("12#"); }, {uri("12")}},
        {"# alone is a digit with EnableSendPoundKey",
         {{"EnableSendPoundKey", "1"}},
         [this] {
             typeDigits("##");
             EXPECT_EQ("##", talkUI_GetInputContent());
             EXPECT_TRUE(invites().empty());
             changeText("12");
             EXPECT_TRUE(pressKey('#'));
         },
         {uri("12")}},
        {"* sends with KeyAsSendSwitch 2, # is a digit",
         {{"KeyAsSendSwitch", "2"}},
         [this] { typeDigits("5#*"); },
         {uri("5#")}},
        {"a send key with the box empty goes to the screen",
         {},
         [this] {
             EXPECT_FALSE(pressKey('#'));
         },
         {}},
        {"sent 4001 ms after the last key",
         {{"InterDigitTime", "4"}},
         [this] {
             typeDigits("7");
             platform::advanceClock(3000);
             typeDigits("7");
             platform::advanceClock(4000);
             EXPECT_TRUE(invites().empty());
             platform::advanceClock(1);
         },
         {uri("77")}},
        {"a dial-now number: checked after 500 ms, sent 501 ms later",
         {{"DialNowDelay", "1"}},
         [this] {
             writeDialNow("300");
             changeText("300");
             platform::advanceClock(1000);
             EXPECT_TRUE(invites().empty());
             platform::advanceClock(1);
         },
         {uri("300")}},
        {"a huge inter-digit time sends nothing within an hour (it wrapped to 0.7 s)",
         {{"InterDigitTime", "4294968"}},
         [this] {
             typeDigits("7");
             platform::advanceClock(3600 * 1000);
         },
         {}},
        {"a huge dial-now delay sends nothing within an hour",
         {{"InterDigitTime", "2147483647"}, {"DialNowDelay", "2147483647"}},
         [this] {
             writeDialNow("300");
             changeText("300");
             platform::advanceClock(3600 * 1000);
         },
         {}},
        {"a dial-now number with IsHalden: 1 ms after the check",
         {{"IsHalden", "1"}},
         [this] {
             writeDialNow("300");
             changeText("300");
             platform::advanceClock(500);
             EXPECT_TRUE(invites().empty());
             platform::advanceClock(1);
         },
         {uri("300")}},
        {"redial: 555 typed shows 777 first, then dials it",
         {{"RedialNumber", "777"}},
         [this] {
             changeText("555");
             action(focusedSession(), TALK_ACTION_REDIAL);
             EXPECT_TRUE(invites().empty());
             EXPECT_TRUE(lastScreenHas({"number=777"}));
             action(focusedSession(), TALK_ACTION_REDIAL);
         },
         {uri("777")}},
        {"directed pickup puts the line's code in front",
         {},
         [this] {
             configParser_SetConfigString(configParser_GetAccountConfigName("AccountDPickupCode", 0).c_str(), "*97");
             TalkDialData none;
             action(focusedSession(), TALK_ACTION_DPICKUP, 0, 0, &none);
             EXPECT_TRUE(lastScreenHas({"dialType=5"}));
             typeDigits("201#");
         },
         {uri("*97201")}},
        {"the send action with dial data",
         {},
         [this] {
             TalkDialData data("4711", "Carol");
             action(focusedSession(), TALK_ACTION_SEND, 0, 0, &data);
         },
         {uri("4711")}},
        {"a locked key guard lets only emergency numbers out",
         {{"EmergencyNumberList", "112"}},
         [this] {
             platform::ui::setKeyGuard(true, true);
             typeDigits("12#");
             EXPECT_TRUE(invites().empty());
             changeText("112");
             pressKey('#');
             platform::ui::setKeyGuard(false, false);
         },
         {uri("112")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& kv : c.config) {
            configParser_SetConfigString(kv.first, kv.second);
        }
        dialScreen();
        platform::ui::setTalkInputContent("");
        clearSeen();
        c.steps();
        EXPECT_EQ(c.sent, invites());
        endAllCalls();
        platform::ui::setTalkInputContent("");
        configParser_SetConfigInt("EnableSendPoundKey", 0);
        configParser_SetConfigInt("KeyAsSendSwitch", 1);
        configParser_SetConfigInt("InterDigitTime", 4);
        configParser_SetConfigInt("IsHalden", 0);
        configParser_SetConfigInt("DialNowDelay", 1);
    }
}

TEST_F(DialCallOutTest, HotlineOnlyWhenAloneAndNothingTyped)
{
    configParser_SetConfigString("HotlineNumber", "600");
    configParser_SetConfigInt("HotlineDelay", 2);
    configParser_SetConfigInt("InterDigitTime", 100);
    dialScreen();
    platform::advanceClock(2000);
    EXPECT_TRUE(invites().empty());
    platform::advanceClock(1);
    EXPECT_EQ(std::vector<std::string>{uri("600")}, invites());
    endAllCalls();
    // A key pressed before it expires cancels it.
    dialScreen();
    typeDigits("1");
    platform::advanceClock(5000);
    EXPECT_TRUE(invites().empty());
    endAllCalls();
    // A huge delay is no short one (it wrapped to 0.7 s).
    configParser_SetConfigInt("HotlineDelay", 4294968);
    dialScreen();
    platform::advanceClock(10000);
    EXPECT_TRUE(invites().empty());
    endAllCalls();
    configParser_SetConfigInt("HotlineDelay", 2);
    // Not beside another call.
    addFinished("00:00:05", 0, 0, false);
    dialScreen();
    platform::advanceClock(5000);
    EXPECT_TRUE(invites().empty());
}

TEST_F(DialCallOutTest, KeysPressedWhileDialling)
{
    loadLineKeys(lineKey(13, "value=\"2001\" line=\"0\"") + lineKey(15, "line=\"1\"") +
                 lineKey(40, "value=\"0049\""));
    // A speed-dial key after 9: 9 followed by the key's number.
    dialScreen();
    changeText("9");
    clearSeen();
    pressLineKey(0);
    EXPECT_EQ(std::vector<std::string>{uri("92001")}, invites());
    endAllCalls();
    // A line key carries the typed number to that line's dialling screen.
    dialScreen();
    changeText("55");
    pressLineKey(1);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "number=55", "line=1"}));
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    clearSeen();
    platform::ui::setTalkInputContent("55");
    pressKey('#');
    EXPECT_EQ(std::vector<std::string>{uri("55")}, invites(1));
    endAllCalls();
    // A prefix key replaces the typed number.
    dialScreen();
    changeText("3");
    pressLineKey(2);
    CDialRoutine* dial = manager().GetDialRoutineFromCurrentSession();
    ASSERT_NE(nullptr, dial);
    EXPECT_EQ("0049", dial->GetDialedNumber());
}

TEST_F(DialCallOutTest, LineChangeDialsTheTypedNumberOnTheNewLine)
{
    dialScreen(0);
    changeText("808");
    clearSeen();
    action(focusedSession(), TALK_ACTION_ACCOUNT_CHANGE, 1);
    EXPECT_EQ(std::vector<std::string>{uri("808")}, invites(1));
    EXPECT_TRUE(invites(0).empty());
}

// A typed number longer than the call-out's number field is refused as a
// call-out of it is: nothing reaches the SIP client and the dial screen stays.
TEST_F(DialCallOutTest, OverlongTypedNumberIsRefused)
{
    dialScreen();
    const int session = focusedSession();
    clearSeen();
    platform::LogCapture log;
    typeDigits(std::string(300, '5') + "#");
    EXPECT_TRUE(invites().empty());
    EXPECT_TRUE(log.contains("[TALK] ProcessCallOut: number of 300 characters refused"));
    EXPECT_EQ(session, focusedSession());
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI"}));
    // 127 characters still go out.
    changeText(std::string(127, '5'));
    clearSeen();
    pressKey('#');
    EXPECT_EQ(std::vector<std::string>{uri(std::string(127, '5'))}, invites());
}

TEST_F(DialCallOutTest, PreDialDialsOnAPauseAndOnTheHandsFreeKey)
{
    configParser_SetConfigInt("InterDigitTime", 4);
    pressFirstKey('5');
    typeDigits("6");
    platform::advanceClock(4000);
    EXPECT_TRUE(invites().empty());
    platform::advanceClock(1);
    EXPECT_EQ(std::vector<std::string>{uri("56")}, invites());
    endAllCalls();
    // The hands-free key dials from the pre-dial screen.
    pressFirstKey('8');
    clearSeen();
    pressKey(PHONE_KEY_HANDFREE);
    EXPECT_EQ(std::vector<std::string>{uri("8")}, invites());
}

TEST_F(DialCallOutTest, OffHookOpensTheDialScreen)
{
    ASSERT_TRUE(offHook());
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=2", "line=0"}));
    typeDigits("42#");
    EXPECT_EQ(std::vector<std::string>{uri("42")}, invites());
}

TEST_F(DialCallOutTest, RetrieveParkByTheRetrieveCode)
{
    configParser_SetConfigInt("CallParkMode", 1);
    configParser_SetConfigString("RetriveParkCode", "*88");
    talkLogic_EnterRetrieveParkUI("", 0);
    changeText("701");
    clearSeen();
    EXPECT_TRUE(pressKey('#'));
    EXPECT_EQ(std::vector<std::string>{uri("*88701")}, invites());
    EXPECT_TRUE(platform::journal::entriesStartingWith("callPark_").empty());
    endAllCalls();
    // Going off hook with a slot typed retrieves it the same way.
    talkLogic_EnterRetrieveParkUI("", 0);
    changeText("702");
    clearSeen();
    channelKey(PHONE_KEY_HANDSET_OFF_HOOK);
    EXPECT_EQ(std::vector<std::string>{uri("*88702")}, invites());
}

TEST_F(DialCallOutTest, TransferKeyStartsTheConsultationCall)
{
    configParser_SetConfigInt("TransferModeViaDsskey", 0);
    loadLineKeys(lineKey(16, "value=\"201\" line=\"0\""));
    ASSERT_TRUE(talkingCall(0, 10));
    action(sessionIdOfCall(10), TALK_ACTION_TRAN);
    clearSeen();
    pressLineKey(0);
    EXPECT_EQ(std::vector<std::string>{uri("201")}, invites());
    EXPECT_EQ(0u, requests(0, kTransferRequest));
    // The new call is the consultation call of the held one.
    CSingleSession* consultation = sessionOfCall(lastInviteCallId());
    ASSERT_NE(nullptr, consultation);
    EXPECT_EQ(sessionOfCall(10), consultation->GetSponsorSession(ST_TRANSFER));
}

TEST_F(DialCallOutTest, KeyCallOutsAndTheirBinding)
{
    loadLineKeys(lineKey(13, "value=\"2001\"") + lineKey(16, "value=\"202\" line=\"0\"") +
                 lineKey(14, "value=\"401\" line=\"0\"") + lineKey(9, "") +
                 lineKey(55, "value=\"3000\" pickup_value=\"55#\" line=\"0\""));
    CDsskeyBindManager& binds = CDsskeyBindManager::GetInstance();
    // A key set to any line calls on the first usable line.
    pressLineKey(0);
    EXPECT_EQ(std::vector<std::string>{uri("2001")}, invites());
    endAllCalls();
    // A BLF key whose extension rings places the call without being bound;
    // with the extension idle it becomes the call's key.
    CDssKeyBLFBase* blf = dynamic_cast<CDssKeyBLFBase*>(GetDsskeyManagerInstance()->GetDsskeyInfoByKeyIndex(1));
    ASSERT_NE(nullptr, blf);
    blf->UpdateRemoteStatus(static_cast<char>(1));
    pressLineKey(1);
    ASSERT_EQ(1u, invites().size());
    EXPECT_EQ(nullptr, binds.GetSessionByDsskey(blf));
    endAllCalls();
    blf->UpdateRemoteStatus(static_cast<char>(0));
    pressLineKey(1);
    ASSERT_EQ(std::vector<std::string>{uri("202")}, invites());
    EXPECT_NE(nullptr, binds.GetSessionByDsskey(blf));
    endAllCalls();
    // An intercom key's call carries the intercom flag.
    pressLineKey(2);
    bool intercom = false;
    for (const std::string& call : callflow::placedCalls()) {
        intercom = intercom || call.find("flags=0x4") != std::string::npos;
    }
    EXPECT_TRUE(intercom);
    endAllCalls();
    // A pickup key without a number opens its dialling screen in directed
    // pickup, bound to it.
    pressLineKey(3);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "dialType=5"}));
    endAllCalls();
    // A meet-me key's digits go with the call, to be sent once answered.
    configParser_SetConfigInt("BSFTActive", 1);
    pressLineKey(4);
    ASSERT_EQ(std::vector<std::string>{uri("3000")}, invites());
    CCallInfo* info = callflow::callInfoOf(lastInviteCallId());
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("55#", info->m_strAutoDTMF);
    // The digits (a PIN) never reach a log line in clear.
    platform::LogCapture log;
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "digits %s\n", info->m_strAutoDTMF.c_str());
    EXPECT_FALSE(log.contains("55#"));
}

TEST_F(DialCallOutTest, AutoRedialTwoAttemptsThenTheSessionEnds)
{
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    configParser_SetConfigInt("AutoRedialTimes", 2);
    configParser_SetConfigInt("AutoRedialInterval", 3);
    dialScreen();
    typeDigits("200#");
    ASSERT_EQ(1u, invites().size());
    failCall(lastInviteCallId());
    ASSERT_TRUE(lastScreenHas({"state=20", "redialStatus=1", "redialLeft=2"}));
    // Accepted: the screens count down, then send the action again.
    action(focusedSession(), TALK_ACTION_SEND);
    EXPECT_TRUE(lastScreenHas({"redialStatus=2"}));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        clearSeen();
        action(focusedSession(), TALK_ACTION_SEND);
        ASSERT_EQ(std::vector<std::string>{uri("200")}, invites());
        failCall(lastInviteCallId());
        if (attempt == 1) {
            // No new offer: the count-down goes on with one attempt left.
            EXPECT_TRUE(lastScreenHas({"state=20", "redialStatus=2", "redialLeft=1"}));
        }
    }
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(AUTOREDIAL_IDLE, GetAutoRedialManagerInstance()->GetStatus());
}

}  // namespace

namespace {

TEST_F(DialCallOutTest, SharedLineAppearanceCallsTheLinesOwnUser)
{
    scatest::ScaStarted sca;
    scatest::feed(0, "sip:100@pbx.example.net;appearance-index=2;appearance-state=held;"
                     "appearance-uri=\"\"Alice\"<sip:300@pbx.example.net>\"");
    EXPECT_TRUE(talkLogic_CallOutBySCALine(0, 2));
    EXPECT_EQ(std::vector<std::string>{uri("100")}, invites());
    CCallInfo* info = callflow::callInfoOf(lastInviteCallId());
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(2, info->m_iBLAIndex);
    EXPECT_EQ("300", info->m_tRemoteInfo.m_strNumber);
    EXPECT_EQ("Alice", info->m_tRemoteInfo.m_strDisplayName);
    endAllCalls();
    // A line id without a line places nothing and redraws nothing.
    clearSeen();
    EXPECT_FALSE(talkLogic_CallOutBySCALine(5, 1));
    EXPECT_TRUE(updates().empty());
    EXPECT_FALSE(talkLogic_CallOutBySCALine(-3, 1));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_TRUE(invites().empty());
}

}  // namespace

namespace {

// A password-dial number is shown masked; each attempt of the auto-redial
// still dials the real number.
TEST_F(DialCallOutTest, AutoRedialOfAPasswordNumberDialsTheRealNumber)
{
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "9");
    configParser_SetConfigInt("PSWDialLength", 3);
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    configParser_SetConfigInt("AutoRedialTimes", 2);
    dialScreen();
    typeDigits("912345#");
    ASSERT_EQ(std::vector<std::string>{uri("912345")}, invites());
    failCall(lastInviteCallId());
    action(focusedSession(), TALK_ACTION_SEND);
    clearSeen();
    action(focusedSession(), TALK_ACTION_SEND);
    EXPECT_EQ(std::vector<std::string>{uri("912345")}, invites());
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgConnectUI", "remote=9***45"}));
}

// Keys on the dial screen: the conference key dials the party of a
// conference being set up, the paging key sends a page.
TEST_F(DialCallOutTest, ConferenceAndPagingKeysOfTheDialScreen)
{
    loadLineKeys(lineKey(1, "value=\"301\" line=\"0\"") + lineKey(24, "value=\"224.1.1.1:6001\" label=\"All\""));
    ASSERT_TRUE(talkingCall(0, 10));
    action(sessionIdOfCall(10), TALK_ACTION_CONF);
    ASSERT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "dialType=4"}));
    clearSeen();
    pressLineKey(0);
    ASSERT_EQ(std::vector<std::string>{uri("301")}, invites());
    CCallInfo* party = callflow::callInfoOf(lastInviteCallId());
    ASSERT_NE(nullptr, party);
    EXPECT_TRUE(party->m_bConfAfterTalk);
    EXPECT_EQ(nullptr, manager().GetDialRoutineFromCurrentSession());
    EXPECT_EQ(2, sessions().GetSessionListSize(false));
    endAllCalls();
    // The paging key from a dial screen.
    dialScreen();
    changeText("12");
    clearSeen();
    EXPECT_TRUE(pressLineKey(1));
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("paging_start(in=0").size());
    EXPECT_TRUE(invites().empty());
}

// A call key without a line opens a screen that says so.
TEST_F(DialCallOutTest, CallKeysWithoutALine)
{
    loadLineKeys(lineKey(9, "line=\"-1\"") + lineKey(9, "line=\"9\""));
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        clearSeen();
        pressLineKey(index);
        EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Invalid account"}));
        EXPECT_TRUE(invites().empty());
        endAllCalls();
    }
}

// The keys of the auto-redial offer: each new call or screen ends the
// series; the on-hook key leaves the offer as it is.
TEST_F(DialCallOutTest, AutoRedialScreenKeys)
{
    struct Case {
        const char* what;
        std::function<void()> press;
        std::vector<std::string> sent;
        const char* shown;  // in the last screen record; null: no session left
        AUTOREDIAL_STATUS status;
    };
    const std::vector<Case> cases = {
        {"speed-dial key", [this] { pressLineKey(0); }, {uri("2001")}, "dlg=CDlgConnectUI", AUTOREDIAL_IDLE},
        {"line key", [this] { pressLineKey(1); }, {}, "line=1", AUTOREDIAL_IDLE},
        {"hands-free key", [this] { channelKey(PHONE_KEY_HANDFREE); }, {}, "state=2", AUTOREDIAL_IDLE},
        {"new call", [this] { action(focusedSession(), TALK_ACTION_NEWCALL); }, {}, "state=2", AUTOREDIAL_IDLE},
        {"cancel", [this] { action(focusedSession(), TALK_ACTION_CANCEL); }, {}, nullptr, AUTOREDIAL_IDLE},
        {"handset on hook", [this] { pressKey(PHONE_KEY_HANDSET_ON_HOOK); }, {}, "state=20", AUTOREDIAL_QUESTION},
    };
    loadLineKeys(lineKey(13, "value=\"2001\" line=\"0\"") + lineKey(15, "line=\"1\""));
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    int callId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(talkingCall(0, callId));
        failCall(callId++);
        ASSERT_TRUE(lastScreenHas({"state=20", "redialStatus=1"}));
        clearSeen();
        c.press();
        EXPECT_EQ(c.sent, invites());
        if (c.shown != nullptr) {
            manager().UpdateWnd();
            EXPECT_TRUE(lastScreenHas({c.shown}));
            EXPECT_EQ(1, sessions().GetSessionListSize(false));
        } else {
            EXPECT_EQ(0, sessions().GetSessionListSize(false));
        }
        EXPECT_EQ(c.status, GetAutoRedialManagerInstance()->GetStatus());
        endAllCalls();
        GetAutoRedialManagerInstance()->StopAutoRedial(true);
    }
}

// A transfer target chosen among the other calls: the held call is
// transferred to it and the transfer screen closes.
TEST_F(DialCallOutTest, TransferScreenJoinsAnotherCall)
{
    ASSERT_TRUE(talkingCall(0, 10));
    ASSERT_TRUE(talkingCall(0, 11));
    action(sessionIdOfCall(11), TALK_ACTION_TRAN);
    ASSERT_TRUE(lastScreenHas({"dialType=3", "targets=10"}));
    clearSeen();
    action(focusedSession(), TALK_ACTION_TRAN, 10);
    std::vector<std::pair<int, int>> transfers;
    for (const platform::RecordedMessage& m : sipClient(0)) {
        if (m.id == kTransferRequest) {
            transfers.emplace_back(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
        }
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{11, 10}}), transfers);
    EXPECT_EQ(nullptr, manager().GetDialRoutineFromCurrentSession());
    EXPECT_TRUE(invites().empty());
}

}  // namespace
