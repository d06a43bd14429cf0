// The talk logic manager's call-out road: every outgoing call chooses its
// line, lets the focused session take the number first, gets a call
// information and a single session, and is either placed through the line's
// SIP client (connecting routine), handed to the shared-line seize, or ends on
// the finished screen with its error text.
#include <cstring>
#include <string>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "BroadSoftSCA/sca_api.h"
#include "CallCompletion/callcompletion_api.h"
#include "CommonUnits/Access/EmergencyManager.h"
#include "CommonUnits/Bluetooth_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/DialRule/DialRuleController.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Manager/TalklogicManagerText.h"
#include "Talk/Routine/BLAConnectingRoutine.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

// The number of a call-out is held in a field of 128 bytes.
const size_t kNumberMax = 127;

// Whether a number fits the call-out's number field; a longer one is refused
// with a log line naming the road that refused it.
bool numberFits(const char* road, size_t length)
{
    if (length <= kNumberMax) {
        return true;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] %s: number of %zu characters refused\n", road, length);
    return false;
}

unsigned int& requestsSent()
{
    static unsigned int count = 0;
    return count;
}

bool passwordDial()
{
    return configParser_GetConfigInt("EnablePSWDial") != 0;
}

// The session whose routine holds the call information, or null.
CSingleSession* sessionOfCallInfo(const CCallInfo* info)
{
    for (CBaseSession* s : CSessionManager::GetInstance().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(s);
        if (single != nullptr && single->GetRoutine() != nullptr && single->GetRoutine()->GetCallInfo() == info) {
            return single;
        }
    }
    return nullptr;
}

// Masks a password-dial number: the remote number becomes its shown form, the
// real number is kept for transfers and never reaches a log line.
void hidePasswordNumber(CCallInfo* info, const std::string& number, const std::string& name)
{
    std::string real = number;
    RemoveInvalidChar(real);
    const std::string shown = HidePSW(real);
    if (shown != real) {
        // Held by the call information: shown again once the call is gone.
        info->m_tHidedNumSecret.set(real);
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallOut strHidedSipNum:%s\n", shown.c_str());
    info->m_strHidedSipNum = real;
    info->m_tRemoteInfo.m_strNumber = shown;
    std::string cleanName = name;
    RemoveInvalidChar(cleanName);
    info->m_tRemoteInfo.m_strDisplayName = HidePSW(cleanName);
}

}  // namespace

unsigned int talk_text::CallRequestsSent()
{
    return requestsSent();
}

talk_text::CCallOutWatch::CCallOutWatch() : m_uRequestsBefore(requestsSent())
{
    for (CBaseSession* s : CSessionManager::GetInstance().GetSessionList()) {
        m_setBefore.insert(s);
    }
}

bool talk_text::CCallOutWatch::CallPlaced() const
{
    if (requestsSent() != m_uRequestsBefore) {
        return true;
    }
    for (CBaseSession* s : CSessionManager::GetInstance().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(s);
        if (m_setBefore.count(s) == 0 && single != nullptr && single->GetRoutine() != nullptr &&
            !IsRoutineOf<CFinishedRoutine>(single->GetRoutine())) {
            return true;
        }
    }
    return false;
}

bool CTalklogicManager::EnterCallOut(const std::string& number, const std::string& name, int accountId, bool joinConf,
                                     CallOut_Param* param)
{
    if (number.empty()) {
        return false;
    }
    if (!numberFits("EnterCallOut", number.size())) {
        return false;
    }
    // A SIP URI with no line chosen: its user part is offered to the focused
    // session, its host picks the line.
    std::string copy = number;
    std::string server;
    if (accountId == -1) {
        std::string user;
        std::string host;
        if (talk_text::ScanUserAndHost(number, true, kNumberMax, user, host) == 2) {
            copy = user;
            server = host;
        }
    }
    if (DialByCurrentSession(copy, name, -1)) {
        ExitOtherModule();
        return true;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    sessions.HoldAllSession(nullptr);
    CAccount* account = GetUsableAccount(accountId, server);
    if (!ProcessBeforeCallOut(number, account)) {
        ExitOtherModule();
        return true;
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = account;
    info->m_bConfAfterTalk = joinConf;
    if (param != nullptr) {
        info->m_strAutoDTMF = param->m_strAutoDTMF;
        // The digits may be the conference PIN: no log line shows them while
        // the call lives.
        info->m_tAutoDTMFSecret.set(info->m_strAutoDTMF);
    }
    CSingleSession* session = new CSingleSession();
    if (!sessions.AddSession(session, nullptr)) {
        // The session manager deleted the session it refused.
        delete info;
        return false;
    }
    ProcessCallOut(session, info, number.c_str(), name, param, true);
    if (CBaseSession::IsAlive(session)) {
        sessions.SetFocusSession(session);
    }
    ExitOtherModule();
    return true;
}

bool CTalklogicManager::ProcessCallOut(CSingleSession* session, CCallInfo* callInfo, const char* number,
                                       const std::string& name, CallOut_Param* param, bool allowSeize)
{
    if (session == nullptr || callInfo == nullptr) {
        return false;
    }
    const bool firstRoutine = session->GetRoutine() == nullptr;
    bool entered = false;
    if (number != nullptr && !numberFits("ProcessCallOut", strlen(number))) {
        // Refused like a call-out of an overlong number: nothing goes out and
        // the screen stays as it is.
    } else if (!IsNetworkAvailable()) {
        entered = session->EnterRoutine(ROUTINE_FINISHED, callInfo, const_cast<char*>("Network Unavailable"), true);
    } else {
        StopAutoRedial();
        if (callInfo->GetBLAType() == 1 && callInfo->m_bNeedSeize && allowSeize) {
            BLAConnect_Param seize;
            seize.strNumber = number != nullptr ? number : "";
            seize.strName = name;
            if (param != nullptr) {
                seize.tCallOutParam = *param;
            }
            entered = session->EnterRoutine(ROUTINE_BLA_CONNECT, callInfo, &seize, true);
        } else {
            std::string error;
            if (CallOut(callInfo, number, name.c_str(), error, param)) {
                entered = session->EnterRoutine(ROUTINE_CONNECTING, callInfo, nullptr, true);
            } else {
                entered = session->EnterRoutine(ROUTINE_FINISHED, callInfo, const_cast<char*>(error.c_str()), true);
            }
        }
    }
    if (!entered && firstRoutine && CBaseSession::IsAlive(session) && session->GetRoutine() == nullptr) {
        // No routine took the call: neither the call information nor an
        // empty session is left behind.
        delete callInfo;
        CSessionManager::GetInstance().DeleteSession(session, true);
    }
    return entered;
}

bool CTalklogicManager::CallOut(CCallInfo* callInfo, const char* number, const char* name, std::string& errorText,
                                CallOut_Param* param)
{
    if (callInfo == nullptr || number == nullptr || name == nullptr) {
        return false;
    }
    callInfo->m_tStartTime = static_cast<int>(netGetLocalTime());
    if (callInfo->m_pSipAccount == nullptr) {
        qelWarningMessage(0, __FILE__, __LINE__, "[TALK] CallOut : pCallInfo->m_pSipAccount == NULL");
        errorText = "Invalid account";
        if (passwordDial()) {
            hidePasswordNumber(callInfo, number, name);
        }
        return false;
    }
    const int accountId = callInfo->m_pSipAccount->GetAccountId();
    CAccount* const lineBefore = callInfo->m_pSipAccount;
    std::string uri = number;
    const bool format = param == nullptr || param->m_bFormatNumber;
    if (!FormatAccountAndNumber(callInfo, uri, name, format)) {
        errorText = "Invalid account";
        return false;
    }
    if (callInfo->m_pSipAccount != lineBefore) {
        // The call goes out on the direct-IP line: the line key of the call's
        // session follows it.
        CSingleSession* owner = sessionOfCallInfo(callInfo);
        if (owner != nullptr) {
            CDsskeyBindManager::GetInstance().DeleteBindBySession(owner);
            CDsskeyBindManager::GetInstance().AddBinder(owner, callInfo->m_pSipAccount);
        }
    }
    // The request carries the real number; logs, journals and the headset see
    // the masked one.
    std::string shownUri = uri;
    if (passwordDial()) {
        const std::string remote = callInfo->m_tRemoteInfo.m_strNumber;
        hidePasswordNumber(callInfo, remote, callInfo->m_tRemoteInfo.m_strDisplayName);
        const std::string& real = callInfo->m_strHidedSipNum;
        const size_t at = real.empty() ? std::string::npos : shownUri.find(real);
        if (at != std::string::npos) {
            shownUri.replace(at, real.size(), callInfo->m_tRemoteInfo.m_strNumber);
        }
    }
    const bool emergency = NS_CU::CEmergencyManager::GetInstance()->IsEmergencyNumber(number, false);
    if (!emergency && CDialRuleController::GetControllerInstance()->IsBlockOutNumber(number, accountId)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK]CSessionManager: CallOut Forbidden Number\n");
        errorText = "Forbidden Number";
        return false;
    }
    int flags = 0;
    std::string suffix;
    if (callInfo->GetBLAType() == 1 && callInfo->m_bNeedSeize && callInfo->m_iBLAIndex >= 1) {
        suffix += ";appearance-index=" + std::to_string(callInfo->m_iBLAIndex);
        flags += 0x10;
    }
    if (param != nullptr) {
        if (static_cast<int>(param->m_eCallOutType) != -1) {
            callInfo->m_eCallOutType = param->m_eCallOutType;
        }
        flags += (param->m_bIntercom ? 1 : 0) << 2;
        if (param->m_iBLFIndex != -1) {
            suffix += ";BLF-Index=" + std::to_string(param->m_iBLFIndex);
            flags += 0x20;
        }
        if (!param->m_strLocalNumber.empty()) {
            suffix += ";local_number=" + param->m_strLocalNumber;
            flags += 0x80;
        }
        if (!param->m_strCode.empty()) {
            suffix += ";code=" + param->m_strCode;
        }
    }
    uri += suffix;
    shownUri += suffix;
    if (!emergency) {
        CallCompletion_Subscibe(accountId, callInfo->m_iCallID, callInfo->m_tRemoteInfo.m_strDisplayName.c_str(),
                                callInfo->m_tRemoteInfo.m_strNumber.c_str(),
                                callInfo->m_tRemoteInfo.m_strServer.c_str());
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK]CSessionManager::CallOut (%s)(%d)(%d)\n", shownUri.c_str(),
            callInfo->m_iCallID, accountId);
    CAccount* line = callInfo->m_pSipAccount;
    line->CallInvite(callInfo->m_iCallID, line->GetDefaultCallMode(), flags, uri.c_str());
    ++requestsSent();
    callInfo->SendActionURL(13, nullptr);
    Bluetooth_Callout(shownUri.c_str());
    return true;
}

CAccount* CTalklogicManager::GetUsableAccount(int accountId, const std::string& server)
{
    CAccountManager* lines = CAccountManager::GetInstance();
    if (accountId != -1) {
        CAccount* line = lines->GetAccountByAccountId(accountId);
        if (line != nullptr && line->IsAccountUsable()) {
            return line;
        }
    }
    if (!server.empty()) {
        CAccount* line = lines->GetAccountByServerName(server.c_str());
        if (line != nullptr) {
            return line;
        }
    }
    if (CAccount* line = lines->GetUsableAccount(false)) {
        return line;
    }
    if (CAccount* line = lines->GetNoEmptyServerAccount()) {
        return line;
    }
    if (configParser_GetConfigInt("EnableDirectIPCall") != 0) {
        return lines->GetDirectIPAccount();
    }
    return nullptr;
}

bool CTalklogicManager::IsAccountEnableToCallout(CAccount* account)
{
    if (account == nullptr) {
        return false;
    }
    if (account->IsAccountUsable()) {
        return true;
    }
    return !account->GetServerName().empty() && configParser_GetConfigInt("EnableDirectIPCall") != 0;
}

bool CTalklogicManager::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    if (number.empty()) {
        return false;
    }
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    return focused == nullptr || focused->ProcessBeforeCallOut(number, account);
}

bool CTalklogicManager::DialByCurrentSession(const std::string& number, const std::string& name, int accountId)
{
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    return focused != nullptr && focused->DialByCurrentSession(number, name, accountId);
}
