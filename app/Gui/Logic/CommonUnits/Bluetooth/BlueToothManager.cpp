// Bluetooth manager: thread, adapter, device list, list file, scan and the
// library's events.
#include "CommonUnits/Bluetooth/BlueToothManager.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "CommonUnits/Bluetooth/BlueToothPrivate.h"
#include "CommonUnits/commonunits_status.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

using QEL_MsgQueueHelper::msgObject;
using namespace bluetooth_detail;

namespace {

const char* const kListFile = "/config/data//bluetoothconfig.xml";

// The last entry's null name ends the walk in BtStateToName; its state value is not looked at.
struct StateName {
    int state;
    const char* name;
};
const StateName kStateNames[] = {
    {BT_STATE_INIT, "BT_STATE_INIT"},
    {BT_STATE_PAIRING, "BT_STATE_PAIRING"},
    {BT_STATE_ANSWER_PIN, "BT_STATE_ANSWER_PIN"},
    {BT_STATE_PAIRED, "BT_STATE_PAIRED"},
    {BT_STATE_CONNECTING, "BT_STATE_CONNECTING"},
    {BT_STATE_CONNECTED, "BT_STATE_CONNECTED"},
    {BT_STATE_DISCONNECT, "BT_STATE_DISCONNECT"},
    {0, nullptr},
};

struct EventName {
    unsigned int event;
    const char* name;
};
// More than a table of log texts: ProcessCallBackEvent drops an event that is not listed here
// before it reaches the switch. A new event needs an entry here as well as a case there.
const EventName kEventNames[] = {
    {BT_ADAPTER_ADDED, "BT_ADAPTER_ADDED"},
    {BT_ADAPTER_REMOVED, "BT_ADAPTER_REMOVED"},
    {BT_FOUND_DEV, "BT_FOUND_DEV"},
    {BT_CREATE_DEV, "BT_CREATE_DEV"},
    {BT_REQ_PIN, "BT_REQ_PIN"},
    {BT_PIN_CONFIRM, "BT_PIN_CONFIRM"},
    {BT_PAIR_CANCEL, "BT_PAIR_CANCEL"},
    {BT_AUTHORIZE, "BT_AUTHORIZE"},
    {BT_DEV_DISCONNECT_REQUESTED, "BT_DEV_DISCONNECT_REQUESTED"},
    {BT_DEV_PROPERTY_CHANGED, "BT_DEV_PROPERTY_CHANGED"},
    {BT_FOUND_DEV_DISAPPEARED, "BT_FOUND_DEV_DISAPPEARED"},
    {BT_DEV_PAIR_CHANGED, "BT_DEV_PAIR_CHANGED"},
    {BT_PF_HS_DISCONNECTED, "BT_PF_HS_DISCONNECTED"},
    {BT_PF_HS_ANSWER_REQUEST, "BT_PF_HS_ANSWER_REQUEST"},
    {BT_PF_HS_CALL_TERMINATED, "BT_PF_HS_CALL_TERMINATED"},
    {BT_PF_HS_SPK_GAIN, "BT_PF_HS_SPK_GAIN"},
    {BT_PF_HS_MIC_GAIN, "BT_PF_HS_MIC_GAIN"},
    {BT_PF_HS_CONNECTED, "BT_PF_HS_CONNECTED"},
    {BT_PF_HS_CALL_REDIAL, "BT_PF_HS_CALL_REDIAL"},
    {BT_PF_HS_CALL_ANSWER, "BT_PF_HS_CALL_ANSWER"},
};

// The library's callback, on the library's thread: hand a copy over.
void OnBluetoothLibraryEvent(BT_MSG* msg)
{
    if (msg == nullptr) {
        return;
    }
    // The whole structure travels as the message's extra data, and TryThreadMessage drops anything
    // shorter than a BT_MSG. Handling the event on the Bluetooth thread is what lets the handlers
    // read the list without the lock.
    msgPostMsgToThreadEx(msgGetThreadByName(kBluetoothThreadName), BLUETOOTH_MSG_LIBRARY_EVENT, 0, 0,
                         sizeof(BT_MSG), msg);
}

// Display name of a device: the alias when set, else the name.
std::string DisplayName(const BT_DEVICE_PROPERTY& property)
{
    std::string alias = BoundedText(property.alias, sizeof(property.alias));
    return alias.empty() ? BoundedText(property.name, sizeof(property.name)) : alias;
}

QEL_WPARAM TimerId(int* member)
{
    // The address of the timer's member serves as its id. It is different for each member and
    // stays the same for the life of the single manager object, so OnTimer can tell the timers
    // apart by comparing addresses.
    return reinterpret_cast<QEL_WPARAM>(member);
}

}  // namespace

namespace bluetooth_detail {

const char* const kBluetoothThreadName = "bluetooththread";

// Reads at most size characters, so a fixed field without a terminator is not read beyond its end.
// With size 4, "abcdef" gives "abcd" and "ab" gives "ab". A null pointer gives an empty text.
std::string BoundedText(const char* text, size_t size)
{
    if (text == nullptr) {
        return std::string();
    }
    return std::string(text, strnlen(text, size));
}

// Keeps at most 17 characters, which is six two-digit groups with five separators, and leaves the
// 18th byte as the terminator. A longer text is cut, a shorter one is followed by zeros.
void CopyMac(char (&out)[18], const std::string& mac)
{
    memset(out, 0, sizeof(out));
    memcpy(out, mac.data(), mac.size() < sizeof(out) - 1 ? mac.size() : sizeof(out) - 1);
}

// The present flag keeps a message without data apart from one with an empty text. The callers
// turn the first into a null pointer, and for DeleteDevice that means the whole list.
std::string ExtraText(const msgObject& msg, bool* present)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    if (present != nullptr) {
        *present = data != nullptr;
    }
    return data == nullptr ? std::string() : BoundedText(data, static_cast<size_t>(msg.GetExtraSize()));
}

// The member doubles as the running mark: it holds the period while the timer runs and -1 after
// StopTimer. Code that asks whether a scan or auto-connect timer is running compares it with
// kBluetoothPeriodMs.
void StartTimer(int& member)
{
    member = kBluetoothPeriodMs;
    timerSetThreadTimer(TimerId(&member), static_cast<unsigned int>(member));
}

void StopTimer(int& member)
{
    timerKillThreadTimer(TimerId(&member));
    member = -1;
}

}  // namespace bluetooth_detail

// Gives null for a state without an entry, so a caller has to replace it before it reaches a %s,
// as ChangeBTState does.
const char* BtStateToName(int state)
{
    for (const StateName* p = kStateNames; p->name != nullptr; ++p) {
        if (p->state == state) {
            return p->name;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- DeviceInfo

DeviceInfo::DeviceInfo() : type(0), state(BT_STATE_INIT), autoconnect(true)
{
    // An all-zero array is a valid empty text, so FindDevice can compare a record before its
    // address is filled in.
    memset(mac, 0, sizeof(mac));
}

DeviceInfo::DeviceInfo(const DeviceInfo& other)
    : name(other.name), type(other.type), state(other.state), autoconnect(other.autoconnect)
{
    // The address is an array inside the record and the name is a std::string, so a copy shares no
    // memory with the original. The lists handed to other threads depend on that.
    memcpy(mac, other.mac, sizeof(mac));
}

DeviceInfo& DeviceInfo::operator=(const DeviceInfo& other)
{
    if (this != &other) {
        name = other.name;
        memcpy(mac, other.mac, sizeof(mac));
        type = other.type;
        state = other.state;
        autoconnect = other.autoconnect;
    }
    return *this;
}

// ---------------------------------------------------------------- life

CBlueToothManager& CBlueToothManager::GetInstance()
{
    // Created at the first call; C++ guarantees that threads arriving at the same time get one
    // fully constructed object.
    static CBlueToothManager s_instance;
    return s_instance;
}

CBlueToothManager::CBlueToothManager()
    : chThreadLocal(kBluetoothThreadName, nullptr), m_bEnable(false), m_BTDongleInstance(0),
      m_eDeviceState(DEVICE_STATE_NONE)
{
    // Replaces the initial m_bEnable with the configured switch and gives the timer marks and
    // flags their starting values.
    ResetMembers();
}

bool CBlueToothManager::Start()
{
    if (IsRunning()) {
        return false;
    }
    // Read again, as the switch may have changed since construction, and before the launch,
    // because the thread consults it when the startup timer expires.
    m_bEnable = configParser_GetConfigInt("BluetoothSwitch") == 1;
    return uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(this);
}

void CBlueToothManager::Stop()
{
    // Nothing runs on the thread once it is down: the members are this
    // caller's now (other threads only read under the lock). Timers and
    // queued messages went with the thread.
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this);
    // Has to run before ClearDeviceList. If Bluetooth was switched off earlier, the list is
    // already empty; SaveListToFile then writes nothing, and the file written at switch-off stays.
    SaveListToFile();  // a change whose save timer was still running
    // Only an announcement that is still standing is withdrawn, so no disconnection is reported
    // for a headset that was never shown.
    if (!m_strAnnouncedDevice.empty()) {
        CommonUnits_RemoveStatus(PHONE_STATUS_BLUETOOTH_HEADSET);
        QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_HEADSET_STATUS, 0, 0);
    }
    CommonUnits_RemoveStatus(PHONE_STATUS_BLUETOOTH_ON);
    DestroyDongle(false);
    ClearDeviceList();
    // Comes last, since the steps above still need the announced device and the list. It leaves
    // the object as after construction, ready for another Start.
    ResetMembers();
    app_log(kBluetoothLog, APP_LOG_INFO, "Bluetooth manager stopped\n");
}

// The starting state shared by the constructor and Stop. It does not touch the adapter handle, the
// records or running timers, so the caller has to deal with those first.
void CBlueToothManager::ResetMembers()
{
    m_bEnable = configParser_GetConfigInt("BluetoothSwitch") == 1;
    m_eDeviceState = DEVICE_STATE_NONE;
    m_iStartupTimer = -1;
    m_strCurrentDevice.clear();
    m_iSaveTimer = kBluetoothPeriodMs;
    m_iScanTimer = -1;
    m_iAutoConnectTimer = -1;
    m_iAutoConnectIndex = -1;
    m_bAutoConnectAllowed = true;
    m_bScanning = false;
    m_listWaitingConnect.clear();
    m_bCallQueryPending = false;
    m_strAnnouncedDevice.clear();
}

CBlueToothManager::~CBlueToothManager()
{
    // The thread goes first: nothing may run on it while the members go.
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this);
    m_iAutoConnectTimer = -1;
    DestroyDongle(false);
    ClearDeviceList();
}

// Prepares the library and puts the adapter work off to the startup timer, so the thread is
// already handling messages when DoRealInit runs. If bt_init fails, the timer is not started and
// no start-up follows from here.
void CBlueToothManager::AfterThreadLaunched()
{
    BT_INIT_CONFIG config = {OnBluetoothLibraryEvent, 6, 9, 0};
    const int result = bt_init(&config);
    app_log(kBluetoothLog, APP_LOG_INFO, result != 0 ? "Init bluetooth fail\n" : "Init adapter successful\n");
    if (result != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Init bluetooth error\n");
        return;
    }
    m_eDeviceState = DEVICE_STATE_NONE;
    StartTimer(m_iStartupTimer);
}

// ---------------------------------------------------------------- messages

bool CBlueToothManager::TryThreadMessage(msgObject& msg)
{
    switch (msg.message) {
    case BLUETOOTH_MSG_LIBRARY_EVENT: {
        // Checked before the copy, which always reads a full BT_MSG. The local copy also gives the
        // handlers a properly aligned structure.
        if (msg.GetExtraData() == nullptr || msg.GetExtraSize() < static_cast<int>(sizeof(BT_MSG))) {
            app_log(kBluetoothLog, APP_LOG_ERR, "Bluetooth event of %d bytes dropped\n", msg.GetExtraSize());
            return true;
        }
        BT_MSG event;
        memcpy(&event, msg.GetExtraData(), sizeof(event));
        ProcessCallBackEvent(&event);
        return true;
    }
    case BLUETOOTH_MSG_SWITCH_CHANGED:
        // The message carries no value; the configuration is read instead. If the value is the one
        // already in force, SetEnable returns without doing anything.
        SetEnable(configParser_GetConfigInt("BluetoothSwitch") == 1);
        return true;
    case BLUETOOTH_MSG_HS_RING:
        if (msg.wParam == 1) {
            HSPlayRing();
        } else {
            HSStopRing();
        }
        return true;
    case BLUETOOTH_MSG_SET_ENABLE:
        SetEnable(msg.wParam == 1);
        return true;
    case BLUETOOTH_MSG_SCAN:
        if (msg.wParam == 1) {
            StartScan();
        } else {
            StopScan();
        }
        return true;
    case BLUETOOTH_MSG_ANSWER_PIN: {
        const std::string text = ExtraText(msg, nullptr);
        // The text is the address and the PIN joined by '&', split at the first one. "mac&12&34"
        // gives the PIN "12&34", and "mac&" gives an empty PIN, which refuses the pairing. A text
        // without '&' is ignored.
        const size_t split = text.find('&');
        if (split != std::string::npos) {
            AnswerPin(text.substr(0, split).c_str(), text.c_str() + split + 1);
        }
        return true;
    }
    case BLUETOOTH_MSG_CONNECT: {
        bool present = false;
        const std::string mac = ExtraText(msg, &present);
        const char* address = present ? mac.c_str() : nullptr;
        if (msg.wParam == 1) {
            // The sender gets no return value across threads, so a refusal is passed on as an
            // operation result. Here wParam 1 asks for a connection and any other value for a
            // disconnection.
            if (!ConnectDevice(address)) {
                UpdateUI(OPERATION_CONNECT_FAILED, false);
            }
        } else if (!DisconnectDevice(address)) {
            UpdateUI(OPERATION_DISCONNECT_FAILED, false);
        }
        return true;
    }
    case BLUETOOTH_MSG_DELETE: {
        bool present = false;
        const std::string mac = ExtraText(msg, &present);
        // A message without data deletes all devices. An empty text is passed on as an address and
        // does not have that meaning.
        DeleteDevice(present ? mac.c_str() : nullptr);
        return true;
    }
    case BLUETOOTH_MSG_SET_NAME: {
        bool present = false;
        const std::string name = ExtraText(msg, &present);
        SetDeviceName(present ? name.c_str() : nullptr);
        return true;
    }
    case BLUETOOTH_MSG_ADJUST_POS: {
        bool present = false;
        const std::string mac = ExtraText(msg, &present);
        AdjustDevicePos(present ? mac.c_str() : nullptr, msg.wParam != 0);
        // Sent even when nothing moved, so the screen that asked gets an answer in each case.
        UpdateUI(OPERATION_LIST_CHANGED, true);
        return true;
    }
    case BLUETOOTH_MSG_AUTO_CONNECT: {
        bool present = false;
        const std::string mac = ExtraText(msg, &present);
        SetAutoConnect(present ? mac.c_str() : nullptr, msg.wParam != 0);
        return true;
    }
    case BLUETOOTH_MSG_HS_CALL_OUT: {
        const std::string number = ExtraText(msg, nullptr);
        if (!number.empty() && bt_pf_hs_call_out(number.c_str()) != 0) {
            app_log(kBluetoothLog, APP_LOG_INFO, "bt_pf_hs_call_out fail\n");
        }
        return true;
    }
    case BLUETOOTH_MSG_HS_CALL_END:
        if (bt_pf_hs_call_end() != 0) {
            app_log(kBluetoothLog, APP_LOG_INFO, "bt_pf_hs_call_end fail\n");
        }
        return true;
    case BLUETOOTH_MSG_HS_CALL_ANSWER:
        if (bt_pf_hs_call_ans() != 0) {
            app_log(kBluetoothLog, APP_LOG_INFO, "bt_pf_hs_call_ans fail\n");
        }
        return true;
    case BLUETOOTH_MSG_HS_CALL_IN: {
        const std::string number = ExtraText(msg, nullptr);
        if (!number.empty() && bt_pf_hs_call_in(number.c_str()) != 0) {
            app_log(kBluetoothLog, APP_LOG_INFO, "bt_pf_hs_call_in fail\n");
        }
        return true;
    }
    case TM_TIMER:
        OnTimer(msg.wParam);
        return true;
    case TM_IDLE_QUERY:
        msg.lResult = 500;
        return true;
    default:
        return chThreadLocal::TryThreadMessage(msg);
    }
}

// Finds the expired timer by the address of its member. Timers repeat until they are killed: the
// startup and save timers are ended at their first expiry, while auto-connect relies on the
// repetition.
void CBlueToothManager::OnTimer(QEL_WPARAM id)
{
    if (id == TimerId(&m_iStartupTimer)) {
        OnStartupTimer();
    } else if (id == TimerId(&m_iScanTimer)) {
        // The scan lasts one timer period unless it is stopped earlier. The screens are told after
        // StopScan, because UpdateUI stays silent while m_bScanning is set; if the stop failed,
        // the flag is still set and nothing is sent.
        StopScan();
        UpdateUI(OPERATION_LIST_CHANGED, true);
    } else if (id == TimerId(&m_iSaveTimer)) {
        timerKillThreadTimer(TimerId(&m_iSaveTimer));
        SaveListToFile();
    } else if (id == TimerId(&m_iAutoConnectTimer)) {
        OnAutoConnectTimer();
    }
}

void CBlueToothManager::OnStartupTimer()
{
    // Killed first, as this timer is meant to fire once and DoRealInit should not be repeated by
    // it.
    StopTimer(m_iStartupTimer);
    if (m_bEnable.load()) {
        CommonUnits_AddStatus(PHONE_STATUS_BLUETOOTH_ON, "");
    }
    // Runs with Bluetooth switched off as well; the switch decides here about the status and, in
    // DoRealInit, about the auto-connect timer.
    DoRealInit();
}

// ---------------------------------------------------------------- adapter and list

void CBlueToothManager::DoRealInit()
{
    // The order matters. The file gives the list its order and the auto-connect flags, which the
    // adapter does not report. The adapter must exist before it can be named or asked for its
    // devices, and its answers then overwrite type, name and state of the loaded records.
    LoadConfig();
    InitDongle();
    const std::string name = configParser_GetConfigString("BluetoothAdapterName");
    SetDeviceName(name.c_str());
    GetDeviceFromDrive();
    // Asked after the adapter's devices were merged, because records from the file carry no paired
    // state of their own.
    if (m_bEnable.load() && GetPairedNum() > 0) {
        SetAutoConnectTimer(true);
    }
}

// Reads the saved devices into plain records without touching the manager's list. False means that
// the file could not be parsed or has no bluetooth element; a readable file without devices gives
// true and adds nothing.
bool CBlueToothManager::ReadListFile(const std::string& path, std::list<DeviceInfo>& devices)
{
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute)) {
        return false;
    }
    pugi::xml_node root = doc.child("bluetooth");
    if (!root) {
        return false;
    }
    std::set<std::string> seen;
    for (pugi::xml_node node = root.child("device"); node; node = node.next_sibling("device")) {
        const char* mac = node.attribute("mac").value();
        // pugixml returns an empty text for a missing attribute, so this covers an entry without
        // an address too.
        if (*mac == '\0') {
            continue;
        }
        DeviceInfo info;
        CopyMac(info.mac, mac);
        // Compares the address as stored, after CopyMac has cut it to 17 characters, so two
        // entries that differ only beyond that count as the same device.
        if (!seen.insert(info.mac).second) {
            continue;  // named twice: the first entry stands
        }
        pugi::xml_attribute name = node.attribute("name");
        if (name) {
            info.name = name.value();
        }
        pugi::xml_attribute autoconnect = node.attribute("autoconnect");
        // Without the attribute the default of DeviceInfo stands, which is on. When it is present,
        // any value other than "1" means off.
        if (autoconnect) {
            info.autoconnect = strcmp(autoconnect.value(), "1") == 0;
        }
        devices.push_back(info);
    }
    return true;
}

bool CBlueToothManager::LoadConfig()
{
    app_log(kBluetoothLog, APP_LOG_INFO, "Load Bluetooth file\n");
    std::list<DeviceInfo> devices;
    if (!ReadListFile(platform::devicePath(kListFile), devices)) {
        return false;
    }
    for (const DeviceInfo& device : devices) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Load Bluetooth mac is [%s]\n", device.mac);
        if (FindDevice(device.mac) != nullptr) {
            // Already listed (a second start-up): the record in the list is
            // the newer one.
            continue;
        }
        DeviceInfo* info = new DeviceInfo(device);
        // A loaded record stands at BT_STATE_INIT, and SaveListToFile skips unpaired records. This
        // mark keeps it in the file until the adapter or an event has settled its state, so a save
        // before that does not lose the device.
        m_setUnconfirmed.insert(info->mac);
        // Covers just the insertion. The list is changed on this thread, so reading it here needs
        // no lock, but a change must exclude the readers on other threads.
        LockGuard guard(m_lock);
        m_listDevice.push_back(info);
    }
    return true;
}

bool CBlueToothManager::InitDongle()
{
    app_log(kBluetoothLog, APP_LOG_INFO, "InitDongle\n");
    // An existing adapter handle is given back before a new one is taken.
    if (IsDongleValid()) {
        DestroyDongle(false);
    }
    const BT_INSTANCE handle = bt_create_singleton(0);
    if (handle == 0) {
        // NONE is the state in which ProcessEventAdapterAdded starts over, so an adapter plugged
        // in later is picked up.
        m_eDeviceState = DEVICE_STATE_NONE;
        app_log(kBluetoothLog, APP_LOG_ERR, "Create dongle failed\n");
        return false;
    }
    {
        LockGuard guard(m_lock);  // GetDeviceInfo uses the handle from other threads
        m_BTDongleInstance = handle;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Init dongle successful\n");
    bt_power(handle, 1);
    m_eDeviceState = DEVICE_STATE_READY;
    return true;
}

// Powers the adapter down and gives up the handle. Without a handle it returns at once and leaves
// m_eDeviceState as it was.
void CBlueToothManager::DestroyDongle(bool removed)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        return;
    }
    {
        // GetDeviceInfo uses the handle from other threads: it never sees one
        // that is being destroyed.
        LockGuard guard(m_lock);
        bt_power(handle, 0);
        bt_destroy(handle);
        m_BTDongleInstance = 0;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Destroy dongle\n");
    // The two states differ in what a newly plugged adapter does. After a removal (NONE),
    // BT_ADAPTER_ADDED runs DoRealInit again; after a deliberate shutdown (DISABLED), the event is
    // ignored until SetEnable switches Bluetooth on.
    m_eDeviceState = removed ? DEVICE_STATE_NONE : DEVICE_STATE_DISABLED;
}

bool CBlueToothManager::SetDeviceName(const char* name)
{
    // An empty name is refused, so a phone without a configured name keeps whatever name the
    // adapter has.
    if (!IsDongleValid() || name == nullptr || *name == '\0') {
        return false;
    }
    // Stored before the adapter is asked, so the name is applied again by DoRealInit at the next
    // start.
    configParser_SetConfigString("BluetoothAdapterName", name);
    return bt_set_name(m_BTDongleInstance.load(), name) == 1;
}

// Walks the adapter's known devices, collects the headsets and merges them into the list through
// SyncDevice. Records kept here are temporary: SyncDevice copies what it needs, and they are freed
// at the end.
void CBlueToothManager::GetDeviceFromDrive()
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        return;
    }
    std::list<DeviceInfo*> driverList;
    bool complete = true;
    {
        LockGuard guard(m_lock);
        // Cursor 0 begins the walk, and a next value of 0 says that the record just read was the
        // last.
        uintptr_t cursor = 0;
        for (;;) {
            BT_DEVICE_PROPERTY property;
            memset(&property, 0, sizeof(property));
            uintptr_t next = 0;
            if (bt_iterate_devices(handle, cursor, &next, &property) != 0) {
                app_log(kBluetoothLog, APP_LOG_ERR, "bt_iterate_devices error\n");
                // Remembers that devices may be unread, so SyncDevice does not take a missing
                // record for a deleted one.
                complete = false;
                break;
            }
            const std::string mac = BoundedText(property.addr, sizeof(property.addr));
            if (mac.empty()) {
                // The record of an empty walk names no device.
                break;
            }
            const int type = bt_dev_get_type(handle, mac.c_str());
            app_log(kBluetoothLog, APP_LOG_INFO, "Get device: eType=[%d], mac=[%s]\n", type, mac.c_str());
            if (type == BT_DEVICE_TYPE_UNKNOWN) {
                // Devices of unknown type are removed from the adapter as well. Known types other
                // than a headset stay there but are not collected, so a complete walk drops them
                // from the phone's list.
                bt_remove_device(handle, mac.c_str());
            } else if (type == BT_DEVICE_TYPE_HEADSET) {
                DeviceInfo* info = new DeviceInfo;
                CopyBluetoothInfo(info, type, property);
                driverList.push_back(info);
                DumpDeviceProperty(property, type);
            }
            if (next == 0) {
                break;
            }
            cursor = next;
        }
        if (driverList.empty()) {
            app_log(kBluetoothLog, APP_LOG_INFO, "List from driver is empty\n");
        }
        SyncDevice(m_listDevice, driverList, complete);
    }
    if (complete) {
        m_setUnconfirmed.clear();  // the records left are the adapter's, with its states
    } else {
        // After a broken walk, only the devices actually read are confirmed. The others keep their
        // mark and therefore their place in the file.
        for (DeviceInfo* info : driverList) {
            m_setUnconfirmed.erase(info->mac);
        }
    }
    for (DeviceInfo* info : driverList) {
        delete info;
    }
    RestartSaveTimer();
}

// The lock is held.
void CBlueToothManager::SyncDevice(std::list<DeviceInfo*>& list, std::list<DeviceInfo*>& driverList, bool complete)
{
    app_log(kBluetoothLog, APP_LOG_INFO, "Sync Device\n");
    // After a failed walk the records the driver did not get to are kept.
    for (auto it = list.begin(); complete && it != list.end();) {
        bool known = false;
        for (DeviceInfo* d : driverList) {
            if (strcmp(d->mac, (*it)->mac) == 0) {
                known = true;
                break;
            }
        }
        if (known) {
            ++it;
            continue;
        }
        // The scan list points to the same record, so the pointer has to leave it before the
        // record is freed.
        EraseFromScanList(*it);
        delete *it;
        it = list.erase(it);
    }
    for (DeviceInfo* d : driverList) {
        DeviceInfo* match = nullptr;
        for (DeviceInfo* info : list) {
            if (strcmp(info->mac, d->mac) == 0) {
                match = info;
                break;
            }
        }
        if (match != nullptr) {
            // autoconnect is left out on purpose: it is the user's setting, and the driver's
            // record only holds the default.
            match->type = d->type;
            match->name = d->name;
            match->state = d->state;
        } else {
            // A copy is stored, because the caller frees the records of driverList afterwards.
            list.push_back(new DeviceInfo(*d));
        }
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Bluetooth list size is: %d\n", static_cast<int>(list.size()));
    for (DeviceInfo* info : list) {
        app_log(kBluetoothLog, APP_LOG_INFO, "mac [%s], state[%d]\n", info->mac, info->state);
    }
}

// Fills a record from what the adapter reports. The state is chosen in order: not paired gives
// INIT, a live headset link gives CONNECTED, and otherwise a record that is already in a paired
// state keeps it. A fresh record of a paired device, which starts at INIT, becomes PAIRED.
void CBlueToothManager::CopyBluetoothInfo(DeviceInfo* info, int type, const BT_DEVICE_PROPERTY& property)
{
    info->type = type;
    CopyMac(info->mac, BoundedText(property.addr, sizeof(property.addr)));
    info->name = DisplayName(property);
    if (property.paired == 0) {
        info->state = BT_STATE_INIT;
    } else if (IsDeviceConnected(info->mac)) {
        info->state = BT_STATE_CONNECTED;
    } else if (!IsPairedState(info->state)) {
        info->state = BT_STATE_PAIRED;
    }
}

// The texts pass through BoundedText, since a %s on a completely filled field would read beyond
// it.
void CBlueToothManager::DumpDeviceProperty(const BT_DEVICE_PROPERTY& property, int type)
{
    app_log(kBluetoothLog, APP_LOG_INFO, "addr: %s\n", BoundedText(property.addr, sizeof(property.addr)).c_str());
    app_log(kBluetoothLog, APP_LOG_INFO, "name: %s\n", BoundedText(property.name, sizeof(property.name)).c_str());
    app_log(kBluetoothLog, APP_LOG_INFO, "class: 0x%x (type %d)\n", property.dev_class, type);
    app_log(kBluetoothLog, APP_LOG_INFO, "alias: %s\n", BoundedText(property.alias, sizeof(property.alias)).c_str());
    app_log(kBluetoothLog, APP_LOG_INFO, "vendor: %u\n", property.vendor);
    app_log(kBluetoothLog, APP_LOG_INFO, "vendor_source: %u\n", property.vendor_source);
    app_log(kBluetoothLog, APP_LOG_INFO, "product: %u\n", property.product);
    app_log(kBluetoothLog, APP_LOG_INFO, "version: %u\n", property.version);
    app_log(kBluetoothLog, APP_LOG_INFO, "paried: %s\n", property.paired != 0 ? "True" : "False");
    app_log(kBluetoothLog, APP_LOG_INFO, "connected: %s\n", property.connected != 0 ? "True" : "False");
}

void CBlueToothManager::DumpList()
{
    app_log(kBluetoothLog, APP_LOG_INFO, "Bluetooth list size is: %d\n", static_cast<int>(m_listDevice.size()));
    for (DeviceInfo* info : m_listDevice) {
        app_log(kBluetoothLog, APP_LOG_INFO, "mac [%s], state[%d]\n", info->mac, info->state);
    }
}

// Switches Bluetooth on or off and stores the choice. A call that changes nothing returns false
// before any side effect.
bool CBlueToothManager::SetEnable(bool on)
{
    if (on == m_bEnable.load()) {
        return false;
    }
    m_bEnable = on;
    configParser_SetConfigInt("BluetoothSwitch", on ? 1 : 0);
    app_log(kBluetoothLog, APP_LOG_INFO, "Set enable = %d\n", on ? 1 : 0);
    SetAutoConnectTimer(on);
    m_bAutoConnectAllowed = on;
    if (on) {
        CommonUnits_AddStatus(PHONE_STATUS_BLUETOOTH_ON, "");
        DoRealInit();
    } else {
        CommonUnits_RemoveStatus(PHONE_STATUS_BLUETOOTH_ON);
        if (!m_strCurrentDevice.empty()) {
            const std::string current = m_strCurrentDevice;
            // Done while the adapter still exists: the connection test and the unsetting of the
            // profile both need its handle.
            DisconnectDevice(current.c_str());
        }
        // The adapter goes down, so a running scan ends with it.
        if (m_iScanTimer == kBluetoothPeriodMs) {
            StopTimer(m_iScanTimer);
        }
        // Cleared here because StopScan is not called on this path; otherwise UpdateUI would stay
        // silent and new connections would be refused.
        m_bScanning = false;
        app_log(kBluetoothLog, APP_LOG_INFO, "Destroy dongle and clear device list\n");
        DestroyDongle(false);
        // Written before ClearDeviceList, as an empty list is not saved. This file is what
        // DoRealInit loads when Bluetooth is switched on again.
        SaveListToFile();
        timerKillThreadTimer(TimerId(&m_iSaveTimer));  // just written
        ClearDeviceList();
        // Requests and positions that referred to the emptied list.
        m_listWaitingConnect.clear();
        m_iAutoConnectIndex = -1;
        m_strAnnouncedDevice.clear();
        QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_HEADSET_STATUS, 0, 0);
    }
    // Cleared for both directions: after switching on, the list has been read anew and no device
    // has been chosen yet.
    m_strCurrentDevice.clear();
    return true;
}

// Writes the paired devices in list order, so the order set by AdjustDevicePos survives a restart.
// An empty list gives false and leaves the existing file as it is.
bool CBlueToothManager::SaveListToFile()
{
    if (m_listDevice.empty()) {
        return false;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Save Bluetooth file\n");
    pugi::xml_document doc;
    // The declaration is added as a node of its own and is written as such; format_no_declaration
    // only keeps pugixml from adding a default one.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("bluetooth");
    for (DeviceInfo* info : m_listDevice) {
        // Devices merely found by a scan are left out. A record from the file that has not been
        // confirmed yet is kept although its state is not paired.
        if (info->mac[0] == '\0' || (!IsPairedState(info->state) && m_setUnconfirmed.count(info->mac) == 0)) {
            continue;
        }
        pugi::xml_node node = root.append_child("device");
        node.append_attribute("mac") = info->mac;
        node.append_attribute("name") = info->name.c_str();
        node.append_attribute("autoconnect") = info->autoconnect ? "1" : "0";
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    if (!platform::writeFileAtomic(kListFile, out.str())) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Save Bluetooth file failed\n");
        return false;
    }
    return true;
}

// Puts the saving off by one period from the latest change, so the file is written from OnTimer
// and not in the middle of an operation. Stop and SetEnable save directly.
void CBlueToothManager::RestartSaveTimer()
{
    m_iSaveTimer = kBluetoothPeriodMs;
    timerSetThreadTimer(TimerId(&m_iSaveTimer), static_cast<unsigned int>(m_iSaveTimer));
}

void CBlueToothManager::UpdateUI(OPERATION_RESULT result, bool success)
{
    // Results are held back during a scan and not sent later; the end of the scan by its timer
    // sends a list change of its own.
    if (m_bScanning) {
        return;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Update UI, state = %d, success = %d\n", result, success ? 1 : 0);
    QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_OPERATION_RESULT, static_cast<QEL_WPARAM>(result), success ? 1 : 0);
}

// The central place for state changes made by events and requests. It returns true only for a real
// change, so an unknown address and a repeated state have no effect.
bool CBlueToothManager::ChangeBTState(const char* mac, int state)
{
    LockGuard guard(m_lock);
    DeviceInfo* info = FindDevice(mac);
    if (info == nullptr || info->state == state) {
        return false;
    }
    const char* from = BtStateToName(info->state);
    const char* to = BtStateToName(state);
    app_log(kBluetoothLog, APP_LOG_INFO, "Change BT[%s] State [%s]==>[%s]\n", mac, from != nullptr ? from : "",
            to != nullptr ? to : "");
    info->state = state;
    // The state now comes from something that happened, so from here on it alone decides whether
    // the record is saved.
    m_setUnconfirmed.erase(info->mac);
    return true;
}

// ---------------------------------------------------------------- records

DeviceInfo* CBlueToothManager::FindDevice(const char* mac)
{
    // Takes no lock itself. Code on the Bluetooth thread may call it directly, while methods meant
    // for other threads lock first and keep the lock as long as they use the pointer. The
    // comparison is case-sensitive, and a null address finds nothing.
    if (mac == nullptr) {
        return nullptr;
    }
    for (DeviceInfo* info : m_listDevice) {
        if (strcmp(info->mac, mac) == 0) {
            return info;
        }
    }
    return nullptr;
}

void CBlueToothManager::EraseFromScanList(DeviceInfo* info)
{
    // Removes the pointer without freeing the record, which belongs to m_listDevice. The callers
    // hold the lock.
    m_listScanResult.remove(info);
}

void CBlueToothManager::ClearDeviceList()
{
    LockGuard guard(m_lock);
    // Only this list owns the records. The scan list holds some of the same pointers, so it is
    // emptied without deleting and under the same lock, and no reader can meet a freed record.
    for (DeviceInfo* info : m_listDevice) {
        delete info;
    }
    m_listDevice.clear();
    m_listScanResult.clear();
    m_setUnconfirmed.clear();
}

// ---------------------------------------------------------------- reads for other threads

bool CBlueToothManager::GetDeviceList(std::list<DeviceInfo>& devices)
{
    LockGuard guard(m_lock);
    // Appends copies to whatever the caller's list already holds. The copies stay usable after the
    // lock is released, even if a record is deleted.
    for (DeviceInfo* info : m_listDevice) {
        devices.push_back(*info);
    }
    return true;
}

bool CBlueToothManager::GetScanedDeviceList(std::list<DeviceInfo>& devices)
{
    LockGuard guard(m_lock);
    for (DeviceInfo* info : m_listScanResult) {
        devices.push_back(*info);
    }
    return true;
}

bool CBlueToothManager::GetBluetoothInfoByMac(const char* mac, DeviceInfo& out)
{
    if (mac == nullptr) {
        return false;
    }
    LockGuard guard(m_lock);
    DeviceInfo* info = FindDevice(mac);
    if (info == nullptr) {
        return false;
    }
    // Copied while the lock is held; out is left unchanged when the device is not found.
    out = *info;
    return true;
}

bool CBlueToothManager::IsConnectedDevice()
{
    LockGuard guard(m_lock);
    // Goes by the recorded states and asks the adapter nothing, unlike IsDeviceConnected.
    for (DeviceInfo* info : m_listDevice) {
        if (info->state == BT_STATE_CONNECTED) {
            app_log(kBluetoothLog, APP_LOG_INFO, "mac[%s] is in connected, state = %d\n", info->mac, info->state);
            return true;
        }
    }
    return false;
}

bool CBlueToothManager::GetDeviceInfo(DeviceInfo& out)
{
    // The lock is taken before the handle is read and kept through the query, so DestroyDongle
    // cannot release the adapter in between.
    LockGuard guard(m_lock);
    BT_ADAPTER_PROPERTY property;
    memset(&property, 0, sizeof(property));
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || bt_get_property(handle, &property) != 0) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Get device info fail\n");
        return false;
    }
    // Of the record, only address and name are filled in; the other fields keep the caller's
    // values.
    CopyMac(out.mac, BoundedText(property.addr, sizeof(property.addr)));
    out.name = BoundedText(property.name, sizeof(property.name));
    app_log(kBluetoothLog, APP_LOG_INFO, "Get device info, mac=%s, name=%s\n", out.mac, out.name.c_str());
    return true;
}

// ---------------------------------------------------------------- scan

void CBlueToothManager::StartScan()
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Dongle error\n");
        // Sent directly and not through UpdateUI, so a scan request without an adapter is answered
        // in any case.
        QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_OPERATION_RESULT, OPERATION_NO_DONGLE, 0);
        return;
    }
    // The timer mark tells that a scan is running; a second request neither restarts it nor
    // empties the results found so far.
    if (m_iScanTimer == kBluetoothPeriodMs) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Already in scaning\n");
        return;
    }
    {
        LockGuard guard(m_lock);
        m_listScanResult.clear();
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Start to scan bluetooth\n");
    if (bt_scan_device(handle) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Scan device error\n");
        return;
    }
    // The scan's state, timer and flags are set only after the adapter has accepted, so a refused
    // scan leaves connecting and auto-connect as they were.
    m_eDeviceState = DEVICE_STATE_SCANING;
    StartTimer(m_iScanTimer);
    m_bAutoConnectAllowed = false;
    m_bScanning = true;
}

// Returns true only when a running scan was stopped and its results were evaluated. Called by the
// timer and on request; without a running scan it does nothing.
bool CBlueToothManager::StopScan()
{
    if (m_iScanTimer != kBluetoothPeriodMs) {
        return false;
    }
    StopTimer(m_iScanTimer);
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        // The adapter went away during the scan: the scan is over.
        m_bScanning = false;
        m_bAutoConnectAllowed = true;
        return false;
    }
    if (bt_scan_device_stop(handle) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Stop scan error\n");
        // The scan goes on as far as the adapter knows: the stop is tried again
        // at the next expiry (or by the user), so the scan cannot stay on for good.
        StartTimer(m_iScanTimer);
        return false;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Stop scan bluetooth\n");
    m_eDeviceState = DEVICE_STATE_READY;
    // Evaluated before m_bScanning is cleared, so the results are complete when the screens can be
    // told again.
    UpdateScanedDevices();
    // This does not by itself replace a connected headset: OnAutoConnectCallState stops when the
    // current device's record is CONNECTED.
    m_bAutoConnectAllowed = true;
    m_bScanning = false;
    return true;
}

// Settles the devices found by the scan. The first pass asks each type again and drops unknown
// ones from the results; the second frees the records of unknown type in the main list. The
// records must outlive the first pass, since both lists point to them.
void CBlueToothManager::UpdateScanedDevices()
{
    app_log(kBluetoothLog, APP_LOG_INFO, "Update unknown device\n");
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    {
        LockGuard guard(m_lock);
        for (auto it = m_listScanResult.begin(); it != m_listScanResult.end();) {
            DeviceInfo* info = *it;
            const int type = bt_dev_get_type(handle, info->mac);
            info->type = type;
            if (type == BT_DEVICE_TYPE_UNKNOWN) {
                bt_remove_device(handle, info->mac);
                it = m_listScanResult.erase(it);
                continue;
            }
            BT_DEVICE_PROPERTY property;
            memset(&property, 0, sizeof(property));
            if (bt_dev_get_property(handle, info->mac, &property) == 0) {
                // The adapter has described the device, so its state no longer rests on the file
                // alone.
                m_setUnconfirmed.erase(info->mac);
                CopyBluetoothInfo(info, type, property);
                DumpDeviceProperty(property, type);
            }
            ++it;
        }
    }
    LockGuard guard(m_lock);
    for (auto it = m_listDevice.begin(); it != m_listDevice.end();) {
        if ((*it)->type == BT_DEVICE_TYPE_UNKNOWN) {
            // Removed from the scan list and the unconfirmed set first, because both steps still
            // read the record that is freed next.
            EraseFromScanList(*it);
            m_setUnconfirmed.erase((*it)->mac);
            delete *it;
            it = m_listDevice.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- library events

bool CBlueToothManager::ProcessCallBackEvent(const BT_MSG* msg)
{
    if (msg == nullptr) {
        app_log(kBluetoothLog, APP_LOG_ERR, "ProcessCallBackEvent: pMsg == NULL\n");
        return false;
    }
    // Events wait in the queue, so one may arrive after its adapter was destroyed or replaced; the
    // handle comparison drops it. Adapter events are exempt, as they must get through when the
    // phone holds no handle.
    if (msg->bt_instance != m_BTDongleInstance.load() && msg->event != BT_ADAPTER_ADDED &&
        msg->event != BT_ADAPTER_REMOVED) {
        app_log(kBluetoothLog, APP_LOG_ERR, "ProcessCallBackEvent: pMsg->bt_instance != m_BTDongleInstance\n");
        return false;
    }
    const char* name = nullptr;
    for (const EventName& e : kEventNames) {
        if (e.event == msg->event) {
            name = e.name;
            break;
        }
    }
    if (name == nullptr) {
        app_log(kBluetoothLog, APP_LOG_WARNING, "BlutTooth CallBack Event: 0x%x\n", msg->event);
        return false;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "BlutTooth CallBack Event: %s\n", name);
    switch (msg->event) {
    case BT_ADAPTER_ADDED:
        return ProcessEventAdapterAdded(msg);
    case BT_ADAPTER_REMOVED:
        return ProcessEventAdapterRemoved(msg);
    case BT_FOUND_DEV:
        return ProcessEventFoundDev(msg);
    case BT_REQ_PIN:
        return ProcessEventReqPIN(msg);
    case BT_AUTHORIZE:
        return ProcessEventConnectRequest(msg);
    case BT_DEV_PROPERTY_CHANGED:
        return ProcessEventPropertyChange(msg);
    case BT_FOUND_DEV_DISAPPEARED:
        return ProcessEventDevDisappeared(msg);
    case BT_DEV_PAIR_CHANGED:
        return ProcessEventPairChange(msg);
    case BT_PF_HS_DISCONNECTED:
        return ProcessEventHSDisconnected(msg);
    case BT_PF_HS_ANSWER_REQUEST:
        return ProcessEventHSAnswer(msg);
    case BT_PF_HS_CALL_TERMINATED:
        return ProcessEventHSTerminated(msg);
    case BT_PF_HS_CONNECTED:
        return ProcessEventHSCconnected(msg);
    case BT_PF_HS_CALL_REDIAL:
        return ProcessEventHSCallRedial(msg);
    case BT_PF_HS_CALL_ANSWER:
        return ProcessEventHSCallAnswer(msg);
    default:
        // Created device, PIN confirmation, pairing cancelled, disconnect
        // request, gains: nothing to do.
        return true;
    }
}

bool CBlueToothManager::ProcessEventAdapterAdded(const BT_MSG*)
{
    // Acts only when no adapter is in use. In READY or SCANING another adapter is ignored, and in
    // DISABLED Bluetooth was shut down on purpose.
    if (m_eDeviceState.load() != DEVICE_STATE_NONE) {
        return false;
    }
    DoRealInit();
    return true;
}

bool CBlueToothManager::ProcessEventAdapterRemoved(const BT_MSG* msg)
{
    // A second removal event finds NONE and ends here, so the headset is not reported as gone
    // twice.
    if (m_eDeviceState.load() == DEVICE_STATE_NONE) {
        return false;
    }
    const std::string mac = EventAddress(msg);
    DeviceInfo* info = FindDevice(mac.c_str());
    if (info != nullptr) {
        if (info->state == BT_STATE_CONNECTED) {
            QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_HEADSET_STATUS, 0, 0);
            // The headset went with the adapter, as if it had disconnected: the
            // idle screen stops showing it, and auto-connect may bring it back
            // once an adapter is there again.
            CommonUnits_RemoveStatus(PHONE_STATUS_BLUETOOTH_HEADSET);
            if (m_bEnable.load()) {
                CommonUnits_AddStatus(PHONE_STATUS_BLUETOOTH_ON, "");
            }
            m_bAutoConnectAllowed = true;
            m_strAnnouncedDevice.clear();
        }
        // The next state is worked out from the old one before the call: a paired device becomes
        // DISCONNECT and can be connected again later, any other goes back to INIT.
        ChangeBTState(mac.c_str(), IsPairedState(info->state) ? BT_STATE_DISCONNECT : BT_STATE_INIT);
    }
    DestroyDongle(true);
    // Set again because DestroyDongle returns without touching the state when there is no handle.
    m_eDeviceState = DEVICE_STATE_NONE;
    return true;
}

bool CBlueToothManager::ProcessEventFoundDev(const BT_MSG* msg)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        return false;
    }
    const std::string mac = EventAddress(msg);
    const int type = bt_dev_get_type(handle, mac.c_str());
    // An unknown type is let through: it may become known while the scan goes on, and
    // UpdateScanedDevices asks again at the end and discards what is still unknown. A known type
    // other than headset is refused at once.
    if (type == BT_DEVICE_TYPE_UNKNOWN) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Found device[%s], but it is unkown type\n", mac.c_str());
    } else if (type != BT_DEVICE_TYPE_HEADSET) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Found device[%s], but the type is not headset, is[%d]\n", mac.c_str(),
                type);
        return false;
    }
    LockGuard guard(m_lock);
    DeviceInfo* info = FindDevice(mac.c_str());
    if (info == nullptr) {
        // The new record starts at BT_STATE_INIT without the unconfirmed mark, so it is not saved
        // unless the device gets paired.
        info = new DeviceInfo;
        CopyMac(info->mac, mac);
        m_listDevice.push_back(info);
    }
    bool listed = false;
    for (DeviceInfo* d : m_listScanResult) {
        // The same device may be reported several times in one scan, but the results show it once.
        listed = listed || d == info;
    }
    if (!listed) {
        m_listScanResult.push_back(info);
    }
    return true;
}

// Takes over the display name and nothing else. Pairing and connection states have events of their
// own, so the paired and connected fields in this data are only logged.
bool CBlueToothManager::ProcessEventPropertyChange(const BT_MSG* msg)
{
    BT_DEVICE_PROPERTY property;
    // The event data carries a whole BT_DEVICE_PROPERTY. It is copied into a local one for
    // alignment, and the address is then taken from its addr field.
    memcpy(&property, msg->data, sizeof(property));
    const std::string mac = BoundedText(property.addr, sizeof(property.addr));
    LockGuard guard(m_lock);
    DeviceInfo* info = FindDevice(mac.c_str());
    if (info == nullptr) {
        return false;
    }
    DumpDeviceProperty(property, info->type);
    info->name = DisplayName(property);
    return true;
}

bool CBlueToothManager::ProcessEventDevDisappeared(const BT_MSG* msg)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        return false;
    }
    const std::string mac = EventAddress(msg);
    // The adapter forgets the device, but the phone's record stays in the list, so a paired
    // headset is still shown with its connection ended.
    bt_remove_device(handle, mac.c_str());
    DeviceInfo* info = FindDevice(mac.c_str());
    // State 6 means "paired, connection ended": a device never paired stays 0.
    if (info != nullptr && IsPairedState(info->state)) {
        ChangeBTState(mac.c_str(), BT_STATE_DISCONNECT);
    }
    return true;
}
