// The talk logic's entry: SIP-side, timer, broadcast and phone messages, the
// screens' refresh and the user actions, with no sessions and with sessions
// on the finished screen.
#include <gmock/gmock.h>

#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "call_flow.h"
#include "platform/log_capture.h"

namespace callflow {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TalkManagerTest : public CallFlowTest {};

TEST_F(TalkManagerTest, WithoutSessions)
{
    platform::LogCapture log;
    // The phone is free for other work.
    EXPECT_EQ(1, send(0x30007, 0, 0));
    // An id nobody acts on, a call nobody holds, the seize of a shared line.
    EXPECT_FALSE(handled(0xa0030, 7, 0));
    EXPECT_FALSE(handled(PHONE_MSG_CALL_ESTABLISHED, 7, 0));
    EXPECT_FALSE(handled(PHONE_MSG_BLA_SEIZE_LINE, 0, 1));
    // Voice mail: no dialling screen, so no tone, not handled, no refresh.
    EXPECT_FALSE(handled(PHONE_MSG_NEW_VOICE_MESSAGE, 0, 0));
    EXPECT_FALSE(handled(PHONE_MSG_NEW_VOICE_MESSAGE, 0, 3));
    EXPECT_THAT(updates(), IsEmpty());
    EXPECT_TRUE(log.contains("[MSG:SIP==>Talklogic] message=[PHONE_MSG_NEW_VOICE_MESSAGE] wParam=[0] lParam=[3]"));
    EXPECT_TRUE(log.contains("[TALK] Unknown SIP Message [0xa0030]"));
    // Out of the range (a direct call only).
    EXPECT_FALSE(handled(0xa0050, 0, 0));
    EXPECT_TRUE(log.contains("[TALK] not process msg=[0xa0050]"));
    // An incoming call without its caller record is answered -1, without a
    // refresh.
    EXPECT_EQ(-1, send(PHONE_MSG_CALL_INCOME, 5, 0));
    EXPECT_THAT(updates(), IsEmpty());
}

// Every key a call in talk, a conference and the dialling screens read has a
// factory default: none is read as an unknown key.
TEST_F(TalkManagerTest, KeysOfTalksConferencesAndDiallingHaveFactoryDefaults)
{
    const char* const keys[] = {
        "HangUpAfterSuccessTrans", "EnableDTMFReplaceTran", "GroupListenInTalkingEnable", "TransferDTMF",
        "CallParkCode", "HoldTranDelay", "NotHoldByIntercomCall", "PlayHoldToneSwitch", "PlayHoldToneDelay",
        "RingForTranFailed", "SemiAttendedTranSwitch", "TranAfterConfExitSwitch", "RedialNumber", "RedialName",
        "RedialServer",
    };
    for (const char* key : keys) {
        platform::LogCapture log;
        configParser_GetConfigString(key);
        EXPECT_FALSE(log.contains("is unknown")) << key;
    }
    EXPECT_EQ("Ring1.wav", configParser_GetConfigString("RingForTranFailed"));
}

TEST_F(TalkManagerTest, CallRequestsOfTheSipSide)
{
    // The key guard takes it: no reply.
    platform::ui::setKeyGuardTakesCallRequests(true);
    EXPECT_EQ(0, send(PHONE_MSG_MAKE_CALL, 0, 0, "1234", 5));
    EXPECT_THAT(platform::journal::entriesStartingWith("keyGuard_ProcessMsg"), ElementsAre("keyGuard_ProcessMsg(0xa0002)"));
    platform::ui::setKeyGuardTakesCallRequests(false);
    // Allowed by the access check: the call is placed on line 0, answered 1.
    configParser_SetConfigInt("ShowActionURIOption", 0);
    callflow::CallOutLog callOuts;
    EXPECT_EQ(1, send(PHONE_MSG_MAKE_CALL, 0, 0, "1234", 5));
    EXPECT_THAT(callOuts.take(), ElementsAre("talkLogic_CallOut(1234, , 0)"));
    EXPECT_EQ(1u, requests(0, 0x40003));
    endAllCalls();
    // Held for the user's consent: 1, and no refresh.
    platform::journal::clear();
    configParser_SetConfigInt("ShowActionURIOption", 1);
    configParser_SetConfigInt("AURIShowMsgBoxEnable", 1);
    EXPECT_EQ(1, send(PHONE_MSG_MAKE_CALL, 0, 0, "1234", 5));
    EXPECT_THAT(updates(), IsEmpty());

    // A number by text on a line (lParam 1).
    post(PHONE_MSG_CALL_TEXT, 1, 1, std::string("5551234"));
    post(PHONE_MSG_CALL_TEXT, 1, 0, std::string("5559999"));
    const char unterminated[] = {'7', '7'};
    post(PHONE_MSG_CALL_TEXT, 0, 1, unterminated, 2);
    EXPECT_THAT(callOuts.take(),
                ElementsAre("talkLogic_CallOut(5551234, 5551234, 1)", "talkLogic_CallOut(77, 77, 0)"));
}

TEST_F(TalkManagerTest, BroadcastsAndPhoneMessages)
{
    // Configuration groups of the dial rules reload them; others are not ours.
    QEL_MsgQueueHelper::msgObject plan(CONFIG_MSG_BCAST_CHANGED, 4, 0);
    EXPECT_TRUE(manager().OnConfigChange(plan));
    EXPECT_TRUE(root.exists("/config/data/DialPlan.xml"));
    QEL_MsgQueueHelper::msgObject other(CONFIG_MSG_BCAST_CHANGED, 5, 0);
    EXPECT_FALSE(manager().OnConfigChange(other));

    // A provisioning update goes on to the provisioning agent.
    post(0x1000b, 3, 9);
    const auto agent = platform::remoteMessages("provAgent");
    ASSERT_EQ(1u, agent.size());
    EXPECT_EQ(0xb0001u, agent[0].id);
    EXPECT_EQ(3u, agent[0].wParam);
    EXPECT_EQ(9, agent[0].lParam);

    // Headset redial and end call: the call log's last placed call.
    platform::LogCapture log;
    callflow::CallOutLog callOuts;
    post(0x3002b, 0, 0);
    post(0x3002c, 0, 0);
    EXPECT_TRUE(log.contains("[Talk] Receive phone message[0x3002b] wparam[0] lparam[0]"));
    EXPECT_THAT(callOuts.take(),
                ElementsAre("talkLogic_CallOut(" + lastPlacedCall() + ", , " +
                            std::to_string(CallLog_GetLastOutCallAccountID()) + ")"));
}

TEST_F(TalkManagerTest, CableDownEndsEveryCallUnlessItComesBack)
{
    configParser_SetConfigInt("InvalidNetEndCall", 1);
    configParser_SetConfigInt("BusytoneDelay", 60);
    addFinished("00:00:10");
    clearSeen();
    post(0x2004, 0, 0);
    platform::advanceClock(50);
    post(0x2003, 0, 0);
    platform::advanceClock(200);
    EXPECT_EQ(1, sessions().GetSessionListSize(false)) << "the cable came back in time";
    EXPECT_EQ(2u, updates().size()) << "each cable message refreshes";

    post(0x2004, 0, 0);
    platform::advanceClock(99);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    clearSeen();
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_THAT(updates(), ElementsAre("talkUI_UpdateWnd(id=-1, dlg=, state=0, reason=0)"));
    platform::advanceClock(500);
    EXPECT_EQ(1u, updates().size()) << "the exit timer fired once";

    // Without "InvalidNetEndCall" the calls stay.
    configParser_SetConfigInt("InvalidNetEndCall", 0);
    addFinished("00:00:10");
    post(0x2004, 0, 0);
    platform::advanceClock(1000);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
}

TEST_F(TalkManagerTest, DelayedRefreshShowsOnceAfterTheLastRequest)
{
    manager().DelayUpdateUI(200);
    platform::advanceClock(150);
    manager().UpdateWnd(UPDATE_DEFAULT);  // pushes the refresh to 50 ms from now
    platform::advanceClock(30);
    manager().UpdateWnd(UPDATE_DEFAULT);
    platform::advanceClock(49);
    EXPECT_THAT(updates(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_EQ(1u, updates().size());
    platform::advanceClock(500);
    EXPECT_EQ(1u, updates().size());
    EXPECT_FALSE(manager().IsDelayUpdate());
    manager().UpdateWnd(UPDATE_HOLD);
    EXPECT_EQ("talkUI_UpdateWnd(id=-1, dlg=, state=0, reason=2)", updates().back());
}

TEST_F(TalkManagerTest, ErrorPopUpAndLamps)
{
    manager().ShowInfo(0);
    manager().ShowInfo(2);
    EXPECT_THAT(platform::journal::entriesStartingWith("talkUI_UpdateErrorInfo"),
                ElementsAre("talkUI_UpdateErrorInfo(0, The audio codecs is different, can't set up a conference!)",
                            "talkUI_UpdateErrorInfo(2, )"));
    manager().SetMuteStatus(true);
    manager().SetLight(nullptr);
    EXPECT_THAT(platform::journal::entriesStartingWith("powerled_FlushPowerLed"), ElementsAre("powerled_FlushPowerLed()"));
    EXPECT_THAT(platform::journal::entriesStartingWith("ledlamp::ledlamp_PostEvent(3"),
                ElementsAre("ledlamp::ledlamp_PostEvent(3, true)"));
}

TEST_F(TalkManagerTest, ActionsReachTheirSession)
{
    CSingleSession* a = addFinished("00:00:10");
    CSingleSession* b = addFinished("Busy");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    const int ida = a->GetSessionID();
    const int idb = b->GetSessionID();
    clearSeen();
    // The focused session again: nothing.
    EXPECT_FALSE(action(idb, TALK_ACTION_FOCUS_SESSION, idb));
    EXPECT_THAT(updates(), IsEmpty());
    // A finished screen may not lose the focus: it ends, the other is focused.
    EXPECT_FALSE(action(idb, TALK_ACTION_FOCUS_SESSION, ida));
    EXPECT_EQ(nullptr, sessions().GetSession(idb));
    EXPECT_EQ(ida, sessions().GetFocusedSessionID());
    EXPECT_FALSE(updates().empty());
    // Actions for a session nobody holds, and null actions.
    EXPECT_FALSE(action(999, TALK_ACTION_CANCEL));
    EXPECT_FALSE(manager().ProcessAction(ida, nullptr));
    EXPECT_FALSE(manager().ProcessDsskeyAction(nullptr, TALK_ACTION_CANCEL, 0, 0, nullptr));
    // Cancel leaves the finished screen.
    EXPECT_FALSE(action(ida, TALK_ACTION_CANCEL));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(TalkManagerTest, KeyPressesAndChannelKeys)
{
    CSingleSession* s = addFinished("00:00:10");
    const int id = s->GetSessionID();
    clearSeen();
    // In call-center mode the handset keys end the dispatch at once.
    configParser_SetConfigInt("HeadsetTrainingSwitch", 1);
    EXPECT_TRUE(action(id, TALK_ACTION_KEYPRESS, PHONE_KEY_HANDSET_ON_HOOK));
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    EXPECT_THAT(updates(), IsEmpty());
    configParser_SetConfigInt("HeadsetTrainingSwitch", 0);
    // The hands-free key with neither hands-free on nor the handset lifted
    // leaves the finished screen.
    voicetest::vm().SetHandfreeStatus(false);
    action(id, TALK_ACTION_KEYPRESS, PHONE_KEY_HANDFREE);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(TalkManagerTest, WorkStatusCountsVisibleSessions)
{
    CSingleSession* s = addFinished("00:00:10");
    EXPECT_EQ(0, send(0x30007, 0, 0));
    s->SetHide(true);
    EXPECT_EQ(1, send(0x30007, 0, 0)) << "only a hidden session: free";
}

}  // namespace
}  // namespace callflow

namespace callflow {
namespace {

class TalkApiTest : public CallFlowTest {
protected:
    void SetUp() override
    {
        CallFlowTest::SetUp();
        configParser_SetConfigInt("BusytoneDelay", 60);
    }
};

TEST_F(TalkApiTest, QueriesAndActionsBySessionAndCall)
{
    CSingleSession* a = addFinished("00:00:01", 0, 41);
    CSingleSession* b = addFinished("00:00:02", 1, 42, false);
    const int ida = a->GetSessionID();
    EXPECT_EQ(ida, talkLogic_GetFocusSessionID());
    EXPECT_EQ(SESSION_FINISHED, talkLogic_GetSessionStateBySessionID(ida));
    EXPECT_EQ(0, talkLogic_GetSessionStateBySessionID(99));
    EXPECT_TRUE(talkLogic_SetSessionCauseType(ida, 5));
    EXPECT_EQ(5, talkLogic_GetSessionCauseType(ida));
    EXPECT_EQ(-1, talkLogic_GetSessionCauseType(99));
    EXPECT_TRUE(talkLogic_IsExistThisCall(42));
    EXPECT_FALSE(talkLogic_IsExistThisCall(43));
    EXPECT_FALSE(talkLogic_IsInTalk());
    EXPECT_FALSE(talklogic_IsRingSessionExist());
    EXPECT_FALSE(talkLogic_IsSessionCallIncoming());
    std::string number;
    EXPECT_FALSE(talkLogic_GetIncomingCallNum(number));

    // DTMF: each digit, then a pause of interval x 10 us (100 below 1).
    sleeps.clear();
    microSleeps.clear();
    EXPECT_TRUE(talklogic_SendDtmf(ida, "12#", false, 0));
    EXPECT_EQ((std::vector<unsigned int>{1000, 1000, 1000}), microSleeps);
    EXPECT_TRUE(talklogic_SendDtmf(ida, "5", false, 7));
    EXPECT_EQ((std::vector<unsigned int>{1000, 1000, 1000, 70}), microSleeps);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_FALSE(talklogic_SendDtmf(ida, "", false, 0));
    EXPECT_FALSE(talklogic_SendDtmf(99, "1", false, 0));

    // Reconnect with a second call that does not exist: both are checked
    // first, so the first call stays.
    EXPECT_FALSE(talkLogic_ReconnectCall(41, 77));
    EXPECT_NE(nullptr, sessions().GetSession(ida));
    EXPECT_TRUE(talkLogic_ExitSession(41));
    EXPECT_EQ(nullptr, sessions().GetSession(ida));
    EXPECT_TRUE(talkLogic_ExitSession(42));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    (void)b;
}

TEST_F(TalkApiTest, KeysOutsideTheTalkScreens)
{
    // No call: hands-free with the handset down opens nothing.
    voicetest::vm().SetHandfreeStatus(false);
    EXPECT_FALSE(talkLogic_OnKeyPress(PHONE_KEY_HANDFREE));
    // The wireless headset switched on opens the dial screen.
    EXPECT_TRUE(talkLogic_OnKeyPress(PHONE_KEY_EHS_OPEN));
    EXPECT_TRUE(manager().BeDialRoutine());
    ASSERT_FALSE(updates().empty());
    EXPECT_NE(std::string::npos, updates().back().find("dlg=CDlgDialingUI, state=2"));
    endAllCalls();
    // With a call and the talk screen not shown: back to idle first.
    addFinished("00:00:01");
    platform::journal::clear();
    EXPECT_FALSE(talkLogic_OnKeyPress(PHONE_KEY_HANDSET_OFF_HOOK));
    EXPECT_FALSE(platform::journal::entriesStartingWith("UIManager_ReturnToIdle").empty());
}

}  // namespace
}  // namespace callflow

namespace callflow {
namespace {

class BadInputTest : public CallFlowTest {};

TEST_F(BadInputTest, NothingHandledNothingRefreshed)
{
    configParser_SetConfigInt("BusytoneDelay", 60);
    addFinished("00:00:01", 0, 61);
    addFinished("00:00:02", 0, 62, false);
    clearSeen();
    platform::LogCapture log;
    // Foreign timer ids and events for calls nobody holds.
    EXPECT_FALSE(manager().OnTimer(12345));
    EXPECT_FALSE(handled(PHONE_MSG_CALL_FINISHED, 99, 0));
    // The finished screens take no SIP-side event of their call.
    EXPECT_FALSE(handled(PHONE_MSG_CALL_FINISHED, 61, 0));
    // A caller picture and call-center text without data.
    EXPECT_FALSE(handled(PHONE_MSG_CALL_INFORMATION_UPDATE, 61, 3));
    EXPECT_FALSE(handled(PHONE_MSG_CALL_INFORMATION_UPDATE, 61, 2));
    EXPECT_TRUE(log.contains("PHONE_MSG_CALL_INFORMATION_UPDATE w[61] l[2] []"));
    EXPECT_THAT(updates(), IsEmpty());
    // Click-to-dial: wParam 0 answers nothing here, is taken, and does not
    // refresh; lParam 2 with two calls is taken too.
    EXPECT_TRUE(handled(PHONE_MSG_CLICK_TO_DIAL, 0, 0));
    EXPECT_THAT(updates(), IsEmpty());
    EXPECT_TRUE(handled(PHONE_MSG_CLICK_TO_DIAL, 61, 2));
    EXPECT_FALSE(handled(PHONE_MSG_CLICK_TO_DIAL, 61, 1));
    EXPECT_EQ(2, sessions().GetSessionListSize(false));
}

TEST_F(TalkManagerTest, LineOfACallOut)
{
    CAccount* line0 = line(0);
    CAccount* line1 = line(1);
    ASSERT_NE(line0, nullptr);
    ASSERT_NE(line1, nullptr);
    struct Case {
        const char* what;
        int accountId;
        const char* server;
        CAccount* line;
    };
    const Case registered[] = {
        {"the line asked for", 1, "", line1},
        {"a line of no such id: the default line", 7, "", line0},
        {"any line on the server", -1, "pbx.example.net", line0},
        {"no line on the server: the default line", -1, "other.example.net", line0},
        {"any line", -1, "", line0},
    };
    for (const Case& c : registered) {
        EXPECT_EQ(manager().GetUsableAccount(c.accountId, c.server), c.line) << c.what;
    }
    EXPECT_FALSE(manager().IsAccountEnableToCallout(nullptr));
    EXPECT_TRUE(manager().IsAccountEnableToCallout(line1));

    // Line 1 fails to register: asked for, the default line stands in; a dial
    // screen opens on it only where direct IP calls are allowed.
    post(0x10006, 1, LS_REGISTER_FAILED);
    EXPECT_EQ(manager().GetUsableAccount(1, ""), line0);
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    EXPECT_FALSE(manager().IsAccountEnableToCallout(line1));
    configParser_SetConfigInt("EnableDirectIPCall", 1);
    EXPECT_TRUE(manager().IsAccountEnableToCallout(line1));
    configParser_SetConfigInt("EnableDirectIPCall", 0);

    // No line registered: the first line with a server.
    post(0x10006, 0, LS_REGISTER_FAILED);
    EXPECT_EQ(manager().GetUsableAccount(-1, ""), line0);
}

TEST_F(TalkManagerTest, FocusedSessionHasItsSayBeforeACallOut)
{
    EXPECT_FALSE(manager().ProcessBeforeCallOut("", line(0))) << "no number";
    EXPECT_TRUE(manager().ProcessBeforeCallOut("2002", line(0))) << "no session";
    EXPECT_FALSE(manager().DialByCurrentSession("2002", "", -1));
    ASSERT_EQ(incomingCall(0, 31), 1);
    EXPECT_FALSE(manager().DialByCurrentSession("2002", "", -1)) << "a ringing call takes no number";
    endAllCalls();
    ASSERT_NE(addFinished("Call ended"), nullptr);
    EXPECT_TRUE(manager().ProcessBeforeCallOut("2002", line(0))) << "a finished screen lets it go";
}

TEST_F(TalkManagerTest, CallReturnCallsTheLastCallerOnItsLine)
{
    callflow::CallOutLog callOuts;
    talkLogic_CallReturn();
    EXPECT_THAT(callOuts.take(), IsEmpty()) << "no caller yet";
    configParser_SetConfigString("CallReturnNumber", "3001");
    configParser_SetConfigString("CallReturnUser", "101");
    configParser_SetConfigString("CallReturnServer", "pbx.example.net");
    talkLogic_CallReturn();
    EXPECT_EQ(1u, requests(1, 0x40003)) << "on the caller's line";
    endAllCalls();
    configParser_SetConfigString("CallReturnUser", "109");
    talkLogic_CallReturn();
    EXPECT_EQ(1u, requests(0, 0x40003)) << "on the first usable line";
    EXPECT_THAT(callOuts.take(), ElementsAre("talkLogic_CallOut(3001, , 1)", "talkLogic_CallOut(3001, , -1)"));
}

}  // namespace
}  // namespace callflow
