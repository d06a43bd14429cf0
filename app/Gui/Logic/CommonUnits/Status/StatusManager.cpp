// The idle-screen status list.
#include "CommonUnits/Status/StatusManager.h"

#include <cstdlib>

#include "ActionUR/actionur_api.h"
#include "Backlight/backlight_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/registry.h"
#include "qel/thread.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

// Keeps the phone's status list, newest first, with at most one entry per status group. Network,
// cable, VPN and configuration messages arrive in OnStatusMessage, which turns them into added or
// removed statuses; other code uses the CommonUnits_ functions at the end. A table built by
// MyLoadConfig gives each known id its group and its initial popup status. One recursive mutex
// guards the list and the instance. Change notifications are counted per thread while it is held
// and go out after the outermost Guard has released it, and they are counted only between TurnOn
// and TurnOff.
const int kLog = 22;
const int kLogVpn = 2;

enum {
    MSG_NETWORK_CHANGED = 0x2001,
    MSG_NETWORK_ADDRESS_CHANGED = 0x2002,
    MSG_CABLE_CHANGED = 0x2003,
    MSG_CABLE_CHANGED_2 = 0x2004,
    MSG_IP_CONFLICT = 0x2005,
    MSG_NETWORK_OTHER = 0x2008,
    // 0xa35 is 2613 in decimal.
    MSG_STATUS_2613 = 0xa35,
    BROAD_MSG_OPENVPN_STATUS = 0x10102,
    // Not a message number like the others: it is compared with the wParam of
    // CONFIG_MSG_BCAST_CHANGED.
    CONFIG_GROUP_VOICE_MAIL_POPUP = 97,
};

const char* const kVpnStateFile = "/tmp/openvpn_status ";  // the name ends with a blank
// AddStatus recognises a repeated conflict by this exact text, so the message handler has to pass
// this constant and not a spelling of its own.
const char* const kIpConflicted = "IP Conflicted";

// Message ranges of the handler, registered and unregistered together.
const unsigned int kRanges[][2] = {
    {MSG_NETWORK_CHANGED, MSG_IP_CONFLICT},
    {MSG_NETWORK_OTHER, MSG_NETWORK_OTHER},
    {MSG_STATUS_2613, MSG_STATUS_2613},
    {BROAD_MSG_OPENVPN_STATUS, BROAD_MSG_OPENVPN_STATUS},
    {CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED},
};

// The popup settings of rows 12 to 15 (P, F) and of the voice-mail row (V, W).
struct PopupConfig {
    int iPopupMode = PHONE_STATUS_POPUP_NONE;
    bool bFlag = false;
    int iVoiceMailMode = PHONE_STATUS_POPUP_NONE;
    bool bVoiceMailFlag = false;
};

// Voice mail follows the general setting unless popups are on and it has a setting of its own.
// With "StatusChangeIsNotPopWind" 0 and "EnableNewVoiceMailPopWind" "0", the other rows want
// popups and voice mail does not. With the first setting 1, the second is not even read.
PopupConfig ReadPopupConfig()
{
    PopupConfig c;
    // The setting is a negative one: 0 means that popups are wanted.
    const bool popup = configParser_GetConfigInt("StatusChangeIsNotPopWind") == 0;
    c.iPopupMode = popup ? PHONE_STATUS_POPUP_WANTED : PHONE_STATUS_POPUP_NONE;
    c.bFlag = popup;
    c.iVoiceMailMode = c.iPopupMode;
    c.bVoiceMailFlag = c.bFlag;
    if (popup) {
        const std::string text = configParser_GetConfigString("EnableNewVoiceMailPopWind");
        if (!text.empty()) {
            // Text that does not start with a number is read by strtol as 0 and so turns the
            // voice-mail popup off.
            c.bVoiceMailFlag = strtol(text.c_str(), nullptr, 10) != 0;
            c.iVoiceMailMode = c.bVoiceMailFlag ? PHONE_STATUS_POPUP_WANTED : PHONE_STATUS_POPUP_NONE;
        }
    }
    return c;
}

// Read when the first manager of the process is initialised; a manager made
// again later starts from these values.
bool g_bFirstConfigRead = false;
PopupConfig g_firstConfig;

std::recursive_mutex& ListMutex()
{
    // Recursive because guarded calls nest: MyInit, for one, reaches AddStatus through
    // CommonUnits_AddStatus while GetInstance still holds the lock.
    static std::recursive_mutex* m = new std::recursive_mutex;  // threads may outlive static destruction
    return *m;
}

// Both counters belong to the thread, so one thread's nesting never decides when another one sends
// its notifications.
thread_local int t_guardDepth = 0;
thread_local int t_pendingChanged = 0;

}  // namespace

void PhoneStateData::Reset()
{
    iStatusId = 0;
    strAuxText.clear();
    strStatusText.clear();
    iPopupStatus = 0;
}

void TopPhoneStateList::Reset()
{
    for (PhoneStateData& d : arrState) {
        d.Reset();
    }
    // GetTopStateList reads a count of 0 as a request for the default of five entries.
    iCount = 0;
}

namespace NS_CU {

// ---------------------------------------------------------------- helper

void CStatusManagerHelper::PopupStatus(int id)
{
    switch (id) {
    case PHONE_STATUS_NETWORK_FAULT:
    case PHONE_STATUS_NETWORK_OK:
        // Both network ids open the same popup, which gets no id passed to it.
        IdleScreenUI_PopupNetWorkMessage();
        break;
    case PHONE_STATUS_MISSED_CALL:
        IdleScreenUI_PopupMissCall();
        break;
    case PHONE_STATUS_VOICE_MAIL:
        IdleScreenUI_PopupVoiceMailMessageBox();
        break;
    case PHONE_STATUS_TEXT_MESSAGE:
        IdleScreenUI_PopupNewMessage();
        break;
    case PHONE_STATUS_FORWARDED_CALL:
        IdleScreenUI_PopupCallForward();
        break;
    case PHONE_STATUS_REMOTE_PHONEBOOK_FAIL:
        IdleScreenUI_PopupRemoteFailedMissionMessage();
        break;
    default:
        break;
    }
}

void CStatusManagerHelper::ClickStatus(int)
{
}

// ---------------------------------------------------------------- start events

// A network fault found while the manager is created lights the backlight.
// The manager is created early in start-up, before the backlight exists, so
// the event is handed to the main loop, which runs once start-up is done.
class CStatusManager::CStartEvents : public chMsgProcesser {
public:
    CStartEvents() { BindOwnerQueue(msgGetThreadByName("app_phoneCore")); }

    void PostNetworkFault() { SendProxyMessage(0, 0, 0, this, &CStartEvents::OnNetworkFault); }

private:
    bool OnNetworkFault(QEL_MsgQueueHelper::msgObject&)
    {
        backlight_RegisterEvent(BACK_LIGHT_NETWORK, true);
        return true;
    }
};

// ---------------------------------------------------------------- lock

CStatusManager::Guard::Guard()
{
    ListMutex().lock();
    ++t_guardDepth;
}

CStatusManager::Guard::~Guard()
{
    int changed = 0;
    // Only the outermost guard takes over the pending count. In CommonUnits_AddStatus, for
    // example, the wrapper's guard has depth 1 and the one in AddStatus depth 2: going from 2 to 1
    // sends nothing, going from 1 to 0 sends what was counted.
    if (--t_guardDepth == 0) {
        changed = t_pendingChanged;
        t_pendingChanged = 0;
    }
    // Unlocked before notifying, so that this thread does not hold the list while receivers run.
    // The count was moved to a local and zeroed beforehand, because a receiver that opens new
    // guards on this thread starts counting afresh. Several changes under one guard send as many
    // notifications; they are not merged.
    ListMutex().unlock();
    for (int i = 0; i < changed; ++i) {
        QelMsgHandler_NotifyApp(false, PHONESTATE_TOP_LIST_CHANGED, 0, 0);
    }
}

// ---------------------------------------------------------------- records

void CStatusManager::StatusConfigItem::Reset()
{
    iGroup = 0;
    iSlot = 0;
    iPopupMode = 0;
    bFlag = false;
}

void CStatusManager::StatusItem::Reset()
{
    iId = 0;
    strText.clear();
    iPopupStatus = 0;
}

// ---------------------------------------------------------------- life cycle

CStatusManager* CStatusManager::s_pInstance = nullptr;

CStatusManager* CStatusManager::GetInstance()
{
    // The lock covers creation and MyInit together. A second thread, or a message arriving as soon
    // as the constructor has registered the handler, waits here until the first statuses are in
    // place.
    Guard guard;
    if (s_pInstance == nullptr) {
        // Stored before MyInit, which comes back here through CommonUnits_AddStatus.
        s_pInstance = new CStatusManager;
        s_pInstance->MyInit();
    }
    return s_pInstance;
}

void CStatusManager::ReleaseInstance()
{
    Guard guard;
    if (s_pInstance == nullptr) {
        return;
    }
    s_pInstance->MyFinal();
    delete s_pInstance;
    s_pInstance = nullptr;
}

// Notifications start switched off, so statuses found during start-up are recorded silently until
// TurnOn.
CStatusManager::CStatusManager() : m_bNotify(false)
{
    for (const auto& r : kRanges) {
        QelMsgHandler_RegisterMsgHandle(r[0], r[1], &CStatusManager::OnStatusMessage);
    }
}

CStatusManager::~CStatusManager()
{
    for (const auto& r : kRanges) {
        // Has to repeat the pairs used for registering, which is why both loops walk the same
        // table.
        QelMsgHandler_UnregisterMsgHandle(r[0], r[1], &CStatusManager::OnStatusMessage);
    }
}

void CStatusManager::ForgetFirstConfig()
{
    // A plain lock is enough, as nothing is posted here. The present manager keeps its table; only
    // the next MyLoadConfig reads the settings again.
    std::lock_guard<std::recursive_mutex> lock(ListMutex());
    g_bFirstConfigRead = false;
}

void CStatusManager::MyLoadConfig()
{
    if (!g_bFirstConfigRead) {
        g_firstConfig = ReadPopupConfig();
        g_bFirstConfigRead = true;
    }
    const PopupConfig& c = g_firstConfig;
    struct Row {
        int id;
        int group;
        int popupMode;
        bool flag;
    };
    // Statuses with the same group replace each other, as the two Bluetooth ids in group 16 do.
    // Groups must not be 0, which MySId2GId returns for an unknown id. An id without a row, such
    // as PHONE_STATUS_NETWORK_OK, never enters the list: AddStatus logs it and returns.
    const Row rows[] = {
        {PHONE_STATUS_DND, 1, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_AUTO_ANSWER, 2, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_FORWARD, 3, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_MSG_2613, 4, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_RESERVED, 5, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_RING_VOLUME_ZERO, 6, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_VPN, 7, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_NETWORK_FAULT, 9, PHONE_STATUS_POPUP_WANTED, true},
        {PHONE_STATUS_FORWARDED_CALL, 11, c.iPopupMode, c.bFlag},
        {PHONE_STATUS_MISSED_CALL, 10, c.iPopupMode, c.bFlag},
        {PHONE_STATUS_VOICE_MAIL, 12, c.iVoiceMailMode, c.bVoiceMailFlag},
        {PHONE_STATUS_TEXT_MESSAGE, 13, c.iPopupMode, c.bFlag},
        {PHONE_STATUS_HEADSET, 14, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_REMOTE_PHONEBOOK_FAIL, 15, PHONE_STATUS_POPUP_NONE, true},
        {PHONE_STATUS_BLUETOOTH_ON, 16, PHONE_STATUS_POPUP_NONE, false},
        {PHONE_STATUS_BLUETOOTH_HEADSET, 16, PHONE_STATUS_POPUP_NONE, false},
    };
    m_mapConfig.clear();
    for (const Row& r : rows) {
        StatusConfigItem item;
        item.iGroup = r.group;
        item.iSlot = 0;
        item.iPopupMode = r.popupMode;
        item.bFlag = r.flag;
        m_mapConfig[r.id] = item;
    }
}

bool CStatusManager::MyInit()
{
    Guard guard;
    if (!m_pHelper) {
        m_pHelper = std::make_shared<CStatusManagerHelper>();
    }
    MyLoadConfig();
    // One of the three conditions is enough for a fault. The text stays empty here; a later
    // network message replaces the entry with one that names the reason.
    if (!netIsCableConnected() || netIsIPConflictting() || !netIsNetworkReady()) {
        AddStatus(PHONE_STATUS_NETWORK_FAULT, "");
        if (!m_pStartEvents) {
            // Held by the manager and not by this function, because the posted event refers to the
            // object and runs after MyInit has returned.
            m_pStartEvents.reset(new CStartEvents);
        }
        m_pStartEvents->PostNetworkFault();
    }
    if (m_bNotify) {
        MyPostChanged();
    }
    // A VPN that was up before the handler was registered is found through the state file, since
    // its message has already passed.
    if (qelGetProfileInt(kVpnStateFile, "link_status", "link", 0) != 0) {
        CommonUnits_AddStatus(PHONE_STATUS_VPN, "");
    }
    return true;
}

void CStatusManager::MyFinal()
{
    Guard guard;
    // Drops only the manager's share: a PopupStatus or ClickStatus call that has already copied
    // the pointer can still finish with the helper.
    m_pHelper.reset();
}

// ---------------------------------------------------------------- lookups

const CStatusManager::StatusConfigItem* CStatusManager::MyFindCfg(int id) const
{
    auto it = m_mapConfig.find(id);
    return it == m_mapConfig.end() ? nullptr : &it->second;
}

CStatusManager::StatusItem* CStatusManager::MyFindItem(int id)
{
    // Looks for the exact id, whereas MyRemoveStatus goes by group. An entry with another id of
    // the same group is not found here.
    for (StatusItem& item : m_listStatus) {
        if (item.iId == id) {
            return &item;
        }
    }
    return nullptr;
}

CStatusManager::StatusItem* CStatusManager::MyFindItem(int id, const std::string& text)
{
    for (StatusItem& item : m_listStatus) {
        if (item.iId == id && item.strText == text) {
            return &item;
        }
    }
    return nullptr;
}

int CStatusManager::MySId2GId(int id) const
{
    const StatusConfigItem* cfg = MyFindCfg(id);
    return cfg == nullptr ? 0 : cfg->iGroup;
}

void CStatusManager::MyRemoveStatus(int id)
{
    const int group = MySId2GId(id);
    if (group == 0) {
        return;
    }
    // Removes the entry of the same group even if its id differs: for
    // PHONE_STATUS_BLUETOOTH_HEADSET, a listed PHONE_STATUS_BLUETOOTH_ON goes. Stopping at the
    // first match is enough because AddStatus calls this before each insertion, so a group has no
    // second entry.
    for (auto it = m_listStatus.begin(); it != m_listStatus.end(); ++it) {
        if (MySId2GId(it->iId) == group) {
            m_listStatus.erase(it);
            return;
        }
    }
}

void CStatusManager::MyPostChanged()
{
    // Sent when the outermost guard of this thread lets go.
    ++t_pendingChanged;
}

// ---------------------------------------------------------------- operations

void CStatusManager::AddStatus(int id, const std::string& text)
{
    Guard guard;
    // Leaves before the list is touched, so the first conflict entry keeps its place and its popup
    // status however often the message is repeated.
    if (id == PHONE_STATUS_NETWORK_FAULT && text == kIpConflicted &&
        MyFindItem(PHONE_STATUS_NETWORK_FAULT, kIpConflicted) != nullptr) {
        app_log(kLog, APP_LOG_INFO, "Status manager: skip duplicated ip-conflicated message!\n");
        return;
    }
    app_log(kLog, APP_LOG_INFO, "CStatusManager: add %d, %s\n", id, text.c_str());
    const StatusConfigItem* cfg = MyFindCfg(id);
    if (cfg == nullptr) {
        return;
    }
    bool changed = true;
    const StatusItem* current = MyFindItem(id);
    // Repeating a status with the same text gives no notification while its popup is wanted or
    // already shown. Once the popup status is PHONE_STATUS_POPUP_NONE, a repeat notifies again; so
    // adding PHONE_STATUS_DND twice, whose row says NONE, notifies twice.
    if (current != nullptr &&
        (current->iPopupStatus == PHONE_STATUS_POPUP_WANTED || current->iPopupStatus == PHONE_STATUS_POPUP_SHOWN) &&
        current->strText == text) {
        changed = false;
    }
    // The comparison has to come first, as this may delete the entry that current points to. The
    // entry is rebuilt even when nothing changed: it moves to the front and its popup status
    // returns to the configured one, so SHOWN can become WANTED again without a notification.
    MyRemoveStatus(id);
    StatusItem item;
    item.iId = id;
    item.strText = text;
    item.iPopupStatus = cfg->iPopupMode;
    m_listStatus.push_front(item);
    if (m_bNotify && changed) {
        app_log(kLog, APP_LOG_INFO, "CStatusManager: post PHONESTATE_TOP_LIST_CHANGED\n");
        MyPostChanged();
    }
}

void CStatusManager::RemoveStatus(int id)
{
    Guard guard;
    // Works by group, so another id of the same group is removed as well.
    if (MyFindCfg(id) != nullptr) {
        MyRemoveStatus(id);
    }
    // Posted even if no entry was removed or the id is unknown; receivers must not take the
    // notification as proof of a change.
    if (m_bNotify) {
        MyPostChanged();
    }
}

void CStatusManager::RefreshStatus(int id, const std::string& text)
{
    Guard guard;
    app_log(kLog, APP_LOG_INFO, "CStatusManager: Refresh %d, %s\n", id, text.c_str());
    StatusItem* item = MyFindItem(id);
    if (item != nullptr) {
        // Only the text changes. The entry keeps its place and popup status, and no notification
        // is posted, so a screen sees the new text when it next reads the list.
        item->strText = text;
    }
}

int CStatusManager::GetPopupStatus(int id)
{
    Guard guard;
    const StatusItem* item = MyFindItem(id);
    return item == nullptr ? 0 : item->iPopupStatus;
}

void CStatusManager::SetPopupStatus(int id, int status)
{
    // Relies on WANTED being the lowest and NONE the highest value. SHOWN has to lie between them,
    // or PopupStatus could not set it.
    if (status < PHONE_STATUS_POPUP_WANTED || status > PHONE_STATUS_POPUP_NONE) {
        return;
    }
    Guard guard;
    app_log(kLog, APP_LOG_INFO, "Status manager: SetPopupStatus(%d)->Status(%d)\n", id, status);
    StatusItem* item = MyFindItem(id);
    if (item != nullptr) {
        item->iPopupStatus = status;
    }
}

void CStatusManager::ClearPopupFlag(int id)
{
    Guard guard;
    StatusItem* item = MyFindItem(id);
    if (item != nullptr) {
        // The status itself stays in the list; only its popup is settled.
        item->iPopupStatus = PHONE_STATUS_POPUP_NONE;
    }
}

void CStatusManager::PopupStatus(int id)
{
    // The screens are called without the list's lock: they read the list.
    std::shared_ptr<CStatusManagerHelper> helper;
    {
        Guard guard;
        // The copy keeps the helper alive after the lock is released, even if another thread
        // releases the manager meanwhile.
        helper = m_pHelper;
    }
    // When the idle screen is not on top, the popup status is left as it is, so a wanted popup
    // remains wanted and can be shown later.
    if (!helper || !LogicUIManager_IsTopWndIdle()) {
        return;
    }
    // Marked before the popup opens, so a screen that reads the list while opening already finds
    // the status shown.
    SetPopupStatus(id, PHONE_STATUS_POPUP_SHOWN);
    helper->PopupStatus(id);
}

void CStatusManager::ClickStatus(int id)
{
    std::shared_ptr<CStatusManagerHelper> helper;
    {
        Guard guard;
        helper = m_pHelper;
    }
    if (helper) {
        helper->ClickStatus(id);
    }
}

bool CStatusManager::GetTopStateList(TopPhoneStateList* list)
{
    if (list == nullptr) {
        return false;
    }
    Guard guard;
    // On entry iCount is the number of entries wanted: 0 gives 5, 3 gives 3, and anything from
    // MAX_STATE up gives MAX_STATE. It is not updated, and array elements beyond the filled ones
    // keep their contents, so the caller should pass a list that has been reset. The default needs
    // an array of at least five.
    int n = list->iCount;
    if (n < 1) {
        n = 5;
    } else if (n >= TopPhoneStateList::MAX_STATE) {
        n = TopPhoneStateList::MAX_STATE;
    }
    int filled = 0;
    auto fill = [&](const StatusItem& item) {
        PhoneStateData& d = list->arrState[filled++];
        d.Reset();
        d.iStatusId = item.iId;
        d.strAuxText.clear();
        d.strStatusText = item.strText;
        d.iPopupStatus = item.iPopupStatus;
    };
    // Fixed entries take the first places and use up the limit before the changing ones. An id of
    // 0 marks an empty place, which is skipped without costing a position.
    for (const StatusItem& item : m_vecFixed) {
        if (filled >= n) {
            break;
        }
        if (item.iId != 0) {
            fill(item);
        }
    }
    for (const StatusItem& item : m_listStatus) {
        if (filled >= n) {
            break;
        }
        fill(item);
    }
    return true;
}

void CStatusManager::TurnOn()
{
    Guard guard;
    // Only the change from off to on notifies. That one notification makes up for all statuses
    // added silently before it.
    if (m_bNotify) {
        return;
    }
    m_bNotify = true;
    MyPostChanged();
}

void CStatusManager::TurnOff()
{
    Guard guard;
    // Statuses are still recorded while off; only their notifications stop. One already counted
    // under an outer guard is still sent.
    m_bNotify = false;
}

void CStatusManager::FlushVoiceMailPopConfig()
{
    app_log(kLog, APP_LOG_INFO, "Flush Voice Mail Pop Config\n");
    // Read before the lock is taken, so other threads are not held up by the configuration access.
    const PopupConfig c = ReadPopupConfig();
    Guard guard;
    auto it = m_mapConfig.find(PHONE_STATUS_VOICE_MAIL);
    if (it != m_mapConfig.end()) {
        // Changes this manager's table only. A listed voice-mail entry keeps its popup status
        // until it is added again, and the values saved for a later manager stay the same.
        it->second.iPopupMode = c.iVoiceMailMode;
        it->second.bFlag = c.bVoiceMailFlag;
    }
}

// ---------------------------------------------------------------- messages

int CStatusManager::OnStatusMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // Creates the manager if there is none yet. Each operation below takes the lock for itself, so
    // another thread may read the list between a removal and the addition that follows it.
    CStatusManager* self = GetInstance();
    switch (msg.message) {
    case MSG_NETWORK_CHANGED:
    case MSG_NETWORK_ADDRESS_CHANGED:
        app_log(kLog, APP_LOG_INFO, "StatusManager: Receive MSG=[%d] IPV4Status=[%d] IPV6Status=[%d]\n",
                static_cast<int>(msg.message), netGetNetworkSta(), netGetIPv6Status());
        // Both messages are judged by the network's present state and not by their parameters.
        if (netIsNetworkReady()) {
            self->RemoveStatus(PHONE_STATUS_NETWORK_FAULT);
            self->AddStatus(PHONE_STATUS_NETWORK_OK, "");
            backlight_RegisterEvent(BACK_LIGHT_NETWORK, true);
            // The action URL is sent only for an address change that leaves the network ready.
            if (msg.message == MSG_NETWORK_ADDRESS_CHANGED) {
                app_log(kLog, APP_LOG_INFO, "StatusManager: SendURL ACTION_URL_IP_CHANGED\n");
                ActionUR_SendUrl(ACTION_URL_IP_CHANGED);
            }
        } else {
            self->RemoveStatus(PHONE_STATUS_NETWORK_OK);
            self->AddStatus(PHONE_STATUS_NETWORK_FAULT, "Network Unavailable");
            backlight_RegisterEvent(BACK_LIGHT_NETWORK, true);
        }
        return 0;
    case MSG_CABLE_CHANGED:
    case MSG_CABLE_CHANGED_2:
        // A plugged-in cable changes nothing here: the fault stays until a later message finds the
        // network ready or reports the conflict as over.
        if (!netIsCableConnected()) {
            self->AddStatus(PHONE_STATUS_NETWORK_FAULT, "Cable Disconnect");
            backlight_RegisterEvent(BACK_LIGHT_NETWORK, true);
        }
        return 0;
    case MSG_IP_CONFLICT:
        if (msg.wParam == 0) {
            // Without a cable the fault remains, as the end of a conflict does not restore the
            // connection.
            if (netIsCableConnected()) {
                self->RemoveStatus(PHONE_STATUS_NETWORK_FAULT);
                self->AddStatus(PHONE_STATUS_NETWORK_OK, "");
                backlight_RegisterEvent(BACK_LIGHT_NETWORK, true);
            }
        } else if (msg.wParam == 1 || msg.wParam == 2) {
            // lParam selects the text: 0 stores "IP conflict" and lights the backlight, 1 stores
            // the constant that AddStatus checks for repeats and leaves the backlight alone. Other
            // values are ignored.
            if (msg.lParam == 0) {
                self->RemoveStatus(PHONE_STATUS_NETWORK_OK);
                self->AddStatus(PHONE_STATUS_NETWORK_FAULT, "IP conflict");
                backlight_RegisterEvent(BACK_LIGHT_NETWORK, true);
            } else if (msg.lParam == 1) {
                self->AddStatus(PHONE_STATUS_NETWORK_FAULT, kIpConflicted);
            }
        }
        return 0;
    case MSG_NETWORK_OTHER:
        return 0;
    case MSG_STATUS_2613:
        if (msg.wParam == 1) {
            self->AddStatus(PHONE_STATUS_MSG_2613, "");
        } else {
            self->RemoveStatus(PHONE_STATUS_MSG_2613);
        }
        return 0;
    case CONFIG_MSG_BCAST_CHANGED:
        if (msg.wParam == CONFIG_GROUP_VOICE_MAIL_POPUP) {
            self->FlushVoiceMailPopConfig();
        }
        return 0;
    case BROAD_MSG_OPENVPN_STATUS:
        app_log(kLogVpn, APP_LOG_INFO, "VPN OnMessageProcess: BROAD_MSG_OPENVPN_STATUS (wParam = %d)\n",
                static_cast<int>(msg.wParam));
        if (msg.wParam == 1) {
            CommonUnits_AddStatus(PHONE_STATUS_VPN, "");
        } else {
            CommonUnits_RemoveStatus(PHONE_STATUS_VPN);
        }
        // The VPN message is the only one answered with 1; the other cases return 0.
        return 1;
    default:
        return 0;
    }
}

}  // namespace NS_CU

// ---------------------------------------------------------------- exported

using NS_CU::CStatusManager;

void CommonUnits_AddStatus(int id, const std::string& text)
{
    // Held across both the lookup and the call, so the manager cannot be released in between. As
    // the outermost guard it also delays the notification until the whole operation is done. The
    // other wrappers with a guard work the same way.
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->AddStatus(id, text);
}

void CommonUnits_RemoveStatus(int id)
{
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->RemoveStatus(id);
}

void CommonUnits_RefreshStatus(int id, const std::string& text)
{
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->RefreshStatus(id, text);
}

int CommonUnits_GetPopupStatus(int id)
{
    CStatusManager::Guard guard;
    return CStatusManager::GetInstance()->GetPopupStatus(id);
}

void CommonUnits_SetPopupStatus(int id, int status)
{
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->SetPopupStatus(id, status);
}

void CommonUnits_ClearPopupFlag(int id)
{
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->ClearPopupFlag(id);
}

void CommonUnits_PopupStatus(int id)
{
    // Calls into the screens: not under the list's lock.
    CStatusManager::GetInstance()->PopupStatus(id);
}

void CommonUnits_ClickStatus(int id)
{
    // No guard here, as in CommonUnits_PopupStatus, so that the helper is called without the
    // list's lock.
    CStatusManager::GetInstance()->ClickStatus(id);
}

bool CommonUnits_GetTopStateList(TopPhoneStateList* list)
{
    // Tested before GetInstance, so a null list does not create the manager.
    if (list == nullptr) {
        return false;
    }
    CStatusManager::Guard guard;
    return CStatusManager::GetInstance()->GetTopStateList(list);
}

void CommonUnits_TurnOnStatusMgr()
{
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->TurnOn();
}

void CommonUnits_TurnOffStatusMgr()
{
    CStatusManager::Guard guard;
    CStatusManager::GetInstance()->TurnOff();
}
