// Talk logic manager: what serves incoming calls (caller names, LDAP lookup,
// clearing other calls before an answer).
#include <cstdio>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "ActionUR/actionur_api.h"
#include "BroadSoftSCA/sca_api.h"
#include "CommonUnits/Access/EmergencyManager.h"
#include "Directory/directory_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include <cstring>
#include "common/commonapi.h"
#include "platform/device.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "Talk/Helper/LdapSearch.h"
#include "Talk/Helper/SipPicAction.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "TaskAction/LdapAction.h"
#include "config/configParser.h"
#include "qel/trace.h"


// The sources are asked in turn, each only while the name is still empty: the local contacts, the
// remote ones if the caller and the setting both allow it, then the BSFTActive ones. searchRemote
// does not hold back the last source. An empty result means that nobody knows the number.
std::string CTalklogicManager::GetNameFromContact(const char* number, bool searchRemote)
{
    if (number == nullptr || number[0] == '\0') {
        return std::string();
    }
    std::string name = Directory_GetContactNameByNumber(number);
    if (name.empty() && searchRemote && configParser_GetConfigInt("SearchNameFromRemoteSwitch") == 1) {
        name = Directory_GetRemoteContactNameByNumber(number);
    }
    if (name.empty() && configParser_GetConfigInt("BSFTActive") == 1) {
        name = Directory_GetBstContactNameByNumber(number);
    }
    return name;
}

// True means that a search was tried, not that a name was found or even that the search started.
// The helper is passed along as the receiver of the asynchronous search, so nothing is known yet
// on return.
bool CTalklogicManager::SearchFromLDAP(CSingleSession* session)
{
    if (session == nullptr) {
        return false;
    }
    CCallInfo* info = session->GetCallInfo();
    if (info == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] Error, Invalid CCallInfo pointer !\n");
        return false;
    }
    if (configParser_GetConfigInt("LDAPSwitch") != 1) {
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Search remote info from ldap.\n");
    LDAPSearchInfo* search = new LDAPSearchInfo();
    search->iSessionID = session->GetSessionID();
    search->iType = 8;
    search->strNumber = info->m_tRemoteInfo.m_strNumber;
    // Copied before search is handed to the helper, so this method need not touch the structure
    // afterwards.
    const std::string number = search->strNumber;
    CHelperLDAPInTalk& helper = CHelperLDAPInTalk::GetInstance();
    helper.SetSearchCallInfo(info, search);
    if (!Ldap_SearchAsync(number, 0, 0, &helper, nullptr)) {
        // A search that did not start brings no result, so the entry just made for info is taken
        // back.
        helper.RemoveCallInfo(info);
    }
    return true;
}

// Ends the other calls that are still dialling or connecting, so that session can be answered.
// Sessions in other routines are left alone, and so are those that belong to a host session.
void CTalklogicManager::ProcessBeforeAnswerCall(CSingleSession* session)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    // Walks repeat until one finds nothing to end. This relies on ExitSession taking the session
    // out of the list or out of its routine; otherwise the same entry would be found again without
    // end.
    bool found = true;
    while (found) {
        found = false;
        for (CBaseSession* entry : manager.GetSessionList()) {
            CSingleSession* single = dynamic_cast<CSingleSession*>(entry);
            if (single == nullptr || single == session || single->GetHostSession() != nullptr) {
                continue;
            }
            if (IsRoutineOf<CDialRoutine>(single->GetRoutine())) {
                single->ExitSession(false, true);
                found = true;
                break;  // the list changed: walk again from the front
            }
            if (IsRoutineOf<CConnectingRoutine>(single->GetRoutine())) {
                single->ExitSession(true, true);
                found = true;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- admission

bool CTalklogicManager::IsRefuseIntercomCall() const
{
    return configParser_GetConfigInt("IntercomAllowance") == 0;
}

// True means that the forward request was posted to the SIP client thread, and the caller must
// then stop handling the call. False means that no local forward applies: kind 4, forwarding off,
// synchronisation on, or no target.
bool CTalklogicManager::ProcessCallForward(CAccount* account, int callId, int forwardKind)
{
    if (account == nullptr || callId < 1 || forwardKind == 4) {
        return false;
    }
    const int lineId = account->GetAccountId();
    if (!fwd_IsForwadActive() || !fwd_IsForwardOn(lineId, forwardKind)) {
        return false;
    }
    // The synchronisation with the server is asked for the kind being
    // decided.
    if (fwd_IsForwardSync(lineId, static_cast<ForwardType>(forwardKind))) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "Forward sync is on. Ignore local forward.\n");
        return false;
    }
    std::string target;
    if (!fwd_GetCallForwardTarget(lineId, forwardKind, target) || target.empty()) {
        return false;
    }
    // The length counts the closing NUL, so a target "200" is passed with length 4.
    account->PostSIPClientThreadMsgEx(SIP_REQ_CALL_FORWARD, static_cast<unsigned int>(callId), 0,
                                      static_cast<int>(target.size() + 1), target.c_str());
    ActionUR_SendUrl(9);
    return true;
}

// Only decides; the caller writes the call log and picks the refuse code. With synchronisation on
// it answers false even though DND is set.
bool CTalklogicManager::RefuseCallByDNDOn(CAccount* account)
{
    if (account == nullptr || !dnd_IsDNDActive() || !dnd_IsDNDOn(account->GetAccountId())) {
        return false;
    }
    if (dnd_IsDNDSync(account->GetAccountId())) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[Talk] DND sync is on. Ignore local dnd.\n");
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[Talk] Refuse incoming call by DND.\n");
    return true;
}

// Checks run from the strictest to the mildest: black list, forward kind 1, DND and intercom, call
// waiting. Only a call that passes them all gets a session. The result is -1 without a caller
// record, 404 for an unknown line, a configured code for a refusal, 0 after a forward of kind 2,
// and 1 once the call was taken in.
int CTalklogicManager::ProcessIncomingCall(QEL_MsgQueueHelper::msgObject& msg)
{
    const void* data = msg.GetExtraData();
    const int size = data != nullptr ? msg.GetExtraSize() : 0;
    if (data == nullptr || size <= 0) {
        qelWarningMessage(0, __FILE__, __LINE__, "incoming call without a caller record");
        return -1;
    }
    const int lineId = static_cast<int>(msg.lParam);
    const int callId = static_cast<int>(msg.wParam);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (line == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK]TalkLogic: Call income with invalid lineid(%d), Ignor.\n",
                lineId);
        return 404;
    }
    // The routines read and write the record: they get a copy of at least the
    // known size, so no field is read past the block received.
    CSipCallerRecordCopy copy(data, size);
    const CSipCallerRecord record = copy.View();
    // caller points into copy, so it is valid only while copy lives, which is to the end of this
    // method. The const is cast off because the routines write to the record.
    sipua_ext_user_info_t* caller = static_cast<sipua_ext_user_info_t*>(const_cast<void*>(copy.GetData()));
    const std::string number = record.GetUserName();

    // Comes before forwarding, so a blocked caller is neither forwarded nor written to the call
    // log.
    if (Directory_IsBlackContact(number.c_str())) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "blacklist contact Refuse incoming\n");
        return configParser_GetConfigInt("NormalRefuseCode");
    }
    if (!record.IsAlwaysForwardExempt() && ProcessCallForward(line, callId, 1)) {
        SaveNoTalkingCallLog(line, caller, CT_FORWARDCALL, callId, 1);
        return configParser_GetConfigInt("FWDRefuseCode");
    }
    const bool intercom = record.GetCallInfo() == "0";
    const bool refuseIntercom = intercom && IsRefuseIntercomCall();
    // An emergency caller gets past DND, but refuseIntercom does not look at the number.
    const bool refuseDND = RefuseCallByDNDOn(line) && !CommonUnits_IsIncomingEmergency(number);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "bDNDToRefuse[%d] bRefuseCall[%d]\n", refuseDND ? 1 : 0,
            refuseIntercom ? 1 : 0);
    if (refuseDND || refuseIntercom) {
        // A call about to be refused is first offered to forward kind 2; the refuse codes below
        // apply only if that did not take it.
        if (ProcessCallForward(line, callId, 2)) {
            SaveNoTalkingCallLog(line, caller, CT_FORWARDCALL, callId, 2);
            return 0;
        }
        // When both reasons hold, DND decides the code. It also leaves a missed call in the log,
        // which an intercom refusal does not.
        if (refuseDND) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "DNDOn: refuse incoming call\n");
            SaveNoTalkingCallLog(line, caller, CT_MISSCALL, callId, 0);
            return configParser_GetConfigInt("DNDRefuseCode");
        }
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "refuse intercom incoming call\n");
        return configParser_GetConfigInt("NormalRefuseCode");
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    if (configParser_GetConfigInt("CallWaitingSwitch") == 0 && manager.GetSessionListSize(true) > 0) {
        if (ProcessCallForward(line, callId, 2)) {
            SaveNoTalkingCallLog(line, caller, CT_FORWARDCALL, callId, 2);
            return 0;
        }
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallwaitingOff:refuse incoming call\n");
        SaveNoTalkingCallLog(line, caller, CT_MISSCALL, callId, 0);
        return configParser_GetConfigInt("NormalRefuseCode");
    }

    // Done only after all the checks above, so a refused call neither clears finished sessions nor
    // stops a running auto redial.
    manager.ExitSession<CFinishedRoutine>();
    StopAutoRedial();
    // Until a routine has taken info over, this method owns it and has to delete it on every early
    // return.
    CCallInfo* info = new CCallInfo();
    info->m_eCallType = CT_INCOMING;
    info->m_tStartTime = static_cast<int>(netGetLocalTime());
    info->m_iCallID = callId;
    info->m_pSipAccount = line;
    info->m_bIntercom = intercom;
    if (info->GetBLAType() == 1) {
        info->m_iBLAIndex = bsSCA_GetFirstFreeIndex(lineId);
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "incoming call get free bla index (%d)\n", info->m_iBLAIndex);
    }
    // Read before AddSession, because the new session is not on hold and would change the answer
    // once it is in the list.
    const bool allHeld = manager.IsAllSessionHold();
    CSingleSession* session = new CSingleSession();
    if (!manager.AddSession(session, nullptr)) {
        // The session manager deleted the session it refused.
        delete info;
        return configParser_GetConfigInt("NormalRefuseCode");
    }
    // The sender gets its answer before the ringing routine is entered, so it does not wait for
    // what that routine does.
    msg.ReplyMessage(1);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK]TalklogicManager: New Incoming Call in line(%d), Ringing.\n",
            lineId);
    if (!session->EnterRoutine(ROUTINE_RINGING, info, caller, true)) {
        // No ringing routine in this build: nothing holds the call.
        manager.DeleteSession(session, true);
        // The session never took info over, so deleting the session does not free it.
        delete info;
        return configParser_GetConfigInt("NormalRefuseCode");
    }
    // IsAlive has to be asked first: the routine may have deleted the session, and GetCallInfo on
    // it would then read freed memory. Once both tests pass, info is still the session's own and
    // can be used below.
    if (!CBaseSession::IsAlive(session) || session->GetCallInfo() != info) {
        // The routine already answered, refused or ended the call.
        ExitOtherModule();
        return 1;
    }
    sipua_user_info_t user;
    record.GetUserInfo(user);
    // The remote party is filled in before SendActionURL, so the caller's details are in place
    // when the event goes out.
    info->SetRemoteInfo(&user, true);
    info->SendActionURL(7, nullptr);
    SetCallInIntercom(info->m_bIntercom);
    CBaseSession* focused = manager.GetFocusedSession();
    // The new call takes the focus if it is the only one, if all calls before it were on hold, or
    // if only a park notice had the focus. Otherwise the user stays on the current call.
    if (manager.GetSessionListSize(true) == 1 || allHeld ||
        (focused != nullptr && focused->GetSessionState() == SESSION_PARK_NOTIFY)) {
        manager.SetFocusSession(session);
    }
    ExitOtherModule();
    return 1;
}

// Returns true only when the display name really changed, so an answer that repeats the known name
// counts as no change.
bool CTalklogicManager::ProcessLdap(LDAPSearchInfo* info, CCallInfo* callInfo,
                                    std::list<NS_TA::LDAPITEMINFO>& results)
{
    if (info == nullptr || callInfo == nullptr) {
        return false;
    }
    for (const NS_TA::LDAPITEMINFO& item : results) {
        // Numbers must match exactly. An entry with the right number but the name already shown is
        // passed over, and a later entry for the same number can still supply another name.
        if (item.strNumber == info->strNumber && item.strName != callInfo->m_tRemoteInfo.m_strDisplayName) {
            callInfo->m_tRemoteInfo.m_strDisplayName = item.strName;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- caller picture

void CTalklogicManager::UpdateCallerImage(int callId, const char* url)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "UpdateCallerImage\n");
    if (url == nullptr) {
        return;
    }
    CSingleSession* session =
        dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSessionByCallID(callId));
    CCallInfo* info = session != nullptr ? session->GetCallInfo() : nullptr;
    // The comparison needs a call to remember the last URL. Without a session or call information
    // the picture is fetched without it.
    if (info != nullptr && info->GetCallerImageURL() == url) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallerImage doesn't change, skip update\n");
        return;
    }
    if (info != nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CallerImage changed, Downloading...\n");
        // Stored before the scheme is checked, so a link that is not fetched also counts as
        // unchanged the next time.
        info->SetCallerImageURL(url);
    }
    const std::string link = url;
    // The comparison is case-sensitive, so only lower-case schemes go on to the download.
    if (link.compare(0, 7, "http://") != 0 && link.compare(0, 8, "https://") != 0) {
        return;
    }
    std::string extension;
    const size_t dot = link.rfind('.');
    if (dot != std::string::npos) {
        // Everything from the last dot on is the candidate, and it must match a listed ending as a
        // whole. A link ending in "a.png?x=1" gives ".png?x=1", matches none, and the file gets no
        // extension.
        const std::string candidate = link.substr(dot);
        const std::string folded = CommonAPI_StringConvert(candidate, 1);
        for (const char* allowed : {".png", ".jpg", ".jpeg", ".bmp", ".gif"}) {
            if (folded == allowed) {
                // The link's own spelling is kept; the folded text serves only for the comparison.
                extension = candidate;
            }
        }
    }
    char path[64];
    // 64 bytes are ample: 11 for the fixed part, at most 11 for the call id with its sign, 5 for
    // ".jpeg" and 1 for the NUL make 28.
    std::snprintf(path, sizeof(path), "/tmp/SIPPic%d%s", callId, extension.c_str());
    CSipPicAction* job = talklogic_CreateSipPicAction(path, url);
    if (job != nullptr) {
        talklogic_StartSipPicAction(job, callId);
    }
}

// ---------------------------------------------------------------- call-park notices

bool CTalklogicManager::ProcessCallParkNotifyMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    bool handled = false;
    if (msg.message == 0xa00) {
        // Null when the call has no routine or is not in a talk routine; the notice then changes
        // nothing.
        CTalkRoutine* talk = RoutineCast<CTalkRoutine>(manager.FindRoutineByCallID(static_cast<int>(msg.wParam)));
        if (talk != nullptr) {
            // The failure text, read within the block received.
            std::string text;
            const char* data = static_cast<const char*>(msg.GetExtraData());
            if (data != nullptr && msg.GetExtraSize() > 0) {
                // strnlen stops at the block's end, so a text without a closing NUL is still read
                // within bounds.
                text.assign(data, strnlen(data, static_cast<size_t>(msg.GetExtraSize())));
            }
            talk->ParkFailed(text.c_str());
            handled = true;
        }
    } else if (msg.message == 0x9fd) {
        if (!IsParkManagersNotice(msg)) {
            // Not the park manager's: nothing opens or ends.
        } else if (msg.lParam == 1) {
            // Here only a result of 1 from EnterCallParkNotify leads to a window update.
            handled = EnterCallParkNotify(msg) == 1;
        } else {
            for (CBaseSession* entry : manager.GetSessionList()) {
                CSingleSession* single = dynamic_cast<CSingleSession*>(entry);
                CBaseRoutine* routine = single != nullptr ? single->GetRoutine() : nullptr;
                // wParam is a line id in this message, not a call id, so the notice to end is
                // found through the account bound to its routine.
                if (routine != nullptr && routine->GetRoutineState() == ROUTINE_PARK_NOTIFY &&
                    routine->GetBindAccount() != nullptr &&
                    routine->GetBindAccount()->GetAccountId() == static_cast<int>(msg.wParam)) {
                    single->ExitSession(true, true);
                    // Leaving the loop is required, since ExitSession may change the list being
                    // walked. One notice is ended per message.
                    break;
                }
            }
            // Set even when no notice was open for the line, so the window is refreshed in either
            // case.
            handled = true;
        }
    }
    if (handled) {
        UpdateWnd(UPDATE_DEFAULT);
    }
    // The result is true for any message; handled decides only about the window update.
    return true;
}
