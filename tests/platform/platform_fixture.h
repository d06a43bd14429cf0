// Shared pieces of the platform tests: a recorder for registry handlers and a
// worker thread whose messages are recorded on its own thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/thread.h"
#include "test_root.h"

namespace platformtest {

// One message as a handler saw it.
struct Seen {
    std::string who;
    unsigned int id;
    QEL_WPARAM w;
    QEL_LPARAM l;
    std::string data;
};

inline bool operator==(const Seen& a, const Seen& b)
{
    return a.who == b.who && a.id == b.id && a.w == b.w && a.l == b.l && a.data == b.data;
}

inline void PrintTo(const Seen& s, std::ostream* os)
{
    *os << s.who << " 0x" << std::hex << s.id << std::dec << " (" << s.w << ", " << s.l << ", \"" << s.data << "\")";
}

// Registry handlers are plain functions: they record into this list.
std::vector<Seen>& seen();
void record(const std::string& who, const QEL_MsgQueueHelper::msgObject& msg);

// A worker with its own queue. onMessage runs on the worker's thread; what it
// does not handle goes to the base class.
class Worker : public chThreadLocal {
public:
    explicit Worker(const char* name) : chThreadLocal(name, nullptr) {}
    ~Worker() override { uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this); }

    bool Launch() { return uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(this); }
    bool Shutdown() { return uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this); }

    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back({GetThreadName(), msg.message, msg.wParam, msg.lParam, ExtraText(msg)});
            m_threads.push_back(std::this_thread::get_id());
        }
        if (onMessage && onMessage(msg)) {
            return true;
        }
        return chThreadLocal::TryThreadMessage(msg);
    }
    void AfterThreadLaunched() override { launchedOn = std::this_thread::get_id(); }
    void BeforeThreadShutdown() override { shutdownOn = std::this_thread::get_id(); }

    // Everything queued before this call has been handled when it returns.
    int Barrier() { return msgQueryThreadIdle(GetThreadHandle()); }

    std::vector<Seen> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

    static std::string ExtraText(const QEL_MsgQueueHelper::msgObject& msg)
    {
        const char* p = static_cast<const char*>(msg.GetExtraData());
        return p == nullptr ? std::string() : std::string(p, static_cast<size_t>(msg.GetExtraSize()));
    }

    std::function<bool(QEL_MsgQueueHelper::msgObject&)> onMessage;
    std::thread::id launchedOn;
    std::thread::id shutdownOn;

private:
    std::mutex m_mutex;
    std::vector<Seen> m_messages;
    std::vector<std::thread::id> m_threads;
};

// Fresh root, empty handler record; every handler registered through the
// fixture is unregistered at the end.
class PlatformTest : public phonetest::RootedTest {
protected:
    void SetUp() override { seen().clear(); }
    void TearDown() override
    {
        for (const auto& r : m_registered) {
            QelMsgHandler_UnregisterMsgHandle(r.first, r.last, r.fn);
        }
        platform::runUntilIdle();
        seen().clear();
    }
    bool Register(unsigned int first, unsigned int last, QEL_MSG_HANDLER fn)
    {
        m_registered.push_back({first, last, fn});
        return QelMsgHandler_RegisterMsgHandle(first, last, fn);
    }
    static QEL_THREAD_HANDLE Main() { return msgGetThreadByName("app_phoneCore"); }

private:
    struct Registration {
        unsigned int first, last;
        QEL_MSG_HANDLER fn;
    };
    std::vector<Registration> m_registered;
};

}  // namespace platformtest
