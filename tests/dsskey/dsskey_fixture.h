// Shared set-up of the key tests: lines that register, the placeholders'
// state reset around each test.
#pragma once

#include <initializer_list>
#include <string>

#include "talk/call_flow.h"
#include "Account/AccountManager.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "test_root.h"

namespace dsskeytest {

inline void setLine(int id, const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
}

// Configures the lines, loads them and lets each register (the first is the
// default line).
inline void startLines(const phonetest::TestRoot& root, std::initializer_list<int> ids)
{
    root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
    for (int id : ids) {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        setLine(id, "AccountEnable", "1");
        setLine(id, "AccountUserName", std::to_string(100 + id));
    }
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    for (int id : ids) {
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, static_cast<QEL_WPARAM>(id), LS_REGISTERED);
    }
    platform::runUntilIdle();
}

// Real calls of the talk logic beside the keys; resetNeighbours ends them.
inline callflow::Calls& calls()
{
    static callflow::Calls instance;
    return instance;
}

inline void resetNeighbours()
{
    calls().stop();
    // A key press places real calls through the talk logic also in a test
    // that never started calls(): those end here too, with the talk logic's
    // timers, so that the next test starts without a call.
    if (talkLogic_SessionExist(false)) {
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        platform::advanceClock(2);
        platform::runUntilIdle();
        CTalklogicManager::GetInstance().CancelExistAllSessionTimer();
        CTalklogicManager::GetInstance().Uninit();
        platform::runUntilIdle();
    }
    CFWDMng::ReleaseInstance();
    CDNDMng::ReleaseInstance();
}

class KeyTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        resetNeighbours();
        // The line records outlive a test (the manager is process-wide): each
        // test starts from the lines of its own fresh root, none enabled.
        CAccountManager::GetInstance()->LoadAllLineAccount();
        platform::runUntilIdle();
        platform::journal::clear();
        platform::clearNotifications();
    }
    void TearDown() override
    {
        resetNeighbours();
        CAccountManager::GetInstance()->UninitializeObject();
    }
};

}  // namespace dsskeytest
