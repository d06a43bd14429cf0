// The shared fixture of call flows through the talk logic: a fresh root with
// registered lines, the talk logic started as the screens start it, the SIP
// side's messages injected into "app_phoneCore", user actions through the
// talk API, and readers of what left the phone (SIP-client requests, voice
// engine messages, the talk screens' journal, call-log entries, action URLs,
// key lamps). Every test starts from singletons as a fresh process has them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "CallLog/calllog_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "test_root.h"
#include "ui/framework.h"
#include "ui/talkui.h"
#include "voice/voice_fixture.h"

namespace callflow {

class CallFlowTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_bAfterInit = true;
        CVoiceManagerTestAccess::Renew();
        platform::ui::resetTalkScreens();
        platform::ui::setInTalk(false);
        sleeps.clear();
        platform::setSleepHandler([this](unsigned int ms) { sleeps.push_back(ms); });
        setNetwork(true, true);
        // The handset lies on its hook.
        std::string keypad(256, '\0');
        keypad[89 / 8] = static_cast<char>(1 << (89 % 8));
        root.write("/dev/keypad0", keypad);
        voice_Init();
        for (int line = 0; line < lines; ++line) {
            writeLine(line);
        }
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        for (int line = 0; line < lines; ++line) {
            post(0x10006, static_cast<QEL_WPARAM>(line), LS_REGISTERED);
        }
        CTalklogicManager::GetInstance().Init();
        clearSeen();
    }

    void TearDown() override
    {
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        // The deferred deletion of routines and the batched key re-light.
        platform::advanceClock(2);
        platform::runUntilIdle();
        CTalklogicManager::GetInstance().CancelExistAllSessionTimer();
        CTalklogicManager::GetInstance().SetMuteStatus(false);
        CTalklogicManager::GetInstance().SetCallInIntercom(false);
        CTalklogicManager::GetInstance().Uninit();
        CAccountManager::GetInstance()->UninitializeObject();
        platform::runUntilIdle();
        platform::setSleepHandler({});
        platform::ui::resetTalkScreens();
    }

    // ---- set-up helpers
    int lines = 2;
    void writeLine(int id)
    {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(),
                                     std::to_string(100 + id).c_str());
    }
    void setNetwork(bool ready, bool cable)
    {
        root.write("/config/system/device.ini", std::string("[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = ") +
                                                   (ready ? "1" : "0") + "\ncable = " + (cable ? "1" : "0") + "\n");
    }
    void clearSeen()
    {
        platform::runUntilIdle();
        platform::clearNotifications();
        platform::clearRemoteMessages();
        platform::journal::clear();
    }

    // ---- the SIP side
    // Posted as the SIP user agent posts, then dispatched.
    void post(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const void* data = nullptr, int size = 0)
    {
        msgPostMsgToThreadEx(platform::mainQueue(), id, w, l, size, data);
        platform::runUntilIdle();
    }
    void post(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const std::string& text)
    {
        post(id, w, l, text.c_str(), static_cast<int>(text.size() + 1));
    }
    // Sent synchronously, as the user agent does where it awaits a reply; the
    // reply (0 when nobody replied).
    int send(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const void* data = nullptr, int size = 0)
    {
        const int reply = msgSendMsgToThreadEx(platform::mainQueue(), id, w, l, size, data);
        platform::runUntilIdle();
        return reply;
    }
    // Whether the talk logic's SIP-side entry took a message (called
    // directly, as the registry calls it).
    bool handled(unsigned int id, QEL_WPARAM w, QEL_LPARAM l)
    {
        QEL_MsgQueueHelper::msgObject msg(id, w, l);
        return CTalklogicManager::GetInstance().OnSIPMsg(msg);
    }

    // ---- the user
    bool action(int sessionId, TALK_ACTION_TYPE type, unsigned int w = 0, int l = 0, void* data = nullptr)
    {
        const bool result = talkLogic_UIEvent(sessionId, type, w, l, data);
        platform::runUntilIdle();
        return result;
    }

    // ---- sessions made directly (calls come in and go out with their packages)
    CAccount* line(int id) { return CAccountManager::GetInstance()->GetAccountByAccountId(id); }
    // A single session on the finished screen of a call on the line, added to
    // the list and focused when asked.
    CSingleSession* addFinished(const char* text, int lineId = 0, int callId = 0, bool focus = true)
    {
        CSingleSession* session = new CSingleSession();
        if (!CSessionManager::GetInstance().AddSession(session, nullptr)) {
            return nullptr;
        }
        CCallInfo* info = new CCallInfo();
        info->m_pSipAccount = line(lineId);
        info->m_iCallID = callId != 0 ? callId : 1000 + session->GetSessionID();
        session->EnterRoutine(ROUTINE_FINISHED, info, const_cast<char*>(text), true);
        if (focus) {
            CSessionManager::GetInstance().SetFocusSession(session);
        }
        return session;
    }
    CSessionManager& sessions() { return CSessionManager::GetInstance(); }
    CTalklogicManager& manager() { return CTalklogicManager::GetInstance(); }

    // ---- what left the phone
    std::vector<platform::RecordedMessage> sipClient(int lineId)
    {
        return platform::remoteMessages("app_sipClient" + std::to_string(lineId));
    }
    std::vector<platform::RecordedMessage> voiceEngine() { return platform::remoteMessages("vaServer"); }
    std::vector<std::string> screens() { return platform::journal::entriesStartingWith("talkUI_"); }
    std::vector<std::string> updates() { return platform::journal::entriesStartingWith("talkUI_UpdateWnd"); }
    std::vector<std::string> actionUrls() { return platform::journal::entriesStartingWith("ActionUR_SendUrl"); }
    std::vector<std::string> lamps() { return platform::journal::entriesStartingWith("dsskeyUI_Turn"); }
    std::string lastPlacedCall() { return CallLog_GetLastOutCall(); }
    std::string lastOtherCall() { return CallLog_GetLastNewInCall(); }

    std::vector<unsigned int> sleeps;  // every wait of the talk logic, in ms
};

}  // namespace callflow
