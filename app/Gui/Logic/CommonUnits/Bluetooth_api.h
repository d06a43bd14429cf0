// Bluetooth headset of libPhoneUtil as the rest of the phone and the settings
// screens use it. Commands post to the manager's thread "bluetooththread" and
// return at once (Bluetooth_SetEnable waits); queries copy under the
// manager's lock. Every function may be called from any thread.
#pragma once

#include <list>
#include <string>

// State of one device; 3 to 6 count as paired.
enum BT_STATE {
    BT_STATE_INIT = 0,         // not paired
    BT_STATE_PAIRING = 1,      // this phone asked to pair
    BT_STATE_ANSWER_PIN = 2,   // a PIN was given; pairing under way
    BT_STATE_PAIRED = 3,       // paired, not connected
    BT_STATE_CONNECTED = 4,    // connected as the phone's headset
    BT_STATE_CONNECTING = 5,   // connection under way
    BT_STATE_DISCONNECT = 6,   // paired, connection ended
};

// State of the adapter.
enum DEVICE_STATE {
    DEVICE_STATE_NONE = 0,      // no adapter
    DEVICE_STATE_READY = 1,
    DEVICE_STATE_DISABLED = 2,  // switched off because Bluetooth was disabled
    DEVICE_STATE_SCANING = 3,
};

// First value of notification BLUETOOTH_MSG_OPERATION_RESULT.
enum OPERATION_RESULT {
    OPERATION_LIST_CHANGED = 1,     // with success true
    OPERATION_CONNECT_FAILED = 2,   // these three with success false
    OPERATION_NO_DONGLE = 3,
    OPERATION_DISCONNECT_FAILED = 4,
};

// Notifications of the Bluetooth manager (QelMsgHandler_NotifyApp).
enum {
    BLUETOOTH_MSG_HEADSET_STATUS = 2646,    // wParam 1 connected, 0 gone
    BLUETOOTH_MSG_REQUEST_PIN = 2647,       // the device being paired needs a PIN
    BLUETOOTH_MSG_OPERATION_RESULT = 2648,  // wParam OPERATION_RESULT, lParam 1 success / 0 failure
};

// One device as copied to the screens.
struct DeviceInfo {
    DeviceInfo();
    DeviceInfo(const DeviceInfo& other);
    DeviceInfo& operator=(const DeviceInfo& other);

    std::string name;  // display name
    char mac[18];      // address, 17 characters and a zero
    int type;          // BT_DEVICE_TYPE
    int state;         // BT_STATE
    bool autoconnect;
};

// Start-up: constructs the manager and launches its thread.
void Bluetooth_Init();

// The commands that give a bool give false for a null argument, and when the
// manager's thread did not take the message (not running, text too long).
// Switches Bluetooth on or off and returns once the manager has done it.
void Bluetooth_SetEnable(bool on);
bool Bluetooth_StartScanDevice();
bool Bluetooth_StopScanDevice();
bool Bluetooth_ConnectDevice(const char* mac);
bool Bluetooth_DisconnectDevice(const char* mac);
// A null address deletes every device.
bool Bluetooth_DeleteDevice(const char* mac);
bool Bluetooth_SetDeviceName(const char* name);
bool Bluetooth_AdjustDevicePos(const char* mac, bool up);
void Bluetooth_SetAutoConnect(const char* mac, bool on);
bool Bluetooth_AnswerPin(const char* mac, const char* pin);
void Bluetooth_HSPlayRing();
void Bluetooth_HSStopRing();
bool Bluetooth_CallIn(const char* number);
bool Bluetooth_Callout(const char* number);
bool Bluetooth_AnswerCall();
bool Bluetooth_EndCall();

// Queries. The list functions append to the caller's list.
bool Bluetooth_GetDeviceList(std::list<DeviceInfo>& devices);
bool Bluetooth_GetScanedDeviceList(std::list<DeviceInfo>& devices);
bool Bluetooth_GetBluetoothInfoByMac(const char* mac, DeviceInfo& info);
// The adapter's own address and name.
bool Bluetooth_GetDeviceInfo(DeviceInfo& info);
bool Bluetooth_IsConnected();
bool Bluetooth_IsEnable();
int Bluetooth_GetDeviceState();
