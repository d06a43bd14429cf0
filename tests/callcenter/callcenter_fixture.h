// Shared set-up of the call-center tests: lines 0 and 1 loaded by the real
// line accounts from a fresh root (line 0 on "sip.example.net", line 1 on
// "acd.example.com"), registered; a fresh call center whose handlers are
// registered as at start-up; timers on the virtual clock. Readers of what
// reached the lines' SIP clients and of the call center's notifications.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "CallCenter/callcenter_api.h"
#include "CallCenter/callcenter_testing.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "test_root.h"

namespace cctest {

// One request as a line's SIP client received it; text is the data block
// as bytes.
struct Sent {
    unsigned int id;
    long wParam;
    long lParam;
    std::string data;
    bool operator==(const Sent& o) const
    {
        return id == o.id && wParam == o.wParam && lParam == o.lParam && data == o.data;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << "{0x" << std::hex << s.id << std::dec << ", " << s.wParam << ", " << s.lParam << ", \"" << s.data
               << "\" (" << s.data.size() << " bytes)}";
}

// One notification of the call center (ids 2535 to 2548), or a message it
// posted to the main queue (posted set).
struct Note {
    unsigned int id;
    long wParam;
    long lParam;
    std::string data;
    bool operator==(const Note& o) const
    {
        return id == o.id && wParam == o.wParam && lParam == o.lParam && data == o.data;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Note& n)
{
    return out << "{" << n.id << ", " << n.wParam << ", " << n.lParam << ", \"" << n.data << "\"}";
}

inline void setLine(int id, const char* key, const std::string& value)
{
    configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
}
inline void setLine(int id, const char* key, int value)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName(key, id).c_str(), value);
}
inline std::string lineString(int id, const char* key)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, id).c_str());
}

// Ids the call center sends to a SIP client.
const unsigned int kCstaRequest = 0x4001c;
const unsigned int kPlainRequest = 0x4001d;
const unsigned int kInfoRequest = 0x40021;
const unsigned int kHotelingRequest = 0x40029;
const unsigned int kQueueStatusRequest = 0x40030;
const unsigned int kInvite = 0x40003;

class CallCenterTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        endCalls();
        callcenter_testing::Reset();
        platform::useVirtualClock(true);
        root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
        writeLine(0, "sip.example.net");
        writeLine(1, "acd.example.com");
        configParser_SetConfigInt("BSFTActive", 1);
    }
    void TearDown() override
    {
        platform::setRemoteRunning("app_sipClient0", true);
        callcenter_testing::Reset();
        endCalls();
        CAccountManager::GetInstance()->UninitializeObject();
        platform::useVirtualClock(false);
    }

    void writeLine(int id, const char* server)
    {
        root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                   "[sipserver1]\nserver = " + std::string(server) + "\nport = 5060\n");
        setLine(id, "AccountEnable", 1);
        setLine(id, "AccountUserName", std::to_string(100 + id));
    }
    // Appends a section to a line's ini file.
    void addSection(int id, const std::string& text)
    {
        const std::string path = "/config/user/voip/sipAccount" + std::to_string(id) + ".cfg";
        root.write(path, root.read(path) + text);
    }

    // Loads the lines, lets them register and starts the call center as
    // start-up does (after the lines); forgets what that sent.
    void start(std::initializer_list<int> registered = {0, 1})
    {
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        for (int id : registered) {
            post(0x10006, id, LS_REGISTERED);
        }
        CallCenter_RegistMsg();
        clearSeen();
    }
    // A CSTA agent on line 0 ("AccountEnableACD", server type 2), started.
    void startCstaAgent()
    {
        setLine(0, "AccountEnableACD", 1);
        setLine(0, "AccountSIPServerType", 2);
        start();
        ASSERT_EQ(AT_CSTA, Get_ACDType());
        ASSERT_EQ(0, ACD_GetAccountId());
    }

    // A message as the SIP user agent (or the line accounts) posts it to the
    // main queue, dispatched at once.
    void post(unsigned int id, long wParam, long lParam, const void* data = nullptr, int size = 0)
    {
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), id, static_cast<QEL_WPARAM>(wParam),
                             static_cast<QEL_LPARAM>(lParam), size, data);
        platform::runUntilIdle();
    }
    void post(unsigned int id, long wParam, long lParam, const std::string& text)
    {
        post(id, wParam, lParam, text.data(), static_cast<int>(text.size()));
    }
    // The agent-state event of the feature synchronisation (reason with its NUL).
    void agentEvent(int line, int state, const std::string& reason = "")
    {
        QelMsgHandler_NotifyAppEx(false, CALLCENTER_MSG_AGENT_STATE, static_cast<QEL_WPARAM>(line), state,
                                  static_cast<int>(reason.size() + 1), reason.c_str());
        platform::runUntilIdle();
    }

    // What reached a line's SIP client from the call center (and call
    // invitations) since the last clear.
    std::vector<Sent> sent(int line) const
    {
        std::vector<Sent> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("app_sipClient" + std::to_string(line))) {
            if (m.id == kCstaRequest || m.id == kPlainRequest || m.id == kInfoRequest || m.id == kHotelingRequest ||
                m.id == kQueueStatusRequest || m.id == kInvite) {
                out.push_back({m.id, static_cast<long>(m.wParam), static_cast<long>(m.lParam),
                               std::string(m.data.begin(), m.data.end())});
            }
        }
        return out;
    }
    // The call center's notifications since the last clear.
    static std::vector<Note> notes()
    {
        std::vector<Note> out;
        for (const platform::Notification& n : platform::notifications()) {
            if (n.id >= 2535 && n.id <= 2548 && n.id != CALLCENTER_MSG_AGENT_STATE) {
                out.push_back({n.id, static_cast<long>(n.wParam), static_cast<long>(n.lParam),
                               std::string(n.data.begin(), n.data.end())});
            }
        }
        return out;
    }
    void clearSeen()
    {
        platform::clearRemoteMessages();
        platform::clearNotifications();
        platform::journal::clear();
    }

    // Ends the calls the call center placed through the talk logic.
    static void endCalls()
    {
        CSessionManager& sessions = CSessionManager::GetInstance();
        if (!sessions.GetSessionList().empty()) {
            sessions.ExitAllSession(nullptr);
            platform::advanceClock(2);
            platform::runUntilIdle();
        }
        while (!sessions.GetSessionList().empty()) {
            sessions.DeleteSession(sessions.GetSessionList().front(), true);
        }
        CDeleteManager::DeleteTraget();
        CTalklogicManager::GetInstance().CancelExistAllSessionTimer();
        platform::runUntilIdle();
    }
};

// A 200-byte record of two fixed texts, as bytes.
inline std::string record(const std::string& user, const std::string& password)
{
    std::string out(200, '\0');
    out.replace(0, user.size() < 99 ? user.size() : 99, user.substr(0, 99));
    out.replace(100, password.size() < 99 ? password.size() : 99, password.substr(0, 99));
    return out;
}

}  // namespace cctest
