// Call-centre keys: the agent and hoteling lamps and their messages, the
// auto-available timer, and the presses of the five keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Talk/Routine/RingingRoutine.h"
#include "funckey_fixture.h"
#include "platform/log_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using fktest::FuncKeyTest;
using fktest::item;

void deliver(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), id, wParam, lParam);
    platform::runUntilIdle();
}

// The server reports the agent state of line 0 (the feature synchronisation's event).
void reportAgent(int status)
{
    QelMsgHandler_NotifyAppEx(false, CALLCENTER_MSG_AGENT_STATE, 0, status, 1, "");
    platform::runUntilIdle();
}

// A fresh call center whose agent model has the kind (1 plain, 2 CSTA while
// "BSFTActive" is on) on line 0, in the state; line 0 is also the hoteling
// line.
void agent(int type, int status)
{
    dsskeytest::setLine(0, "AccountEnableACD", "1");
    dsskeytest::setLine(0, "AccountEnableHoteling", "1");
    dsskeytest::setLine(0, "AccountSIPServerType", type == 2 ? "2" : "0");
    callcenter_testing::Reset();
    CallCenter_RegistMsg();
    if (status != 0) {
        reportAgent(status);
    }
}

std::vector<std::string> requests()
{
    std::vector<std::string> out;
    for (const std::string& entry : platform::journal::entries()) {
        if (entry.compare(0, 4, "ACD_") == 0 || entry.compare(0, 11, "CallCenter_") == 0 ||
            entry.compare(0, 20, "BaseUI_CreateSubPage") == 0) {
            out.push_back(entry);
        }
    }
    return out;
}

// A ringing routine whose ring tone the test switches (nothing else of an
// incoming call is started).
class RingingRoutine : public CRingingRoutine {
public:
    void AfterRoutineCreate(void*) override {}
    void SetPlaying(bool on) { m_bPlayingRing = on; }
    static CBaseRoutine* Create() { return new RingingRoutine(); }
};

class CallCenterKeyTest : public FuncKeyTest {
protected:
    // ACD keys at 0 and 2, a hoteling key at 1, a line key at 3.
    void loadAgentKeys()
    {
        loadKeys(item(42, "line=\"0\"") + item(57, "") + item(42, "line=\"0\"") + item(15, "line=\"0\""));
    }
};

TEST_F(CallCenterKeyTest, AgentStateLamps)
{
    agent(2, 1);
    loadAgentKeys();
    struct Lamp {
        int state;
        std::vector<std::string> key0;
    };
    const Lamp table[] = {
        {0, {"dsskeyUI_TurnOffLight(0, -1)"}},
        {1, {"dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 0, 2, -1)"}},
        {2, {"dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 2, 2, -1)"}},
        {3, {"dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 0, 0, 2, -1)"}},
    };
    platform::LogCapture log;
    for (const Lamp& l : table) {
        SCOPED_TRACE(l.state);
        platform::journal::clear();
        deliver(0xa0026, 0, l.state);
        EXPECT_EQ(lamps(), l.key0);
    }
    EXPECT_TRUE(log.contains("TalkLogic: ACD_STATUS 3"));
    EXPECT_TRUE(log.contains("Light Wrap_up:"));
    // -1 reaches every ACD key; states outside 0-3, and key indexes holding
    // no ACD key, change nothing.
    platform::journal::clear();
    deliver(0xa0026, static_cast<QEL_WPARAM>(-1), 1);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 0, 2, -1)",
                                     "dsskeyUI_TurnOffLight(2, -1)", "dsskeyUI_TurnOnLight(2, 1, 0, 2, -1)"));
    platform::journal::clear();
    deliver(0xa0026, 0, 4);
    deliver(0xa0026, 0, -1);
    deliver(0xa0026, 1, 1);
    deliver(0xa0026, 29, 1);
    deliver(0xa0026, 250, 1);
    deliver(0xa0026, static_cast<QEL_WPARAM>(-5), 1);
    EXPECT_THAT(lamps(), IsEmpty());
    // 2535: every ACD key, then the line keys of the agent line are redrawn.
    platform::journal::clear();
    deliver(2535, 0, 3);
    // (The redrawn line key carries no call: its lamp is out.)
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 0, 0, 2, -1)",
                                     "dsskeyUI_TurnOffLight(2, -1)", "dsskeyUI_TurnOnLight(2, 0, 0, 2, -1)",
                                     "dsskeyUI_TurnOffLight(3, -1)"));
    EXPECT_FALSE(seen({"dsskeyUI_RefreshDsskey(key=0x00ffffc3"}).empty());
    // The key's screen data shows the agent line and applies the model's state.
    reportAgent(1);
    platform::journal::clear();
    EXPECT_EQ(shown(0).iLineIndex, 0);
    EXPECT_EQ(shown(0).strLabel, "ACD");
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 0, 2, -1)",
                                     "dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 1, 0, 2, -1)"));
}

TEST_F(CallCenterKeyTest, AutoAvailableTimer)
{
    configParser_SetConfigInt("EnableACDAutoAvailable", 1);
    configParser_SetConfigInt("ACDAutoAvailableTime", 30);
    agent(2, 1);
    loadAgentKeys();
    deliver(0xa0026, 0, 2);
    platform::journal::clear();
    platform::advanceClock(30000);
    EXPECT_THAT(requests(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(requests(), ElementsAre("ACD_ReqChangeACDStatus(1)"));
    // Asked once: the timer is stopped.
    platform::journal::clear();
    platform::advanceClock(100000);
    EXPECT_THAT(requests(), IsEmpty());
    // A report of unavailable starts it again on both keys; a redraw
    // restarts the key's own (a full period from now).
    reportAgent(2);
    platform::advanceClock(20000);
    shown(0);
    platform::advanceClock(10000);
    EXPECT_THAT(requests(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(requests(), ElementsAre("ACD_ReqChangeACDStatus(1)"));  // key 2
    platform::journal::clear();
    platform::advanceClock(19999);
    EXPECT_THAT(requests(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(requests(), ElementsAre("ACD_ReqChangeACDStatus(1)"));  // key 0
    // Switched off while it runs: the expiry asks nothing.
    platform::journal::clear();
    shown(0);
    configParser_SetConfigInt("EnableACDAutoAvailable", 0);
    platform::advanceClock(30001);
    EXPECT_THAT(requests(), IsEmpty());
    // Any other state stops it.
    configParser_SetConfigInt("EnableACDAutoAvailable", 1);
    deliver(0xa0026, 0, 2);
    deliver(0xa0026, 0, 1);
    platform::advanceClock(60000);
    EXPECT_THAT(requests(), IsEmpty());
    // A key destroyed while its timer runs leaves no timer behind.
    deliver(0xa0026, 0, 2);
    loadKeys(item(0, ""));
    platform::advanceClock(60000);
    EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(CallCenterKeyTest, HotelingLamps)
{
    loadAgentKeys();
    platform::LogCapture log;
    deliver(2546, 0, 1);
    // (Each change redraws the line key of the line, which carries no call.)
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOnLight(1, 1, 0, -1, -1)", "dsskeyUI_TurnOffLight(3, -1)"));
    EXPECT_TRUE(log.contains("TalkLogic: Hoteling_Status 1"));
    for (QEL_LPARAM other : {0, 2, -1}) {
        platform::journal::clear();
        deliver(2546, 0, other);
        EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(1, -1)", "dsskeyUI_TurnOffLight(3, -1)"));
    }
    // The hoteling key's screen data leaves the lamp.
    platform::journal::clear();
    EXPECT_EQ(shown(1).strLabel, "Hoteling");
    EXPECT_THAT(lamps(), IsEmpty());
}

TEST_F(CallCenterKeyTest, AgentAndHotelingPresses)
{
    configParser_SetConfigInt("BSFTActive", 1);
    loadAgentKeys();
    // No agent model: the ACD key is refused; no hoteling either.
    EXPECT_FALSE(press(0));
    EXPECT_FALSE(press(1));
    EXPECT_THAT(requests(), IsEmpty());
    struct Case {
        int type;
        int status;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {2, 0, {"ACD_ReqLogin()"}},
        {1, 0, {"BaseUI_CreateSubPage(\"hoteling_login\", 0)"}},
        {2, 1, {"BaseUI_CreateSubPage(\"acd_status_select\", 0)"}},
        {1, 3, {"BaseUI_CreateSubPage(\"acd_status_select\", 0)"}},
        {2, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.status));
        agent(c.type, c.status);
        platform::journal::clear();
        EXPECT_TRUE(press(0));
        EXPECT_EQ(requests(), c.sent);
    }
    // Hoteling: no guest opens the log-on page and is not taken; a guest is
    // logged off.
    agent(2, 1);
    platform::journal::clear();
    EXPECT_FALSE(press(1));
    EXPECT_THAT(requests(), ElementsAre("BaseUI_CreateSubPage(\"hoteling_login\", 0)"));
    // A guest logged in on line 0, which has no agent.
    dsskeytest::setLine(0, "AccountEnableACD", "0");
    callcenter_testing::Reset();
    CallCenter_RegistMsg();
    msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), 0xa0043, 1, 0, 5, "Guest");
    platform::runUntilIdle();
    platform::journal::clear();
    platform::LogCapture log;
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(log.contains("logout!!!"));
    EXPECT_THAT(requests(), ElementsAre("CallCenter_Logout()"));
    // The server's feature set off: hoteling refused; the ACD key checks no such thing.
    configParser_SetConfigInt("BSFTActive", 0);
    agent(2, 1);
    platform::journal::clear();
    EXPECT_FALSE(press(1));
    EXPECT_TRUE(press(0));
    EXPECT_THAT(requests(), ElementsAre("BaseUI_CreateSubPage(\"acd_status_select\", 0)"));
}

TEST_F(CallCenterKeyTest, RequestKeys)
{
    configParser_SetConfigInt("BSFTActive", 1);
    loadKeys(item(58, "") + item(59, "") + item(59, "value=\"42\"") + item(60, "") + item(60, "value=\"555\""));
    agent(2, 1);
    // Switches off: every key refused.
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(press(k)) << k;
    }
    EXPECT_THAT(requests(), IsEmpty());
    for (const char* name :
         {"AccountEnableOriginatedTrace", "AccountEnableDiapositionCode", "AccountEnableEmergencyEscalation"}) {
        configParser_SetConfigInt(configParser_GetAccountConfigName(name, 0).c_str(), 1);
    }
    // Without a call: dialled requests with call id -1 (each places its call,
    // ended here); escalation refused.
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    endCall();
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(press(2));
    endCall();
    EXPECT_FALSE(press(3));
    EXPECT_FALSE(press(4));
    EXPECT_THAT(requests(), ElementsAre("CallCenter_OriginatedTrace(-1)",
                                        "BaseUI_CreateSubPage(\"disposition_code\", 0, &-1, 0, 0)",
                                        "CallCenter_SendDispCode(\"42\", -1)"));
    // In a call: the focused call's id.
    startCall();
    EXPECT_TRUE(press(0));
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(press(2));
    EXPECT_TRUE(press(3));
    EXPECT_TRUE(press(4));
    EXPECT_THAT(requests(),
                ElementsAre("CallCenter_OriginatedTrace(7)", "BaseUI_CreateSubPage(\"disposition_code\", 0, &7, 0, 0)",
                            "CallCenter_SendDispCode(\"42\", 7)",
                            "BaseUI_CreateSubPage(\"emergency_escalation\", 0, &7, 0, 0)",
                            "CallCenter_EmergencyEscalation(\"555\", 7)"));
    // Only the agent model of kind 2 sends: the others answer 0.
    agent(1, 1);
    platform::journal::clear();
    EXPECT_FALSE(press(0));
    EXPECT_TRUE(press(2));
    EXPECT_FALSE(press(4));
    EXPECT_THAT(requests(), ElementsAre("CallCenter_OriginatedTrace(7)", "CallCenter_SendDispCode(\"42\", 7)",
                                        "CallCenter_EmergencyEscalation(\"555\", 7)"));
    // The server's feature set off: refused, nothing sent.
    configParser_SetConfigInt("BSFTActive", 0);
    platform::journal::clear();
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(press(k)) << k;
    }
    EXPECT_THAT(requests(), IsEmpty());
    configParser_SetConfigInt("BSFTActive", 1);
    // A call session but no focused single call: refused.
    endCall();
    dsskeytest::calls().start(root);
    dsskeytest::calls().ended(1);
    platform::journal::clear();
    EXPECT_FALSE(press(0));
    EXPECT_FALSE(press(1));
    EXPECT_FALSE(press(3));
    EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(CallCenterKeyTest, RequestKeysRefusedWhileTheFocusedCallRings)
{
    configParser_SetConfigInt("BSFTActive", 1);
    for (const char* name :
         {"AccountEnableOriginatedTrace", "AccountEnableDiapositionCode", "AccountEnableEmergencyEscalation"}) {
        configParser_SetConfigInt(configParser_GetAccountConfigName(name, 0).c_str(), 1);
    }
    agent(2, 1);
    loadKeys(item(58, "") + item(59, "value=\"42\"") + item(60, "value=\"555\"") + item(42, "") + item(57, ""));
    startCall(ROUTINE_RINGING, &RingingRoutine::Create);
    RingingRoutine* ringing = dynamic_cast<RingingRoutine*>(session->GetRoutine());
    ASSERT_NE(ringing, nullptr);
    ringing->SetPlaying(true);
    ASSERT_TRUE(talkLogic_IsSessionPlayingRing());
    platform::journal::clear();
    EXPECT_FALSE(press(0));
    EXPECT_FALSE(press(1));
    EXPECT_FALSE(press(2));
    // The ACD key and the hoteling key do not look at the ring.
    EXPECT_TRUE(press(3));
    EXPECT_THAT(requests(), ElementsAre("BaseUI_CreateSubPage(\"acd_status_select\", 0)"));
    // Ringing without its tone: the requests go out for the ringing call.
    ringing->SetPlaying(false);
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(press(2));
    EXPECT_THAT(requests(), ElementsAre("CallCenter_OriginatedTrace(7)", "CallCenter_SendDispCode(\"42\", 7)",
                                        "CallCenter_EmergencyEscalation(\"555\", 7)"));
}

}  // namespace
