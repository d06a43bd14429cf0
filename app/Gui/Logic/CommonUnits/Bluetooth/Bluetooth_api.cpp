// The exported Bluetooth interface: commands posted to the manager's thread,
// queries copied under its lock.
#include "CommonUnits/Bluetooth_api.h"

#include <cstring>

#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "CommonUnits/Bluetooth/BlueToothPrivate.h"
#include "qel/msgqueue.h"

using bluetooth_detail::kBluetoothThreadName;

namespace {

// Commands are packed into messages for the manager's thread, while queries call the
// CBlueToothManager singleton directly on the caller's thread. The start/stop pairs and the on/off
// commands share a message id and differ in wParam; addresses, names and numbers travel as extra
// data through PostText. A true from a posting command means that the message was accepted, not
// that the Bluetooth operation succeeded. Bluetooth_Init has to come first, because the thread
// that the commands look up by name is started there.
QEL_THREAD_HANDLE Thread()
{
    return msgGetThreadByName(kBluetoothThreadName);
}

// True when the manager's thread took the message.
bool Post(unsigned int id, QEL_WPARAM wParam)
{
    return msgPostMsgToThread(Thread(), id, wParam, 0) != 0;
}

// A text travels with its terminating zero.
bool PostText(unsigned int id, QEL_WPARAM wParam, const std::string& text)
{
    // Text and terminating zero must fit together, so the longest accepted text has
    // kMaxExtraDataSize - 1 bytes.
    if (text.size() >= static_cast<size_t>(kMaxExtraDataSize)) {
        return false;  // more than a message can carry
    }
    // The size counts the zero that c_str() supplies: "abc" is posted as 4 bytes.
    return msgPostMsgToThreadEx(Thread(), id, wParam, 0, static_cast<int>(text.size() + 1), text.c_str()) != 0;
}

}  // namespace

void Bluetooth_Init()
{
    // Created before the manager's thread starts, so that a step this thread hands to the main
    // side finds its receiver; without it the hand-over gives false.
    bluetooth_main::Create();
    CBlueToothManager::GetInstance().Start();
}

void Bluetooth_SetEnable(bool on)
{
    msgSendMsgToThread(Thread(), BLUETOOTH_MSG_SET_ENABLE, on ? 1 : 0, 0);
}

bool Bluetooth_StartScanDevice()
{
    return Post(BLUETOOTH_MSG_SCAN, 1);
}

bool Bluetooth_StopScanDevice()
{
    return Post(BLUETOOTH_MSG_SCAN, 0);
}

bool Bluetooth_ConnectDevice(const char* mac)
{
    if (mac == nullptr) {
        return false;
    }
    // The null test must come before this call, since building a std::string from a null pointer
    // is undefined. wParam 1 asks to connect; Bluetooth_DisconnectDevice posts the same id with 0.
    return PostText(BLUETOOTH_MSG_CONNECT, 1, mac);
}

bool Bluetooth_DisconnectDevice(const char* mac)
{
    if (mac == nullptr) {
        return false;
    }
    return PostText(BLUETOOTH_MSG_CONNECT, 0, mac);
}

bool Bluetooth_DeleteDevice(const char* mac)
{
    // Null and "" are different requests: null posts a message without extra data, "" posts one
    // zero byte.
    return mac == nullptr ? Post(BLUETOOTH_MSG_DELETE, 0) : PostText(BLUETOOTH_MSG_DELETE, 0, mac);
}

bool Bluetooth_SetDeviceName(const char* name)
{
    if (name == nullptr) {
        return false;
    }
    return PostText(BLUETOOTH_MSG_SET_NAME, 0, name);
}

bool Bluetooth_AdjustDevicePos(const char* mac, bool up)
{
    if (mac == nullptr) {
        return false;
    }
    return PostText(BLUETOOTH_MSG_ADJUST_POS, up ? 1 : 0, mac);
}

void Bluetooth_SetAutoConnect(const char* mac, bool on)
{
    if (mac != nullptr) {
        PostText(BLUETOOTH_MSG_AUTO_CONNECT, on ? 1 : 0, mac);
    }
}

bool Bluetooth_AnswerPin(const char* mac, const char* pin)
{
    if (mac == nullptr || pin == nullptr) {
        return false;
    }
    // Address and PIN share one text, joined by '&'. A 17-character address with PIN 1234 gives 17
    // + 1 + 4 = 22 characters, posted as 23 bytes.
    return PostText(BLUETOOTH_MSG_ANSWER_PIN, 0, std::string(mac) + "&" + pin);
}

void Bluetooth_HSPlayRing()
{
    Post(BLUETOOTH_MSG_HS_RING, 1);
}

void Bluetooth_HSStopRing()
{
    Post(BLUETOOTH_MSG_HS_RING, 0);
}

bool Bluetooth_CallIn(const char* number)
{
    if (number == nullptr) {
        return false;
    }
    return PostText(BLUETOOTH_MSG_HS_CALL_IN, 0, number);
}

bool Bluetooth_Callout(const char* number)
{
    if (number == nullptr) {
        return false;
    }
    return PostText(BLUETOOTH_MSG_HS_CALL_OUT, 0, number);
}

bool Bluetooth_AnswerCall()
{
    return Post(BLUETOOTH_MSG_HS_CALL_ANSWER, 0);
}

bool Bluetooth_EndCall()
{
    return Post(BLUETOOTH_MSG_HS_CALL_END, 0);
}

bool Bluetooth_GetDeviceList(std::list<DeviceInfo>& devices)
{
    return CBlueToothManager::GetInstance().GetDeviceList(devices);
}

bool Bluetooth_GetScanedDeviceList(std::list<DeviceInfo>& devices)
{
    return CBlueToothManager::GetInstance().GetScanedDeviceList(devices);
}

bool Bluetooth_GetBluetoothInfoByMac(const char* mac, DeviceInfo& info)
{
    return CBlueToothManager::GetInstance().GetBluetoothInfoByMac(mac, info);
}

bool Bluetooth_GetDeviceInfo(DeviceInfo& info)
{
    return CBlueToothManager::GetInstance().GetDeviceInfo(info);
}

bool Bluetooth_IsConnected()
{
    return CBlueToothManager::GetInstance().IsConnectedDevice();
}

bool Bluetooth_IsEnable()
{
    return CBlueToothManager::GetInstance().IsEnable();
}

int Bluetooth_GetDeviceState()
{
    return CBlueToothManager::GetInstance().GetDeviceState();
}
