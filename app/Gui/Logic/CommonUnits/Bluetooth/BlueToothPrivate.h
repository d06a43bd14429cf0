// Helpers shared by the files of the Bluetooth manager.
#pragma once

#include <cstddef>
#include <string>

#include "CommonUnits/Bluetooth_api.h"
#include "bt/bluetooth.h"
#include "qel/msgqueue.h"
#include "qel/thread.h"

namespace bluetooth_detail {

extern const char* const kBluetoothThreadName;
const int kBluetoothLog = 22;
const int kBluetoothPeriodMs = 5000;  // start-up, scan, save and auto-connect timers

class LockGuard {
public:
    explicit LockGuard(chCriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LockGuard() { m_lock.Unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    chCriticalSection& m_lock;
};

inline bool IsPairedState(int state)
{
    return state >= BT_STATE_PAIRED && state <= BT_STATE_DISCONNECT;
}

inline bool IsConnectingState(int state)
{
    return state == BT_STATE_PAIRING || state == BT_STATE_ANSWER_PIN || state == BT_STATE_CONNECTING;
}

// Text of at most size bytes (stops at the first zero).
std::string BoundedText(const char* text, size_t size);
// Address of a record: the first 17 characters.
void CopyMac(char (&out)[18], const std::string& mac);
// Text of a message's extra data; *present says whether it had any.
std::string ExtraText(const QEL_MsgQueueHelper::msgObject& msg, bool* present);

// The address at the start of an event's data.
inline std::string EventAddress(const BT_MSG* msg)
{
    return BoundedText(msg->data, BT_ADDR_TEXT_SIZE - 1);
}

// Timers whose id is the address of the int member holding the period.
void StartTimer(int& member);
void StopTimer(int& member);

}  // namespace bluetooth_detail
