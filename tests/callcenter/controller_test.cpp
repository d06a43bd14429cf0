// The call-center controller: the combined hoteling and agent login and
// logout, the line-state reports, the reports of the plain variant and of
// hoteling, the timers and the exported queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CallCenter/CallCenterController.h"
#include "callcenter_fixture.h"
#include "platform/log_capture.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

using cctest::CallCenterTest;
using cctest::Note;
using cctest::record;
using cctest::Sent;
using cctest::setLine;

bool isLoggedOnRequest(const Sent& s)
{
    return s.id == 0x4001c && s.data.find("<requestedAgentState>loggedOn<") != std::string::npos;
}
bool isLoggedOffRequest(const Sent& s)
{
    return s.id == 0x4001c && s.data.find("<requestedAgentState>loggedOff<") != std::string::npos;
}

// 2535 posted to the main queue with line -1 ("no agent line").
int s_noAgentLine = 0;
int countNoAgentLine(QEL_MsgQueueHelper::msgObject& msg)
{
    if (static_cast<intptr_t>(msg.wParam) == -1 && msg.lParam == 0) {
        ++s_noAgentLine;
    }
    return 0;
}

class ControllerTest : public CallCenterTest {
protected:
    // Line 0: hoteling and a CSTA agent.
    void startHotelingAgent()
    {
        setLine(0, "AccountEnableHoteling", 1);
        startCstaAgent();
    }
    static bool login(bool acdOnly, const std::string& user = "guest", const std::string& password = "pw")
    {
        ACDLogin l;
        l.strUser = user;
        l.strPassword = password;
        l.bACDOnly = acdOnly;
        return CallCenter_Login(l);
    }
    void hotelingState(int state, const std::string& name)
    {
        post(0xa0043, state, 0, name);
    }
    // A logout of the logged-on agent of line 0 with its guest: the log-off
    // goes first, the guest's logout once the server reports the agent off.
    void expectLogoutWaitsForTheAgent()
    {
        clearSeen();
        EXPECT_TRUE(CallCenter_Logout());
        std::vector<Sent> requests = sent(0);
        ASSERT_EQ(1u, requests.size());
        EXPECT_TRUE(isLoggedOffRequest(requests[0]));
        clearSeen();
        agentEvent(0, 0);
        EXPECT_THAT(sent(0), ElementsAre(Sent{0x40029, 0, 0, record("guest", "pw")}));
    }
    int loggedOnRequests() const
    {
        int n = 0;
        for (const Sent& s : sent(0)) {
            n += isLoggedOnRequest(s) ? 1 : 0;
        }
        return n;
    }
};

// phone                         SIP client (line 0)            server
//   CallCenter_Login  --------> 0x40029 (1, guest/pw)
//   <------------------------------------------------ 0xa0043 (1, 0, "Guest Name")
//   2546 (0, 1, name) to the screens; 1000 ms later
//   ACD login         --------> 0x4001c loggedOn
TEST_F(ControllerTest, CombinedLoginLogsTheAgentInAfterTheGuest)
{
    startHotelingAgent();
    EXPECT_TRUE(login(false));
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x40029, 1, 0, record("guest", "pw")}));
    clearSeen();
    hotelingState(1, "Guest Name");
    EXPECT_THAT(notes(), ElementsAre(Note{2546, 0, 1, "Guest Name"}));
    EXPECT_EQ(1, CallCenter_GetHotelingStatus());
    std::string name;
    Hoteling_GetDisplayName(name);
    EXPECT_EQ("Guest Name", name);
    // The line shows the guest.
    EXPECT_EQ("Guest Name", CAccountManager::GetInstance()->GetAccountByAccountId(0)->GetLabel());
    platform::advanceClock(999);
    EXPECT_EQ(0, loggedOnRequests());
    platform::advanceClock(1);
    EXPECT_EQ(1, loggedOnRequests());
    // No hoteling time-out follows a reported state; the unanswered agent
    // request times out.
    clearSeen();
    platform::advanceClock(10000);
    EXPECT_THAT(notes(), ElementsAre(Note{2540, 0, 0, ""}));
    EXPECT_EQ(0, loggedOnRequests());
}

TEST_F(ControllerTest, FeatureKeySubscriptionResultLogsTheAgentInAtOnce)
{
    startHotelingAgent();
    EXPECT_TRUE(login(false));
    hotelingState(1, "G");
    clearSeen();
    post(0xa0022, 0, 1);
    EXPECT_EQ(1, loggedOnRequests());
    platform::advanceClock(5000);
    EXPECT_EQ(1, loggedOnRequests());
}

TEST_F(ControllerTest, SubscriptionResultOfAnotherLineCancelsTheAgentLogin)
{
    startHotelingAgent();
    EXPECT_TRUE(login(false));
    post(0xa0022, 1, 1);
    clearSeen();
    hotelingState(1, "G");
    platform::advanceClock(5000);
    EXPECT_EQ(0, loggedOnRequests());
}

TEST_F(ControllerTest, HotelingLoginWithoutAgentLineOrAnswer)
{
    setLine(0, "AccountEnableHoteling", 1);
    start();
    ASSERT_EQ(AT_NONE, Get_ACDType());
    // No ACD on the hoteling line: no agent login follows.
    EXPECT_TRUE(login(false));
    hotelingState(1, "G");
    platform::advanceClock(5000);
    EXPECT_EQ(0, loggedOnRequests());
    EXPECT_EQ(AT_NONE, Get_ACDType());
    // No answer within 5000 ms: 2547, and no agent login follows even later.
    setLine(0, "AccountEnableACD", 1);
    setLine(0, "AccountSIPServerType", 2);
    clearSeen();
    EXPECT_TRUE(login(false));
    EXPECT_EQ(AT_CSTA, Get_ACDType());
    platform::advanceClock(4999);
    EXPECT_THAT(notes(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(notes(), ElementsAre(Note{2547, 0, 0, ""}));
    hotelingState(0, "");
    hotelingState(1, "late");
    platform::advanceClock(5000);
    EXPECT_EQ(0, loggedOnRequests());
}

TEST_F(ControllerTest, HotelingRefusedAndRepeatedReports)
{
    setLine(0, "AccountEnableHoteling", 1);
    start();
    post(0xa0043, 1, 1);
    EXPECT_THAT(notes(), ElementsAre(Note{2548, 0, -1, ""}));
    EXPECT_EQ(-1, CallCenter_GetHotelingStatus());
    clearSeen();
    hotelingState(1, "G");
    hotelingState(1, "G again");
    hotelingState(3, "ignored");
    EXPECT_THAT(notes(), ElementsAre(Note{2546, 0, 1, "G"}, Note{2548, 0, 1, ""}));
    std::string name;
    Hoteling_GetDisplayName(name);
    EXPECT_EQ("G", name);
    // A name without its NUL is read within its block.
    clearSeen();
    const char open[4] = {'A', 'b', 'c', 'd'};
    post(0xa0043, 0, 0, open, 3);
    EXPECT_THAT(notes(), ElementsAre(Note{2546, 0, 0, "Abc"}));
}

// phone                         SIP client (line 0)            server
//   CallCenter_Logout --------> 0x4001c loggedOff
//   (the guest waits for the agent)
//   <------------------------------------------------ 2536 agent state 0
//   hoteling logout   --------> 0x40029 (0, guest/pw)
TEST_F(ControllerTest, LogoutWaitsForTheAgentBeforeTheGuest)
{
    startHotelingAgent();
    EXPECT_TRUE(login(false));
    hotelingState(1, "G");
    agentEvent(0, 1);
    expectLogoutWaitsForTheAgent();
    EXPECT_THAT(notes(), ElementsAre(Note{2535, 0, 0, ""}));
}

TEST_F(ControllerTest, GuestIsLoggedOutAtOnceWhenTheAgentLogOffCannotGo)
{
    // The guest on line 0, the agent on line 1, whose SIP client takes
    // nothing: no logged-off state can come, so the guest goes at once.
    setLine(0, "AccountEnableHoteling", 1);
    setLine(1, "AccountEnableACD", 1);
    setLine(1, "AccountSIPServerType", 2);
    start();
    ASSERT_EQ(1, ACD_GetAccountId());
    ASSERT_EQ(0, Hoteling_GetAccountId());
    EXPECT_TRUE(login(false));
    hotelingState(1, "G");
    agentEvent(1, 1);
    platform::setRemoteRunning("app_sipClient1", false);
    clearSeen();
    EXPECT_TRUE(CallCenter_Logout());
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x40029, 0, 0, record("guest", "pw")}));
    // A logged-off state reported later sends no second logout.
    platform::setRemoteRunning("app_sipClient1", true);
    clearSeen();
    agentEvent(1, 0);
    EXPECT_THAT(sent(0), IsEmpty());

    // Agent and guest on one line whose client takes nothing: nothing left
    // the phone, and the next logout, once the client takes requests, waits
    // for the agent as usual.
    callcenter_testing::Reset();
    CAccountManager::GetInstance()->UninitializeObject();
    setLine(1, "AccountEnableACD", 0);
    startHotelingAgent();
    EXPECT_TRUE(login(false));
    hotelingState(1, "G");
    agentEvent(0, 1);
    platform::setRemoteRunning("app_sipClient0", false);
    clearSeen();
    EXPECT_FALSE(CallCenter_Logout());
    platform::setRemoteRunning("app_sipClient0", true);
    agentEvent(0, 0);
    EXPECT_THAT(sent(0), IsEmpty());
    agentEvent(0, 1);
    expectLogoutWaitsForTheAgent();
}

TEST_F(ControllerTest, LogoutWithNothingToLogOutIsFalse)
{
    start();
    EXPECT_FALSE(CallCenter_Logout());
    EXPECT_THAT(sent(0), IsEmpty());
    EXPECT_THAT(sent(1), IsEmpty());
}

TEST_F(ControllerTest, LosingAndRegainingTheAgentLine)
{
    startCstaAgent();
    for (int lost : {0, 3, 4}) {
        SCOPED_TRACE(lost);
        ASSERT_TRUE(CallCenter_IsACDOn());
        clearSeen();
        post(0x10006, 0, lost);
        std::vector<Sent> requests = sent(0);
        ASSERT_EQ(1u, requests.size());
        EXPECT_TRUE(isLoggedOffRequest(requests[0]));
        EXPECT_THAT(notes(), ElementsAre(Note{2535, 0, 0, ""}));
        EXPECT_EQ(AT_NONE, Get_ACDType());
        EXPECT_EQ(-1, ACD_GetAccountId());
        EXPECT_FALSE(CallCenter_IsACDOn());
        // State 2 or 5 is usable: the model comes back.
        post(0x10006, 0, lost == 0 ? 5 : 2);
        EXPECT_EQ(AT_CSTA, Get_ACDType());
        EXPECT_EQ(0, ACD_GetAccountId());
    }
    // A usable line without ACD gives no model; the screens learn it all the same.
    post(0x10006, 0, 0);
    clearSeen();
    s_noAgentLine = 0;
    QelMsgHandler_RegisterMsgHandle(2535, 2535, countNoAgentLine);
    post(0x10006, 1, 2);
    QelMsgHandler_UnregisterMsgHandle(2535, 2535, countNoAgentLine);
    EXPECT_EQ(-1, ACD_GetAccountId());
    EXPECT_EQ(1, s_noAgentLine);
    // Reports for lines that do not exist change nothing.
    post(0x10006, 5, 2);
    EXPECT_EQ(-1, ACD_GetAccountId());
}

TEST_F(ControllerTest, AgentEventsAndReasonNames)
{
    addSection(0, "[ReasonCode]\nCode.1 = 11\nCodeName.1 = Lunch\n");
    startCstaAgent();
    // For another line: nothing.
    agentEvent(1, 2, "11");
    EXPECT_THAT(notes(), IsEmpty());
    EXPECT_EQ(AS_IDLE, ACD_GetAcdStatus());
    // The map as last loaded names the reason.
    agentEvent(0, 2, "11");
    EXPECT_THAT(notes(), ElementsAre(Note{2535, 0, 2, ""}));
    ACD_GetReasonMap();
    clearSeen();
    agentEvent(0, 2, "11");
    agentEvent(0, 2, "19");
    agentEvent(0, 3, "Wrap Up");
    EXPECT_THAT(notes(), ElementsAre(Note{2535, 0, 2, "Lunch"}, Note{2535, 0, 2, ""}, Note{2535, 0, 3, ""}));
    EXPECT_EQ(AS_WRAPUP, ACD_GetAcdStatus());
    // With a code of that text, "Wrap Up" is named.
    root.write("/config/user/voip/sipAccount0.cfg",
               "[sipserver1]\nserver = sip.example.net\n[ReasonCode]\nCode.1 = Wrap Up\nCodeName.1 = After call\n");
    ACD_GetReasonMap();
    clearSeen();
    agentEvent(0, 3, "Wrap Up");
    EXPECT_THAT(notes(), ElementsAre(Note{2535, 0, 3, "After call"}));
    // A reason without its NUL is read within its block.
    clearSeen();
    const char unterminated[5] = {'W', 'r', 'a', 'p', ' '};
    QelMsgHandler_NotifyAppEx(false, CALLCENTER_MSG_AGENT_STATE, 0, 2, 4, unterminated);
    EXPECT_THAT(notes(), ElementsAre(Note{2535, 0, 2, ""}));
}

TEST_F(ControllerTest, PlainVariantLoginAndReports)
{
    setLine(0, "AccountEnableACD", 1);
    start();
    ASSERT_EQ(AT_PLAIN, Get_ACDType());
    // It logs in only through the combined login with ACD only.
    EXPECT_FALSE(ACD_ReqLogin());
    EXPECT_THAT(sent(0), IsEmpty());
    EXPECT_TRUE(login(true, std::string(150, 'a'), "secret"));
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x4001d, 0, 0, record(std::string(99, 'a'), "secret")}));
    platform::advanceClock(4999);
    EXPECT_THAT(notes(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(notes(), ElementsAre(Note{2540, 0, 0, ""}));
    // Reports: the state changes, is repeated, or a value passes through.
    clearSeen();
    EXPECT_TRUE(login(true));
    post(0xa0026, 0, 1);
    post(0xa0026, 0, 1);
    post(0xa002d, 0, 77);
    platform::advanceClock(6000);
    EXPECT_THAT(notes(), ElementsAre(Note{2538, 0, 1, ""}, Note{2541, 0, 1, ""}, Note{2539, 0, 77, ""}));
    EXPECT_EQ(AS_AVAILABLE, ACD_GetAcdStatus());
    // State requests go as plain messages.
    clearSeen();
    EXPECT_TRUE(ACD_ReqChangeACDStatus(AA_WRAPUP));
    EXPECT_THAT(sent(0), ElementsAre(Sent{0x4001d, 0, 4, ""}));
    // The CSTA-only functions answer their empty values.
    EXPECT_FALSE(ACD_ProcessAfterLogin());
    EXPECT_FALSE(CallCenter_IsUnavailReasonCodeOn());
    EXPECT_EQ(-1, ACD_GetCallInfoCallId());
    EXPECT_EQ(-1, ACD_GetQueueStatus().iStatus);
}

TEST_F(ControllerTest, HotelingSubscriptionResultsMoveTheHotelingLine)
{
    setLine(0, "AccountEnableHoteling", 1);
    setLine(1, "AccountEnableHoteling", 1);
    start({1});
    ASSERT_EQ(1, Hoteling_GetAccountId());
    const int32_t line0 = 0;
    const int32_t line1 = 1;
    post(0xa0043, 2, 0, &line0, 4);  // line 0 subscribed (not registered: not taken)
    EXPECT_EQ(1, Hoteling_GetAccountId());
    // Failed for the hoteling line: it moves to the first line that succeeded.
    post(0xa0043, 2, 1, &line1, 4);
    EXPECT_EQ(0, Hoteling_GetAccountId());
    // The line number is read only from a block of 4 bytes or more.
    platform::LogCapture log;
    post(0xa0043, 2, 1, &line0, 2);
    EXPECT_EQ(0, Hoteling_GetAccountId());
    EXPECT_TRUE(log.contains("no line number"));
    // Any number the block holds is only looked up.
    for (int32_t far : {INT32_MAX, INT32_MIN, -2, 6}) {
        post(0xa0043, 2, 0, &far, 4);
        post(0xa0043, 2, 1, &far, 4);
    }
    EXPECT_EQ(0, Hoteling_GetAccountId());
    // Line 0 lost: the guest is logged out and the hoteling line moves on.
    post(0xa0043, 2, 1, &line0, 4);
    EXPECT_EQ(-1, Hoteling_GetAccountId());
    EXPECT_FALSE(CallCenter_IsHotelingOn());
    post(0x10006, 1, 2);
    EXPECT_EQ(1, Hoteling_GetAccountId());
    clearSeen();
    post(0x10006, 1, 3);
    EXPECT_THAT(sent(1), ElementsAre(Sent{0x40029, 0, 0, record("", "")}));
    EXPECT_EQ(-1, Hoteling_GetAccountId());
}

TEST_F(ControllerTest, QueriesOfTheAgentLine)
{
    start();
    // No ACD line: the neutral answers.
    EXPECT_FALSE(CallCenter_IsACDOn());
    EXPECT_FALSE(CallCenter_IsCallInfoOn());
    EXPECT_EQ(0, CallCenter_GetCallInfoShowTime());
    EXPECT_EQ(AS_IDLE, ACD_GetAcdStatus());
    EXPECT_FALSE(ACD_ReqChangeACDStatus(AA_AVAIL));
    EXPECT_FALSE(login(true));
    std::string user = "untouched";
    Hoteling_GetUserId(user);
    EXPECT_EQ("", user);
    callcenter_testing::Reset();
    for (const char* key : {"AccountEnableQueueStatus", "AccountEnableQueueStatusLight", "AccountEnableCallInfo",
                            "AccountEnableEmergencyEscalation", "AccountEnableDiapositionCode",
                            "AccountEnableOriginatedTrace", "AccountACDUnavailReasonSwitch"}) {
        setLine(1, key, 1);
    }
    setLine(1, "AccountShowCallInfoTime", 12);
    setLine(1, "AccountEnableACD", 1);
    setLine(1, "AccountSIPServerType", 2);
    EXPECT_TRUE(CallCenter_IsACDOn());
    EXPECT_EQ(1, ACD_GetAccountId());
    EXPECT_TRUE(CallCenter_IsEnableQueueStatus());
    EXPECT_TRUE(CallCenter_IsEnableQueueStatusLightOn());
    EXPECT_TRUE(CallCenter_IsCallInfoOn());
    EXPECT_EQ(12, CallCenter_GetCallInfoShowTime());
    EXPECT_TRUE(CallCenter_IsEmergencyEscalationOn());
    EXPECT_TRUE(CallCenter_IsDispCodeOn());
    EXPECT_TRUE(CallCenter_IsTraceOn());
    EXPECT_TRUE(CallCenter_IsUnavailReasonCodeOn());
    EXPECT_EQ(-1, ACD_GetCallInfoCallId());
    // Without the server's feature set the line takes the plain variant.
    configParser_SetConfigInt("BSFTActive", 0);
    CallCenterController::GetInstance()->SetACDModelByAccID(1);
    EXPECT_EQ(AT_PLAIN, Get_ACDType());
    EXPECT_FALSE(CallCenter_IsUnavailReasonCodeOn());
}

TEST_F(ControllerTest, FeatureKeySyncSwitchedOnOnce)
{
    start();
    platform::clearRemoteMessages();
    ACD_Sync_On();
    EXPECT_EQ(1, configParser_GetConfigInt("BroadsoftFeatureKeySync"));
    bool broadcast = false;
    for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipServer")) {
        broadcast = broadcast || (m.id == 0x10007 && m.wParam == 37 && m.broadcast);
    }
    EXPECT_TRUE(broadcast);
    platform::clearRemoteMessages();
    ACD_Sync_On();
    EXPECT_TRUE(platform::remoteMessages("app_sipServer").empty());
    EXPECT_EQ(2u, platform::journal::entriesStartingWith("ACD_Sync_On()").size());
}

}  // namespace
