// Message queue and handler registry of the platform.
//
// Every thread of the process owns a named queue; outside processes (the SIP
// user agent, the voice engine, the provisioning agent) are named remote
// queues. Messages for the main thread "app_phoneCore" are handed to every
// handler registered for their id, in registration order.
#pragma once

#include <memory>
#include <vector>

#include "qel/types.h"

class chMsgProcesser;

namespace platform {
namespace detail {
struct ReplySlot;
struct ProxyCall;
}  // namespace detail
}  // namespace platform

namespace QEL_MsgQueueHelper {

class msgObject {
public:
    msgObject() : message(0), wParam(0), lParam(0), lResult(0) {}
    msgObject(unsigned int id, QEL_WPARAM w, QEL_LPARAM l) : message(id), wParam(w), lParam(l), lResult(0) {}
    msgObject(const msgObject&) = default;
    msgObject& operator=(const msgObject&) = default;
    msgObject(msgObject&&) noexcept = default;
    msgObject& operator=(msgObject&&) noexcept = default;
    ~msgObject() = default;

    unsigned int message;
    QEL_WPARAM wParam;
    QEL_LPARAM lParam;
    // Result word that handlers of the idle query 0x8121 fill in.
    int lResult;

    // Extra data block copied at post time; null when none.
    void* GetExtraData();
    const void* GetExtraData() const;
    int GetExtraSize() const;
    void SetExtraData(const void* data, int size);

    // Hands a result back to a synchronous sender. The first reply stands;
    // true when this call delivered it. Harmless for posted messages.
    bool ReplyMessage(int result);
    bool IsSynchronous() const { return static_cast<bool>(m_reply); }
    bool IsReplied() const;

    // Platform internals.
    std::shared_ptr<platform::detail::ReplySlot> m_reply;
    std::shared_ptr<platform::detail::ProxyCall> m_proxy;
    unsigned long long m_timerTag = 0;  // expiry of that timer setting (0: not a timer expiry)
    QEL_WPARAM m_timerId = 0;           // the id of that timer

private:
    std::vector<unsigned char> m_extra;
};

}  // namespace QEL_MsgQueueHelper

typedef int (*QEL_MSG_HANDLER)(QEL_MsgQueueHelper::msgObject& msg);

// Well-known message ids of the platform.
enum {
    TM_TIMER = 0x8113,          // thread timer expiry, wParam = timer id
    TM_TASK_ACTION = 0x8000,    // task-action execution and completion (proxy)
    TM_IDLE_QUERY = 0x8121,     // idle query, answered in msgObject::lResult
    CONFIG_MSG_BCAST_CHANGED = 0x10007,
};

// Queue functions. Every function is safe to call from any thread. A null
// handle (unknown queue) or bad extra data is refused with a log line and 0.
QEL_THREAD_HANDLE msgGetThreadByName(const char* name);
// Non-zero when queued. Messages of one sender to one queue arrive in order.
int msgPostMsgToThread(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam);
// The block is copied before the call returns; at most kMaxExtraDataSize bytes.
enum { kMaxExtraDataSize = 64 * 1024 };
int msgPostMsgToThreadEx(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam,
                         int size, const void* data);
// Waits for the receiver's reply (0 when the receiver is not running or does
// not answer within 30 s). A send to the caller's own queue is dispatched at
// once (no deadlock); while a thread with a queue waits, messages sent to it
// synchronously are dispatched, so two threads sending to each other do not
// lock up.
int msgSendMsgToThread(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam);
int msgSendMsgToThreadEx(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam,
                         int size, const void* data);
// Posts to every queue: the threads of this process and the outside processes.
int msgBroadpostThreadMsg(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam);
// Name of a queue ("" for a null handle).
const char* msgGetThreadName(QEL_THREAD_HANDLE thread);

// Handler registry (handlers run on the main thread). A message goes to every
// handler whose closed range holds its id, in registration order, whatever
// each returns; the dispatch result is 1 when any returned non-zero. A handler
// unregistered while a message is being dispatched is not called for it.
// Registering the same triple twice is refused.
bool QelMsgHandler_RegisterMsgHandle(unsigned int firstId, unsigned int lastId, QEL_MSG_HANDLER handler);
bool QelMsgHandler_UnregisterMsgHandle(unsigned int firstId, unsigned int lastId, QEL_MSG_HANDLER handler);
// Delivers a notification to the registered handlers and to the screens. On
// the main thread the handlers run before the call returns; from another
// thread the notification is posted to the main queue.
int QelMsgHandler_NotifyApp(bool flag, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam);
int QelMsgHandler_NotifyAppEx(bool flag, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size,
                              const void* data);

// Thread timers of the calling thread: repeating, keyed by id; each expiry
// arrives as TM_TIMER with wParam = id. Setting a running timer restarts it
// (a full period from now); killing or restarting a timer also drops its
// expiries still waiting in the queue. Killing a stopped timer is harmless.
bool timerSetThreadTimer(QEL_WPARAM id, unsigned int milliseconds);
bool timerKillThreadTimer(QEL_WPARAM id);

// Sends the idle query 0x8121 to a thread and returns the word it answers.
int msgQueryThreadIdle(QEL_THREAD_HANDLE thread);
