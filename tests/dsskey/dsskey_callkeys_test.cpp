// Session-bound keys, line keys and call keys: how a press reaches the
// focused call, what each key dials, and the lamps and shown states of line
// and call-park keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "Talk/Manager/TalklogicManager.h"

#include <string>
#include <vector>

#include "BroadSoftSCA/bssca_api.h"
#include "sharedline/sca_feed.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/Keys/DssKeyCallPark.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "DssKey/Keys/DssKeyMeetMeConference.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "funckey_fixture.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using fktest::item;

// What the test routine answers a key with.
struct KeyAnswer {
    bool handled = true;
    bool refresh = true;
};

KeyAnswer& keyAnswer()
{
    static KeyAnswer a;
    return a;
}

// A routine of the state it was made for that journals the key handlers.
class BindRoutine : public CStandInRoutine {
public:
    explicit BindRoutine(ROUTINE_STATE state) : CStandInRoutine(state) {}
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override { return answer("unbound", key, refresh); }
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override
    {
        return answer("focused", key, refresh);
    }
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override
    {
        return answer("background", key, refresh);
    }

    static inline ROUTINE_STATE s_next = ROUTINE_TALKING;
    static CBaseRoutine* Create() { return new BindRoutine(s_next); }

private:
    bool answer(const char* how, CDssKey* key, bool& refresh)
    {
        platform::journal::record(std::string("routine ") + how + " key " + std::to_string(key->GetDsskeyID()));
        refresh = keyAnswer().refresh;
        return keyAnswer().handled;
    }
};

// A single session that journals hold and resume.
class BindSession : public CSingleSession {
public:
    void HoldSession(bool hold, HOLD_TYPE kind, bool conference) override
    {
        platform::journal::record("session " + std::to_string(GetSessionID()) + " HoldSession(" +
                                  std::to_string(hold) + ", " + std::to_string(kind) + ", " +
                                  std::to_string(conference) + ")");
    }
};

class CallKeysTest : public fktest::FuncKeyTest {
protected:
    void SetUp() override
    {
        fktest::FuncKeyTest::SetUp();
        keyAnswer() = KeyAnswer();
        sca_testing::Reset();
        platform::ui::setInIdle(true);
    }
    void TearDown() override
    {
        sca_testing::Reset();
        fktest::FuncKeyTest::TearDown();
    }

    // A call on line 0 whose routine has the state, focused when asked.
    BindSession* call(ROUTINE_STATE state, int callId, bool focus = true)
    {
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = CAccountManager::GetInstance()->GetAccountByAccountId(0);
        info->m_iCallID = callId;
        const RoutineCreator saved = SetRoutineCreator(state, &BindRoutine::Create);
        BindRoutine::s_next = state;
        BindSession* s = new BindSession();
        CSessionManager::GetInstance().AddSession(s, nullptr);
        s->EnterRoutine(state, info, nullptr, false);
        SetRoutineCreator(state, saved);
        if (focus) {
            CSessionManager::GetInstance().SetFocusSession(s);
        }
        return s;
    }
    CDssKeyBindSession* bound(int index) { return dynamic_cast<CDssKeyBindSession*>(key(index)); }
    static std::vector<std::string> routine() { return seen({"routine ", "session "}); }
    static std::vector<std::string> refreshes() { return seen({"talkUI_UpdateWnd"}); }
    static std::vector<std::string> sip(int lineId)
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient" + std::to_string(lineId))) {
            out.push_back(std::to_string(m.id));
        }
        return out;
    }
};

// A press of a session-bound key by the focused call and the key's binding.
TEST_F(CallKeysTest, PressReachesTheFocusedCall)
{
    loadKeys(item(13, "value=\"2001\" line=\"0\""));
    struct Case {
        const char* name;
        int focused;  // -1 none, 0 visible, 1 hidden, 2 connecting (no new call allowed)
        int binding;  // 0 none, 1 the focused call, 2 a background call
        bool handled;
        bool refresh;
        std::vector<std::string> reached;
        bool result;
        size_t updates;
    };
    const Case cases[] = {
        {"no call", -1, 0, true, true, {}, false, 0},
        // The new call holds every call there is, the hidden one too.
        {"hidden call", 1, 0, true, true, {"session 1 HoldSession(1, 0, 0)"}, false, 0},
        {"unbound", 0, 0, true, true, {"routine unbound key 0"}, true, 1},
        {"unbound, no refresh", 0, 0, true, false, {"routine unbound key 0"}, true, 0},
        {"unbound, not handled", 0, 0, false, true, {"routine unbound key 0"}, false, 0},
        {"unbound, no new call", 2, 0, true, true, {}, false, 0},
        {"bound to the focused call", 0, 1, true, true, {"routine focused key 0"}, true, 1},
        {"bound to a background call", 0, 2, true, true, {"routine background key 0"}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyAnswer().handled = c.handled;
        keyAnswer().refresh = c.refresh;
        BindSession* focused = nullptr;
        if (c.focused >= 0) {
            focused = call(c.focused == 2 ? ROUTINE_CONNECTING : ROUTINE_TALKING, 7);
            if (c.focused == 1) {
                focused->SetHide(true);
            }
        }
        if (c.binding == 1) {
            ASSERT_TRUE(CDsskeyBindManager::GetInstance().AddBinder(focused, bound(0), false));
        } else if (c.binding == 2) {
            BindSession* other = call(ROUTINE_TALKING, 8, false);
            ASSERT_TRUE(CDsskeyBindManager::GetInstance().AddBinder(other, bound(0), false));
        }
        platform::journal::clear();
        const bool result = press(0);
        EXPECT_EQ(routine(), c.reached);
        if (c.focused == -1 || c.focused == 1) {
            // A new call: the call logic places it (no routine takes the key).
        } else {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(refreshes().size(), c.updates);
        }
        endCall();
    }
}

TEST_F(CallKeysTest, DeletedKeyLeavesNoBinding)
{
    loadKeys(item(13, "value=\"2001\" line=\"0\""));
    BindSession* s = call(ROUTINE_TALKING, 7);
    ASSERT_TRUE(CDsskeyBindManager::GetInstance().AddBinder(s, bound(0), false));
    CDssKeyBindSession* old = bound(0);
    loadKeys(item(0, ""));
    EXPECT_EQ(CDsskeyBindManager::GetInstance().GetSessionByDsskey(old), nullptr);
}

// ---- line keys

TEST_F(CallKeysTest, LineKeyShownStatusByForwardAndDND)
{
    loadKeys(item(15, "line=\"0\""));
    CDssKeyLine* key0 = dynamic_cast<CDssKeyLine*>(key(0));
    ASSERT_NE(key0, nullptr);
    struct Case {
        int state;
        int fwdMode;  // 1 per line
        bool fwdOn;
        int dndMode;
        bool dndOn;
        int shown;
    };
    const Case cases[] = {
        {LS_DISABLE, 0, false, 0, false, 4},    {1, 0, false, 0, false, 1},
        {8, 0, false, 0, false, 1},             {LS_REGISTERED, 0, false, 0, false, 2},
        {LS_REGISTERED, 1, true, 0, false, 5},  {LS_DEFAULT, 1, true, 1, true, 5},
        {LS_REGISTERED, 0, true, 0, false, 2},  {LS_REGISTERED, 0, false, 1, true, 6},
        {LS_REGISTERED, 1, false, 1, false, 2}, {LS_DISABLE, 1, true, 1, true, 4},
        {6, 0, false, 0, false, -1},            {-1, 0, false, 0, false, -1},
        {10, 0, false, 0, false, 3},            {3, 0, false, 0, false, 0},
        {4, 0, false, 0, false, 0},             {9, 0, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " fwd " + std::to_string(c.fwdMode) + std::to_string(c.fwdOn) +
                     " dnd " + std::to_string(c.dndMode) + std::to_string(c.dndOn));
        root.write("/config/user/user.ini", std::string("[Account0]\nAF_Enable=") + (c.fwdOn ? "1" : "0") +
                                                "\nAF_Target=300\n[DNDAccount0]\nDND=" + (c.dndOn ? "1" : "0") + "\n");
        configParser_SetConfigInt("ForwardMode", c.fwdMode);
        configParser_SetConfigInt("DndMode", c.dndMode);
        // Phone-wide forward on too: it does not show on a line key.
        configParser_SetConfigInt("AlwaysForwardSwitch", c.fwdOn ? 1 : 0);
        configParser_SetConfigString("AlwaysForwardTarget", "300");
        dsskeytest::resetNeighbours();
        fwd_dnd_Init();
        EXPECT_EQ(key0->MapLineState(c.state), c.shown);
    }
}

TEST_F(CallKeysTest, LineKeyLabels)
{
    dsskeytest::startLines(root, {0, 1, 2});
    dsskeytest::setLine(1, "AccountLabel", "Office");
    CAccountManager::GetInstance()->LoadLineAccountById(1);
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 1, LS_REGISTERED);
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 2, LS_DISABLE);
    platform::runUntilIdle();
    // The last key's line is a number past int (read as the largest int).
    loadKeys(item(15, "line=\"-1\"") + item(15, "line=\"1\"") + item(15, "line=\"2\"") + item(15, "line=\"5\"") +
             item(15, "line=\"35555555555555555555\""));
    CDssKeyLine* first = dynamic_cast<CDssKeyLine*>(key(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRealBindAccount(), 0);
    EXPECT_EQ(shown(0).strLabel, CAccountManager::GetInstance()->GetAccountByAccountId(0)->GetLabel());
    EXPECT_EQ(shown(0).iLineIndex, -1);  // the key file's line
    EXPECT_EQ(shown(1).strLabel, "Office");
    EXPECT_EQ(shown(2).strLabel, "Line 3");
    EXPECT_EQ(shown(2).eStatus, 4);
    // No account for the line: "Line 1", status -1.
    EXPECT_EQ(dynamic_cast<CDssKeyLine*>(key(3))->GetRealBindAccount(), -1);
    EXPECT_EQ(shown(3).strLabel, "Line 1");
    EXPECT_EQ(shown(3).eStatus, -1);
    EXPECT_EQ(dynamic_cast<CDssKeyLine*>(key(4))->GetRealBindAccount(), -1);
    EXPECT_EQ(CAccountManager::GetInstance()->GetAccountByAccountId(INT_MAX), nullptr);
    EXPECT_EQ(CAccountManager::GetInstance()->GetAccountByAccountId(INT_MIN), nullptr);
}

TEST_F(CallKeysTest, LineKeyLamps)
{
    loadKeys(item(15, "line=\"0\""));
    CDssKeyLine* key0 = dynamic_cast<CDssKeyLine*>(key(0));
    ASSERT_NE(key0, nullptr);
    // Not bound: the lamp and the page key go out.
    platform::journal::clear();
    key0->UpdateLineStatus(LS_REGISTERED);
    EXPECT_THAT(seen({"dsskeyUI_Turn", "dsskeyUI_Stop"}),
                ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOffPageBtnLight(0x00ffffc0)"));
    // A parked call on the line keeps its lamp through registration changes.
    key0->SetLightStatus(21, 1);
    key0->ProcessSCALight();
    platform::journal::clear();
    key0->UpdateLineStatus(LS_DISABLE);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)", "dsskeyUI_TurnOnLight(0, 0, 1, 0, -1)"));
    key0->SetLightStatus(21, 0);
    platform::journal::clear();
    key0->ProcessSCALight();
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)"));
    key0->SetLightStatus(13, 0);
    // The XML browser's lamp stays until the shown status changes.
    key0->UpdateLineStatus(LS_REGISTERED);
    key0->SetXmlBrowserCtrlLightOn(true);
    platform::journal::clear();
    key0->UpdateLineStatus(LS_REGISTERED);
    EXPECT_THAT(lamps(), IsEmpty());
    key0->UpdateLineStatus(LS_DISABLE);
    EXPECT_THAT(lamps(), ElementsAre("dsskeyUI_TurnOffLight(0, -1)"));
    // Bound to a call: shown 3, the lamp stays as the call logic set it.
    BindSession* s = call(ROUTINE_TALKING, 7);
    ASSERT_TRUE(CDsskeyBindManager::GetInstance().AddBinder(s, key0, true));
    platform::advanceClock(2);
    platform::journal::clear();
    key0->UpdateLineStatus(LS_REGISTERED);
    EXPECT_THAT(lamps(), IsEmpty());
    EXPECT_THAT(seen({"dsskeyUI_RefreshDsskey"}), ElementsAre(HasSubstr("status=3")));
    // A ringing call lights the page key green fast.
    platform::journal::clear();
    key0->LightCtrl(DSSKEY_LIGHT_GREEN_FAST, true);
    EXPECT_THAT(seen({"dsskeyUI_TurnOnPageBtnLight"}), ElementsAre("dsskeyUI_TurnOnPageBtnLight(0x00ffffc0, 1, 3, 1)"));
    // The call ends: talk status gone, lamp out.
    key0->SetTalkStatus(DS_SESSION_TALK);
    platform::journal::clear();
    endCall();
    platform::advanceClock(2);
    EXPECT_EQ(key0->GetLineStatusList().size(), 0u);
    EXPECT_THAT(lamps(), testing::Contains("dsskeyUI_TurnOffLight(0, -1)"));
}

TEST_F(CallKeysTest, LineKeyOnExpansionModuleStopsThePageFlash)
{
    CDssKeyModule exp{DMT_EXP39_MODULE, 0};
    std::string items;
    for (int i = 0; i < 21; ++i) {
        items += item(0, "");
    }
    items += item(15, "line=\"0\"");  // 21: on the module's second page
    root.write("/config/data/expkey0.xml", "<dsskey>" + items + "</dsskey>");
    exp.LoadFromFile("/config/data/expkey0.xml");
    CDssKeyLine* key21 = dynamic_cast<CDssKeyLine*>(exp.GetDSSKey(21, false));
    ASSERT_NE(key21, nullptr);
    platform::journal::clear();
    key21->UpdateLineStatus(LS_REGISTERED);
    EXPECT_THAT(seen({"dsskeyUI_StopEXPPageFlash"}), ElementsAre("dsskeyUI_StopEXPPageFlash(0, 1)"));
    exp.Clear();
}

TEST_F(CallKeysTest, LineKeyPresses)
{
    loadKeys(item(15, "line=\"0\""));
    // No call: the dialling screen on the line.
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_THAT(routine(), IsEmpty());
    EXPECT_TRUE(CTalklogicManager::GetInstance().BeDialRoutine());
    CSessionManager::GetInstance().ExitAllSession(nullptr);
    platform::runUntilIdle();
    // Bound to a held background call: that call's handler, then resumed.
    BindSession* held = call(ROUTINE_TALKING, 8, false);
    ASSERT_TRUE(CDsskeyBindManager::GetInstance().AddBinder(held, bound(0), true));
    call(ROUTINE_TALKING, 7);
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_THAT(routine(), ElementsAre("routine background key 0",
                                       "session " + std::to_string(held->GetSessionID()) + " HoldSession(0, 0, 0)"));
    endCall();
    // Unbound while a call is focused: the focused call decides, even while
    // no new call is allowed.
    call(ROUTINE_CONNECTING, 7);
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_THAT(routine(), ElementsAre("routine unbound key 0"));
}

TEST_F(CallKeysTest, SharedAndBridgedLinePresses)
{
    dsskeytest::setLine(0, "AccountBLAType", "1");
    CAccountManager::GetInstance()->LoadLineAccountById(0);
    loadKeys(item(15, "line=\"0\""));
    CDssKeyLine* key0 = dynamic_cast<CDssKeyLine*>(key(0));
    // The server lists appearances 8, 9, 11 and 12 in the states of those
    // numbers: the first appearance in a key's state is the state's number.
    sca_testing::Reset();
    bsSCA_Init();
    scatest::feed(0, scatest::statusText({{8, "active"}, {9, "held"}, {11, "bridge-active"}, {12, "bridge-held"}}));
    struct Case {
        int state;
        bool takesOver;
    };
    for (const Case& c : {Case{8, true}, Case{9, true}, Case{11, true}, Case{12, true}, Case{5, false},
                          Case{6, false}}) {
        SCOPED_TRACE(c.state);
        key0->SetLightStatus(c.state, 1);
        platform::journal::clear();
        EXPECT_TRUE(press(0));
        const std::vector<std::string> asked = seen({"bsSCA_GetFirstIndexByStatus"});
        if (c.takesOver) {
            EXPECT_THAT(asked, ElementsAre("bsSCA_GetFirstIndexByStatus(" + std::to_string(c.state) + ", 0)"));
        } else {
            EXPECT_THAT(asked, IsEmpty());
        }
        // The call or screen the press started ends before the next state.
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        platform::runUntilIdle();
    }
    // Idle, alerting, held privately, unknown: an ordinary line-key press.
    for (int state : {4, 7, 10, 13, 14}) {
        key0->SetLightStatus(state, 1);
        platform::journal::clear();
        EXPECT_TRUE(press(0));
        EXPECT_THAT(seen({"bsSCA_GetFirstIndexByStatus"}), IsEmpty());
        // The dial screen the press opened (it seized a free appearance)
        // ends before the next state.
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        platform::runUntilIdle();
    }
    // The call on a shared line ends while the line was idle: re-lit from the
    // appearance states.
    key0->SetLightStatus(4, 0);
    platform::journal::clear();
    key0->ProcessUnbindDsskey();
    EXPECT_THAT(seen({"bsSCA_UpdateLightInfo"}), ElementsAre("bsSCA_UpdateLightInfo(0)"));
    key0->SetLightStatus(8, 0);
    platform::journal::clear();
    key0->ProcessUnbindDsskey();
    EXPECT_THAT(seen({"bsSCA_UpdateLightInfo"}), IsEmpty());

    // A bridged line: the press does nothing; the key dials the bridge number.
    dsskeytest::setLine(0, "AccountBLAType", "2");
    dsskeytest::setLine(0, "AccountBLANumber", "4100");
    CAccountManager::GetInstance()->LoadLineAccountById(0);
    call(ROUTINE_TALKING, 7);
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_THAT(routine(), IsEmpty());
    EXPECT_EQ(key0->GetCallOutNumber(), "4100");
}

// ---- call keys

TEST_F(CallKeysTest, NumbersDialled)
{
    dsskeytest::setLine(0, "AccountDPickupCode", "*97");
    dsskeytest::setLine(0, "AccountGPickupCode", "*98");
    root.write("/config/user/user.ini", "[Message]\nVoiceNumber0 = *86\nVoiceNumber2 = *88\n");
    loadKeys(item(13, "value=\"2001\" line=\"0\"") + item(9, "value=\"2001\" line=\"0\"") + item(9, "line=\"0\"") +
             item(23, "value=\"2002\" line=\"0\"") + item(23, "line=\"0\"") + item(12, "value=\"555\" line=\"0\"") +
             item(12, "line=\"0\"") + item(12, "line=\"1\"") + item(12, "line=\"2\"") + item(12, "line=\"-1\"") +
             item(55, "value=\"7000\" line=\"0\" pickup_value=\"1234#\""));
    EXPECT_EQ(dynamic_cast<CDssKeyMeetMeConference*>(key(10))->GetAutoDTMF(), "1234#");
    EXPECT_EQ(shown(10).strExtension, "1234#");
    // One line: line 1 (the account count) reads its empty entry, line 2 is
    // above the count and is not read.
    const std::vector<std::string> numbers = {"2001", "*972001", "", "2002", "*98", "555", "*86", "", "", "", "7000"};
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bound(static_cast<int>(i))->GetCallOutNumber(), numbers[i]);
    }
    // Pickup keys place directed pickups.
    EXPECT_EQ(bound(1)->GetCallOutParam().m_eCallOutType, TALK_CALLOUT_PICKUP);
    EXPECT_EQ(bound(3)->GetCallOutParam().m_eCallOutType, TALK_CALLOUT_PICKUP);
    EXPECT_EQ(bound(0)->GetCallOutParam().m_eCallOutType, -1);
}

TEST_F(CallKeysTest, PressesThatPlaceNothing)
{
    loadKeys(item(13, "line=\"0\"") + item(23, "line=\"0\"") + item(12, "line=\"3\"") +
             item(24, "value=\"10.0.0.5:5000\"") + item(24, "value=\"\"") + item(55, "value=\"7000\" line=\"0\"") +
             item(55, "line=\"0\"") + item(9, "line=\"0\""));
    call(ROUTINE_TALKING, 7);
    platform::LogCapture log;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        configParser_SetConfigInt("BSFTActive", i == 6 ? 1 : 0);
        platform::journal::clear();
        EXPECT_FALSE(press(i));
        EXPECT_THAT(routine(), IsEmpty());
    }
    EXPECT_TRUE(log.contains("Invalid Multicat IP !"));
    // Meet-me with server features on reaches the call.
    configParser_SetConfigInt("BSFTActive", 1);
    platform::journal::clear();
    EXPECT_TRUE(press(5));
    EXPECT_THAT(routine(), ElementsAre("routine unbound key 5"));
    // A pickup key without value, no call: the dialling screen.
    endCall();
    EXPECT_TRUE(press(7));
}

TEST_F(CallKeysTest, PagingKeys)
{
    loadKeys(item(24, "value=\"224.5.6.7:10008\" label=\"All\"") + item(24, "value=\"239.1.1.1:5000\"") +
             item(24, "value=\"240.0.0.1\"") + item(24, "value=\"224.1.1.1:70000\""));
    platform::LogCapture log;
    EXPECT_FALSE(press(2));
    EXPECT_FALSE(press(3));
    EXPECT_TRUE(log.contains("Invalid Multicat IP !"));
    // During a call a multicast address is offered to the call.
    call(ROUTINE_TALKING, 7);
    platform::journal::clear();
    EXPECT_TRUE(press(0));
    EXPECT_TRUE(press(1));
    EXPECT_THAT(routine(), ElementsAre("routine unbound key 0", "routine unbound key 1"));
    EXPECT_EQ(shown(1).strLabel, "239.1.1.1:5000");
    EXPECT_EQ(shown(1).iLabelFlag, 0);
}

TEST_F(CallKeysTest, DefaultLabels)
{
    loadKeys(item(13, "value=\"2001\"") + item(9, "") + item(23, "") + item(12, "") + item(24, "") + item(10, "") +
             item(55, "") + item(10, "label=\"Park 1\""));
    const std::vector<std::pair<std::string, int>> labels = {
        {"2001", 0},       {"Pick Up", -1},   {"Group Pick Up", -1}, {"Voice Mail", -1},
        {"Paging", -1},    {"Call Park", -1}, {"Meet-me", -1},       {"Park 1", 0}};
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        const DssKeyLogicData data = shown(static_cast<int>(i));
        EXPECT_EQ(data.strLabel, labels[i].first);
        EXPECT_EQ(data.iLabelFlag, labels[i].second);
    }
}

TEST_F(CallKeysTest, CallParkLamps)
{
    loadKeys(item(10, "value=\"6001\" line=\"0\"") + item(10, "line=\"0\""));
    CDssKeyCallPark* park = dynamic_cast<CDssKeyCallPark*>(key(0));
    ASSERT_NE(park, nullptr);
    struct Case {
        int byte;
        int ledMode;
        std::vector<std::string> lamps;
        std::vector<std::string> page;
        int shown;
    };
    const std::string off = "dsskeyUI_TurnOffLight(0, -1)";
    const std::string pageOff = "dsskeyUI_TurnOffPageBtnLight(0x00ffffc0)";
    const Case cases[] = {
        {0, 0, {off, "dsskeyUI_TurnOnLight(0, 1, 0, 0, -1)"}, {pageOff}, 1},
        {0, 1, {off}, {pageOff}, 1},
        {1, 0, {off, "dsskeyUI_TurnOnLight(0, 0, 2, 0, -1)"}, {pageOff}, 1},
        {2, 0, {off, "dsskeyUI_TurnOnLight(0, 0, 0, 0, -1)"}, {"dsskeyUI_TurnOnPageBtnLight(0x00ffffc0, 0, 0, 2)"}, 1},
        {130, 0, {off, "dsskeyUI_TurnOnLight(0, 1, 1, 0, -1)"}, {}, 1},
        {3, 0, {off}, {pageOff}, 0},
        {5, 0, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        configParser_SetConfigInt("BLFLedMode", c.ledMode);
        park->UpdateRemoteStatus(static_cast<char>(c.byte == 0 ? 3 : 0));  // start from another state
        platform::journal::clear();
        park->UpdateRemoteStatus(static_cast<char>(c.byte));
        EXPECT_EQ(lamps(), c.lamps);
        EXPECT_EQ(seen({"dsskeyUI_TurnOnPageBtnLight", "dsskeyUI_TurnOffPageBtnLight"}), c.page);
        EXPECT_THAT(seen({"dsskeyUI_RefreshDsskey"}), ElementsAre(HasSubstr("status=" + std::to_string(c.shown))));
        EXPECT_EQ(shown(0).eStatus, c.byte == 3 ? 0 : 1);
    }
    // The same byte again, or a key without slot: nothing.
    platform::journal::clear();
    park->UpdateRemoteStatus(5);
    dynamic_cast<CDssKeyCallPark*>(key(1))->UpdateRemoteStatus(2);
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
    EXPECT_EQ(dynamic_cast<CDssKeyCallPark*>(key(1))->GetRemoteStatus(), 3);
}

TEST_F(CallKeysTest, CallParkBlindTransfer)
{
    loadKeys(item(10, "value=\"60-01\" line=\"0\""));
    CDssKeyCallPark* park = dynamic_cast<CDssKeyCallPark*>(key(0));
    park->UpdateRemoteStatus(0);
    configParser_SetConfigString("CallNumFilter", "-");
    BindSession* s = call(ROUTINE_TALKING, 7);
    EXPECT_TRUE(park->IsCallParkUsable());
    platform::clearRemoteMessages();
    EXPECT_TRUE(press(0));
    const std::vector<platform::RecordedMessage> sent = platform::remoteMessages("app_sipClient0");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 0x4000au);
    EXPECT_EQ(sent[0].wParam, 7u);
    EXPECT_EQ(sent[0].lParam, -1);
    const std::string text = "sip:6001@sip.example.net";
    EXPECT_EQ(sent[0].data, std::vector<unsigned char>(text.c_str(), text.c_str() + text.size() + 1));
    // The session ended.
    EXPECT_FALSE(CBaseSession::IsAlive(s));
    session = nullptr;
}

TEST_F(CallKeysTest, CallParkNotUsable)
{
    loadKeys(item(10, "value=\"6001\" line=\"0\""));
    CDssKeyCallPark* park = dynamic_cast<CDssKeyCallPark*>(key(0));
    park->UpdateRemoteStatus(0);
    // A held call, or a call on another line, is not parked here.
    BindSession* s = call(ROUTINE_TALKING, 7);
    s->GetCallInfo()->m_bHold = true;
    EXPECT_FALSE(park->IsCallParkUsable());
    s->GetCallInfo()->m_bHold = false;
    s->GetCallInfo()->m_bHeld = true;
    EXPECT_FALSE(park->IsCallParkUsable());
    s->GetCallInfo()->m_bHeld = false;
    park->UpdateRemoteStatus(1);
    EXPECT_FALSE(park->IsCallParkUsable());
    endCall();
    // Without a focused call, SetCallPark only logs.
    platform::LogCapture log;
    park->SetCallPark();
    EXPECT_TRUE(log.contains("[DSSKEY][Warning] m_pFocusCallSession is NULL in SetCallPark()"));
}

TEST_F(CallKeysTest, CallParkFetch)
{
    loadKeys(item(0, "") + item(0, "") + item(10, "value=\"6001\" line=\"0\""));
    CDssKeyCallPark* park = dynamic_cast<CDssKeyCallPark*>(key(2));
    // A parked call waits (130): the slot is called even during another call.
    park->UpdateRemoteStatus(static_cast<char>(130));
    EXPECT_TRUE(park->HavingParkCall());
    call(ROUTINE_TALKING, 7);
    platform::journal::clear();
    EXPECT_TRUE(press(2));
    EXPECT_THAT(routine(), ElementsAre("routine unbound key 2"));
    endCall();
    // A ringing slot with the pickup flag and no call: with dialog pickup the
    // call carries the key's absolute index.
    park->UpdateRemoteStatus(static_cast<char>(0x81));
    EXPECT_FALSE(park->HavingParkCall());
    EXPECT_TRUE(park->CanFetchPark());
    dsskeytest::setLine(0, "AccountDialogPickup", "1");
    press(2);
    EXPECT_EQ(park->GetCallOutParam().m_iBLFIndex, 2);
    // The fetch placed a call: it ends before the next press.
    CSessionManager::GetInstance().ExitAllSession(nullptr);
    platform::runUntilIdle();
    dsskeytest::setLine(0, "AccountDialogPickup", "0");
    press(2);
    EXPECT_EQ(park->GetCallOutParam().m_iBLFIndex, -1);
    // Slot states outside 0-3 during a call: no fetch.
    call(ROUTINE_TALKING, 7);
    park->UpdateRemoteStatus(static_cast<char>(0x42));
    EXPECT_FALSE(park->CanFetchPark());
}

}  // namespace
