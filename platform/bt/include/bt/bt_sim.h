// Tests: scripting of the simulated Bluetooth adapter. Devices are put in
// range, accept or refuse a PIN, connect, drop and press their buttons; the
// adapter raises the events on its own thread as a real stack does. Every
// bt_ call is kept in the journal ("bt_..."), without PIN texts.
#pragma once

#include <string>

#include "bt/bluetooth.h"

namespace bt_sim {

struct Device {
    std::string addr;
    std::string name;
    std::string alias;
    int type = BT_DEVICE_TYPE_HEADSET;  // what bt_dev_get_type reports
    std::string pin;                    // the PIN it accepts; empty: pairs without one
    bool handsfree = false;             // offers the hands-free service too
    bool acceptConnect = true;          // the profile connection comes up
};

// Back to an adapter without devices, present, nothing failing. The state of
// bt_init and of the adapter instance in use is kept.
void Reset();
// Whether bt_create_singleton finds an adapter.
void SetAdapterPresent(bool present);
// Result of the next bt_init calls.
void SetInitResult(int result);
// The adapter's own address.
std::string AdapterAddress();
std::string AdapterName();
bool AdapterPowered();

// A device in range: a scan finds it.
void AddDevice(const Device& device);
// A device the adapter already knows (kept in its store), in range.
void AddKnownDevice(const Device& device, bool paired);
void SetType(const std::string& addr, int type);
void SetAcceptConnect(const std::string& addr, bool accept);
// The device goes out of range (a connected one disconnects) or comes back.
void SetInRange(const std::string& addr, bool inRange);
// The device starts pairing by itself and asks for a PIN.
void RequestPin(const std::string& addr);
// A headset button: BT_PF_HS_ANSWER_REQUEST, BT_PF_HS_CALL_ANSWER,
// BT_PF_HS_CALL_REDIAL, BT_PF_HS_CALL_TERMINATED.
void Press(const std::string& addr, int event);
// The adapter is unplugged (the event names the connected headset, if any)
// or plugged in again.
void RemoveAdapter();
void AddAdapter();
// Any event with an address (or empty data) for an instance.
void Raise(BT_INSTANCE instance, int event, const std::string& addr);
// The next call of that bt_ function fails.
void FailNext(const std::string& function);
// The call of that bt_ function after the next `succeeding` ones fails.
void FailAfter(const std::string& function, int succeeding);

bool IsKnown(const std::string& addr);
bool IsPaired(const std::string& addr);
bool IsConnected(const std::string& addr);
BT_INSTANCE Instance();

// Waits until every event raised so far has been handed to the callback.
void WaitIdle();
// Events handed to the callback since the start.
unsigned long EventsDelivered();

}  // namespace bt_sim
