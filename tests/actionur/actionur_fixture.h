// The shared fixture of the action-URL and action-URI tests: a fresh root
// with a device (address 192.168.0.10, MAC 00-15-65-A1-B2-C3, model
// "P70 Desk"), lines 100 and 101 on pbx.example.net, a real HTTP server on
// 127.0.0.1 whose request log is what the phone sent, and fresh action-URL
// and action-URI objects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "ActionUR/ActionUrl/ActionUrl.h"
#include "ActionUR/actionur_api.h"
#include "ActionUR/actionur_testing.h"
#include "StartupFlag.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "config/configParser.h"
#include "local_servers.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "test_root.h"

namespace aurtest {

// The "path" of each request line the server logged, in the log's order.
inline std::vector<std::string> paths(const std::vector<std::string>& requests)
{
    std::vector<std::string> out;
    for (const std::string& r : requests) {
        const size_t at = r.find("\"path\": \"");
        const size_t end = at == std::string::npos ? at : r.find('"', at + 9);
        if (end != std::string::npos) {
            out.push_back(r.substr(at + 9, end - at - 9));
        }
    }
    return out;
}

class ActionUrTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_bAfterInit = true;
        ActionUR_ResetForTesting();
        setDevice("192.168.0.10");
        configParser_SetConfigString("ProductName", "P70 Desk");
        configParser_SetConfigString("PhoneFirmware", "1.0.0.1");
        tatest::initDownloadLib();
        std::string why;
        const tatest::StartResult started = server.Start(why);
        PHONE_REQUIRE_PROGRAM(started != tatest::kMissing, why);
        ASSERT_EQ(started, tatest::kStarted) << why;
        useLines(2);
        platform::journal::clear();
    }
    void TearDown() override
    {
        waitForJobs();
        // As the phone's teardown: the workers stop (a job still in hand is
        // finished), then the action URL lets go of what it holds.
        NS_TA::CTaskActionThreadManager::RemoveInstance();
        ActionUR_ResetForTesting();
        CAccountManager::GetInstance()->UninitializeObject();
        platform::runUntilIdle();
        server.Stop();
        g_bAfterInit = true;
    }

    // ---- the device and its lines
    void setDevice(const std::string& address)
    {
        root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\nnetwork_ready = 1\ncable = 1\nwan_ip = " +
                                                    address + "\n");
    }
    void setWanAddress(const std::string& address) { setDevice(address); }
    // Lines 100, 101, ... on pbx.example.net, enabled; the others disabled.
    void useLines(int count)
    {
        CAccountManager::GetInstance()->UninitializeObject();
        for (int id = 0; id < 2; ++id) {
            root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                       "[sipserver1]\nserver = pbx.example.net\nport = 5060\n");
            const std::string user = std::to_string(100 + id);
            configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), id < count ? 1 : 0);
            configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(), user.c_str());
            configParser_SetConfigString(configParser_GetAccountConfigName("AccountRegisterName", id).c_str(),
                                         user.c_str());
        }
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
    }

    // ---- records as the senders fill them
    static ActionUrlData lineData()
    {
        ActionUrlData d;
        d.m_strActiveUrl = "sip:100@pbx.example.net";
        d.m_strActiveUser = "100";
        d.m_strActiveHost = "pbx.example.net";
        return d;
    }
    static ActionUrlData callData()
    {
        ActionUrlData d = lineData();
        d.m_strLocal = "sip:100@pbx.example.net";
        d.m_strDisplayLocal = "Alice";
        d.m_strRemote = "sip:200@far.example.net";
        d.m_strDisplayRemote = "Bob";
        d.m_strCallId = "5";
        d.m_strDuration = "42";
        d.m_strCallDirection = "in";
        d.m_strCallNumber = "200";
        return d;
    }

    // ---- the server
    std::string url(const std::string& path) const { return server.Url(path); }
    // The server's address and a path, without a scheme.
    std::string hostPath(const std::string& path) const
    {
        return "127.0.0.1:" + std::to_string(server.Port()) + path;
    }
    static void setKey(const std::string& key, const std::string& value)
    {
        configParser_SetConfigString(key.c_str(), value.c_str());
    }
    // Until every job of the action URL is back on the main thread.
    static void waitForJobs()
    {
        platform::runUntilIdle();
        EXPECT_TRUE(platform::pumpUntil(
            [] {
                NS_AU::CActionUrl* self = NS_AU::CActionUrl::PeekInstance();
                return self == nullptr || self->JobsInFlight() == 0;
            },
            20000))
            << "an action-URL job did not come back";
    }
    // The paths the server saw since the last clearSeen, once every job is
    // back (so nothing more is on its way).
    std::vector<std::string> seen()
    {
        waitForJobs();
        std::vector<std::string> all = paths(server.Requests());
        all.erase(all.begin(), all.begin() + static_cast<long>(std::min(m_cleared, all.size())));
        return all;
    }
    std::vector<std::string> seenSorted()
    {
        std::vector<std::string> s = seen();
        std::sort(s.begin(), s.end());
        return s;
    }
    void clearSeen()
    {
        waitForJobs();
        m_cleared = paths(server.Requests()).size();
    }
    // A message posted to the main queue as its sender posts it, then
    // dispatched and its jobs waited for.
    static void postAndWait(unsigned int id, QEL_WPARAM w, QEL_LPARAM l)
    {
        msgPostMsgToThread(platform::mainQueue(), id, w, l);
        platform::runUntilIdle();
        waitForJobs();
    }
    static std::vector<std::string> journalOf(const std::string& prefix)
    {
        return platform::journal::entriesStartingWith(prefix);
    }

    tatest::HttpServer server;

private:
    size_t m_cleared = 0;
};

}  // namespace aurtest
