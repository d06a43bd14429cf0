// The talk logic manager's dialling screens (plain, prefilled, pre-dial,
// retrieve park) and the calls started by keys and shared-line appearances.
// Every screen is a new single-call session on a line; a line that may not
// call out, or a network that is down, shows the finished screen instead.
#include <string>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "BroadSoftSCA/sca_api.h"
#include "CallPark/callpark_api.h"
#include "CommonUnits/Access/AutoPCodeParser.h"
#include "DssKey/Keys/DssKeyBLFBase.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/Keys/DssKeyMeetMeConference.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/Routine/PredialRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "common/commonapi.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

char kInvalidAccount[] = "Invalid account";
char kNoNetwork[] = "Network Unavailable";

// The line and network test of a new dialling screen: the finished screen
// with the reason, or the dialling routine of the state. exempt lifts both
// failures (service codes need neither a line nor the network). True when
// the dialling routine was entered.
bool enterDialling(CSingleSession* session, CCallInfo* info, ROUTINE_STATE state, void* data, bool exempt)
{
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    bool entered = false;
    bool dialling = false;
    if (!exempt && !manager.IsAccountEnableToCallout(info->m_pSipAccount)) {
        entered = session->EnterRoutine(ROUTINE_FINISHED, info, kInvalidAccount, true);
    } else if (!exempt && !manager.IsNetworkAvailable()) {
        entered = session->EnterRoutine(ROUTINE_FINISHED, info, kNoNetwork, true);
    } else {
        entered = session->EnterRoutine(state, info, data, true);
        dialling = entered;
    }
    if (!entered) {
        delete info;  // no routine took the call information
    }
    return dialling;
}

// A new single-call session in the session manager; null when refused (the
// manager deleted it).
CSingleSession* newSession()
{
    CSingleSession* session = new CSingleSession();
    if (!CSessionManager::GetInstance().AddSession(session, nullptr)) {
        return nullptr;
    }
    return session;
}

// A new session (as newSession) with new call information on the line;
// null, with nothing made, when the session is refused.
CSingleSession* newCallSession(CAccount* line, CCallInfo*& info)
{
    CSingleSession* session = newSession();
    if (session == nullptr) {
        return nullptr;
    }
    info = new CCallInfo();
    info->m_pSipAccount = line;
    return session;
}

// After a call-out: a session that no routine took (the call could not be
// set up at all) goes with its call information.
bool dropUnplacedCall(CSingleSession* session, CCallInfo* info)
{
    if (!CBaseSession::IsAlive(session) || session->GetRoutine() != nullptr) {
        return false;
    }
    delete info;
    CSessionManager::GetInstance().DeleteSession(session, true);
    return true;
}

// Whether the text is an auto-provisioning code or the beginning of one.
bool isProvisionCode(const std::string& text)
{
    CAutoPCodePaser* parser = GetParserInstance();
    return parser != nullptr && !text.empty() && parser->MatchAutoProvisionPrefix(text) != -1;
}

}  // namespace

bool CTalklogicManager::EnterDialUI(int accountId)
{
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(accountId);
    if (line == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK]::EnterDialUI: Warning! NULL Account !!\n");
        return false;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    sessions.ExitSession<CDialRoutine>();
    sessions.HoldAllSession(nullptr);
    CCallInfo* info = nullptr;
    CSingleSession* session = newCallSession(line, info);
    if (session == nullptr) {
        return false;
    }
    enterDialling(session, info, ROUTINE_DIALING, nullptr, false);
    sessions.SetFocusSession(session);
    UIManager_ReturnToIdle(false);
    return true;
}

bool CTalklogicManager::EnterDialUI(const std::string& number, int accountId, TALK_CALLOUT_TYPE kind)
{
    CSessionManager& sessions = CSessionManager::GetInstance();
    if (sessions.IsSessionExist<CConnectingRoutine>(nullptr, true)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Not allow to enter DialRoutine when ConnectingRoutine exists.\n");
        return false;
    }
    sessions.HoldAllSession(nullptr);
    CDialRoutine* focused = GetDialRoutineFromCurrentSession();
    if (focused != nullptr) {
        // The dialling screen in front takes the number.
        focused->SetDialedNumber(number);
        UIManager_ReturnToIdle(false);
        return false;
    }
    CCallInfo* info = nullptr;
    CSingleSession* session = newCallSession(GetUsableAccount(accountId, std::string()), info);
    if (session == nullptr) {
        return false;
    }
    info->m_eCallOutType = kind;
    enterDialling(session, info, ROUTINE_DIALING, const_cast<char*>(number.c_str()), false);
    sessions.SetFocusSession(session);
    return true;
}

bool CTalklogicManager::EnterPredialUI(int key, int accountId)
{
    CCallInfo* info = nullptr;
    CSingleSession* session = newCallSession(GetUsableAccount(accountId, std::string()), info);
    if (session == nullptr) {
        return false;
    }
    const std::string text = GetDigitKeyString(key);
    // A test-mode or auto-provisioning code needs neither a line nor the
    // network.
    const bool exempt = isProvisionCode(text) || CPredialRoutine::IsTestModePrefix(text);
    int firstKey = key;
    const bool entered = enterDialling(session, info, ROUTINE_PREDIAL, &firstKey, exempt);
    CSessionManager::GetInstance().SetFocusSession(session);
    return entered;
}

bool CTalklogicManager::EnterRetrieveParkUI(const QEL_StringHelper::chReferenceStringT<char>& number, int accountId)
{
    const std::string slot = static_cast<const char*>(number);
    if (!slot.empty()) {
        // A known slot is retrieved at once, without a screen.
        callPark_RetrieveCallPark(slot, accountId);
        return true;
    }
    CCallInfo* info = nullptr;
    CSingleSession* session = newCallSession(GetUsableAccount(accountId, std::string()), info);
    if (session == nullptr) {
        return false;
    }
    const bool exempt = isProvisionCode(slot) || CommonAPI_IsTestModePrefix(slot, 0);
    const bool entered = enterDialling(session, info, ROUTINE_RETRIEVE_PARK, nullptr, exempt);
    CSessionManager::GetInstance().SetFocusSession(session);
    return entered;
}

bool CTalklogicManager::DialByDsskey(CDssKeyBindSession* key, bool skipBefore)
{
    if (key == nullptr) {
        return false;
    }
    if (!key->GetCallOutNumber().empty()) {
        return CallOutByDsskey(key, skipBefore, "");
    }
    CSessionManager::GetInstance().HoldAllSession(nullptr);
    EnterDialUI(key, "");
    return true;
}

bool CTalklogicManager::CallOutByDsskey(CDssKeyBindSession* key, bool skipBefore, const std::string& number)
{
    if (key == nullptr) {
        return false;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    sessions.HoldAllSession(nullptr);
    const std::string dial = number.empty() ? key->GetCallOutNumber() : number;
    if (dial.empty()) {
        return false;
    }
    const int lineId = key->GetRealAccount();
    CAccountManager* lines = CAccountManager::GetInstance();
    CAccount* line = lineId == -1 ? lines->GetUsableAccount(false) : lines->GetAccountByAccountId(lineId);
    if (line == nullptr) {
        // The call goes on and ends on the finished screen.
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "pAccount is null\n");
    }
    if (!skipBefore && !ProcessBeforeCallOut(dial, line)) {
        UIManager_ReturnToIdle(false);
        return true;
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = line;
    const int type = key->GetDsskeyType();
    if (type == DT_MEET_ME) {
        const CDssKeyMeetMeConference* meetMe = dynamic_cast<const CDssKeyMeetMeConference*>(key);
        if (meetMe != nullptr) {
            info->m_strAutoDTMF = meetMe->GetAutoDTMF();
            // The digits may be the conference PIN: no log line shows them.
            platform::addLogSecret(info->m_strAutoDTMF);
        }
    }
    CSingleSession* session = newSession();
    if (session == nullptr) {
        delete info;
        return false;
    }
    // A BLF key that picks up or joins a call of its extension does not
    // become the new call's key.
    bool bind = true;
    if (type == DT_BLF || type == DT_BLFLIST) {
        const CDssKeyBLFBase* blf = dynamic_cast<const CDssKeyBLFBase*>(key);
        const int remote = blf != nullptr ? blf->GetRemoteStatus() : 0;
        const CallOut_Param& own = key->GetCallOutParam();
        if (remote == 1 || remote == 2 || own.m_iBLFIndex != -1 || own.m_eCallOutType == TALK_CALLOUT_PICKUP) {
            bind = false;
        }
    }
    if (bind) {
        CDsskeyBindManager::GetInstance().AddBinder(session, key, false);
    }
    CallOut_Param param = key->GetCallOutParam();
    ProcessCallOut(session, info, dial.c_str(), std::string(), &param, true);
    if (!dropUnplacedCall(session, info) && CBaseSession::IsAlive(session)) {
        sessions.SetFocusSession(session);
    }
    UIManager_ReturnToIdle(false);
    return true;
}

bool CTalklogicManager::EnterDialUI(CDssKeyBindSession* key, const std::string& number)
{
    if (key == nullptr) {
        return false;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    sessions.ExitSession<CDialRoutine>();
    sessions.HoldAllSession(nullptr);
    CCallInfo* info = nullptr;
    // No fall-back: a key set to any line has no line here.
    CSingleSession* session =
        newCallSession(CAccountManager::GetInstance()->GetAccountByAccountId(key->GetRealAccount()), info);
    if (session == nullptr) {
        return false;
    }
    CDsskeyBindManager& binds = CDsskeyBindManager::GetInstance();
    binds.AddBinder(session, key, key->GetDsskeyType() == DT_LINE);
    enterDialling(session, info, ROUTINE_DIALING, const_cast<char*>(number.c_str()), false);
    if (CBaseSession::IsAlive(session)) {
        binds.ProcessAfterBind(session);
        sessions.SetFocusSession(session);
    }
    return true;
}

bool CTalklogicManager::CallOutBySCALine(int accountId, int index)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallOutBySCALine[%d,%d]\n", accountId, index);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(accountId);
    if (line == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "Invalid SCA Account[%d]\n", accountId);
        return false;
    }
    const std::string user = line->GetUserName();
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallOutBySCALine UserName=[%s]\n", user.c_str());
    if (!ProcessBeforeCallOut(user, line)) {
        UIManager_ReturnToIdle(false);
        return true;
    }
    CCallInfo* info = nullptr;
    CSingleSession* session = newCallSession(line, info);
    if (session == nullptr) {
        return false;
    }
    info->m_iBLAIndex = index;
    info->m_bSeized = true;
    ProcessCallOut(session, info, user.c_str(), std::string(), nullptr, true);
    if (dropUnplacedCall(session, info) || !CBaseSession::IsAlive(session)) {
        return true;
    }
    CSessionManager::GetInstance().SetFocusSession(session);
    UIManager_ReturnToIdle(false);
    std::string name;
    std::string uri;
    if (bsSCA_GetLineIndexCallInfo(accountId, index, name, uri) && session->GetCallInfo() != nullptr) {
        char remote[100] = {0};
        char server[100] = {0};
        GetSipInfoFromURI(uri, remote, server);
        session->GetCallInfo()->m_tRemoteInfo.m_strDisplayName = name;
        session->GetCallInfo()->m_tRemoteInfo.m_strNumber = remote;
    }
    return true;
}

bool CTalklogicManager::SetNumberToCurrentSession(const std::string& number)
{
    CDialRoutine* dial = GetDialRoutineFromCurrentSession();
    if (dial == nullptr) {
        return false;
    }
    dial->SetDialedNumber(number);
    return true;
}
