// The Bluetooth headset manager: one adapter driven through the bt_ library,
// the list of known headsets (paired ones from the list file, and those found
// by scanning), pairing, connection, auto-connect and the headset's call
// buttons. It lives on its own thread "bluetooththread"; everything that
// changes the adapter or the lists runs there, driven by messages. Other
// threads read copies under the lock.
#pragma once

#include <atomic>
#include <list>
#include <set>
#include <string>

#include "CommonUnits/Bluetooth_api.h"
#include "bt/bluetooth.h"
#include "qel/thread.h"

// Messages of the manager's thread.
enum {
    BLUETOOTH_MSG_LIBRARY_EVENT = 2645,  // extra data: a BT_MSG
    BLUETOOTH_MSG_SWITCH_CHANGED = 2649,
    BLUETOOTH_MSG_HS_RING = 2650,        // wParam 1 play
    BLUETOOTH_MSG_SET_ENABLE = 2651,     // wParam 1 on
    BLUETOOTH_MSG_SCAN = 2652,           // wParam 1 start
    BLUETOOTH_MSG_ANSWER_PIN = 2653,     // extra data: "address&PIN"
    BLUETOOTH_MSG_CONNECT = 2654,        // wParam 1 connect; extra data: address
    BLUETOOTH_MSG_DELETE = 2655,         // extra data: address, or none for all
    BLUETOOTH_MSG_SET_NAME = 2656,       // extra data: name
    BLUETOOTH_MSG_ADJUST_POS = 2657,     // wParam not 0 up; extra data: address
    BLUETOOTH_MSG_AUTO_CONNECT = 2658,   // wParam not 0 on; extra data: address
    BLUETOOTH_MSG_HS_CALL_OUT = 2659,    // extra data: number
    BLUETOOTH_MSG_HS_CALL_END = 2660,
    BLUETOOTH_MSG_HS_CALL_ANSWER = 2661,
    BLUETOOTH_MSG_HS_CALL_IN = 2662,     // extra data: number
};

// Messages the manager posts to "app_phoneCore" for the talk and key logic.
enum {
    PHONE_MSG_EXP_KEY = 0xa8006,        // wParam a channel key code
    PHONE_MSG_BT_REDIAL = 0x3002b,
    PHONE_MSG_BT_END_CALL = 0x3002c,
};

// Wireless headset hook keys.
enum {
    PHONE_KEY_WIRELESS_HEADSET_ON = 0x2000084,
    PHONE_KEY_WIRELESS_HEADSET_OFF = 0x2000085,
};

// Name of a BT_STATE value (null when it has none).
const char* BtStateToName(int state);

class CBlueToothManager : public chThreadLocal {
public:
    static CBlueToothManager& GetInstance();

    // Starts the manager's thread (Bluetooth_Init), the switch as configured
    // now; false when it runs already.
    bool Start();
    // Stops the thread and puts the manager back as it was before its first
    // start: the list file is written, the adapter goes down, the lists empty,
    // and a headset announced as connected and the Bluetooth statuses end.
    // Start brings it up again as at the phone's start-up.
    void Stop();

    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override;
    ~CBlueToothManager() override;
    void AfterThreadLaunched() override;
    void BeforeThreadShutdown() override {}

    // Reads the list file (a mapped path): the devices it names, in file
    // order, each address once. False when the file is missing, not
    // well-formed or has no "bluetooth" root.
    static bool ReadListFile(const std::string& path, std::list<DeviceInfo>& devices);

    // Reads for other threads (under the lock).
    bool GetDeviceList(std::list<DeviceInfo>& devices);
    bool GetScanedDeviceList(std::list<DeviceInfo>& devices);
    bool GetBluetoothInfoByMac(const char* mac, DeviceInfo& info);
    bool IsConnectedDevice();
    bool GetDeviceInfo(DeviceInfo& info);
    // Without the lock.
    bool IsEnable() const { return m_bEnable.load(); }
    int GetDeviceState() const { return m_eDeviceState.load(); }
    bool IsDongleValid() const { return m_BTDongleInstance.load() != 0; }

    // Operations of the manager's thread.
    bool SetEnable(bool on);
    bool SetDeviceName(const char* name);
    bool ConnectDevice(const char* mac);
    bool DisconnectDevice(const char* mac);
    bool DeleteDevice(const char* mac);
    bool AnswerPin(const char* mac, const char* pin);
    void SetAutoConnect(const char* mac, bool on);
    void SetAutoConnectTimer(bool on);
    bool AutoConnect(int index);
    bool AdjustDevicePos(const char* mac, bool up);
    void HSPlayRing();
    void HSStopRing();

    // The main thread's answer whether a call exists, for the auto-connect
    // expiry that asked (wParam 1: a call exists).
    bool OnAutoConnectCallState(QEL_MsgQueueHelper::msgObject& msg);

private:
    CBlueToothManager();
    CBlueToothManager(const CBlueToothManager&) = delete;
    CBlueToothManager& operator=(const CBlueToothManager&) = delete;
    // The members of a manager that has not started (thread stopped).
    void ResetMembers();

    // Thread start and the timers.
    void OnTimer(QEL_WPARAM id);
    void OnStartupTimer();
    void DoRealInit();
    bool LoadConfig();
    bool InitDongle();
    void DestroyDongle(bool removed);
    void GetDeviceFromDrive();
    // complete: the driver's list is whole (the walk did not fail), so records
    // it does not hold are gone.
    void SyncDevice(std::list<DeviceInfo*>& list, std::list<DeviceInfo*>& driverList, bool complete = true);
    void CopyBluetoothInfo(DeviceInfo* info, int type, const BT_DEVICE_PROPERTY& property);
    bool SaveListToFile();
    void RestartSaveTimer();
    void UpdateUI(OPERATION_RESULT result, bool success);
    bool ChangeBTState(const char* mac, int state);
    void DumpDeviceProperty(const BT_DEVICE_PROPERTY& property, int type);
    void DumpList();

    // Scan.
    void StartScan();
    bool StopScan();
    void UpdateScanedDevices();

    // Library events.
    bool ProcessCallBackEvent(const BT_MSG* msg);
    bool ProcessEventAdapterAdded(const BT_MSG* msg);
    bool ProcessEventAdapterRemoved(const BT_MSG* msg);
    bool ProcessEventFoundDev(const BT_MSG* msg);
    bool ProcessEventPropertyChange(const BT_MSG* msg);
    bool ProcessEventDevDisappeared(const BT_MSG* msg);
    bool ProcessEventReqPIN(const BT_MSG* msg);
    bool ProcessEventConnectRequest(const BT_MSG* msg);
    bool ProcessEventPairChange(const BT_MSG* msg);
    bool ProcessEventHSCconnected(const BT_MSG* msg);
    bool ProcessEventHSDisconnected(const BT_MSG* msg);
    bool ProcessEventHSAnswer(const BT_MSG* msg);
    bool ProcessEventHSCallAnswer(const BT_MSG* msg);
    bool ProcessEventHSCallRedial(const BT_MSG* msg);
    bool ProcessEventHSTerminated(const BT_MSG* msg);

    // Pairing and connection.
    bool CreatePairedDevice(const char* mac);
    bool ConnectPairedHS(const char* mac);
    bool ConnectWaitingDevice();
    void ProcessConnected(const char* mac);
    void PairingFailed(const char* mac);
    void EndFailedAttempt();
    bool SetProfile(const char* mac, int profile);
    bool UnSetProfile(const char* mac, int profile);
    int ChooseProfile(const char* mac, int profile);
    bool IsDeviceConnected(const char* mac);
    bool IsDevicePaired(const char* mac);
    bool IsConnectingDevice();
    int GetPairedNum();
    int GetAutoConnectNum();
    void ProcessKey();
    void OnAutoConnectTimer();
    bool AutoConnectAllowedNow();

    // Record helpers (manager's thread; the lists change only under the lock).
    DeviceInfo* FindDevice(const char* mac);
    void EraseFromScanList(DeviceInfo* info);
    void ClearDeviceList();
    void SetAutoConnectAllowed(bool allowed);

    std::atomic<bool> m_bEnable;
    std::atomic<BT_INSTANCE> m_BTDongleInstance;
    std::list<DeviceInfo*> m_listDevice;
    std::atomic<int> m_eDeviceState;
    int m_iStartupTimer;
    std::string m_strCurrentDevice;
    int m_iSaveTimer;
    int m_iScanTimer;
    int m_iAutoConnectTimer;
    int m_iAutoConnectIndex;
    std::list<DeviceInfo*> m_listScanResult;
    bool m_bAutoConnectAllowed;
    bool m_bScanning;
    chCriticalSection m_lock;
    std::list<std::string> m_listWaitingConnect;
    // An auto-connect expiry waits for the main thread's answer on calls.
    bool m_bCallQueryPending;
    // The headset last announced as connected (status 24, 2646 (1)); empty
    // once its disconnection has been reported.
    std::string m_strAnnouncedDevice;
    // Addresses loaded from the list file whose pairing the adapter has not
    // reported on yet (no adapter at start-up): they stay in the file.
    std::set<std::string> m_setUnconfirmed;
};

// Main-thread side of the manager: the talk logic and the voice channel are
// reached only from the main thread, so the manager hands those steps over.
namespace bluetooth_main {
// Created by Bluetooth_Init (bound to "app_phoneCore").
void Create();
// Posts the auto-connect expiry's question whether a call exists; the answer
// comes back as CBlueToothManager::OnAutoConnectCallState.
bool AskCallState();
// A new headset connected: move active Bluetooth audio over to it.
bool MoveAudioToHeadset();
// A headset answer button: post the matching hook key.
bool HeadsetAnswerKey();
}  // namespace bluetooth_main
