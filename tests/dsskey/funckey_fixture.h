// Fixture of the function, call-centre and URL key tests: line 0 registered,
// the line keys loaded by the key manager from a key file, timers on the
// virtual clock reaching the keys, and calls made of a single session whose
// routine the test steers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallCenter/callcenter_api.h"
#include "CallCenter/callcenter_testing.h"
#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/Keys/DssKeyACD.h"
#include "DssKey/dsskey_api.h"
#include "text_messages.h"
#include "Setting/setting_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Routine/BaseRoutine.h"
#include "support/routine_standin.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "dsskey_fixture.h"
#include "exp_device.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "ui/framework.h"
#include "ui/screens.h"
#include "ui/talkui.h"

namespace fktest {

// How the test routine answers the keys.
struct RoutineAnswers {
    bool actionHandled = true;   // OnActionEvent
    bool offerHandled = false;   // ProcessNoBindDsskey
    bool offerRefresh = true;    // the refresh flag it leaves
};

inline RoutineAnswers& answers()
{
    static RoutineAnswers a;
    return a;
}

// A routine of the state it was made for; it journals what the keys hand it.
class KeyRoutine : public CStandInRoutine {
public:
    explicit KeyRoutine(ROUTINE_STATE state) : CStandInRoutine(state) {}
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override
    {
        platform::journal::record("session action " + std::to_string(action->eAction));
        refresh = false;
        return answers().actionHandled;
    }
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override
    {
        platform::journal::record("session offered key " + std::to_string(key->GetDsskeyID()));
        refresh = answers().offerRefresh;
        return answers().offerHandled;
    }

    static inline ROUTINE_STATE s_next = ROUTINE_TALKING;
    static CBaseRoutine* Create() { return new KeyRoutine(s_next); }
};

// A single session that journals recording requests and holds (its routine
// only stands in for a talk: a call-out holds every session first).
class KeySession : public CSingleSession {
public:
    void HoldSession(bool hold, HOLD_TYPE kind, bool) override
    {
        platform::journal::record("session HoldSession(" + std::to_string(hold ? 1 : 0) + ", " +
                                  std::to_string(static_cast<int>(kind)) + ")");
    }
    void SetRecord(int action, DssKey_Type keyType) override
    {
        platform::journal::record("session SetRecord(" + std::to_string(action) + ", " + std::to_string(keyType) +
                                  ")");
    }
};

inline std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

class FuncKeyTest : public dsskeytest::KeyTest {
protected:
    void SetUp() override
    {
        dsskeytest::KeyTest::SetUp();
        platform::useVirtualClock(true);
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        callcenter_testing::Reset();
        phonetest::ReleaseTextMessages();
        platform::ui::setInIdle(true);
        platform::ui::setKeyGuard(false, false);
        platform::ui::setMenuPageOpens(true);
        platform::ui::setDirectoryOpens(true);
        answers() = RoutineAnswers();
        QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
        RegisterAcdMSGHandler();
        dsskeytest::startLines(root, {0});
        line = CAccountManager::GetInstance()->GetAccountByAccountId(0);
        ASSERT_NE(line, nullptr);
    }
    void TearDown() override
    {
        endCall();
        QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, dsskey_ProcessTimer);
        QelMsgHandler_UnregisterMsgHandle(0xa0026, 0xa0026, OnACDMessage);
        QelMsgHandler_UnregisterMsgHandle(2535, 2535, OnACDMessage);
        QelMsgHandler_UnregisterMsgHandle(2546, 2546, OnHotelingMessage);
        CDssKeyManager::ReleaseInstance();
        dsskeytest::detachModules();
        callcenter_testing::Reset();
        phonetest::ReleaseTextMessages();
        platform::ui::setKeyGuard(false, false);
        platform::ui::setMenuPageOpens(true);
        platform::ui::setDirectoryOpens(true);
        platform::ui::resetTalkScreens();
        platform::useVirtualClock(false);
        dsskeytest::KeyTest::TearDown();
    }

    // Loads the line keys from the items and forgets what that journaled.
    void loadKeys(const std::string& items)
    {
        root.write("/config/data/linekey.xml", "<dsskey>\n" + items + "</dsskey>\n");
        manager()->RefeshDssKeyCache(DMT_LINEKEY_MODULE, -1);
        platform::journal::clear();
    }
    static CDssKeyManager* manager() { return GetDsskeyManagerInstance(); }
    static CDssKey* key(int index) { return manager()->GetDsskeyInfoByKeyIndex(index); }
    static bool press(int index) { return dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, index, -1)); }
    static DssKeyLogicData shown(int index)
    {
        DssKeyLogicData data;
        EXPECT_TRUE(manager()->GetDataForUI(DMT_LINEKEY_MODULE, index, data, -1));
        return data;
    }

    // A focused call with call id 7 on line 0 whose routine has the state;
    // the talk queries then report a call session.
    CCallInfo* startCall(ROUTINE_STATE state = ROUTINE_TALKING, RoutineCreator creator = &KeyRoutine::Create)
    {
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = line;
        info->m_iCallID = 7;
        info->m_tRemoteInfo.m_strNumber = "200";
        info->m_tRemoteInfo.m_strServer = "sip.example.net";
        const RoutineCreator saved = SetRoutineCreator(state, creator);
        KeyRoutine::s_next = state;
        session = new KeySession();
        CSessionManager::GetInstance().AddSession(session, nullptr);
        session->EnterRoutine(state, info, nullptr, false);
        SetRoutineCreator(state, saved);
        CSessionManager::GetInstance().SetFocusSession(session);
        platform::journal::clear();
        return info;
    }
    void endCall()
    {
        CSessionManager& sessions = CSessionManager::GetInstance();
        while (!sessions.GetSessionList().empty()) {
            sessions.DeleteSession(sessions.GetSessionList().front(), true);
        }
        CDeleteManager::DeleteTraget();
        session = nullptr;
    }

    // The journal entries that start with one of the names.
    static std::vector<std::string> seen(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const std::string& entry : platform::journal::entries()) {
            for (const std::string& name : names) {
                if (entry.compare(0, name.size(), name) == 0) {
                    out.push_back(entry);
                    break;
                }
            }
        }
        return out;
    }
    // Lamp calls only.
    static std::vector<std::string> lamps() { return seen({"dsskeyUI_TurnOnLight", "dsskeyUI_TurnOffLight"}); }

    CAccount* line = nullptr;
    KeySession* session = nullptr;
};

}  // namespace fktest
