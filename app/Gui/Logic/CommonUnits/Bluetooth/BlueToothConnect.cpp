// Bluetooth manager: pairing, connection, waiting requests, deletion, list
// order, auto-connect and the headset's part in calls.
#include <cstring>

#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "CommonUnits/Bluetooth/BlueToothPrivate.h"
#include "CommonUnits/commonunits_status.h"
#include "qel/trace.h"

using QEL_MsgQueueHelper::msgObject;
using namespace bluetooth_detail;

// ---------------------------------------------------------------- profiles

int CBlueToothManager::ChooseProfile(const char* mac, int profile)
{
    // Handsfree is taken whenever the search answers 1 for the device, and the caller's profile is
    // the fallback. Testing, setting and unsetting a profile all pass through this choice, so they
    // work on the same profile for one device as long as the search answers the same.
    return bt_dev_search_service(m_BTDongleInstance.load(), mac, BT_HANDSFREE_SVCLASS_ID) == 1
               ? BT_HANDSFREE_SVCLASS_ID
               : profile;
}

// Answers from the library, not from the record's state. The headset property carries no address,
// so the profile test comes first and ties the single link to this device: a device whose profile
// is not set counts as not connected even while another headset is linked. A missing adapter, a
// null address or a failed query also gives false.
bool CBlueToothManager::IsDeviceConnected(const char* mac)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || mac == nullptr) {
        return false;
    }
    const int profile = ChooseProfile(mac, BT_HEADSET_SVCLASS_ID);
    if (bt_dev_is_set_profile(handle, mac, profile) == 0) {
        return false;
    }
    // Zeroed first, so a field the library leaves alone reads as 0, which means not connected
    // here.
    BT_PF_HS_PROPERTY property;
    memset(&property, 0, sizeof(property));
    if (bt_pf_hs_get_property(&property) != 0) {
        app_log(kBluetoothLog, APP_LOG_WARNING, "Get hs property error\n");
        return false;
    }
    return property.connected != 0;
}

// Asks the adapter whether the device is paired. ConnectDevice relies on this rather than on the
// record's state, because a record just loaded from the file still stands at BT_STATE_INIT. An
// address the adapter cannot describe counts as not paired.
bool CBlueToothManager::IsDevicePaired(const char* mac)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || mac == nullptr) {
        return false;
    }
    BT_DEVICE_PROPERTY property;
    memset(&property, 0, sizeof(property));
    if (bt_dev_get_property(handle, mac, &property) != 0) {
        return false;
    }
    return property.paired != 0;
}

// A profile that is already set counts as success without a second call. The profile set here is
// what IsDeviceConnected later looks for, so a connected headset without it would be reported as
// not connected.
bool CBlueToothManager::SetProfile(const char* mac, int profile)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || mac == nullptr) {
        return false;
    }
    profile = ChooseProfile(mac, profile);
    if (bt_dev_is_set_profile(handle, mac, profile) != 0) {
        return true;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Set profile paired hs device mac=%s\n", mac);
    if (bt_dev_set_profile(handle, mac, profile) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Set profile BT_HEADSET_SVCLASS_ID error\n");
        return false;
    }
    return true;
}

// Counterpart of SetProfile. A profile that was not set is logged and still gives true; false is
// left for a missing adapter, a null address or a refusal by the library.
bool CBlueToothManager::UnSetProfile(const char* mac, int profile)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || mac == nullptr) {
        return false;
    }
    profile = ChooseProfile(mac, profile);
    if (bt_dev_is_set_profile(handle, mac, profile) != 0) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Unset profile paired hs device mac=%s\n", mac);
        if (bt_dev_unset_profile(handle, mac, profile) != 0) {
            app_log(kBluetoothLog, APP_LOG_ERR, "Unset profile BT_HEADSET_SVCLASS_ID error\n");
            return false;
        }
    } else {
        app_log(kBluetoothLog, APP_LOG_INFO, "no profile set hs device mac=%s\n", mac);
    }
    return true;
}

// ---------------------------------------------------------------- counts

bool CBlueToothManager::IsConnectingDevice()
{
    // Goes by the records' states and makes no library call. ConnectDevice uses the answer to run
    // one attempt at a time and to queue the other requests.
    for (DeviceInfo* info : m_listDevice) {
        if (IsConnectingState(info->state)) {
            app_log(kBluetoothLog, APP_LOG_INFO, "mac[%s] is in connecting, state = %d\n", info->mac, info->state);
            return true;
        }
    }
    return false;
}

int CBlueToothManager::GetPairedNum()
{
    // Counts the paired records whether or not they auto-connect. AutoConnect numbers its
    // positions over the same records, so an index below this count names a position there.
    int n = 0;
    for (DeviceInfo* info : m_listDevice) {
        n += IsPairedState(info->state) ? 1 : 0;
    }
    return n;
}

int CBlueToothManager::GetAutoConnectNum()
{
    int n = 0;
    for (DeviceInfo* info : m_listDevice) {
        n += info->autoconnect ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- connect

bool CBlueToothManager::ConnectDevice(const char* address)
{
    // True means the request was taken, not that the headset is connected: it may have been
    // queued, or pairing or connecting has begun and the library's events report the outcome.
    // Callers report a failure to the screens on false.
    if (address == nullptr) {
        return false;
    }
    const std::string mac = address;  // the text may live in a list changed below
    if (m_bScanning) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Connect not avaliable while device is scaning\n");
        return false;
    }
    if (IsConnectingDevice()) {
        app_log(kBluetoothLog, APP_LOG_WARNING, "There is already one device connecting to device\n");
        // Queued rather than refused. ConnectWaitingDevice picks the request up when the running
        // attempt succeeds, fails or ends in a disconnection.
        m_listWaitingConnect.push_back(mac);
        return true;
    }
    // An address the list does not hold is refused before anything changes,
    // so neither the current headset nor auto-connect is touched by it.
    if (FindDevice(mac.c_str()) == nullptr) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Get mac[%s] info error\n", mac.c_str());
        return false;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "ready connect device\n");
    // Switched off for the length of the attempt, so the periodic timer cannot start another one
    // in between. After a success it stays off until a later event, such as the headset's
    // disconnection, switches it on again.
    m_bAutoConnectAllowed = false;
    // The connect and disconnect calls of the headset profile name no device, so the old headset
    // has to go before another is asked for. If it cannot be dropped, the request fails, and the
    // old device stays the current one.
    if (!m_strCurrentDevice.empty() && m_strCurrentDevice != mac) {
        const std::string current = m_strCurrentDevice;
        if (!DisconnectDevice(current.c_str())) {
            m_bAutoConnectAllowed = true;
            return false;
        }
    }
    bool ok = false;
    // Three starting points lead to a connection. An unpaired device is paired first, and
    // ProcessEventPairChange connects it once the pairing is reported; a paired one is connected
    // at once; one that is already linked only needs its state and the announcements brought up to
    // date.
    if (!IsDevicePaired(mac.c_str())) {
        app_log(kBluetoothLog, APP_LOG_INFO, "begin to pair device mac=%s\n", mac.c_str());
        ok = CreatePairedDevice(mac.c_str());
    } else if (!IsDeviceConnected(mac.c_str())) {
        ok = ConnectPairedHS(mac.c_str());
    } else {
        app_log(kBluetoothLog, APP_LOG_INFO, "mac[%s] is already connected\n", mac.c_str());
        ProcessConnected(mac.c_str());
        ok = true;
    }
    if (ok) {
        // ProcessEventPairChange compares against this address to know that a finished pairing has
        // to go on to a connection.
        m_strCurrentDevice = mac;
    } else {
        m_bAutoConnectAllowed = true;
        m_strCurrentDevice.clear();
    }
    return ok;
}

bool CBlueToothManager::CreatePairedDevice(const char* mac)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || mac == nullptr) {
        return false;
    }
    // PAIRING marks the attempt as one this phone asked for. ProcessEventReqPIN brings up the PIN
    // request only in this state, and PairingFailed uses it to tell whether an attempt of ours has
    // ended.
    ChangeBTState(mac, BT_STATE_PAIRING);
    if (bt_create_paired_device(handle, mac) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Create paired device[%s] error\n", mac);
        // Nothing was started, so the record must not stay in PAIRING: later PIN requests would be
        // taken for an answer to this attempt.
        ChangeBTState(mac, BT_STATE_INIT);
        return false;
    }
    return true;
}

// Starts the connection of a device that is already paired. True means that the library took the
// request; the CONNECTED state is set later by ProcessConnected, when the library reports the
// link.
bool CBlueToothManager::ConnectPairedHS(const char* mac)
{
    if (!IsDongleValid() || mac == nullptr) {
        return false;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Connect paired hs device mac=%s\n", mac);
    ChangeBTState(mac, BT_STATE_CONNECTING);
    if (!SetProfile(mac, BT_HEADSET_SVCLASS_ID)) {
        ChangeBTState(mac, BT_STATE_PAIRED);
    }
    if (bt_pf_hs_connect() != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Connect paired hs device error\n");
        // Back to PAIRED and not to INIT: the failed connection does not undo the pairing, and
        // SaveListToFile keeps paired records.
        ChangeBTState(mac, BT_STATE_PAIRED);
        return false;
    }
    return true;
}

bool CBlueToothManager::ConnectWaitingDevice()
{
    if (m_listWaitingConnect.empty()) {
        return false;
    }
    // The newest request wins and the older ones are dropped. With A, B and C queued in that
    // order, C is tried and A and B are forgotten. The list is emptied before ConnectDevice runs,
    // because that call can reach this method again through ProcessConnected and would otherwise
    // serve the same request twice.
    const std::string mac = m_listWaitingConnect.back();
    m_listWaitingConnect.clear();
    // The request was taken when it was queued: its failure is reported now.
    if (!ConnectDevice(mac.c_str())) {
        UpdateUI(OPERATION_CONNECT_FAILED, false);
    }
    // True says that a request was waiting, whatever became of it.
    return true;
}

// Records the link and announces it: status, audio, application message and screens. Reached from
// the library's connected event and from the places that find the device already linked.
void CBlueToothManager::ProcessConnected(const char* address)
{
    const std::string mac = address;
    ChangeBTState(mac.c_str(), BT_STATE_CONNECTED);
    // A waiting request replaces the headset that has just connected, so this one is not announced
    // and the audio is not moved to it.
    if (!m_listWaitingConnect.empty()) {
        ConnectWaitingDevice();
        return;
    }
    UpdateUI(OPERATION_LIST_CHANGED, true);
    // Starts the next auto-connect round at the first paired device, since (-1 + 1) % n is 0.
    m_iAutoConnectIndex = -1;
    CommonUnits_AddStatus(PHONE_STATUS_BLUETOOTH_HEADSET, "");
    // Remembered apart from the current device, which ConnectDevice changes or clears during a
    // switch. ProcessEventHSDisconnected and Stop use it to take back exactly what was announced
    // here.
    m_strAnnouncedDevice = mac;
    bluetooth_main::MoveAudioToHeadset();
    QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_HEADSET_STATUS, 1, 0);
}

// True means that nothing stands in the way of another connection, which includes an unknown
// device and one that is not connected. False is left for a null address and for a library that
// refuses the disconnection.
bool CBlueToothManager::DisconnectDevice(const char* address)
{
    if (address == nullptr) {
        return false;
    }
    const std::string mac = address;
    DeviceInfo* info = FindDevice(mac.c_str());
    if (info == nullptr) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Get mac[%s] info error\n", mac.c_str());
        // Counts as done, so ConnectDevice can go on when the current device has been deleted from
        // the list in the meantime.
        return true;
    }
    if (!IsDeviceConnected(mac.c_str())) {
        app_log(kBluetoothLog, APP_LOG_WARNING, "Disconnect device[%s], no need disconnect\n", mac.c_str());
        // State 6 means "paired, connection ended": a device never paired stays as it is.
        if (IsPairedState(info->state)) {
            ChangeBTState(mac.c_str(), BT_STATE_DISCONNECT);
        }
        return true;
    }
    if (bt_pf_hs_disconnect() != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Disconnect paired hs device[%s] error\n", mac.c_str());
        return false;
    }
    // The record's state is left alone here. It becomes DISCONNECT in ProcessEventHSDisconnected,
    // once the library reports that the link is down.
    UnSetProfile(mac.c_str(), BT_HEADSET_SVCLASS_ID);
    app_log(kBluetoothLog, APP_LOG_INFO, "Ready to disconnect device[%s]\n", mac.c_str());
    return true;
}

// A null address deletes the whole list, an address the one record that has it. An unknown address
// deletes nothing, but the save timer and the screens are still triggered.
bool CBlueToothManager::DeleteDevice(const char* address)
{
    DumpList();
    app_log(kBluetoothLog, APP_LOG_INFO, "Delete device index[%s]\n", address != nullptr ? address : "all");
    // The addresses are copied out first, because the second loop removes and frees the records
    // that the first one walks over.
    std::list<std::string> targets;
    for (DeviceInfo* info : m_listDevice) {
        if (address == nullptr || strcmp(info->mac, address) == 0) {
            targets.push_back(info->mac);
            if (address != nullptr) {
                break;
            }
        }
    }
    for (const std::string& mac : targets) {
        const BT_INSTANCE handle = m_BTDongleInstance.load();
        if (handle != 0) {
            app_log(kBluetoothLog, APP_LOG_INFO, "Delete device [%s]\n", mac.c_str());
            // Disconnecting comes before bt_remove_device, while the adapter still knows the
            // device and its profile can be unset.
            DisconnectDevice(mac.c_str());
            bt_remove_device(handle, mac.c_str());
        }
        // Taken for each record and only around the list change, so other threads can read the
        // list between two deletions and do not wait for the library calls above.
        LockGuard guard(m_lock);
        DeviceInfo* info = FindDevice(mac.c_str());
        if (info != nullptr) {
            EraseFromScanList(info);
            m_listDevice.remove(info);
            delete info;
        }
        m_setUnconfirmed.erase(mac);
    }
    RestartSaveTimer();
    UpdateUI(OPERATION_LIST_CHANGED, true);
    return true;
}

// An empty PIN is the way to turn a pairing down: it goes to the library like any other, and the
// attempt is then closed at once. A null PIN is an error and sends nothing.
bool CBlueToothManager::AnswerPin(const char* mac, const char* pin)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0 || mac == nullptr || pin == nullptr) {
        return false;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "Answer PIN, mac=%s\n", mac);  // never the PIN
    if (bt_answer_pin(handle, pin) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Answer PIN error\n");
        PairingFailed(mac);
        return false;
    }
    if (*pin == '\0') {
        PairingFailed(mac);  // no PIN: the pairing cannot succeed
    } else {
        ChangeBTState(mac, BT_STATE_ANSWER_PIN);
    }
    return true;
}

// ---------------------------------------------------------------- events

// A pairing ended without success: the record is not paired. When it was a
// pairing this phone asked for (the record was pairing or answering a PIN),
// the attempt is over: a request that waited for it is served, and
// auto-connect may go on.
void CBlueToothManager::PairingFailed(const char* address)
{
    const std::string mac = address;
    DeviceInfo* info = FindDevice(mac.c_str());
    // Read before ChangeBTState, which overwrites the state that tells an own attempt from a
    // pairing started by the other side.
    const bool ours = info != nullptr && (info->state == BT_STATE_PAIRING || info->state == BT_STATE_ANSWER_PIN);
    ChangeBTState(mac.c_str(), BT_STATE_INIT);
    if (ours) {
        EndFailedAttempt();
    }
}

void CBlueToothManager::EndFailedAttempt()
{
    // Set before the waiting request is served. If that request starts an attempt, ConnectDevice
    // switches auto-connect off again; in the opposite order it would be on during the attempt.
    m_bAutoConnectAllowed = true;
    ConnectWaitingDevice();
}

bool CBlueToothManager::ProcessEventReqPIN(const BT_MSG* msg)
{
    const std::string mac = EventAddress(msg);
    DeviceInfo* info = FindDevice(mac.c_str());
    // The user is asked for a PIN only when the phone itself began the pairing. A request from a
    // device that is unknown or in another state is answered with the empty PIN, which refuses it.
    if (info != nullptr && info->state == BT_STATE_PAIRING) {
        QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_REQUEST_PIN, 0, 0);
        return true;
    }
    return AnswerPin(mac.c_str(), "");
}

bool CBlueToothManager::ProcessEventConnectRequest(const BT_MSG*)
{
    const BT_INSTANCE handle = m_BTDongleInstance.load();
    if (handle == 0) {
        return false;
    }
    // Every authorization request that reaches this point is answered with 0, so connections are
    // started from the phone's side.
    app_log(kBluetoothLog, APP_LOG_INFO, "Reject answer connect request\n");
    if (bt_answer_authorize(handle, 0) != 0) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Answer connect request error\n");
        return false;
    }
    return true;
}

bool CBlueToothManager::ProcessEventPairChange(const BT_MSG* msg)
{
    int32_t paired = 0;
    // The event data holds a 32-bit pair state followed by the address text at offset 4. The
    // number is copied out with memcpy, as the byte buffer need not be aligned for an int32_t.
    memcpy(&paired, msg->data, sizeof(paired));
    const std::string mac = BoundedText(msg->data + 4, BT_ADDR_TEXT_SIZE - 1);
    app_log(kBluetoothLog, APP_LOG_INFO, "Pair state mac[%s], state[%d]\n", mac.c_str(), paired);
    DeviceInfo* info = FindDevice(mac.c_str());
    if (info == nullptr) {
        return false;
    }
    if (paired != 0) {
        // A record already in one of the paired states keeps it, so a repeated report does not set
        // a further advanced state back to PAIRED.
        if (!IsPairedState(info->state)) {
            ChangeBTState(mac.c_str(), BT_STATE_PAIRED);
        }
        // This is the second half of ConnectDevice for an unpaired device: the pairing it started
        // is finished, and the connection follows here.
        if (mac == m_strCurrentDevice) {
            if (!IsDeviceConnected(mac.c_str())) {
                if (!ConnectPairedHS(mac.c_str())) {
                    // The connection asked for ends here: the screens hear it.
                    UpdateUI(OPERATION_CONNECT_FAILED, false);
                    EndFailedAttempt();
                }
            } else {
                const std::string current = m_strCurrentDevice;
                ProcessConnected(current.c_str());
            }
            return true;
        }
        DeviceInfo* current = FindDevice(m_strCurrentDevice.c_str());
        if (current != nullptr && current->state != BT_STATE_CONNECTED && info->autoconnect &&
            info->state != BT_STATE_CONNECTED) {
            ConnectPairedHS(mac.c_str());
        }
    } else {
        PairingFailed(mac.c_str());
    }
    UpdateUI(OPERATION_LIST_CHANGED, true);
    return true;
}

bool CBlueToothManager::ProcessEventHSCconnected(const BT_MSG* msg)
{
    const std::string mac = EventAddress(msg);
    // A link can come up without ConnectPairedHS having run. The profile is set before anything
    // else, because IsDeviceConnected reports false for a device without it.
    SetProfile(mac.c_str(), BT_HEADSET_SVCLASS_ID);
    ProcessConnected(mac.c_str());
    return true;
}

bool CBlueToothManager::ProcessEventHSDisconnected(const BT_MSG* msg)
{
    const std::string mac = EventAddress(msg);
    UnSetProfile(mac.c_str(), BT_HEADSET_SVCLASS_ID);
    ChangeBTState(mac.c_str(), BT_STATE_DISCONNECT);
    // With a request waiting, the next attempt goes first and the announcements stay as they are.
    // If that attempt fails, the waiting path reports it.
    if (!m_listWaitingConnect.empty()) {
        ConnectWaitingDevice();
        return true;
    }
    app_log(kBluetoothLog, APP_LOG_INFO, "----------current mac = %s,%s\n", m_strCurrentDevice.c_str(), mac.c_str());
    // The headset shown as connected may have been dropped for another one
    // whose connection then failed (the current device is empty then): its
    // going away still ends what was announced for it.
    const bool announced = m_strCurrentDevice.empty() && mac == m_strAnnouncedDevice;
    // In a switch from A to B, ConnectDevice has made B the current device before A's event is
    // handled. A's event then ends here, and the headset status is left standing for B.
    if (mac != m_strCurrentDevice && !announced) {
        return true;
    }
    m_strAnnouncedDevice.clear();
    CommonUnits_RemoveStatus(PHONE_STATUS_BLUETOOTH_HEADSET);
    if (m_bEnable.load()) {
        CommonUnits_AddStatus(PHONE_STATUS_BLUETOOTH_ON, "");
    }
    QelMsgHandler_NotifyApp(false, BLUETOOTH_MSG_HEADSET_STATUS, 0, 0);
    m_bAutoConnectAllowed = true;
    // The retries start here: each expiry tries the next paired position until a headset is
    // connected again.
    SetAutoConnectTimer(true);
    UpdateUI(OPERATION_LIST_CHANGED, true);
    return true;
}

bool CBlueToothManager::ProcessEventHSAnswer(const BT_MSG*)
{
    ProcessKey();
    return true;
}

bool CBlueToothManager::ProcessEventHSCallAnswer(const BT_MSG*)
{
    ProcessKey();
    return true;
}

bool CBlueToothManager::ProcessEventHSCallRedial(const BT_MSG*)
{
    // Handed to the phone core's thread as a message, since this code runs on the Bluetooth
    // thread. The result tells whether the message was posted.
    return msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), PHONE_MSG_BT_REDIAL, 0, 0) != 0;
}

bool CBlueToothManager::ProcessEventHSTerminated(const BT_MSG*)
{
    return msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), PHONE_MSG_BT_END_CALL, 0, 0) != 0;
}

void CBlueToothManager::ProcessKey()
{
    // Whether a call exists and the audio is on the Bluetooth headset are
    // main-thread questions: the main side answers them and posts the key.
    bluetooth_main::HeadsetAnswerKey();
}

// ---------------------------------------------------------------- auto-connect

void CBlueToothManager::SetAutoConnectTimer(bool on)
{
    app_log(kBluetoothLog, APP_LOG_INFO, "Set auto connect timer: %s\n", on ? "enable" : "disable");
    if (on) {
        // A member equal to the period marks a running timer, -1 a stopped one. A timer that runs
        // already is left alone, so repeated calls do not keep pushing its expiry back.
        if (m_iAutoConnectTimer != kBluetoothPeriodMs) {
            StartTimer(m_iAutoConnectTimer);
        }
    } else if (m_iAutoConnectTimer == kBluetoothPeriodMs) {
        StopTimer(m_iAutoConnectTimer);
    }
}

void CBlueToothManager::SetAutoConnect(const char* mac, bool on)
{
    if (mac == nullptr) {
        return;
    }
    {
        // Other threads copy the records under this lock, so the flag is changed under it too. The
        // block ends before the timers are touched.
        LockGuard guard(m_lock);
        DeviceInfo* info = FindDevice(mac);
        if (info == nullptr) {
            return;
        }
        info->autoconnect = on;
    }
    RestartSaveTimer();
    if (on) {
        app_log(kBluetoothLog, APP_LOG_INFO, "set auto connect, begin timer\n");
        SetAutoConnectTimer(true);
    } else if (GetAutoConnectNum() == 0) {
        SetAutoConnectTimer(false);
    }
}

bool CBlueToothManager::AutoConnectAllowedNow()
{
    app_log(kBluetoothLog, APP_LOG_INFO, "auto connect %s\n", m_bAutoConnectAllowed ? "enable" : "disable");
    if (!m_bAutoConnectAllowed) {
        return false;
    }
    if (!m_bEnable.load()) {
        // The adapter may be up with Bluetooth switched off (start-up, an
        // adapter plugged in): no headset is connected by itself then.
        app_log(kBluetoothLog, APP_LOG_INFO, "Bluetooth is off, no auto connect\n");
        return false;
    }
    if (m_bScanning) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Device is Scaning\n");
        return false;
    }
    return true;
}

void CBlueToothManager::OnAutoConnectTimer()
{
    // The second test keeps one question out at a time: expiries that come before the main thread
    // has answered are skipped.
    if (!AutoConnectAllowedNow() || m_bCallQueryPending) {
        return;
    }
    // The call question goes to the main thread; the expiry goes on when the
    // answer is back (OnAutoConnectCallState).
    m_bCallQueryPending = bluetooth_main::AskCallState();
    if (!m_bCallQueryPending) {
        app_log(kBluetoothLog, APP_LOG_WARNING, "auto connect: no answer on calls, skipped\n");
    }
}

bool CBlueToothManager::OnAutoConnectCallState(msgObject& msg)
{
    // Cleared before any of the returns below; otherwise one early return would block all later
    // expiries in OnAutoConnectTimer.
    m_bCallQueryPending = false;
    // Things may have changed while the question was out.
    if (m_iAutoConnectTimer != kBluetoothPeriodMs || !m_bAutoConnectAllowed || m_bScanning) {
        return true;
    }
    if (msg.wParam != 0) {
        app_log(kBluetoothLog, APP_LOG_INFO, "Talk exist, auto connect disable\n");
        return true;
    }
    DeviceInfo* current = FindDevice(m_strCurrentDevice.c_str());
    if (current != nullptr && current->state == BT_STATE_CONNECTED) {
        app_log(kBluetoothLog, APP_LOG_INFO, "one device is already connecting\n");
        return true;
    }
    const int n = GetPairedNum();
    app_log(kBluetoothLog, APP_LOG_INFO, "Begin auto connect, paried num is = %d\n", n);
    if (n > 0) {
        // Goes round the paired devices, one per expiry. With n = 3 and a start at -1 the indexes
        // are 0, 1, 2, 0. The modulo also brings an index back into range after the list has
        // become shorter.
        m_iAutoConnectIndex = (m_iAutoConnectIndex + 1) % n;
        AutoConnect(m_iAutoConnectIndex);
    }
    return true;
}

// Tries the paired device at the given position, or with -1 the first paired one that has
// auto-connect on. Positions count all paired records: with A, B and C paired and auto-connect off
// for B, index 1 connects nothing and index 2 connects C.
bool CBlueToothManager::AutoConnect(int index)
{
    int i = 0;
    for (DeviceInfo* info : m_listDevice) {
        app_log(kBluetoothLog, APP_LOG_INFO, "----------state = %d, iIndex = %d, i = %d\n", info->state, index, i);
        if (!IsPairedState(info->state)) {
            continue;
        }
        if (info->autoconnect && (i == index || index == -1)) {
            // Copied, because ConnectDevice works on the list and the record this text belongs to.
            const std::string mac = info->mac;
            app_log(kBluetoothLog, APP_LOG_INFO, "Auto connect, mac = [%s]\n", mac.c_str());
            m_iAutoConnectIndex = i;
            return ConnectDevice(mac.c_str());
        }
        ++i;
    }
    return false;
}

// ---------------------------------------------------------------- list order

bool CBlueToothManager::AdjustDevicePos(const char* mac, bool up)
{
    if (mac == nullptr) {
        return false;
    }
    bool moved = false;
    {
        LockGuard guard(m_lock);
        app_log(kBluetoothLog, APP_LOG_INFO, "Adjust device[%s] pos %s\n", mac, up ? "up" : "down");
        auto it = m_listDevice.begin();
        while (it != m_listDevice.end() && strcmp((*it)->mac, mac) != 0) {
            ++it;
        }
        if (it == m_listDevice.end()) {
            return false;
        }
        if (up) {
            if (it != m_listDevice.begin()) {
                // Without a paired record above, the target stays at the front of the list.
                auto target = m_listDevice.begin();
                for (auto p = it; p != m_listDevice.begin();) {
                    --p;
                    if (IsPairedState((*p)->state)) {
                        target = p;
                        break;
                    }
                }
                // splice relinks the node without copying, so the DeviceInfo pointers held by the
                // scan list stay valid. With P1 and P2 paired and U not, moving P2 up turns P1, U,
                // P2 into P2, P1, U.
                m_listDevice.splice(target, m_listDevice, it);
                moved = true;
            }
        } else {
            auto p = it;
            for (++p; p != m_listDevice.end(); ++p) {
                if (IsPairedState((*p)->state)) {
                    // Moving down is done by lifting the next paired record above this one. Moving
                    // P1 down in P1, U, P2 also gives P2, P1, U. Without a paired record below,
                    // nothing moves.
                    m_listDevice.splice(it, m_listDevice, p);
                    moved = true;
                    break;
                }
            }
        }
    }
    if (moved) {
        RestartSaveTimer();
        UpdateUI(OPERATION_LIST_CHANGED, true);
        DeviceInfo* current = FindDevice(m_strCurrentDevice.c_str());
        if (current == nullptr || current->state != BT_STATE_CONNECTED) {
            // The order decides who is tried first, so without a connected headset the new first
            // choice is tried at once.
            AutoConnect(-1);
        }
    }
    return moved;
}

// ---------------------------------------------------------------- ring

void CBlueToothManager::HSPlayRing()
{
    // The ring goes to the linked headset without naming it, so it is sent only while the current
    // device's record is CONNECTED.
    DeviceInfo* current = FindDevice(m_strCurrentDevice.c_str());
    if (!IsDongleValid() || current == nullptr || current->state != BT_STATE_CONNECTED) {
        return;
    }
    if (bt_pf_hs_ring(1) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Bluetooth headset play ring error\n");
    }
}

void CBlueToothManager::HSStopRing()
{
    DeviceInfo* current = FindDevice(m_strCurrentDevice.c_str());
    if (!IsDongleValid() || current == nullptr || current->state != BT_STATE_CONNECTED) {
        return;
    }
    if (bt_pf_hs_ring(0) != 0) {
        app_log(kBluetoothLog, APP_LOG_ERR, "Bluetooth headset stop ring error\n");
    }
}
