// Fixture of the session and routine tests: a registered line 0 with its SIP
// client queue, the voice channel, the session manager emptied after each
// test, and a small routine class whose states the tests choose.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/BaseRoutine.h"
#include "support/routine_standin.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "ui/talkui.h"
#include "voice/voice_fixture.h"

namespace talktest {

// What the test routines saw, in order ("new 4", "create 4", "focus 4 1",
// "destroy 4 1", "delete 4" ...).
inline std::vector<std::string>& events()
{
    // Being a local static of an inline function, the list is one object shared by every source
    // file that includes this header. It outlives a single test, which is why SetUp empties it.
    static std::vector<std::string> list;
    return list;
}

// A routine whose state is the one it is made for; it records its calls and
// runs the test's hook inside its SIP handler.
class CTestRoutine : public CStandInRoutine {
public:
    explicit CTestRoutine(ROUTINE_STATE state) : CStandInRoutine(state)
    {
        events().push_back("new " + std::to_string(state));
    }
    ~CTestRoutine() override { events().push_back("delete " + std::to_string(m_eRoutineState)); }

    // param must be null or zero-terminated text, because it is cast straight to a C string. State
    // 4 with "abc" records "create 4 abc"; with null, just "create 4".
    void AfterRoutineCreate(void* param) override
    {
        events().push_back("create " + std::to_string(m_eRoutineState) +
                           (param != nullptr ? std::string(" ") + static_cast<const char*>(param) : ""));
    }
    // std::to_string turns the bool into 1 or 0, so a replaced routine of state 4 records "destroy
    // 4 1".
    void BeforeRoutineDestroy(bool replaced) override
    {
        events().push_back("destroy " + std::to_string(m_eRoutineState) + " " + std::to_string(replaced));
    }
    void OnFocusEvent(bool focused) override
    {
        events().push_back("focus " + std::to_string(m_eRoutineState) + " " + std::to_string(focused));
    }
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override
    {
        (void)refresh;
        // Only this timer id is claimed. Returning false for the others lets OfferTimer go on to
        // the next session.
        if (timerId == InvalidBLATimerId()) {
            ShowInvalidBLA();
            return true;
        }
        return false;
    }
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override
    {
        (void)msg;
        (void)refresh;
        // Calling an empty std::function throws, so the hook is tested first. With or without a
        // hook the message counts as handled.
        if (s_onSIP) {
            s_onSIP(this);
        }
        return true;
    }
    // The offset ties the answer to the state: a routine of state 4 answers 104.
    int GetHostSessionState() override { return 100 + m_eRoutineState; }

    // Static, so one hook serves all test routines, including those a session creates later; the
    // hook tells them apart by its argument.
    static inline std::function<void(CTestRoutine*)> s_onSIP;
};

// A creator takes no argument, so the state is baked in as a template parameter, giving each state
// a function of its own.
template <ROUTINE_STATE S>
CBaseRoutine* CreateTestRoutine()
{
    return new CTestRoutine(S);
}

// Timer expiries offered as the talk logic's timer entry does: the deferred
// deletion first, then every session in list order.
inline int OfferTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    if (CDeleteManager::OnTimer(msg.wParam)) {
        return 1;
    }
    // The first session that takes the expiry ends the loop, so sessions behind it never see that
    // timer.
    for (CBaseSession* session : CSessionManager::GetInstance().GetSessionList()) {
        bool refresh = true;
        if (session->OnTimer(msg.wParam, refresh)) {
            return 1;
        }
    }
    return 0;
}

class TalkTest : public voicetest::VoiceTest {
protected:
    void SetUp() override
    {
        voicetest::VoiceTest::SetUp();
        QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, OfferTimer);
        init();
        // The lambdas hold this, so TearDown has to replace them before the fixture object goes
        // away.
        platform::setSleepHandler([this](unsigned int ms) { sleeps.push_back(ms); });
        platform::setMicrosecondSleepHandler([this](unsigned int us) { microSleeps.push_back(us); });
        root.write("/config/system/device.ini",
                   "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
        root.write("/config/user/voip/sipAccount0.cfg", "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        line = CAccountManager::GetInstance()->GetAccountByAccountId(0);
        // A failure returns from SetUp at once and gtest skips the test body, so line is not
        // dereferenced below when null.
        ASSERT_NE(nullptr, line);
        sipQueue = line->GetLineThreadName();
        for (int s = ROUTINE_PREDIAL; s <= ROUTINE_PARK_NOTIFY; ++s) {
            // SetRoutineCreator hands back the previous creator, so swapping in null and then
            // restoring it reads the entry while leaving the table as it was.
            saved[s] = SetRoutineCreator(static_cast<ROUTINE_STATE>(s), nullptr);
            SetRoutineCreator(static_cast<ROUTINE_STATE>(s), saved[s]);
        }
        events().clear();
        CTestRoutine::s_onSIP = nullptr;
        CBaseSession::MyResetSessionID();
        platform::ui::resetTalkScreens();
        // Comes last so that messages and waits caused by the setup itself don't show up in a
        // test's expectations.
        clearSeen();
    }

    void TearDown() override
    {
        CTestRoutine::s_onSIP = nullptr;
        CSessionManager& manager = CSessionManager::GetInstance();
        // The front is fetched anew on each pass because deleting a session changes the list.
        while (!manager.GetSessionList().empty()) {
            manager.DeleteSession(manager.GetSessionList().front(), true);
        }
        // OfferTimer is still registered here, so a deferred deletion falling due in this step can
        // still be carried out.
        platform::advanceClock(1);
        CBaseSession::MyResetSessionID();
        CTalklogicManager::GetInstance().SetMuteStatus(false);
        for (int s = ROUTINE_PREDIAL; s <= ROUTINE_PARK_NOTIFY; ++s) {
            SetRoutineCreator(static_cast<ROUTINE_STATE>(s), saved[s]);
        }
        platform::setSleepHandler(nullptr);
        platform::setMicrosecondSleepHandler({});
        platform::ui::resetTalkScreens();
        QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, OfferTimer);
        voicetest::VoiceTest::TearDown();
    }

    // Tests may call this midway to look only at what follows. It leaves events() alone.
    void clearSeen()
    {
        platform::clearRemoteMessages();
        platform::journal::clear();
        sleeps.clear();
        microSleeps.clear();
    }

    // Requests posted to the line's SIP client as (id, wParam, lParam).
    voicetest::Msgs sip() const
    {
        voicetest::Msgs out;
        for (const platform::RecordedMessage& r : platform::remoteMessages(sipQueue)) {
            if (!r.broadcast) {
                // The casts narrow wParam to a signed int, so a -1 posted as an unsigned value
                // compares as -1 again.
                out.push_back({r.id, static_cast<int>(static_cast<intptr_t>(r.wParam)), static_cast<long>(r.lParam)});
            }
        }
        return out;
    }

    // A call information on line 0 with a call id and a remote party.
    CCallInfo* newCall(int callId, int type = CT_INCOMING)
    {
        // The fixture keeps no pointer to the record and never frees it.
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = line;
        info->m_iCallID = callId;
        info->m_eCallType = type;
        info->m_tRemoteInfo.m_strNumber = "200";
        info->m_tRemoteInfo.m_strServer = "sip.example.net";
        info->m_tRemoteInfo.m_strDisplayName = "Bob";
        return info;
    }

    // A single session in the manager whose first routine is a test routine
    // of the state, holding info.
    CSingleSession* newSession(ROUTINE_STATE state, CCallInfo* info, bool focus = false)
    {
        // The creator has to be in place before EnterRoutine asks for a routine of this state. The
        // replacement lasts until TearDown.
        useTestRoutine(state);
        CSingleSession* session = new CSingleSession();
        CSessionManager::GetInstance().AddSession(session, nullptr);
        session->EnterRoutine(state, info, nullptr, false);
        if (focus) {
            CSessionManager::GetInstance().SetFocusSession(session);
        }
        return session;
    }

    void useTestRoutine(ROUTINE_STATE state)
    {
        // Indexed by the state's numeric value, so the order must follow the enum: position 4 has
        // to be ROUTINE_CONNECTING. Positions 0 and 9 have no test routine.
        static RoutineCreator creators[] = {
            nullptr,
            &CreateTestRoutine<ROUTINE_PREDIAL>,
            &CreateTestRoutine<ROUTINE_DIALING>,
            &CreateTestRoutine<ROUTINE_PRETRAN>,
            &CreateTestRoutine<ROUTINE_CONNECTING>,
            &CreateTestRoutine<ROUTINE_RINGBACK>,
            &CreateTestRoutine<ROUTINE_RINGING>,
            &CreateTestRoutine<ROUTINE_TALKING>,
            &CreateTestRoutine<ROUTINE_FINISHED>,
            nullptr,
            &CreateTestRoutine<ROUTINE_NETCONF_CONNECT>,
            &CreateTestRoutine<ROUTINE_NETCONF>,
            &CreateTestRoutine<ROUTINE_BLA_CONNECT>,
            &CreateTestRoutine<ROUTINE_AUTOREDIAL>,
            &CreateTestRoutine<ROUTINE_RECALL>,
            &CreateTestRoutine<ROUTINE_RETRIEVE_PARK>,
            &CreateTestRoutine<ROUTINE_PARK_NOTIFY>,
        };
        SetRoutineCreator(state, creators[state]);
    }

    // Borrowed from the account manager; the fixture doesn't delete it.
    CAccount* line = nullptr;
    std::string sipQueue;
    std::vector<unsigned int> sleeps;
    std::vector<unsigned int> microSleeps;  // the waits given in microseconds
    // Indexed by state value like the creators table, so ROUTINE_PARK_NOTIFY may be at most 16.
    RoutineCreator saved[17] = {};
};

}  // namespace talktest
