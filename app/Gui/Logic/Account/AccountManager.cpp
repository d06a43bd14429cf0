// The account manager: the list of lines, the default line and the messages
// of the SIP side, the network and the configuration store.
#include "Account/AccountManager.h"

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Backlight/backlight_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

// Owns the list of phone lines, decides which one is the default and reacts to messages about line
// state, configuration, network and voice mail. Messages enter through OnAccountMessage, which
// hands them to one handler; a handler changes records, then elects the default line and notifies
// the application as needed. Records dropped from the list move to a retired list instead of being
// destroyed, so pointers held elsewhere keep working. Three derived values must follow each
// change: the id index, the default pointer and the cached usable count.
const int kLog = 11;
const char* const kLineFileFolder = "/config/user/voip/";
const char* const kStateFile = "/tmp/tmpAllAccountState";
// Value of wParam that marks a configuration change as one of a line; lParam then holds the line
// id. CAccount posts the same value when it disables a line while loading.
const int kConfigGroupLine = 3;

enum : unsigned int {
    MSG_NETWORK_FIRST = 0x2001,
    MSG_NETWORK_LAST = 0x2004,
    MSG_LINE_STATE = 0x10006,
    MSG_CONFIG_CHANGED = CONFIG_MSG_BCAST_CHANGED,
    MSG_WRITE_STATE_FILE = 0x30005,
    MSG_QUERY_LINE_STATE = 0x30006,
    MSG_NEW_VOICE_MESSAGE = 0xa000f,  // PHONE_MSG_NEW_VOICE_MESSAGE
    MSG_SERVER_CHANGED = 0xa002c,
};

std::string lineFilePath(int id)
{
    return std::string(kLineFileFolder) + "sipAccount" + std::to_string(id) + ".cfg";
}

// Text of a message's extra data: up to its first NUL, never past its size.
bool extraText(const QEL_MsgQueueHelper::msgObject& msg, std::string& text)
{
    const void* data = msg.GetExtraData();
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return false;
    }
    const char* p = static_cast<const char*>(data);
    // The length is bounded by the size of the data because the text need not end in a NUL.
    // Without data the function returns false and leaves the text alone.
    text.assign(p, strnlen(p, static_cast<size_t>(size)));
    return true;
}

// The line files "sipAccount<id>.cfg" of the folder, in id order. Only the
// names the line files are written with count; any other name that looks
// like one ("sipAccount01.cfg", "sipAccountX.cfg") is logged and left out,
// so no two files can claim one line.
std::vector<std::string> listLineFiles()
{
    std::vector<std::pair<long, std::string>> found;
    DIR* dir = opendir(platform::devicePath(kLineFileFolder).c_str());
    // A folder that cannot be opened gives an empty list, which LoadAllLineAccount treats like a
    // folder without line files.
    if (dir == nullptr) {
        return {};
    }
    const std::string head = "sipAccount";
    const std::string tail = ".cfg";
    while (struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Prefix and suffix take 14 characters, so "sipAccount.cfg", with no number between them,
        // is dropped here. The length test also keeps the subtractions below from wrapping.
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
            continue;
        }
        const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
        // At most nine digits: 999999999 fits even a 32-bit long, so std::stol below cannot throw
        // for range.
        bool digits = number.size() <= 9 && std::all_of(number.begin(), number.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (!digits || (number.size() > 1 && number[0] == '0')) {
            app_log(kLog, APP_LOG_WARNING, "[Account] Ignore the line file %s\n", name.c_str());
            continue;
        }
        found.emplace_back(std::stol(number), name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    out.reserve(found.size());
    for (const auto& f : found) {
        out.push_back(std::string(kLineFileFolder) + f.second);
    }
    return out;
}

}  // namespace

CAccountManager* CAccountManager::GetInstance()
{
    // Created on the first call; the static message handler reaches the object through this
    // function.
    static CAccountManager instance;
    return &instance;
}

// ------------------------------------------------------------ life cycle

bool CAccountManager::InitializeObject()
{
    RegisterMsg();
    m_pDefaultAccount = nullptr;
    // Both -1 values are marks: no line with voice mail, and a usable count that has still to be
    // worked out.
    m_iLastVoiceMailID = -1;
    m_iUsableAccountCount = -1;
    // Just remembered here. No default line is chosen during start-up; the first line-state report
    // elects one.
    m_iDefaultAccountId = configParser_GetConfigInt("DefaultAccountID");
    app_log(kLog, APP_LOG_INFO, "Default Account(%d), Max Account Count(%d)\n", m_iDefaultAccountId,
            m_iMaxAccountNum);
    AutoSetAccount();
    LoadAllLineAccount();
    RefreshAllLineState();
    return true;
}

void CAccountManager::UninitializeObject() {}

void CAccountManager::RegisterMsg()
{
    // Keeps a second InitializeObject from registering the handlers twice.
    if (m_bRegistered) {
        return;
    }
    m_bRegistered = true;
    // Registers the whole range between the two ids. Ids in between that have no case in
    // OnAccountMessage end in its default branch and return 0.
    QelMsgHandler_RegisterMsgHandle(MSG_LINE_STATE, MSG_CONFIG_CHANGED, &CAccountManager::OnAccountMessage);
    QelMsgHandler_RegisterMsgHandle(MSG_NEW_VOICE_MESSAGE, MSG_NEW_VOICE_MESSAGE, &CAccountManager::OnAccountMessage);
    QelMsgHandler_RegisterMsgHandle(MSG_WRITE_STATE_FILE, MSG_QUERY_LINE_STATE, &CAccountManager::OnAccountMessage);
    QelMsgHandler_RegisterMsgHandle(MSG_NETWORK_FIRST, MSG_NETWORK_LAST, &CAccountManager::OnAccountMessage);
    QelMsgHandler_RegisterMsgHandle(MSG_SERVER_CHANGED, MSG_SERVER_CHANGED, &CAccountManager::OnAccountMessage);
}

int CAccountManager::OnAccountMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    CAccountManager* self = GetInstance();
    const unsigned int id = msg.message;
    // The network messages form a range and are tested before the switch, which handles single
    // ids.
    if (id >= MSG_NETWORK_FIRST && id <= MSG_NETWORK_LAST) {
        return self->OnNetworkStateChange(msg);
    }
    switch (id) {
    case MSG_LINE_STATE:
        // Turns the event on at once. For a listed line, LineStateChange sets it again afterwards
        // according to whether a usable line exists.
        backlight_RegisterEvent(BACK_LIGHT_ACCOUNT, true);
        return self->OnLineStateChange(msg);
    case MSG_CONFIG_CHANGED:
        // Changes of other configuration groups arrive under the same id and are none of this
        // class's business.
        if (msg.wParam != kConfigGroupLine) {
            return 0;
        }
        backlight_RegisterEvent(BACK_LIGHT_ACCOUNT, true);
        return self->OnLineConfigChange(msg);
    case MSG_WRITE_STATE_FILE:
        self->WriteAllLineStateFile();
        return 1;
    case MSG_QUERY_LINE_STATE:
        return self->OnLineStateQuery(msg);
    case MSG_NEW_VOICE_MESSAGE:
        return self->OnNewVoiceMessage(msg);
    case MSG_SERVER_CHANGED:
        return self->OnServerChange(msg);
    default:
        return 0;
    }
}

// ------------------------------------------------------------ loading

void CAccountManager::AutoSetAccount()
{
    if (configParser_GetConfigInt("EnableAutoSetAccount") == 0) {
        return;
    }
    std::string name = configParser_GetConfigString("AutoConfigAccountPrefix");
    // The prefix is cut to 256 characters before the MAC text is added, so the part that tells
    // phones apart is not lost.
    if (name.size() > 256) {
        name.resize(256);
    }
    name += netGetMACText(0);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), name.c_str());
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountRegisterName", 0).c_str(), name.c_str());
    msgBroadpostThreadMsg(MSG_CONFIG_CHANGED, kConfigGroupLine, 0);
    app_log(kLog, APP_LOG_INFO, "Account Name:%s\n", name.c_str());
    // Makes the generation happen once: the next start finds the switch at 0 and leaves the names
    // alone.
    configParser_SetConfigInt("EnableAutoSetAccount", 0);
}

void CAccountManager::LoadAllLineAccount()
{
    app_log(kLog, APP_LOG_INFO, "CAccountManager::LoadAllLineAccount\n");
    // Every record leaves the list: the default line must not point at one.
    const bool hadDefault = m_pDefaultAccount != nullptr;
    m_pDefaultAccount = nullptr;
    while (!m_listAccount.empty()) {
        // Retiring instead of clearing keeps the records alive at their addresses; PlaceAccount
        // brings a record back when its line loads again.
        RetireAccount(m_listAccount.begin());
    }
    // The index still points at the records just retired, so it is rebuilt even though the list is
    // empty.
    IndexLines();
    m_iUsableAccountCount = -1;

    const std::vector<std::string> files = listLineFiles();
    if (files.empty()) {
        qelWarningMessage(0, "AccountManager", __LINE__, "Can't find any account file, please check it!");
        if (hadDefault) {
            NotifyDefaultAccountChanged();
        }
        return;
    }
    int added = 0;
    for (const std::string& file : files) {
        // Counts the lines stored, not the files looked at: a damaged or ignored file uses up no
        // place.
        if (added >= m_iMaxAccountNum) {
            break;
        }
        if (file.empty()) {
            continue;
        }
        CAccount account;
        if (!account.LoadAccountFromConfig(file.c_str(), -1)) {
            continue;
        }
        const int id = account.GetAccountId();
        if (id < 0 || id >= m_iMaxAccountNum) {
            app_log(kLog, APP_LOG_INFO, "[Account] Ignore the account. Id[%d]\n", id);
            continue;
        }
        // Direct-IP lines are left out while IP calls are switched off.
        if (account.IsDirectIPAccount() && !IsAllowIPCall()) {
            continue;
        }
        // From here on the stored record counts, not the local copy, which ends with the loop
        // pass.
        CAccount& stored = PlaceAccount(account);
        // Indexed before the notification, so that a look-up by id finds the new line from then
        // on.
        IndexLines();
        ++added;
        stored.NotifyAccountStatusChanged(stored.GetAccountState());
    }
    SortList();
    app_log(kLog, APP_LOG_INFO, "Account List Size(%d)\n", static_cast<int>(m_listAccount.size()));
    PrintAllAccountInfo();
    ProcessAccountDeviceTip();
    // The default pointer was cleared above. Listeners hear of it after the new list is complete,
    // and only if there was a default before.
    if (hadDefault) {
        NotifyDefaultAccountChanged();
    }
}

void CAccountManager::LoadLineAccountById(int id)
{
    app_log(kLog, APP_LOG_INFO, "LoadLineAccountById(%d)\n", id);
    // The id comes from a message and may be any number. The PSTN id is negative and has to be let
    // through separately.
    if (id != PSTN_ACCOUNT_ID && (id < 0 || id >= m_iMaxAccountNum)) {
        app_log(kLog, APP_LOG_WARNING, "[Account] Ignore the account. Id[%d]\n", id);
        return;
    }
    backlight_RegisterEvent(BACK_LIGHT_ACCOUNT, true);

    m_iUsableAccountCount = -1;
    // Searches the list itself, not GetAccountByAccountId, which hides a direct-IP line while IP
    // calls are off and would lead to a second record for it.
    auto listed = std::find_if(m_listAccount.begin(), m_listAccount.end(),
                               [id](const CAccount& line) { return line.GetAccountId() == id; });
    // A reloaded default line is the default again only as the remembered
    // one (below).
    if (listed != m_listAccount.end() && &*listed == m_pDefaultAccount) {
        m_pDefaultAccount = nullptr;
    }
    CAccount account;
    // For the PSTN id the path is built but not used, because loading branches on the id first.
    if (account.LoadAccountFromConfig(lineFilePath(id).c_str(), id)) {
        CAccount* stored = nullptr;
        if (listed != m_listAccount.end()) {
            // Into the line's own record: the calls on the line keep it.
            *listed = account;
            stored = &*listed;
            // The address stays the same but the id slot may have been empty or changed, so the
            // index is renewed on this path too.
            IndexLines();
        } else {
            stored = &PlaceAccount(account);
            SortList();  // indexes the list again
        }
        stored->PrintAccoutInfo();
        stored->NotifyAccountStatusChanged(stored->GetAccountState());
    } else if (listed != m_listAccount.end()) {
        // A listed line whose file no longer loads leaves the list.
        RetireAccount(listed);
        IndexLines();
    }
    // The line remembered as the default is the default again: its new
    // record, or none when it did not load. The next line-state report
    // chooses again among the usable lines.
    if (id == m_iDefaultAccountId) {
        // Only the pointer is set. The line is usually still waiting for its registration, so its
        // state becomes 5 later, through SetDefaultAccount.
        m_pDefaultAccount = GetAccountByAccountId(id);
    }
}

void CAccountManager::PrintAllAccountInfo() const
{
    for (const CAccount& account : m_listAccount) {
        account.PrintAccoutInfo();
    }
}

void CAccountManager::SortList()
{
    // std::list::sort relinks nodes: pointers into the list stay valid.
    m_listAccount.sort();
    IndexLines();
}

// Has to run after each insertion, removal or reordering, since GetAccountByAccountId trusts the
// slots without checking them. Ids outside the table get no slot and are found by a walk through
// the list; of two records with one id, the first in the list gets the slot.
void CAccountManager::IndexLines()
{
    for (CAccount*& slot : m_apLineById) {
        slot = nullptr;
    }
    for (CAccount& account : m_listAccount) {
        const int slot = account.GetAccountId() - kIndexFirstId;
        if (slot >= 0 && slot < kIndexSize && m_apLineById[slot] == nullptr) {
            m_apLineById[slot] = &account;
        }
    }
}

// The flag is set to true but not reset to false, so a caller can pass the same variable through
// several removals and learn whether one of them took the default line. The caller must set it to
// false first and elect a new default itself.
bool CAccountManager::RemoveAccount(int id, bool* wasDefault)
{
    for (auto it = m_listAccount.begin(); it != m_listAccount.end(); ++it) {
        if (it->GetAccountId() != id) {
            continue;
        }
        if (&*it == m_pDefaultAccount) {
            m_pDefaultAccount = nullptr;
            if (wasDefault != nullptr) {
                *wasDefault = true;
            }
        }
        // The iterator belongs to the retired list after this call, so the loop must end here and
        // not step on.
        RetireAccount(it);
        IndexLines();
        m_iUsableAccountCount = -1;
        return true;
    }
    return false;
}

void CAccountManager::RetireAccount(std::list<CAccount>::iterator it)
{
    // No line of this id is listed any more, so nothing is announced: the
    // record only stops looking usable to the calls that still hold it.
    it->m_eState = LS_DISABLE;
    // Splicing moves the list node itself: nothing is copied and the record keeps its address.
    m_listRetired.splice(m_listRetired.end(), m_listAccount, it);
}

// Looks for a retired record of the same id first and fills it with the loaded values. A call that
// still holds the old pointer then sees the live line again instead of a dead twin. The record
// lands at the end of the list, so the caller has to index or sort afterwards.
CAccount& CAccountManager::PlaceAccount(const CAccount& loaded)
{
    const int id = loaded.GetAccountId();
    for (auto it = m_listRetired.begin(); it != m_listRetired.end(); ++it) {
        if (it->GetAccountId() == id) {
            *it = loaded;
            m_listAccount.splice(m_listAccount.end(), m_listRetired, it);
            return m_listAccount.back();
        }
    }
    m_listAccount.push_back(loaded);
    return m_listAccount.back();
}

// ------------------------------------------------------------ lookups

CAccount* CAccountManager::GetAccountByAccountId(int id)
{
    CAccount* line = nullptr;
    // Range-checked before the subtraction: ids come from files and messages
    // (any int), and id - first id must not overflow.
    if (id >= kIndexFirstId && id < kIndexFirstId + kIndexSize) {
        line = m_apLineById[id - kIndexFirstId];
    } else {
        for (CAccount& account : m_listAccount) {
            if (account.GetAccountId() == id) {
                line = &account;
                break;
            }
        }
    }
    // Applied to both ways of finding a line: a direct-IP line stays in the list but cannot be
    // reached by id while IP calls are off.
    if (line != nullptr && line->IsDirectIPAccount() && !IsAllowIPCall()) {
        return nullptr;
    }
    return line;
}

namespace {
// A kept text against a caller's text whose length is known.
bool sameText(const std::string& kept, const char* text, size_t length)
{
    // The lengths are compared first, so memcmp stays inside both texts and "pbx" does not match
    // "pbx2".
    return kept.size() == length && memcmp(kept.data(), text, length) == 0;
}
}  // namespace

CAccount* CAccountManager::GetAccountBySIPName(const char* user, const char* server)
{
    if (user == nullptr || *user == '\0') {
        return nullptr;
    }
    const size_t userLength = strlen(user);
    const size_t serverLength = server != nullptr ? strlen(server) : 0;
    for (CAccount& account : m_listAccount) {
        // A null server matches whatever server the line has, while an empty one matches just a
        // line with no server name. The first match in list order wins.
        if ((server == nullptr || sameText(account.m_strServerName, server, serverLength)) &&
            sameText(account.LookupUserName(), user, userLength)) {
            return &account;
        }
    }
    return nullptr;
}

CAccount* CAccountManager::GetAccountByServerName(const char* server)
{
    if (server == nullptr) {
        return nullptr;
    }
    const size_t serverLength = strlen(server);
    for (CAccount& account : m_listAccount) {
        if (sameText(account.m_strServerName, server, serverLength)) {
            return &account;
        }
    }
    return nullptr;
}

CAccount* CAccountManager::GetAccountByFullName(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = strlen(text);
    for (CAccount& account : m_listAccount) {
        const std::string tail = "@" + account.m_strServerName;
        if (length < tail.size() || tail.compare(0, std::string::npos, text + length - tail.size()) != 0) {
            continue;
        }
        // Reached only when the server part fits; the whole text must then equal user name, "@"
        // and server name.
        if (account.LookupUserName() + tail == text) {
            return &account;
        }
    }
    return nullptr;
}

CAccount* CAccountManager::GetAccountByUserInfo(const sipua_user_info_t* record)
{
    if (record == nullptr || m_listAccount.empty()) {
        return nullptr;
    }
    // The field sizes are passed along, so the reading is tied to the record's fixed arrays.
    const std::string user = sipua_FieldText(record->user_name, sizeof(record->user_name));
    const std::string server = sipua_FieldText(record->server, sizeof(record->server));
    for (CAccount& account : m_listAccount) {
        if (account.m_strServerName == server && account.LookupUserName() == user) {
            return &account;
        }
    }
    return nullptr;
}

CAccount* CAccountManager::GetDirectIPAccount()
{
    if (!IsAllowIPCall() || m_listAccount.empty()) {
        return nullptr;
    }
    for (CAccount& account : m_listAccount) {
        if (account.IsDirectIPAccount()) {
            return &account;
        }
    }
    return nullptr;
}

CAccount* CAccountManager::GetNoEmptyServerAccount()
{
    for (CAccount& account : m_listAccount) {
        // Asks for a server name, not for a registration: the line returned may be disabled or
        // failed.
        if (!account.IsSpecialAccount() && !account.GetServerName().empty()) {
            return &account;
        }
    }
    return nullptr;
}

int CAccountManager::GetHotelingAccountId()
{
    for (const CAccount& account : m_listAccount) {
        if (account.IsAccountUsable() && account.GetHotelingSwitch()) {
            return account.GetAccountId();
        }
    }
    return -1;
}

int CAccountManager::GetACDAccountId()
{
    for (const CAccount& account : m_listAccount) {
        // Both values are read before the decision so that the log shows them for lines that are
        // passed over.
        const bool usable = account.IsAccountUsable();
        const bool acd = account.GetACDSwitch();
        app_log(kLog, APP_LOG_INFO, "accountId = %d,IsAccountUsable : %d, acd:%d\n", account.GetAccountId(),
                usable ? 1 : 0, acd ? 1 : 0);
        if (usable && acd) {
            return account.GetAccountId();
        }
    }
    return -1;
}

CAccount* CAccountManager::GetUsableAccount(bool skipDefault)
{
    if (m_listAccount.empty()) {
        return nullptr;
    }
    // The flag drops only the preference for the default line; the search below may still return
    // that line. The default is accepted here even when it is a special line, which the search
    // skips.
    if (!skipDefault && m_pDefaultAccount != nullptr && m_pDefaultAccount->IsAccountUsable()) {
        return m_pDefaultAccount;
    }
    for (CAccount& account : m_listAccount) {
        if (account.IsAccountUsable() && !account.IsSpecialAccount()) {
            return &account;
        }
    }
    return nullptr;
}

CAccount* CAccountManager::SwitchDefaultAccount(bool)
{
    // Switches nothing: it returns the current default line, or null when there is none.
    return m_pDefaultAccount;
}

// ------------------------------------------------------------ tests, lists, counts

bool CAccountManager::IsAllowIPCall() const
{
    const unsigned long stamp = platform::configChangeCount();
    // The switch is read from the store again only when the store's change count has moved, as
    // look-ups ask for it often.
    if (stamp != m_uAllowIPStamp) {
        m_uAllowIPStamp = stamp;
        m_bAllowIPCall = configParser_GetConfigInt("EnableDirectIPCall") != 0;
    }
    return m_bAllowIPCall;
}

bool CAccountManager::IsAllAccountDisable() const
{
    // Direct-IP lines do not count as enabled here, and an empty list gives true.
    for (const CAccount& account : m_listAccount) {
        if (account.IsAccountEnable() && !account.IsDirectIPAccount()) {
            return false;
        }
    }
    return true;
}

void CAccountManager::GetAccountList(std::list<CAccount>& list, bool onlyNormal) const
{
    for (const CAccount& account : m_listAccount) {
        if (!onlyNormal || !account.IsSpecialAccount()) {
            // Adds copies to the caller's list without emptying it first. Later changes to the
            // lines do not show in the copies.
            list.push_back(account);
        }
    }
}

int CAccountManager::GetAccountNum(bool onlyNormal) const
{
    int n = 0;
    for (const CAccount& account : m_listAccount) {
        if (!onlyNormal || !account.IsSpecialAccount()) {
            ++n;
        }
    }
    return n;
}

bool CAccountManager::GetValidAccountList(std::list<CAccount>& list) const
{
    for (const CAccount& account : m_listAccount) {
        if (account.IsAccountUsable() && !account.IsSpecialAccount()) {
            list.push_back(account);
        }
    }
    // Tells whether the caller's list holds something, so entries that were there before the call
    // make it true as well.
    return !list.empty();
}

int CAccountManager::GetUsableAccountCount()
{
    // The value -1 asks for a new count. Code that changes the list or a state has to set it, or
    // the old number is returned.
    if (m_iUsableAccountCount == -1) {
        int n = 0;
        for (const CAccount& account : m_listAccount) {
            if (account.IsAccountUsable() && !account.IsSpecialAccount()) {
                ++n;
            }
        }
        m_iUsableAccountCount = n;
        app_log(kLog, APP_LOG_INFO, "Usable Account Number:(%d)\n", n);
    }
    return m_iUsableAccountCount;
}

// ------------------------------------------------------------ default line

bool CAccountManager::SetDefaultAccount(CAccount* account)
{
    if (account != nullptr) {
        // Only a record of the list can be the default (a caller's copy would
        // leave the reference pointing outside it).
        CAccount* own = nullptr;
        for (CAccount& line : m_listAccount) {
            // Compares addresses first, so a record from the list is found as itself; a copy from
            // GetAccountList is matched by its id in the second pass.
            if (&line == account) {
                own = &line;
                break;
            }
        }
        if (own == nullptr) {
            for (CAccount& line : m_listAccount) {
                if (line.GetAccountId() == account->GetAccountId()) {
                    own = &line;
                    break;
                }
            }
        }
        account = own;
    }
    // Null, an unlisted line and a line that is not registered all end up here and take the
    // present default away. The caller learns of it by the result false.
    if (account == nullptr || !account->IsAccountUsable()) {
        if (m_pDefaultAccount != nullptr) {
            // Only the default line is in state 5: a line that is still
            // registered steps down to 2 with the reference.
            CAccount* old = m_pDefaultAccount;
            m_pDefaultAccount = nullptr;
            if (old->GetAccountState() == LS_DEFAULT) {
                old->SetAccountState(LS_REGISTERED);
            }
            NotifyDefaultAccountChanged();
        }
        return false;
    }
    if (account == m_pDefaultAccount) {
        // A fresh report of state 2 lowers the default line from 5; this raises it again. The
        // default line has not changed, so no default notification is sent.
        account->SetAccountState(LS_DEFAULT);
        return true;
    }
    // The old line steps down before the new one rises, so two lines are not in state 5 at once. A
    // line that has failed meanwhile keeps its state.
    if (m_pDefaultAccount != nullptr && m_pDefaultAccount->GetAccountState() == LS_DEFAULT) {
        m_pDefaultAccount->SetAccountState(LS_REGISTERED);
    }
    account->SetAccountState(LS_DEFAULT);
    m_pDefaultAccount = account;
    NotifyDefaultAccountChanged();
    return true;
}

bool CAccountManager::SetDefaultAccount(int id)
{
    // An id without a line gives null, which clears the default.
    return SetDefaultAccount(GetAccountByAccountId(id));
}

void CAccountManager::SaveDefaultAccount(int id)
{
    configParser_SetConfigInt("DefaultAccountID", id);
    if (id != m_iDefaultAccountId) {
        SetDefaultAccount(id);
        m_iDefaultAccountId = id;
    }
}

void CAccountManager::NotifyDefaultAccountChanged()
{
    m_iDefaultAccountId = m_pDefaultAccount != nullptr ? m_pDefaultAccount->GetAccountId() : 0;
    app_log(kLog, APP_LOG_INFO, "Save default account id [%d]\n", m_iDefaultAccountId);
    QelMsgHandler_NotifyApp(false, ACCOUNT_DEFAULT_CHANGED, 0, 0);
}

void CAccountManager::ProcessAccountDeviceTip()
{
    // The event is on as long as no usable line exists.
    backlight_RegisterEvent(BACK_LIGHT_ACCOUNT, GetUsableAccount(false) == nullptr);
}

void CAccountManager::ElectDefaultAccount(bool announceNone)
{
    CAccount* candidate = GetAccountByAccountId(configParser_GetConfigInt("DefaultAccountID"));
    if (candidate == nullptr || !candidate->IsAccountUsable()) {
        candidate = GetUsableAccount(false);
    }
    SetDefaultAccount(candidate);
    // SetDefaultAccount says nothing when there was no default to clear. After RemoveAccount the
    // pointer is already null, so the erase functions ask for the notification here.
    if (announceNone && m_pDefaultAccount == nullptr) {
        NotifyDefaultAccountChanged();
    }
}

// ------------------------------------------------------------ line states

int CAccountManager::LineStateChange(int id, LINE_STATE state, const char* extraText)
{
    // With no network or no cable, a report counts as a failed registration whatever state it
    // names.
    const bool forced = !netIsNetworkReady() || !netIsCableConnected();
    CAccount* account = GetAccountByAccountId(id);
    if (account == nullptr) {
        return 0;
    }
    account->LineStateChange(forced ? LS_REGISTER_FAILED : state, extraText);
    // The election needs the new state of the line, and the tip and the usability test below need
    // the result of the election.
    ElectDefaultAccount(false);
    ProcessAccountDeviceTip();
    if (!account->IsAccountUsable()) {
        QelMsgHandler_NotifyApp(false, ACCOUNT_VOICE_MAIL_CHANGED, 0, 0);
    }
    // The line remembered for voice mail may no longer be the right one after its state changed,
    // so the choice is made again.
    if (id == m_iLastVoiceMailID) {
        SetLastVMailAccountID(-1);
    }
    m_iUsableAccountCount = -1;
    GetUsableAccountCount();
    return 1;
}

int CAccountManager::OnLineStateChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const int id = static_cast<int>(msg.wParam);
    const LINE_STATE state = static_cast<LINE_STATE>(static_cast<int>(msg.lParam));
    app_log(kLog, APP_LOG_INFO, "OnLineStateChange(ServerId:%d, State:%d)\n", id, static_cast<int>(state));
    std::string text;
    // Without extra data a null pointer goes on, which makes the line clear its last failure.
    const bool withText = extraText(msg, text);
    return LineStateChange(id, state, withText ? text.c_str() : nullptr);
}

int CAccountManager::OnLineConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const int id = static_cast<int>(msg.lParam);
    LoadLineAccountById(id);
    // The refresh follows the reload because the reloaded line starts in the registering state and
    // waits for a report from its SIP client.
    RefreshLineStateById(id);
    return 1;
}

int CAccountManager::OnNetworkStateChange(QEL_MsgQueueHelper::msgObject&)
{
    CheckNetworkStatus();
    return 1;
}

void CAccountManager::CheckNetworkStatus()
{
    m_iUsableAccountCount = -1;
    if (netIsNetworkReady()) {
        RefreshAllLineState();
        for (CAccount& account : m_listAccount) {
            // Special lines take no part in the refresh of registrations, so no report would bring
            // them back after a network loss; they are set to registered here.
            if (account.IsSpecialAccount() && account.IsAccountEnable()) {
                account.SetAccountState(LS_REGISTERED);
            }
        }
        return;
    }
    for (CAccount& account : m_listAccount) {
        // Disabled lines keep state 0, so they do not turn into failed ones.
        if (account.GetAccountState() != LS_DISABLE) {
            account.SetAccountState(LS_REGISTER_FAILED);
        }
    }
    SetDefaultAccount(0);
    backlight_RegisterEvent(BACK_LIGHT_ACCOUNT, true);
    QelMsgHandler_NotifyApp(false, ACCOUNT_VOICE_MAIL_CHANGED, 0, 0);
}

void CAccountManager::RefreshLineStateById(int id)
{
    CAccount* account = GetAccountByAccountId(id);
    if (account != nullptr) {
        account->RefreshAccountState();
    }
}

void CAccountManager::RefreshAllLineState()
{
    for (const CAccount& account : m_listAccount) {
        account.RefreshAccountState();
    }
}

int CAccountManager::OnLineStateQuery(QEL_MsgQueueHelper::msgObject& msg)
{
    CAccount* account = GetAccountByAccountId(static_cast<int>(msg.wParam));
    // A line that is not found is answered with -1, which is no line state.
    msg.ReplyMessage(account != nullptr ? static_cast<int>(account->GetAccountState()) : -1);
    return 0;
}

int CAccountManager::OnServerChange(QEL_MsgQueueHelper::msgObject& msg)
{
    CAccount* account = GetAccountByAccountId(static_cast<int>(msg.wParam));
    std::string server;
    if (account == nullptr || !extraText(msg, server)) {
        return 0;
    }
    // Changes the record only. The next reload of the line reads the server from the line file or
    // the store again.
    account->SetServerName(server.c_str());
    app_log(kLog, APP_LOG_INFO, "Change Account[%d] SIP Server to %s\n", account->GetAccountId(), server.c_str());
    return 0;
}

void CAccountManager::WriteAllLineStateFile()
{
    const int n = GetAccountNum(true);
    std::string value;
    for (int id = 0; id < n; ++id) {
        CAccount* account = GetAccountByAccountId(id);
        if (account != nullptr) {
            value += std::to_string(static_cast<int>(account->GetAccountState()));
        }
        if (id != n - 1) {
            value += ",";
        }
    }
    qelSetProfileString(kStateFile, "Account", "strAllState", value.c_str());
}

// ------------------------------------------------------------ voice mail

int CAccountManager::OnNewVoiceMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    const int id = static_cast<int>(msg.wParam);
    CAccount* account = GetAccountByAccountId(id);
    if (account == nullptr || !account->IsAccountEnable()) {
        return 0;
    }
    const unsigned newCount = static_cast<unsigned>(msg.lParam);
    unsigned oldCount = 0;
    if (msg.GetExtraData() != nullptr && msg.GetExtraSize() > 0) {
        // A record that is present must hold 8 bytes, since the old count is read from bytes 4 to
        // 7. A report with no record at all is accepted with an old count of 0.
        if (msg.GetExtraSize() < 8) {
            app_log(kLog, APP_LOG_WARNING, "[Account] voice-mail report of line %d with a %d-byte record refused\n",
                    id, msg.GetExtraSize());
            return 0;
        }
        uint32_t old32 = 0;
        // Copied bytewise because the data need not be aligned for a 32-bit read.
        memcpy(&old32, static_cast<const unsigned char*>(msg.GetExtraData()) + 4, sizeof(old32));
        oldCount = old32;
    }
    // Both former counts are saved before they are overwritten; the comparison below needs them.
    const unsigned previousRead = account->GetReadedVoiceMailCount();
    const unsigned previousUnread = account->GetUnReadVoiceMailCount();
    account->SetReadedVoiceMailCount(oldCount);
    account->SetUnReadVoiceMailCount(newCount);
    // Comes after the counts are stored, because with -1 it searches the lines by their unread
    // counts.
    SetLastVMailAccountID(newCount != 0 ? id : -1);

    // With "AlertVoiceMail" on, a report that changes neither count is not passed on; with it off,
    // repeated reports are.
    if (configParser_GetConfigInt("AlertVoiceMail") != 0 && oldCount == previousRead && newCount == previousUnread) {
        return 0;
    }
    bool hasUnread = newCount != 0;
    int position = -1;
    // This line has no new messages, but another may still have some, and then wParam must stay 1.
    if (!hasUnread) {
        for (const CAccount& line : m_listAccount) {
            ++position;
            if (line.GetUnReadVoiceMailCount() != 0) {
                hasUnread = true;
                break;
            }
        }
    }
    const QEL_LPARAM lParam = newCount != 0 ? 1 : (position == id ? 1 : 0);
    QelMsgHandler_NotifyApp(false, ACCOUNT_VOICE_MAIL_CHANGED, hasUnread ? 1 : 0, lParam);
    return 1;
}

void CAccountManager::SetLastVMailAccountID(int id)
{
    // An id of 0 or more is taken as given. A negative one asks for a choice: the remembered
    // default id if there is no default line or it has unread mail, otherwise the first usable
    // line with unread mail, otherwise -1.
    if (id >= 0) {
        m_iLastVoiceMailID = id;
    } else {
        m_iLastVoiceMailID = -1;
        if (m_pDefaultAccount == nullptr || m_pDefaultAccount->GetUnReadVoiceMailCount() != 0) {
            m_iLastVoiceMailID = m_iDefaultAccountId;
        } else {
            for (const CAccount& account : m_listAccount) {
                if (account.IsAccountUsable() && account.GetUnReadVoiceMailCount() != 0) {
                    m_iLastVoiceMailID = account.GetAccountId();
                    break;
                }
            }
        }
    }
    app_log(kLog, APP_LOG_INFO, "CAccountManager::SetLastVMailAccountID(iAccountID = %d) m_iLastVoiceMailID = %d\n", id,
            m_iLastVoiceMailID);
}

// ------------------------------------------------------------ hot desking

void CAccountManager::EmptyAccountById(int id)
{
    if (id < 0 || id > 6) {
        return;
    }
    // Returns the key as a temporary string. It lives until the end of the full statement, so
    // c_str() is valid inside the calls below but must not be stored.
    auto key = [id](const char* name) { return configParser_GetAccountConfigName(name, id); };
    if (id == 0) {
        configParser_SetConfigInt(key("AccountIsHotDeskAccount").c_str(), 0);
    }
    // Read before the switch is cleared; it decides at the end whether a reload has to be
    // broadcast.
    const bool wasEnabled = configParser_GetConfigInt(key("AccountEnable").c_str()) == 1;
    configParser_SetConfigInt(key("AccountEnable").c_str(), 0);
    configParser_SetConfigString(key("AccountLabel").c_str(), "");
    configParser_SetConfigString(key("AccountDisplayName").c_str(), "");
    const std::string file = lineFilePath(id);
    if (configParser_GetConfigInt("HotDeskingSipServer") != 0) {
        configParser_SetConfigString(key("AccountSIPServerHost").c_str(), "");
        // The server names in the line file are emptied too. InitServerName prefers them to the
        // stored setting, so otherwise the next load would bring the old server back.
        qelSetRegistryString(file.c_str(), "sipserver1", "server", "");
        qelSetRegistryString(file.c_str(), "sipserver2", "server", "");
    }
    if (configParser_GetConfigInt("HotDeskingOutbound") != 0) {
        configParser_SetConfigInt(key("AccountOutboundSwitch").c_str(), 0);
        configParser_SetConfigString(key("AccountOutboundProxy").c_str(), "");
        qelSetRegistryString(file.c_str(), "outboundProxy1", "server", "");
    }
    // One of the two switches is enough to clear both names.
    if (configParser_GetConfigInt("HotDeskingUserName") != 0 || configParser_GetConfigInt("HotDeskingRegisterName") != 0) {
        configParser_SetConfigString(key("AccountUserName").c_str(), "");
        configParser_SetConfigString(key("AccountRegisterName").c_str(), "");
    }
    if (configParser_GetConfigInt("HotDeskingPassword") != 0) {
        configParser_SetConfigString(key("AccountPassword").c_str(), "");
    }
    if (wasEnabled) {
        // The broadcast reaches "app_phoneCore" as well: one reload here.
        msgBroadpostThreadMsg(MSG_CONFIG_CHANGED, kConfigGroupLine, id);
    }
}

void CAccountManager::EmptyAllAccount()
{
    // Covers ids 0 to 5, while EmptyAccountById itself also accepts 6.
    for (int id = 0; id <= 5; ++id) {
        EmptyAccountById(id);
    }
}

void CAccountManager::EraseAccountById(int id)
{
    if (id < 0 || id > 6) {
        return;
    }
    bool wasDefault = false;
    // Takes the line out of the list only; its settings stay in the store, and a later load can
    // bring it back.
    RemoveAccount(id, &wasDefault);
    if (wasDefault) {
        ElectDefaultAccount(true);
    }
}

void CAccountManager::EraseAllAccount()
{
    bool wasDefault = false;
    for (int id = 0; id <= 5 && !m_listAccount.empty(); ++id) {
        RemoveAccount(id, &wasDefault);
    }
    // One election after the loop. Electing after each removal could choose a line that the next
    // pass removes, with a notification for each step.
    if (wasDefault) {
        ElectDefaultAccount(true);
    }
}
