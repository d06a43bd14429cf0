/*
 * Routes shared-line work to one status object per line, held in a map keyed by line number and
 * owned by the singleton. Init fills the map and registers the two static handlers; status texts,
 * park notices and account changes then arrive through them and are passed to the line's object.
 * The query methods look that object up and answer unknown, null, false or 0 when the line has
 * none. Seizing goes the other way: it posts a request through the call's account and, on release,
 * marks the appearance idle again.
 */
#include "BroadSoftSCA/SCAManager.h"

#include <cstring>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Account/SipClientRequest.h"
#include "BroadSoftSCA/sca_log.h"
#include "BroadSoftSCA/sca_testing.h"
#include "Talk/Common/CallInfo.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "ui/talkui.h"

namespace {

const int kLineCount = 6;
const int kScaTypeAppearance = 1;
const int kScaTypeBridged = 2;

CAccount* LineById(int line)
{
    return CAccountManager::GetInstance()->GetAccountByAccountId(line);
}

// The text of a message's extra data: up to its first NUL, never past its size.
std::string ExtraText(const QEL_MsgQueueHelper::msgObject& msg)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return std::string();
    }
    // The search is bounded by the size because the data may carry no NUL: "abc", NUL, "x" with
    // size 5 gives "abc", while three bytes without a NUL are taken whole.
    const void* nul = std::memchr(data, '\0', static_cast<size_t>(size));
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - data)
                                         : static_cast<size_t>(size);
    return std::string(data, length);
}

// Outlives a single Init, so calling Init again rebuilds the map without registering the handlers
// twice.
bool s_registered = false;

}  // namespace

CSCAManager& CSCAManager::GetInstance()
{
    static CSCAManager s_manager;
    return s_manager;
}

CSCAManager::~CSCAManager()
{
    ReleaseScaMap();
}

void CSCAManager::ReleaseScaMap()
{
    // The map owns its objects, so pointers obtained earlier from GetManagerByAccount, and list
    // pointers taken from those objects, must not be used after this.
    for (auto& entry : m_mapStatus) {
        delete entry.second;
    }
    m_mapStatus.clear();
}

CSCAStatusManager* CSCAManager::AddManager(int line)
{
    CSCAStatusManager* status = new CSCAStatusManager();
    status->InitBSSCAManager(line);
    // The assignment would overwrite an existing pointer without deleting it, so the line must
    // have no entry yet. Init empties the map first and AddManagerForNewLine checks for an entry.
    m_mapStatus[line] = status;
    return status;
}

void CSCAManager::AddManagerForNewLine(int line)
{
    // The entry check also protects the states of a line that already has an object; repeated
    // events leave them alone.
    if (line < 0 || line >= kLineCount || m_mapStatus.count(line) != 0 || LineById(line) == nullptr) {
        return;
    }
    SCA_INFO("[SCA] New line [%d]: SCA Manager made.\n", line);
    AddManager(line);
}

void CSCAManager::Init()
{
    // A second Init starts from nothing: the states, lists and records of all lines are dropped
    // before new objects are made.
    ReleaseScaMap();
    for (int line = 0; line < kLineCount; ++line) {
        if (LineById(line) != nullptr) {
            AddManager(line);
        }
    }
    if (!s_registered) {
        QelMsgHandler_RegisterMsgHandle(SCA_MSG_ACCOUNT_STATUS_CHANGED, SCA_MSG_ACCOUNT_STATUS_CHANGED,
                                        OnAccountChange);
        QelMsgHandler_RegisterMsgHandle(SCA_MSG_CALLSTATUS_INFO, SCA_MSG_CALLSTATUS_INFO, OnStatusInfo);
        // Shares the handler with the status text; OnStatusInfo tells the two apart by the message
        // number.
        QelMsgHandler_RegisterMsgHandle(SCA_MSG_CALL_PARK_NOTIFY, SCA_MSG_CALL_PARK_NOTIFY, OnStatusInfo);
        s_registered = true;
    }
}

CSCAStatusManager* CSCAManager::GetManagerByAccount(int line)
{
    // Uses find because operator[] would insert a null entry, which AddManagerForNewLine would
    // then take for an existing object.
    const auto it = m_mapStatus.find(line);
    if (it == m_mapStatus.end()) {
        SCA_INFO("[SCA] Can't get SCA Manager By Account[%d]\n", line);
        return nullptr;
    }
    return it->second;
}

int CSCAManager::GetCurrentSCAStatus(int line)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    return status != nullptr ? status->GetCurrentSCAStatus() : SCA_STATUS_UNKNOWN;
}

void CSCAManager::UpdateLightInfo(int line)
{
    if (CSCAStatusManager* status = GetManagerByAccount(line)) {
        status->UpDateLightInfo();
    }
}

bool CSCAManager::ShowSCAStatus(int line)
{
    SCA_INFO("[SCA] Try to show SCA MenuUI. AccountID[%d]\n", line);
    CAccount* account = LineById(line);
    if (account == nullptr || account->GetBLAType() != kScaTypeAppearance) {
        return false;
    }
    CSCAStatusManager* status = GetManagerByAccount(line);
    // A list that is empty or holds just privately held appearances gives nothing to show.
    if (status == nullptr || !status->BeShowSharedCalls()) {
        return false;
    }
    m_menuData.pAccount = account;
    // Points at the live list inside the status object, not at a copy, so the object must outlive
    // the menu's use of it.
    m_menuData.pListInfo = status->GetList();
    // Seconds from the settings: a huge value shows the menu as long as a
    // timer can, a negative one not at all.
    m_menuData.iShowTime = platform::secondsToMs(
        configParser_GetConfigInt(configParser_GetAccountConfigName("AccountSCAShowTime", line).c_str()));
    talkUI_EnterSCAMenu(&m_menuData);
    SCA_INFO("[SCA] Enter SCA MenuUI Done.\n");
    return true;
}

void CSCAManager::FlashShowMenu(int line)
{
    if (!talkUI_IsExistSCAMenu() || m_menuData.pAccount == nullptr || m_menuData.pAccount->GetAccountId() != line) {
        return;
    }
    // Entering the menu again is the refresh. When nothing is left to show, ShowSCAStatus returns
    // false and the menu is closed instead.
    if (ShowSCAStatus(line)) {
        SCA_INFO("Flash SCA Status MenuUI !\n");
    } else {
        SCA_INFO("Exit SCA Status MenuUI !\n");
        talkUI_ExitSCAMenu();
    }
}

SCA_CallIn_Info* CSCAManager::GetCallInData(int line, int index)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    // Passing false leaves the record in the list, which still owns it; the caller must not delete
    // it.
    return status != nullptr ? status->GetCallInInfoByIndex(index, false) : nullptr;
}

bool CSCAManager::GetLineIndexCallInfo(int line, int index, std::string& displayName, std::string& uri)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    const SCA_Info* info = status != nullptr ? status->GetScaInfoByIndex(index) : nullptr;
    if (info == nullptr) {
        return false;
    }
    displayName = info->strDisplayName;
    uri = info->strURI;
    // An incoming-call record for the same appearance replaces both texts from the list. The
    // status pointer can't be null here, because info came from it.
    if (const SCA_CallIn_Info* callIn = status->GetCallInInfoByIndex(index, false)) {
        displayName = callIn->strDisplayName;
        uri = callIn->strURI;
    }
    return true;
}

CSingleSession* CSCAManager::GetSessionBySCAStatus(int state, int line)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    return status != nullptr ? status->GetSessionBySCAStatus(state) : nullptr;
}

int CSCAManager::GetStatusByIndex(int index, int line)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    return status != nullptr ? status->GetStatusByIndex(index) : SCA_STATUS_UNKNOWN;
}

int CSCAManager::GetFirstIndexByStatus(int state, int line)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    const SCA_Info* info = status != nullptr ? status->GetFirstInfoByStatus(state) : nullptr;
    // Appearances count from 1, so 0 means that none has this state.
    return info != nullptr ? info->iIndex : 0;
}

void CSCAManager::ParseSCANotify(const std::string& text, int line)
{
    // Comes before the lookup so that the first text for a line that appeared later isn't lost.
    AddManagerForNewLine(line);
    if (CSCAStatusManager* status = GetManagerByAccount(line)) {
        status->ParseSCANotify(text);
    }
}

int CSCAManager::GetFirstFreeIndex(int line)
{
    CSCAStatusManager* status = GetManagerByAccount(line);
    return status != nullptr ? status->GetFirstFreeIndex() : 0;
}

void CSCAManager::SetFreeIndex(int index, int line)
{
    if (CSCAStatusManager* status = GetManagerByAccount(line)) {
        status->SetFreeIndex(index);
    }
}

void CSCAManager::SeizeLine(CCallInfo* call, bool seize)
{
    // Comparing m_bSeized with the request makes a repeated seize or release do nothing.
    if (call == nullptr || !call->m_bNeedSeize || call->m_bSeized == seize || call->m_pSipAccount == nullptr) {
        return;
    }
    const int type = call->GetBLAType();
    std::string text;
    // Appearance 3 gives "appearance-index=3". The bridged type needs a BLA number and sends an
    // empty text; an appearance call with index 0, or a call of another type, sends nothing.
    if (type == kScaTypeAppearance && call->m_iBLAIndex != 0) {
        text = "appearance-index=" + std::to_string(call->m_iBLAIndex);
    } else if (type != kScaTypeBridged || call->m_pSipAccount->GetBLANumber().empty()) {
        return;
    }
    SCA_INFO("SeizeLine [seize:%d][type:%d][content:%s]\n", seize ? 1 : 0, type, text.c_str());
    // The length counts the closing NUL, so even the empty text is sent as one byte.
    call->m_pSipAccount->PostSIPClientThreadMsgEx(SIP_REQ_SCA_SEIZE, static_cast<unsigned int>(call->m_iCallID),
                                                  seize ? 1 : 0, static_cast<int>(text.size() + 1), text.c_str());
    // Returns the appearance to idle at once, so GetFirstFreeIndex can offer it again without
    // waiting for a status text.
    if (!seize && type == kScaTypeAppearance) {
        SetFreeIndex(call->m_iBLAIndex, call->m_pSipAccount->GetAccountId());
    }
    // Set after the request is posted; the early returns above leave it unchanged, so a later call
    // can still try.
    call->m_bSeized = seize;
}

int CSCAManager::OnStatusInfo(QEL_MsgQueueHelper::msgObject& msg)
{
    CSCAManager& manager = GetInstance();
    const int line = static_cast<int>(msg.wParam);
    if (msg.message == SCA_MSG_CALL_PARK_NOTIFY) {
        CSCAStatusManager* status = manager.GetManagerByAccount(line);
        if (status == nullptr) {
            return -1;
        }
        // Here lParam is the on/off flag and there is no text. This message returns -1 whether or
        // not the line has an object.
        status->ProcessCallParkNotif(msg.lParam != 0);
        return -1;
    }
    const std::string text = ExtraText(msg);
    if (text.empty()) {
        return 0;
    }
    SCA_INFO("PHONE_MSG_SCA_CALLSTATUS_INFO=%s\n", text.c_str());
    manager.ParseSCANotify(text, line);
    return 0;
}

int CSCAManager::OnAccountChange(QEL_MsgQueueHelper::msgObject& msg)
{
    const long long line = static_cast<long long>(static_cast<intptr_t>(msg.wParam));
    // The range is checked on the wide value, before the narrowing to int below, so a large number
    // can't turn into a valid line.
    if (line < 0 || line >= CAccountManager::GetInstance()->GetAccountNum(true)) {
        return -1;
    }
    CAccount* account = LineById(static_cast<int>(line));
    if (account == nullptr) {
        return 0;
    }
    // Done before the usable check, so a new line gets its object even when its account is already
    // working.
    GetInstance().AddManagerForNewLine(static_cast<int>(line));
    if (account->IsAccountUsable()) {
        return 0;
    }
    CSCAStatusManager* status = GetInstance().GetManagerByAccount(static_cast<int>(line));
    if (status == nullptr) {
        return -1;
    }
    SCA_INFO("[SCA] Init BS SCA Manager[%d].\n", static_cast<int>(line));
    // An account that isn't usable makes the known states stale, so they go back to unknown; a
    // usable one keeps them.
    status->InitBSSCAManager(static_cast<int>(line));
    return 1;
}

namespace sca_testing {
void Reset()
{
    // Clearing the flag along with the handlers lets the next Init register them again.
    if (s_registered) {
        QelMsgHandler_UnregisterMsgHandle(SCA_MSG_ACCOUNT_STATUS_CHANGED, SCA_MSG_ACCOUNT_STATUS_CHANGED,
                                          CSCAManager::OnAccountChange);
        QelMsgHandler_UnregisterMsgHandle(SCA_MSG_CALLSTATUS_INFO, SCA_MSG_CALLSTATUS_INFO,
                                          CSCAManager::OnStatusInfo);
        QelMsgHandler_UnregisterMsgHandle(SCA_MSG_CALL_PARK_NOTIFY, SCA_MSG_CALL_PARK_NOTIFY,
                                          CSCAManager::OnStatusInfo);
        s_registered = false;
    }
    CSCAManager::GetInstance().ReleaseScaMap();
}
}  // namespace sca_testing
