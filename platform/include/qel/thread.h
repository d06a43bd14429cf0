// Threads, message processors, timer objects and locks of the platform.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "qel/msgqueue.h"

class chThreadLocal;

// Base of objects that receive proxy messages and own chThreadTimers. A
// processor belongs to the thread that constructed it; proxy messages for a
// processor that has been destroyed are dropped, never delivered.
class chMsgProcesser {
public:
    chMsgProcesser();
    virtual ~chMsgProcesser();
    chMsgProcesser(const chMsgProcesser&) = delete;
    chMsgProcesser& operator=(const chMsgProcesser&) = delete;

    // Called for a proxy message sent without a member function.
    virtual bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg);

    QEL_THREAD_HANDLE GetOwnerQueue() const { return m_owner; }
    unsigned long GetProcesserSerial() const { return m_serial; }

protected:
    // Rebinds the processor to another queue (a thread object binds itself to
    // its own queue).
    void BindOwnerQueue(QEL_THREAD_HANDLE queue) { m_owner = queue; }

private:
    QEL_THREAD_HANDLE m_owner;
    unsigned long m_serial;
};

namespace platform {
namespace detail {
// Queues a call of fn on the processor's thread; dropped when the processor is
// gone by then.
// Whether the processor of that serial still exists.
bool processorExists(unsigned long serial);
bool postProxy(QEL_THREAD_HANDLE queue, unsigned long serial, unsigned int id, QEL_WPARAM w, QEL_LPARAM l,
               std::function<bool(QEL_MsgQueueHelper::msgObject&)> fn, int size, const void* data);
}  // namespace detail
}  // namespace platform

// Runs processor->*fn(msg) on the processor's thread (TryThreadMessage when fn
// is null). True when queued.
template <class T>
bool SendProxyMessage(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, T* processor,
                      bool (T::*fn)(QEL_MsgQueueHelper::msgObject&) = nullptr)
{
    if (processor == nullptr) {
        return false;
    }
    std::function<bool(QEL_MsgQueueHelper::msgObject&)> call;
    if (fn != nullptr) {
        call = [processor, fn](QEL_MsgQueueHelper::msgObject& m) { return (processor->*fn)(m); };
    } else {
        chMsgProcesser* base = processor;
        call = [base](QEL_MsgQueueHelper::msgObject& m) { return base->TryThreadMessage(m); };
    }
    return platform::detail::postProxy(processor->GetOwnerQueue(), processor->GetProcesserSerial(), id, wParam,
                                       lParam, std::move(call), 0, nullptr);
}

// A repeating timer owned by a processor; expiries call the member function on
// the processor's thread with TM_TIMER, wParam = argument.
class chThreadTimer {
public:
    chThreadTimer();
    ~chThreadTimer();
    chThreadTimer(const chThreadTimer&) = delete;
    chThreadTimer& operator=(const chThreadTimer&) = delete;

    template <class T>
    bool SetTimer(int milliseconds, QEL_WPARAM argument, T* processor,
                  bool (T::*fn)(QEL_MsgQueueHelper::msgObject&))
    {
        return SetTimer(static_cast<int64_t>(milliseconds), argument, processor, fn);
    }
    // The same for periods beyond the int range (a negative period is 0).
    template <class T>
    bool SetTimer(int64_t milliseconds, QEL_WPARAM argument, T* processor,
                  bool (T::*fn)(QEL_MsgQueueHelper::msgObject&))
    {
        if (processor == nullptr || fn == nullptr) {
            return false;
        }
        return SetTimerImpl(milliseconds, argument, processor,
                            [processor, fn](QEL_MsgQueueHelper::msgObject& m) { return (processor->*fn)(m); });
    }
    void KillTimer();
    bool IsTimerRuning() const;

private:
    bool SetTimerImpl(int64_t milliseconds, QEL_WPARAM argument, chMsgProcesser* processor,
                      std::function<bool(QEL_MsgQueueHelper::msgObject&)> fn);
    QEL_THREAD_HANDLE m_queue;
    bool m_running;
};

// A thread object: it has a named queue; launched threads run their own loop.
class chThreadBase : public chMsgProcesser {
public:
    explicit chThreadBase(QEL_THREAD_HANDLE queue);
    ~chThreadBase() override;

    int PostThreadMsg(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam);
    int PostThreadMsgEx(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size, const void* data);
    QEL_THREAD_HANDLE GetThreadHandle() const { return m_queue; }
    const char* GetThreadName() const;

protected:
    QEL_THREAD_HANDLE m_queue;
};

// A thread of this process with a named queue. The loop runs between
// LaunchLocalThread and ShutdownLocalThread; messages posted while it does not
// run are refused (0). A derived class shuts its thread down in its own
// destructor (the base destructor does it too, but by then the derived part is
// gone), and the object is destroyed from another thread than its own.
class chThreadLocal : public chThreadBase {
public:
    // The name must be unique among running threads.
    chThreadLocal(const char* name, void* reserved);
    ~chThreadLocal() override;

    // Messages of this thread's queue. The base version answers nothing and
    // returns false; derived classes pass on what they do not handle.
    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override;
    virtual void AfterThreadLaunched() {}
    virtual void BeforeThreadShutdown() {}
    virtual bool DefaultProcessMessage(QEL_MsgQueueHelper::msgObject& msg);

    bool IsRunning() const { return m_running.load(); }
    QEL_TASK_ID GetTaskId() const { return m_taskId.load(); }

    template <class T>
    bool SendProxyMessage(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, T* processor,
                          bool (T::*fn)(QEL_MsgQueueHelper::msgObject&) = nullptr)
    {
        return ::SendProxyMessage(id, wParam, lParam, processor, fn);
    }

    // Platform internals.
    struct Runner;

private:
    friend class chProcessObject;
    friend struct chThreadLocalAccess;
    std::atomic<bool> m_running;
    std::atomic<QEL_TASK_ID> m_taskId;
    std::unique_ptr<Runner> m_runner;
};

// A handle to a queue of another process.
class chThreadRemote {
public:
    chThreadRemote();
    bool CreateRemoteThread(const char* name);
    void DestroyRemoteThread();
    int PostThreadMsg(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam);
    int PostThreadMsgEx(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size, const void* data);
    QEL_THREAD_HANDLE GetThreadHandle() const { return m_queue; }

private:
    QEL_THREAD_HANDLE m_queue;
};

// The process object: the list of the process's threads.
class chProcessObject {
public:
    // Starts the thread's loop; false when it is already running.
    bool LaunchLocalThread(chThreadLocal* thread);
    // Stops the loop after the message in hand and waits for the thread
    // (from the thread itself: the loop ends on return to it). Messages still
    // queued are dropped (logged); their synchronous senders get 0.
    bool ShutdownLocalThread(chThreadLocal* thread);
    // The thread object of a task (null for a thread without one).
    chThreadLocal* GetLocalThreadByTaskID(QEL_TASK_ID id);
};
chProcessObject* uCSystemShareHelpergetGlobalObject();
QEL_TASK_ID qelGetCurrentTaskId();

// Plain lock (not re-entrant).
class chCriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::mutex m_mutex;
};

namespace QEL_BaseHelper {
// Named mutex: every object opened with one name shares one lock (re-entrant
// on the owning thread). A named one is also a lock between processes: while
// a thread holds it, the process holds an advisory lock on the file
// /tmp/<name>.lock (under the device root; opened without following links).
// Names that are no plain file name lock within the process only.
class chMutex {
public:
    explicit chMutex(const char* name = nullptr);
    bool Open(const char* name);
    // Waits without limit.
    void Lock();
    void Unlock();
    // Alias of Open, as callers of the named form spell it.
    bool OpenMutex(const char* name) { return Open(name); }

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
}  // namespace QEL_BaseHelper

// Milliseconds since the platform started (the virtual clock in tests).
unsigned long long qelGetTickCount();
void qelSleep(unsigned int milliseconds);
