// Driving the queues: the main loop hooks used by phonegui and the
// deterministic pump, virtual clock and remote-queue journal used by tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qel/msgqueue.h"

namespace platform {

// The main thread is the process's initial thread; its queue is "app_phoneCore".
bool isMainThread();
QEL_THREAD_HANDLE mainQueue();

// Dispatches what is queued for the main thread now, and the main thread's
// due timers. Returns the milliseconds until the next main-thread timer is
// due (-1: none). Messages posted by the handlers wait for the next call.
int pumpMainQueue();
// A file descriptor that becomes readable when the main queue has work
// (phonegui watches it from the Qt event loop).
int mainQueueNotifyFd();

// Tests: dispatch until the main queue is empty (timers fire only as the
// clock moves).
void runUntilIdle();
// Tests: dispatch main-queue messages as they arrive until pred() holds or the
// time-out passes (for results that worker threads post back). True when met.
bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Virtual clock: when on, time moves only through advanceClock, which fires
// the due timers of every thread in time order (main-thread ones are
// dispatched before it returns). Call from the main thread.
void useVirtualClock(bool on);
bool isVirtualClock();
void advanceClock(unsigned long long milliseconds);

// Outside processes. Every message sent to a remote queue is kept in order.
struct RecordedMessage {
    unsigned int id = 0;
    QEL_WPARAM wParam = 0;
    QEL_LPARAM lParam = 0;
    std::vector<unsigned char> data;
    bool synchronous = false;
    bool broadcast = false;
};
// Registers the name of a remote queue (the platform knows the SIP user
// agent's "app_sipServer", "app_sipClient0".."app_sipClient15", "app_PSTN",
// the voice engine "vaServer" and the provisioning agent "provAgent").
void registerRemoteQueue(const std::string& name);
std::vector<RecordedMessage> remoteMessages(const std::string& name);
void clearRemoteMessages(const std::string& name = std::string());
// Whether the process behind a remote queue runs (true at start; an empty
// name: every remote queue). While it does not, msgGetThreadByName finds no
// queue of that name, and posts through a handle taken earlier are refused
// with 0 and kept nowhere.
void setRemoteRunning(const std::string& name, bool running);
// The answer a remote process gives to a synchronous send (default 0).
void setRemoteResponder(const std::string& name, std::function<int(const RecordedMessage&)> responder);

// Notifications delivered through QelMsgHandler_NotifyApp(Ex), as the screens
// see them.
struct Notification {
    bool flag = false;
    unsigned int id = 0;
    QEL_WPARAM wParam = 0;
    QEL_LPARAM lParam = 0;
    std::vector<unsigned char> data;
};
std::vector<Notification> notifications();

// Observers of what leaves the process (the outside-process endpoint). The
// remote observer sees every message recorded for a remote queue and the
// notification observer every notification, in the order they are recorded,
// on the recording thread while the journal is locked: they must neither
// post nor wait. One observer of each kind; an empty function removes it.
using RemoteObserver = std::function<void(const std::string& queue, const RecordedMessage& message)>;
using NotificationObserver = std::function<void(const Notification& notification)>;
void setRemoteObserver(RemoteObserver observer);
void setNotificationObserver(NotificationObserver observer);
// Runs fn over the journal of a remote queue while nothing can be added to
// it (so that a reader can take the journal and then every new message, none
// twice); false when no remote queue has that name.
bool withRemoteJournal(const std::string& name, const std::function<void(const std::vector<RecordedMessage>&)>& fn);
// Count of notifications with that id since the last clear.
int notificationCount(unsigned int id);
void clearNotifications();

}  // namespace platform
