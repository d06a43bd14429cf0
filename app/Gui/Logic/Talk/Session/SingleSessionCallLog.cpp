// Call-log entries of calls: the entry a session leaves when it is deleted or
// forwarded, and the entry of an incoming call refused or forwarded before any
// session exists; with them the redial or call-return values.
#include "Account/Account.h"
#include "ActionUR/actionur_api.h"
#include "CallLog/calllog_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/trace.h"

namespace {

// "CallReturnServer": the local server when the line is a direct-IP style
// line or the setting asks for it, else the remote server.
std::string CallReturnServer(const std::string& localUser, const std::string& localServer,
                             const std::string& remoteServer)
{
    // The user name must be an IP address and either equal the local server or come with differing
    // servers. An IP user name on a line where both servers are the same third host is not enough,
    // so the remote server is returned unless the setting says otherwise.
    const bool ipUser = netIsValidIP(localUser.c_str()) && (localUser == localServer || localServer != remoteServer);
    if (ipUser || configParser_GetConfigInt("ReCallUseLocalSipServer") != 0) {
        return localServer;
    }
    return remoteServer;
}

// Redial values after a placed call, call-return values after any other.
void StoreRedialOrCallReturn(const CallLogAddItemData& record)
{
    // Decided by the type in the record, not the one in the call information. A pickup that
    // SaveCallLog has changed to incoming therefore updates the call-return values and leaves the
    // redial values untouched.
    if (record.m_nType == CT_OUTGOING) {
        configParser_SetConfigString("RedialName", record.m_strRemoteDisplayName.c_str());
        configParser_SetConfigString("RedialNumber", record.m_strRemoteSipName.c_str());
        configParser_SetConfigString("RedialServer", record.m_strRemoteSipServer.c_str());
    } else {
        configParser_SetConfigString("CallReturnUser", record.m_strLocalSipName.c_str());
        configParser_SetConfigString("CallReturnNumber", record.m_strRemoteSipName.c_str());
        configParser_SetConfigString(
            "CallReturnServer",
            CallReturnServer(record.m_strLocalSipName, record.m_strLocalSipServer, record.m_strRemoteSipServer)
                .c_str());
    }
}

void HandOver(CallLogAddItemData& record)
{
    // The switch governs the log entry alone. Both callers store the redial or call-return values
    // before this step, so those are updated even with logging off.
    if (configParser_GetConfigInt("SaveCallLogSwitch") == 1) {
        CallLog_AddLog(&record);
    }
}

}  // namespace

void CSingleSession::SaveCallLog(CCallInfo* callInfo, std::string forwardName, std::string forwardNumber)
{
    // The account is required because its names are read below without another check. Returning
    // here also leaves the redial and call-return values unchanged.
    if (callInfo == nullptr || !callInfo->m_bSaveCallLog || callInfo->m_pSipAccount == nullptr ||
        callInfo->m_eCallType == CT_UNKNOWN) {
        return;
    }
    // Sent before the pickup checks, so a later return from them does not suppress the event for a
    // missed call.
    if (callInfo->m_eCallType == CT_MISSCALL) {
        callInfo->SendActionURL(35, nullptr);
    }
    CallLogAddItemData record;
    record.m_nType = callInfo->m_eCallType;
    record.m_nBornTick = callInfo->m_tStartTime;
    record.m_nDuration = callInfo->m_iDuration;
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Callout Type [%d]\n", callInfo->m_eCallOutType);
    const bool pickup = callInfo->m_eCallOutType == 1;
    if (pickup) {
        // A failed pickup leaves no trace: neither a log entry nor new redial values.
        if (callInfo->m_bCallFailed) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Pickup Call Failed! Skip to save call log !!\n");
            return;
        }
        // A placed pickup that reached someone other than the dialed number is logged as received.
        // With 500 as the original number and 203 as the current one, the type becomes incoming;
        // if the current number is empty or still 500, it stays outgoing.
        if (record.m_nType == CT_OUTGOING && !callInfo->m_tRemoteInfo.m_strNumber.empty() &&
            callInfo->m_tRemoteInfo.m_strNumber != callInfo->m_tOrgRemoteInfo.m_strNumber) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Change Pickup [DialLog]->[ReceiveLog]\n");
            record.m_nType = CT_INCOMING;
        }
    }
    // The log account takes precedence for the local names, with the SIP account as fallback. The
    // forward server further down is read from the SIP account regardless.
    CAccount* local = callInfo->m_pLogAccount != nullptr ? callInfo->m_pLogAccount : callInfo->m_pSipAccount;
    record.m_strLocalSipName = local->GetUserName();
    record.m_strLocalSipServer = local->GetServerName();
    // The original party is used when it has a number, the current party has no display name and
    // the call is no pickup. With original 500 and current 203, a nameless 203 is logged as 500,
    // while a named 203 is logged as itself.
    const SipUserInfo& remote = (!callInfo->m_tOrgRemoteInfo.m_strNumber.empty() &&
                                 callInfo->m_tRemoteInfo.m_strDisplayName.empty() && !pickup)
                                    ? callInfo->m_tOrgRemoteInfo
                                    : callInfo->m_tRemoteInfo;
    record.m_strRemoteSipName = remote.m_strNumber;
    record.m_strRemoteSipServer = remote.m_strServer;
    record.m_strRemoteDisplayName = remote.m_strDisplayName;
    // The forward fields stay unset for other call types, even if the caller passed a name or
    // number.
    if (record.m_nType == CT_FORWARDCALL) {
        record.m_strForwardDisplayName = forwardName;
        record.m_strForwardSipName = forwardNumber;
        record.m_strForwardSipServer = callInfo->m_pSipAccount->GetServerName();
    }
    StoreRedialOrCallReturn(record);
    HandOver(record);
}

void CTalklogicManager::SaveNoTalkingCallLog(CAccount* account, sipua_ext_user_info_t* caller, CALL_TYPE type,
                                             int callId, int forwardType)
{
    // Works from the account and the caller record alone, since no session or call information
    // exists for such a call. All three conditions must hold before the caller record is read.
    if (account == nullptr || caller == nullptr || type == CT_UNKNOWN) {
        return;
    }
    // Only the user record at the start of the caller record is read, each
    // text within its field.
    const CSipCallerRecord record(caller, static_cast<int>(sizeof(sipua_user_info_t)));
    const std::string displayName = record.GetDisplayName();
    const std::string userName = record.GetUserName();
    const std::string server = record.GetServerName();
    // The missed-call event goes out before the account's own logging choice is checked. An
    // account that does not save missed calls still sends it, but returns without a log entry and
    // without new call-return values.
    if (type == CT_MISSCALL) {
        ActionUrlData data;
        data.m_strActiveUser = account->GetUserName();
        data.m_strActiveHost = account->GetServerName();
        data.m_strActiveUrl = "sip:" + data.m_strActiveUser + "@" + data.m_strActiveHost;
        data.m_strLocal = data.m_strActiveUrl;
        data.m_strDisplayLocal = account->GetDisplayName();
        // The user name stands in for an account without a display name.
        if (data.m_strDisplayLocal.empty()) {
            data.m_strDisplayLocal = data.m_strActiveUser;
        }
        data.m_strRemote = "sip:" + userName + "@" + server;
        data.m_strDisplayRemote = displayName;
        data.m_strCallId = std::to_string(callId);
        data.m_strCallDirection = "in";
        ActionUR_SendUrlAndData(35, data);
        if (!account->IsSaveMissCallLog()) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[SaveNoTalkingCallLog] Do not log misscall!\n");
            return;
        }
    }
    CallLogAddItemData entry;
    entry.m_nType = type;
    // The entry is stamped with the time of this call, as there is no recorded start time, and its
    // duration is 0 because nobody talked.
    entry.m_nBornTick = static_cast<int>(netGetLocalTime());
    entry.m_nDuration = 0;
    entry.m_strLocalSipName = account->GetUserName();
    entry.m_strLocalSipServer = account->GetServerName();
    entry.m_strRemoteDisplayName = displayName;
    entry.m_strRemoteSipName = userName;
    entry.m_strRemoteSipServer = server;
    if (type == CT_FORWARDCALL) {
        std::string target;
        // The target is looked up from the account's forward settings for the given forward type,
        // since the caller does not pass it. The contact name is then derived from that number, so
        // the lookup must come first.
        fwd_GetCallForwardTarget(account->GetAccountId(), forwardType, target);
        entry.m_strForwardDisplayName = GetNameFromContact(target.c_str(), true);
        entry.m_strForwardSipName = target;
        entry.m_strForwardSipServer = account->GetServerName();
    }
    // Uses the same order as SaveCallLog: the values are stored first, then the entry is offered
    // to the log. A refused or forwarded incoming call thus becomes the one that call return
    // dials.
    StoreRedialOrCallReturn(entry);
    HandOver(entry);
}
