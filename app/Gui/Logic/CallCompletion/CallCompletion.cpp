// The call-completion service and its message handlers.
#include "CallCompletion/CallCompletion.h"

#include <cctype>
#include <cstring>

#include "Account/AccountManager.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace NS_CC {

namespace {

// Lets the user camp on a busy callee: a subscription tied to a call is posted to the account's
// SIP client, and the messages that come back move it from REQUESTED to ACCEPTED, BUSY, WAITING
// and FREE, from where CallOut dials the callee. Static handlers pass the messages to the single
// instance, which GetInstance creates and registers. The list owns its items and Subscibe refuses
// a second one while it holds any. Code that takes an item out must end it with EndItem or delete
// it itself.
enum {
    MSG_LINE_STATE = 0x10006,
    MSG_CONFIG_CHANGED = CONFIG_MSG_BCAST_CHANGED,
    MSG_NETWORK_CABLE_DISCONNECTED = 0x2004,
};
// Configuration group of "CallCompletionSwitch".
const QEL_WPARAM kConfigGroupCallCompletion = 32;
// The one failure that can leave a subscription standing, and only once the server has accepted
// it.
const int kSipStatusBusyHere = 486;
// The tone of a freed callee: one second on the hands-free channel.
const int kFreeToneMs = 1000;

// The messages and their handlers, in registration order.
struct Registration {
    unsigned int id;
    QEL_MSG_HANDLER handler;
};
// MyInit and MyFinal both walk this table, so whatever is registered is also unregistered.
const Registration kRegistrations[] = {
    {PHONE_MSG_CALL_ESTABLISHED, &CCallCompletion::OnSipMessage},
    {PHONE_MSG_CALL_FAIL, &CCallCompletion::OnSipMessage},
    {PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT, &CCallCompletion::OnSipMessage},
    {PHONE_MSG_CALL_COMPLETION_STATUS_UPDATE, &CCallCompletion::OnSipMessage},
    {MSG_CONFIG_CHANGED, &CCallCompletion::OnBCMessage},
    {MSG_LINE_STATE, &CCallCompletion::OnBCMessage},
    {MSG_NETWORK_CABLE_DISCONNECTED, &CCallCompletion::OnBCMessage},
};

CCallCompletion* g_instance = nullptr;

// Makes a null text equal to an empty one, since strcmp and std::string must not be given null.
const char* text(const char* s)
{
    return s != nullptr ? s : "";
}

// Bounded copy into a 100-byte text (at most 99 characters and a NUL).
template <size_t N>
void copyText(char (&field)[N], const char* s)
{
    // Clearing the whole field supplies the NUL, because at most N - 1 bytes are copied: a name of
    // 120 characters keeps its first 99.
    memset(field, 0, N);
    if (s != nullptr) {
        memcpy(field, s, strnlen(s, N - 1));
    }
}

bool allDigits(const std::string& s)
{
    // An empty text is no port, so "host:" keeps its colon in StripServerPort.
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        // The cast matters: isdigit is undefined for negative values, which a plain char above 127
        // can have.
        if (!isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// A host name, an IPv4 address or a bracketed IPv6 address.
bool isHostPart(const std::string& host)
{
    if (host.empty()) {
        return false;
    }
    if (host.front() == '[') {
        // The first bracket after the opening one must be the last character: "[::1]" passes, "[]"
        // and "[::1]x" do not.
        return host.size() > 2 && host.back() == ']' && host.find_first_of("[]", 1) == host.size() - 1;
    }
    // A colon outside brackets means a bare IPv6 address, whose last group must not be taken for a
    // port.
    return host.find_first_of(":[]") == std::string::npos;
}

// The party record of a message: its data read within its size into a
// zero-filled record. False for a message without data.
bool readParty(const QEL_MsgQueueHelper::msgObject& msg, CallCompletionParty& party)
{
    // Zeroed first, so a record shorter than the structure leaves the remaining fields empty.
    memset(&party, 0, sizeof(party));
    const void* data = msg.GetExtraData();
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return false;
    }
    // The smaller size wins: a longer message is cut to the record, a shorter one is not read past
    // its end.
    memcpy(&party, data, static_cast<size_t>(size) < sizeof(party) ? static_cast<size_t>(size) : sizeof(party));
    return true;
}

}  // namespace

// Cuts a trailing port only when both halves look right: "pbx:5060" becomes "pbx" and "[::1]:5060"
// becomes "[::1]". "[::1]" stays whole because "1]" is not a number, and "fe80::1" because "fe80:"
// is no host.
std::string StripServerPort(const std::string& server)
{
    const std::string::size_type colon = server.rfind(':');
    if (colon == std::string::npos) {
        return server;
    }
    if (!allDigits(server.substr(colon + 1)) || !isHostPart(server.substr(0, colon))) {
        return server;
    }
    return server.substr(0, colon);
}

// ---------------------------------------------------------------- items

void CCallCompletion::ItemData::Reset()
{
    memset(m_szRemoteDisplayName, 0, sizeof(m_szRemoteDisplayName));
    memset(m_szRemoteUserName, 0, sizeof(m_szRemoteUserName));
    memset(m_szRemoteServer, 0, sizeof(m_szRemoteServer));
    memset(m_szLocalDisplayName, 0, sizeof(m_szLocalDisplayName));
    memset(m_szLocalUserName, 0, sizeof(m_szLocalUserName));
    memset(m_szLocalServer, 0, sizeof(m_szLocalServer));
    m_iAccountId = 0;
    m_iCallId = 0;
    m_iStatus = CC_STATUS_NONE;
}

// ---------------------------------------------------------------- life cycle

CCallCompletion* CCallCompletion::GetInstance()
{
    if (g_instance == nullptr) {
        g_instance = new CCallCompletion();
        // Registration happens here and not in the constructor, so no message is handled until
        // something has asked for the instance once.
        g_instance->MyInit();
    }
    return g_instance;
}

void CCallCompletion::ReleaseInstance()
{
    if (g_instance == nullptr) {
        return;
    }
    // Runs while g_instance is still set: a handler called after the pointer was cleared would
    // create a new instance through GetInstance.
    g_instance->MyFinal();
    delete g_instance;
    g_instance = nullptr;
}

CCallCompletion::~CCallCompletion()
{
    // Frees memory only and sends nothing; after MyFinal the list is already empty.
    for (ItemData* item : m_listItem) {
        delete item;
    }
}

bool CCallCompletion::MyInit()
{
    // The flag keeps a second call from registering the handlers twice.
    if (!m_bRegistered) {
        for (const Registration& r : kRegistrations) {
            QelMsgHandler_RegisterMsgHandle(r.id, r.id, r.handler);
        }
        m_bRegistered = true;
    }
    return true;
}

bool CCallCompletion::MyFinal()
{
    UnsubscribeAll();
    if (m_bRegistered) {
        for (const Registration& r : kRegistrations) {
            QelMsgHandler_UnregisterMsgHandle(r.id, r.id, r.handler);
        }
        m_bRegistered = false;
    }
    return true;
}

bool CCallCompletion::IsSwitchOn()
{
    return configParser_GetConfigInt("CallCompletionSwitch") == 1;
}

// ---------------------------------------------------------------- requests

bool CCallCompletion::SendRequest(const ItemData& item, bool subscribe, const char* displayName, const char* user,
                                  const char* server)
{
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(item.m_iAccountId);
    // A subscribe needs a usable account, an unsubscribe only an existing one, so a subscription
    // can still be withdrawn after its line has left the registered states.
    if (account == nullptr || (subscribe && !account->IsAccountUsable())) {
        app_log(CC_LOG_MODULE, APP_LOG_WARNING, "CallCompletion: account [%d] is unusable, no %s request\n",
                item.m_iAccountId, subscribe ? "subscribe" : "unsubscribe");
        return false;
    }
    CallCompletionRequest request;
    sipua_FillCallCompletion(request, displayName, user, server);
    const bool posted = account->PostSIPClientThreadMsgEx(SIP_REQ_CALL_COMPLETION, static_cast<unsigned>(item.m_iCallId),
                                                          subscribe ? 1 : 0, static_cast<int>(sizeof(request)), &request);
    app_log(CC_LOG_MODULE, APP_LOG_INFO, "CallCompletion: %s callid[%d] account[%d] user[%s] server[%s] posted[%d]\n",
            subscribe ? "subscribe" : "unsubscribe", item.m_iCallId, item.m_iAccountId, request.user.user_name,
            request.user.server, posted ? 1 : 0);
    return posted;
}

// The party comes as arguments and not from the item, so the request carries the server as the
// caller gave it, port included, while the item stores it without.
bool CCallCompletion::MySubscibe(const ItemData& item, const char* displayName, const char* user, const char* server)
{
    return SendRequest(item, true, displayName, user, server);
}

bool CCallCompletion::MyUnsubscribe(const ItemData& item)
{
    return SendRequest(item, false, item.m_szRemoteDisplayName, item.m_szRemoteUserName, item.m_szRemoteServer);
}

// Takes over the item and deletes it whether or not the request went out. It must already be off
// the list, or the list would keep a dangling pointer.
bool CCallCompletion::EndItem(ItemData* item)
{
    if (item == nullptr) {
        return false;
    }
    const bool posted = MyUnsubscribe(*item);
    delete item;
    return posted;
}

// ---------------------------------------------------------------- subscriptions

bool CCallCompletion::Subscibe(int accountId, int callId, const char* displayName, const char* user,
                               const char* server)
{
    if (!IsSwitchOn()) {
        return false;
    }
    // One subscription at a time, for all accounts together; this is why the functions without a
    // search key can simply use the front item.
    if (!m_listItem.empty()) {
        const ItemData* existing = m_listItem.front();
        app_log(CC_LOG_MODULE, APP_LOG_INFO, "CallCompletion: already subscribed to user[%s] server[%s]\n",
                existing->m_szRemoteUserName, existing->m_szRemoteServer);
        return false;
    }
    ItemData* item = new ItemData();
    item->m_iStatus = CC_STATUS_REQUESTED;
    item->m_iAccountId = accountId;
    item->m_iCallId = callId;
    copyText(item->m_szRemoteDisplayName, displayName);
    copyText(item->m_szRemoteUserName, user);
    // Stored without port because OnCallEstablished searches with a stripped server and the
    // comparison is exact.
    copyText(item->m_szRemoteServer, StripServerPort(text(server)).c_str());

    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(accountId);
    if (account == nullptr) {
        app_log(CC_LOG_MODULE, APP_LOG_WARNING, "CallCompletion: no account [%d]\n", accountId);
        delete item;
        return false;
    }
    copyText(item->m_szLocalDisplayName, account->GetDisplayName().c_str());
    // A direct IP account uses the phone's own address as both user and server. OnStatusUpdate
    // compares these local fields, so they have to name the party the status messages carry.
    if (account->IsDirectIPAccount()) {
        const std::string wanIp = netGetWanIP();
        copyText(item->m_szLocalUserName, wanIp.c_str());
        copyText(item->m_szLocalServer, wanIp.c_str());
    } else {
        copyText(item->m_szLocalUserName, account->GetUserName().c_str());
        copyText(item->m_szLocalServer, account->GetServerName().c_str());
    }
    // An item whose request did not go out would block every later
    // subscription without ever being answered: it is not kept.
    if (!MySubscibe(*item, displayName, user, server)) {
        delete item;
        return false;
    }
    // From here on the list owns the item; the failed paths above delete it themselves.
    m_listItem.push_back(item);
    return true;
}

// True means that an item was found and removed, even when its unsubscribe request could not be
// posted.
bool CCallCompletion::Unsubscribe(int callId)
{
    ItemData* item = MyFind(callId, true);
    if (item == nullptr) {
        return false;
    }
    EndItem(item);
    return true;
}

// Searches by the remote party, so the server has to come without its port.
bool CCallCompletion::Unsubscribe(int accountId, const char* user, const char* server)
{
    ItemData* item = MyFind(accountId, user, server, true, true);
    if (item == nullptr) {
        return false;
    }
    EndItem(item);
    return true;
}

bool CCallCompletion::UnsubscribeAll()
{
    std::list<ItemData*> items;
    // The list is emptied before the first request goes out, so nothing can find an item that is
    // being ended.
    items.swap(m_listItem);
    for (ItemData* item : items) {
        EndItem(item);
    }
    return true;
}

// True when at least one request was posted, not when an item was merely removed; the line-state
// handler bases its notice on this.
bool CCallCompletion::UnsubscribeAllByAccountId(int accountId)
{
    bool posted = false;
    for (auto it = m_listItem.begin(); it != m_listItem.end();) {
        if ((*it)->m_iAccountId != accountId) {
            ++it;
            continue;
        }
        ItemData* item = *it;
        // Erased before EndItem deletes the item; erase also yields the next position to continue
        // from.
        it = m_listItem.erase(it);
        // EndItem stands on the left of the || so that it runs for each item even after an earlier
        // success.
        posted = EndItem(item) || posted;
    }
    return posted;
}

bool CCallCompletion::Wait(int callId)
{
    ItemData* item = MyFind(callId, false);
    // Waiting can only follow BUSY, so a second call for the same id returns false.
    if (item == nullptr || item->m_iStatus != CC_STATUS_BUSY) {
        return false;
    }
    item->m_iStatus = CC_STATUS_WAITING;
    return true;
}

bool CCallCompletion::CallOut(int callId)
{
    ItemData* item = MyFind(callId, false);
    if (item == nullptr || item->m_iStatus != CC_STATUS_FREE) {
        return false;
    }
    // Taken off the list first, so nothing that the new call sets off can find or delete the item
    // still in use here.
    m_listItem.remove(item);
    const std::string number = item->m_szRemoteUserName;
    const std::string name = item->m_szRemoteDisplayName;
    const int accountId = item->m_iAccountId;
    // Withdrawn before dialling. The subscription is not restored if the call then fails; the
    // result tells only about the call.
    MyUnsubscribe(*item);
    const bool placed = talkLogic_CallOut(number, name, accountId, nullptr);
    delete item;
    return placed;
}

bool CCallCompletion::GetSubscribeData(CallCompletionData* data)
{
    // On false the caller's record is left untouched.
    if (data == nullptr || !IsSwitchOn() || m_listItem.empty()) {
        return false;
    }
    const ItemData* item = m_listItem.front();
    data->m_iStatus = item->m_iStatus;
    data->m_iCallId = item->m_iCallId;
    data->m_strDisplayName = item->m_szRemoteDisplayName;
    data->m_strUserName = item->m_szRemoteUserName;
    data->m_strServer = item->m_szRemoteServer;
    return true;
}

int CCallCompletion::GetSubscribeStatus() const
{
    // Does not look at the switch, unlike GetSubscribeData.
    return m_listItem.empty() ? CC_STATUS_NONE : m_listItem.front()->m_iStatus;
}

int CCallCompletion::GetSubscribeStatus(int accountId, const char* user, const char* server)
{
    const ItemData* item = MyFind(accountId, user, server, true, false);
    return item != nullptr ? item->m_iStatus : CC_STATUS_NONE;
}

bool CCallCompletion::UpdateSubscribeStatus(int status)
{
    // The new status is stored as given: these setters check that an item exists, not that the
    // step from its old status makes sense.
    if (m_listItem.empty()) {
        return false;
    }
    m_listItem.front()->m_iStatus = status;
    return true;
}

bool CCallCompletion::UpdateSubscribeStatus(int accountId, const char* user, const char* server, int status,
                                            bool remote)
{
    ItemData* item = MyFind(accountId, user, server, remote, false);
    if (item == nullptr) {
        return false;
    }
    item->m_iStatus = status;
    return true;
}

bool CCallCompletion::UpdateSubscribeStatus(int callId, int status)
{
    ItemData* item = MyFind(callId, false);
    if (item == nullptr) {
        return false;
    }
    item->m_iStatus = status;
    return true;
}

// With remove set, ownership of the item passes to the caller; otherwise the pointer stays valid
// only as long as the item is on the list.
CCallCompletion::ItemData* CCallCompletion::MyFind(int callId, bool remove)
{
    for (auto it = m_listItem.begin(); it != m_listItem.end(); ++it) {
        if ((*it)->m_iCallId == callId) {
            ItemData* item = *it;
            if (remove) {
                m_listItem.erase(it);
            }
            return item;
        }
    }
    return nullptr;
}

CCallCompletion::ItemData* CCallCompletion::MyFind(int accountId, const char* user, const char* server, bool remote,
                                                   bool remove)
{
    for (auto it = m_listItem.begin(); it != m_listItem.end(); ++it) {
        ItemData* item = *it;
        const char* itemUser = remote ? item->m_szRemoteUserName : item->m_szLocalUserName;
        const char* itemServer = remote ? item->m_szRemoteServer : item->m_szLocalServer;
        // Account, user and server must all match exactly, case included; the remote flag chooses
        // which end's texts are compared.
        if (item->m_iAccountId == accountId && strcmp(itemUser, text(user)) == 0 &&
            strcmp(itemServer, text(server)) == 0) {
            if (remove) {
                m_listItem.erase(it);
            }
            return item;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- messages

int CCallCompletion::OnSipMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    return GetInstance()->HandleSipMessage(msg);
}

int CCallCompletion::OnBCMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    return GetInstance()->HandleBCMessage(msg);
}

int CCallCompletion::HandleSipMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // With the switch off the messages are left alone and 0 is returned. A known message gives 1,
    // even when it lacks its party record.
    if (!IsSwitchOn()) {
        return 0;
    }
    // The meaning of the two values depends on the message: wParam is the call id for an
    // established or failed call and the account id for the subscription messages; lParam is the
    // account id, SIP status, result or callee state.
    const int w = static_cast<int>(msg.wParam);
    const int l = static_cast<int>(msg.lParam);
    switch (msg.message) {
    case PHONE_MSG_CALL_ESTABLISHED:
        OnCallEstablished(w, l);
        break;
    case PHONE_MSG_CALL_FAIL:
        OnCallFailed(w, l);
        break;
    case PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT:
    case PHONE_MSG_CALL_COMPLETION_STATUS_UPDATE: {
        CallCompletionParty party;
        if (!readParty(msg, party)) {
            app_log(CC_LOG_MODULE, APP_LOG_WARNING, "CallCompletion: message 0x%x without party record, ignored\n",
                    msg.message);
            break;
        }
        if (msg.message == PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT) {
            OnSubscribeResult(w, l, party);
        } else {
            // lParam 0 reports the callee free, any other value not free.
            OnStatusUpdate(w, l == 0, party);
        }
        break;
    }
    default:
        return 0;
    }
    return 1;
}

void CCallCompletion::OnCallEstablished(int callId, int accountId)
{
    std::string user;
    std::string server;
    if (!talkLogic_GetRemoteInfoByCallID(callId, user, server)) {
        return;
    }
    // Matched by party and not by call id, so reaching the callee through a different call also
    // ends the subscription.
    Unsubscribe(accountId, user.c_str(), StripServerPort(server).c_str());
}

void CCallCompletion::OnCallFailed(int callId, int sipStatus)
{
    ItemData* item = MyFind(callId, false);
    if (item == nullptr) {
        return;
    }
    // A call that fails before the server accepted its subscription can never
    // be offered camp-on: the subscription ends, busy or not, so that it does
    // not refuse every later call's.
    if (sipStatus != kSipStatusBusyHere || item->m_iStatus == CC_STATUS_REQUESTED) {
        Unsubscribe(callId);
        return;
    }
    // Only an accepted subscription moves on; one already BUSY, WAITING or FREE keeps its status
    // when the failure is reported again.
    if (item->m_iStatus == CC_STATUS_ACCEPTED) {
        item->m_iStatus = CC_STATUS_BUSY;
        app_log(CC_LOG_MODULE, APP_LOG_INFO, "CallCompletion: callid[%d] callee busy, camp-on offered\n", callId);
    }
}

void CCallCompletion::OnSubscribeResult(int accountId, int result, const CallCompletionParty& party)
{
    const std::string user = sipua_FieldText(party.user_name, sizeof(party.user_name));
    const std::string server = sipua_FieldText(party.server, sizeof(party.server));
    // 1 is accepted and 0 refused; other results change nothing.
    if (result == 1) {
        ItemData* item = MyFind(accountId, user.c_str(), server.c_str(), true, false);
        // Only the first acceptance counts, so a repeated one cannot set a BUSY or WAITING item
        // back to ACCEPTED.
        if (item == nullptr || item->m_iStatus != CC_STATUS_REQUESTED) {
            return;
        }
        if (!talkLogic_IsCallIdInUse(item->m_iCallId)) {
            // Accepted for a call that is gone: nothing can be offered for it.
            app_log(CC_LOG_MODULE, APP_LOG_INFO, "CallCompletion: callid[%d] is gone, subscription ended\n",
                    item->m_iCallId);
            // Off the list before EndItem deletes it.
            m_listItem.remove(item);
            EndItem(item);
            return;
        }
        item->m_iStatus = CC_STATUS_ACCEPTED;
    } else if (result == 0) {
        // A refused subscription is removed, which frees the single place for the next call; an
        // unsubscribe request is still sent for it.
        Unsubscribe(accountId, user.c_str(), server.c_str());
    }
}

void CCallCompletion::OnStatusUpdate(int accountId, bool calleeFree, const CallCompletionParty& party)
{
    const std::string user = sipua_FieldText(party.user_name, sizeof(party.user_name));
    const std::string server = sipua_FieldText(party.server, sizeof(party.server));
    // Matched against the local party, whereas OnSubscribeResult matches the remote one.
    ItemData* item = MyFind(accountId, user.c_str(), server.c_str(), false, false);
    if (item == nullptr) {
        return;
    }
    if (calleeFree) {
        // A repeated free report finds the item already FREE and plays no second tone; an item
        // merely ACCEPTED has no busy call to follow up.
        if (item->m_iStatus != CC_STATUS_BUSY && item->m_iStatus != CC_STATUS_WAITING) {
            return;
        }
        item->m_iStatus = CC_STATUS_FREE;
        app_log(CC_LOG_MODULE, APP_LOG_INFO, "CallCompletion: callid[%d] callee free\n", item->m_iCallId);
        // On the idle screen the user gets tone and notice; elsewhere without a talk session only
        // the tone; during a session neither, though the status is FREE all the same.
        if (UIManager_IsInIdle()) {
            voice_PlayTone(TONE_CALL_COMPLETION, kFreeToneMs, CHANNEL_HANDFREE, 1);
            QelMsgHandler_NotifyApp(false, CALL_COMPLETION_NOTICE, 1, 0);
        } else if (!talkLogic_SessionExist(false)) {
            voice_PlayTone(TONE_CALL_COMPLETION, kFreeToneMs, CHANNEL_HANDFREE, 1);
        }
        return;
    }
    // The callee became busy again before being called. The item goes to WAITING even if it was
    // BUSY before, and the next free report announces the callee anew.
    if (item->m_iStatus == CC_STATUS_FREE) {
        item->m_iStatus = CC_STATUS_WAITING;
        QelMsgHandler_NotifyApp(false, CALL_COMPLETION_NOTICE, 0, 0);
    }
}

// Returns 0 in every case, whether or not the broadcast changed anything here.
int CCallCompletion::HandleBCMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case MSG_LINE_STATE: {
        const int state = static_cast<int>(msg.lParam);
        // Registered, and registered as the default line, keep the subscriptions.
        if (state == LS_REGISTERED || state == LS_DEFAULT) {
            return 0;
        }
        // The screens are told only when a request went out, so the loss of a line without
        // subscriptions passes silently.
        if (UnsubscribeAllByAccountId(static_cast<int>(msg.wParam))) {
            QelMsgHandler_NotifyApp(false, CALL_COMPLETION_NOTICE, 0, 0);
        }
        return 0;
    }
    case MSG_CONFIG_CHANGED:
        // Only the switch's own group counts, and only when it is now off. The items must go here
        // because HandleSipMessage ignores their messages from then on.
        if (msg.wParam != kConfigGroupCallCompletion || IsSwitchOn()) {
            return 0;
        }
        UnsubscribeAll();
        QelMsgHandler_NotifyApp(false, CALL_COMPLETION_NOTICE, 0, 0);
        return 0;
    case MSG_NETWORK_CABLE_DISCONNECTED:
        // The cable concerns all accounts, so each item is dropped at once; items are deleted even
        // if their requests cannot be posted.
        UnsubscribeAll();
        QelMsgHandler_NotifyApp(false, CALL_COMPLETION_NOTICE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

}  // namespace NS_CC
