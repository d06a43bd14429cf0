// Feature access codes and the call-waiting code service.
#include "CommonUnits/Keys/FeatureCode.h"

#include <sys/time.h>

#include <cstdlib>

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

const int kLog = 22;
const unsigned int kMsgCallRingback = 0xa0005;  // PHONE_MSG_CALL_RINGBACK
// SIP-side call messages that may concern a code call.
const unsigned int kMsgSipFirst = 0xa0000;
const unsigned int kMsgSipLast = 0xa0049;
const unsigned int kHangupAfterRingbackMs = 1500;
const unsigned int kHangupMs = 10000;
const int kConfigGroupCallWaiting = 11;
const unsigned int kMsgLineStateChanged = 2121;

// Call waiting: learnt from configuration group 11 only.
CCodeInfo g_callWaitingCode;
// The switch value last seen by OnCallWaitingConfigChange. It starts false, so a first report with
// the switch on counts as a change, while one with the switch off does not by itself.
bool g_bCallWaitingEnabled = false;

// The record's address serves as its timer id, so OnTimer can find the record by comparing
// addresses. A freed address may be handed to a new record, so the timer has to be stopped before
// the record is deleted.
QEL_WPARAM timerIdOf(const Code_CallInfo* info)
{
    return reinterpret_cast<QEL_WPARAM>(info);
}

}  // namespace

// ---------------------------------------------------------------- CCodeInfo

bool CCodeInfo::SetOnCode(const char* code)
{
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    // An empty string replacing a stored code counts as a change and sets the flag, yet NeedSendOn
    // stays false until there is a code to send.
    if (code == nullptr || m_strOnCode == code) {
        return false;
    }
    m_strOnCode = code;
    m_bNeedSendOn = true;
    return true;
}

bool CCodeInfo::SetOffCode(const char* code)
{
    if (code == nullptr || m_strOffCode == code) {
        return false;
    }
    m_strOffCode = code;
    m_bNeedSendOff = true;
    return true;
}

void CCodeInfo::SetSendFlag(int on)
{
    if (on != 0) {
        m_bNeedSendOn = true;
    }
    m_bNeedSendOff = true;
}

void CCodeInfo::CleanSendFlag()
{
    m_bNeedSendOn = false;
    m_bNeedSendOff = false;
}

// The pointer refers to a member string and is valid only until that string changes. With on code
// *43 sent and no off code stored, this returns *43; after OnSendOffCode it returns an empty
// string, so nothing is due.
const char* CCodeInfo::GetSendOffCode() const
{
    if (!m_strOffCode.empty()) {
        return m_strOffCode.c_str();
    }
    if (!m_strLastOnCode.empty()) {
        return m_strLastOnCode.c_str();
    }
    return "";
}

void CCodeInfo::OnSendOnCode()
{
    m_strLastOnCode = m_strOnCode;
    m_bNeedSendOn = false;
    m_bNeedSendOff = true;
}

// Forgetting the last on code keeps the fallback from being sent twice. The on flag is untouched:
// switching on again needs SetSendFlag or a changed on code.
void CCodeInfo::OnSendOffCode()
{
    m_strLastOnCode.clear();
    m_bNeedSendOff = false;
}

// ---------------------------------------------------------------- CFeatureCode

int GetRandNumber()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Two calls in the same microsecond get the same seed and so the same number, and so do 1000 s
    // + 5 us and 1001 s + 4 us, which both give 1005. Seeding also restarts the sequence for every
    // other user of rand().
    srand(static_cast<unsigned int>(now.tv_sec + now.tv_usec));
    return rand();
}

CFeatureCode* CFeatureCode::GetInstance()
{
    static CFeatureCode instance;
    return &instance;
}

CFeatureCode::CFeatureCode()
{
    AddInitSendType(CODE_SEND_FORWARD);
    AddInitSendType(CODE_SEND_DND);
    AddInitSendType(CODE_SEND_ANONYMOUS);
    // Every code call must end: the SIP side's messages about it and the
    // expiry of its timer come back here.
    QelMsgHandler_RegisterMsgHandle(kMsgSipFirst, kMsgSipLast, OnSipMessage);
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, OnTimerMessage);
}

CFeatureCode::~CFeatureCode()
{
    QelMsgHandler_UnregisterMsgHandle(kMsgSipFirst, kMsgSipLast, OnSipMessage);
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, OnTimerMessage);
    // The list holds plain pointers, so the records are deleted by hand. That leaves the nodes
    // intact, and n->next stays readable until clear().
    for (auto* n = m_listCodeCall.begin(); n != m_listCodeCall.end(); n = n->next) {
        delete n->value;
    }
    m_listCodeCall.clear();
    for (auto* n = m_listSendFlag.begin(); n != m_listSendFlag.end(); n = n->next) {
        delete n->value;
    }
    m_listSendFlag.clear();
}

void CFeatureCode::Reset()
{
    for (auto* n = m_listCodeCall.begin(); n != m_listCodeCall.end(); n = n->next) {
        timerKillThreadTimer(timerIdOf(n->value));
        delete n->value;
    }
    m_listCodeCall.clear();
    // The old entries must go before new ones are added: IsSkipCodeSend takes the first entry of a
    // type, so a leftover would keep its marks in force.
    for (auto* n = m_listSendFlag.begin(); n != m_listSendFlag.end(); n = n->next) {
        delete n->value;
    }
    m_listSendFlag.clear();
    AddInitSendType(CODE_SEND_FORWARD);
    AddInitSendType(CODE_SEND_DND);
    AddInitSendType(CODE_SEND_ANONYMOUS);
    g_callWaitingCode = CCodeInfo();
    g_bCallWaitingEnabled = false;
}

int CFeatureCode::OnSipMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    return GetInstance()->ProcessSIPMsg(msg) ? 1 : 0;
}

int CFeatureCode::OnTimerMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    return GetInstance()->OnTimer(msg.wParam) ? 1 : 0;
}

void CFeatureCode::AddInitSendType(int sendType)
{
    if (sendType == 0) {
        return;
    }
    auto* flag = new CodeSendFlag(sendType);
    if (!m_listSendFlag.push_back(flag)) {
        delete flag;
    }
}

bool CFeatureCode::IsCodeCallId(int callId) const
{
    for (const auto* n = m_listCodeCall.begin(); n != m_listCodeCall.end(); n = n->next) {
        if (n->value->iCallId == callId) {
            return true;
        }
    }
    return false;
}

bool CFeatureCode::IsCallIdTaken(int callId) const
{
    return IsCodeCallId(callId) || talkLogic_IsCallIdInUse(callId);
}

int CFeatureCode::NewCallId() const
{
    int callId = GetRandNumber();
    // Reseeding within the same microsecond repeats the number, so further
    // tries continue the sequence; a last resort walks to the next free id.
    for (int tries = 0; tries < 32 && IsCallIdTaken(callId); ++tries) {
        callId = rand();
    }
    // Wrapping from RAND_MAX to 0 avoids signed overflow and keeps the id non-negative. The walk
    // ends at the first id that neither side uses.
    while (IsCallIdTaken(callId)) {
        callId = callId == RAND_MAX ? 0 : callId + 1;
    }
    return callId;
}

bool CFeatureCode::SendCodeToServer(int lineId, const std::string& code)
{
    if (code.empty()) {
        return false;
    }
    if (lineId < -1 || lineId >= acc_AccountNum()) {
        return false;
    }
    if (lineId == -1) {
        lineId = acc_GetDefaultAccountID();
    }
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    // Checked before a record exists, so a refused code leaves neither a list entry nor a timer
    // behind.
    if (line == nullptr || !line->IsAccountUsable()) {
        return false;
    }
    const std::string target = "sip:" + code + "@" + line->GetServerName();
    auto* info = new Code_CallInfo{lineId, NewCallId()};
    // The record has to be listed before the request is posted: SetCodeCallTimer finds the call
    // only through this list, and NewCallId relies on it to avoid the id.
    if (!m_listCodeCall.push_back(info)) {
        delete info;
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "TalkLogic: Send Code:%s\n", target.c_str());
    // The length includes the terminating null: sip:*43@pbx has 11 characters, so 12 is passed.
    line->PostSIPClientThreadMsgEx(SIP_REQ_CALL_INVITE, static_cast<unsigned int>(info->iCallId), 0,
                                   static_cast<int>(target.size() + 1), target.c_str());
    // Hung up even when the SIP side never reports on the call.
    timerSetThreadTimer(timerIdOf(info), kHangupMs);
    return true;
}

bool CFeatureCode::SendOnCode(int lineId, CCodeInfo& info)
{
    if (!info.NeedSendOn()) {
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "CFeatureCode::SendOnCode: %s\n", info.GetOnCode());
    // On failure the flag stays set, so the code remains due and a later call can try again.
    // Success means only that the call request was posted, not that the server accepted the code.
    if (!SendCodeToServer(lineId, info.GetOnCode())) {
        return false;
    }
    info.OnSendOnCode();
    return true;
}

bool CFeatureCode::SendOffCode(int lineId, CCodeInfo& info)
{
    if (!info.NeedSendOff()) {
        return false;
    }
    const std::string code = info.GetSendOffCode();
    app_log(kLog, APP_LOG_INFO, "CFeatureCode::SendOffCode: %s\n", code.c_str());
    if (!SendCodeToServer(lineId, code)) {
        return false;
    }
    info.OnSendOffCode();
    return true;
}

bool CFeatureCode::SendForwardOnCode(int lineId, CCodeInfo& info, const std::string& target)
{
    if (!info.NeedSendOn()) {
        return false;
    }
    // Only the dialled string carries the target: on code *72 and target 1001 give *721001, while
    // OnSendOnCode remembers *72 alone as the fallback off code.
    const std::string code = std::string(info.GetOnCode()) + target;
    app_log(kLog, APP_LOG_INFO, "CFeatureCode::SendForwardOnCode: %s\n", code.c_str());
    if (!SendCodeToServer(lineId, code)) {
        return false;
    }
    info.OnSendOnCode();
    return true;
}

bool CFeatureCode::IsSkipCodeSend(int sendType, int lineId)
{
    CodeSendFlag* entry = nullptr;
    for (auto* n = m_listSendFlag.begin(); n != m_listSendFlag.end(); n = n->next) {
        if (n->value->iSendType == sendType) {
            entry = n->value;
            break;
        }
    }
    if (entry == nullptr) {
        return false;
    }
    if (lineId == -1) {
        bool anyNew = false;
        for (bool& started : entry->bStarted) {
            anyNew = anyNew || !started;
            started = true;
        }
        return anyNew;
    }
    if (lineId < 0 || lineId >= CodeSendFlag::LINES) {
        return false;
    }
    if (entry->bStarted[lineId]) {
        return false;
    }
    entry->bStarted[lineId] = true;
    return true;
}

bool CFeatureCode::SetCodeCallTimer(int callId, unsigned int message)
{
    for (auto* n = m_listCodeCall.begin(); n != m_listCodeCall.end(); n = n->next) {
        Code_CallInfo* info = n->value;
        if (info->iCallId != callId) {
            continue;
        }
        // The period depends on this message alone: a call set to 1500 ms by ringback gets 10000
        // ms again if another message in the range follows.
        const unsigned int period = message == kMsgCallRingback ? kHangupAfterRingbackMs : kHangupMs;
        app_log(kLog, APP_LOG_INFO, "Set Timer:%d, CallID:[%d]\n", static_cast<int>(period), callId);
        timerSetThreadTimer(timerIdOf(info), period);
        return true;
    }
    return false;
}

bool CFeatureCode::ProcessSIPMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    return SetCodeCallTimer(static_cast<int>(msg.wParam), msg.message);
}

bool CFeatureCode::OnTimer(QEL_WPARAM timerId)
{
    for (auto* n = m_listCodeCall.begin(); n != m_listCodeCall.end(); n = n->next) {
        Code_CallInfo* info = n->value;
        if (timerIdOf(info) != timerId) {
            continue;
        }
        timerKillThreadTimer(timerId);
        CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(info->iLineId);
        // The account may have gone since the call was placed; then no hang-up is posted, but the
        // record is still dropped.
        if (line != nullptr) {
            line->PostSIPClientThreadMsg(SIP_REQ_CALL_HANGUP, static_cast<unsigned int>(info->iCallId), 0);
        }
        m_listCodeCall.erase(n);
        delete info;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- call waiting

namespace {

// Reads the switch anew and leaves the decision whether a code is due to the flags. If sending
// fails, the flag stays set for the next change or line state message.
void SendCallWaitingCode(int lineId)
{
    if (configParser_GetConfigInt("CallWaitingSwitch") != 0) {
        CFeatureCode::GetInstance()->SendOnCode(lineId, g_callWaitingCode);
    } else {
        CFeatureCode::GetInstance()->SendOffCode(lineId, g_callWaitingCode);
    }
}

}  // namespace

int OnCallWaitingConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.wParam != static_cast<QEL_WPARAM>(kConfigGroupCallWaiting)) {
        return -1;
    }
    const bool enabled = configParser_GetConfigInt("CallWaitingSwitch") != 0;
    bool changed = false;
    if (enabled != g_bCallWaitingEnabled) {
        g_bCallWaitingEnabled = enabled;
        g_callWaitingCode.SetSendFlag(enabled ? 1 : 0);
        changed = true;
    }
    // The setters run as separate statements so that both codes are stored even when the first has
    // changed. A new off code that arrives while the switch is on is only stored: unless the on
    // code is due as well, nothing is sent.
    if (g_callWaitingCode.SetOnCode(configParser_GetConfigString("CallWaitingOnCode").c_str())) {
        changed = true;
    }
    if (g_callWaitingCode.SetOffCode(configParser_GetConfigString("CallWaitingOffCode").c_str())) {
        changed = true;
    }
    app_log(kLog, APP_LOG_INFO,
            "CallWaiting: Changed[%d], bEnabled[%d], NeedSendOnCode[%d], NeedSendOffCode[%d]\n", changed ? 1 : 0,
            g_bCallWaitingEnabled ? 1 : 0, g_callWaitingCode.NeedSendOn() ? 1 : 0,
            g_callWaitingCode.NeedSendOff() ? 1 : 0);
    if (changed) {
        SendCallWaitingCode(acc_GetDefaultAccountID());
    }
    return 1;
}

int CallWaiting_OnLineStateChanged(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != kMsgLineStateChanged) {
        return 0;
    }
    // Cut to 32 bits first, so an id of -1 posted as 0xffffffff comes out as -1 again.
    const int lineId = static_cast<int>(static_cast<unsigned int>(msg.wParam));
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (line == nullptr || line->IsSpecialAccount()) {
        app_log(kLog, APP_LOG_INFO, "Forward config sync, but account(%d) is error!\n", lineId);
        return 1;
    }
    app_log(kLog, APP_LOG_INFO, "Handle Account(%d) Status(%d-->%d). Send CallWaiting Code.\n", lineId,
            static_cast<int>(msg.lParam), static_cast<int>(line->GetAccountState()));
    if (line->IsAccountUsable()) {
        // All lines share one code record, and sending for one line clears the flag of the code
        // sent. Setting the flags here makes the code due again for this line.
        g_callWaitingCode.SetSendFlag(configParser_GetConfigInt("CallWaitingSwitch") != 0 ? 1 : 0);
        SendCallWaitingCode(lineId);
    }
    return 1;
}
