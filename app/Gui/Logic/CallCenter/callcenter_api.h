// Call center: the agent of one line in a server-side call-center queue (ACD)
// and the hoteling guest of one line. Main thread only. Every function that
// reads the controller creates it on first use.
#pragma once

#include <list>
#include <map>
#include <string>

#include "CallCenter/callcenter_types.h"

// Notifications of the call-center controller to the screens and the keys.
// Texts travel as extra data without a terminating NUL.
enum {
    CALLCENTER_MSG_ACD_STATUS = 2535,         // w line, l agent state, reason name
    CALLCENTER_MSG_AGENT_STATE = 2536,        // event of the feature synchronisation (below)
    CALLCENTER_MSG_QUEUE_STATUS = 2537,       // w of the queue document, l queue status
    CALLCENTER_MSG_ACD_CHANGED = 2538,        // plain variant: w line, l new state
    CALLCENTER_MSG_ACD_REPORT = 2539,         // plain variant: w line, l the reported value
    CALLCENTER_MSG_ACD_TIMEOUT = 2540,        // an agent request got no answer
    CALLCENTER_MSG_ACD_UNCHANGED = 2541,      // plain variant: w line, l the state reported again
    CALLCENTER_MSG_HOTELING_STATUS = 2546,    // w hoteling line, l state, guest's name
    CALLCENTER_MSG_HOTELING_TIMEOUT = 2547,   // a hoteling login got no answer
    CALLCENTER_MSG_HOTELING_REFUSED = 2548,   // w hoteling line, l -1 refused or the state reported again
};

// Agent-state event of the server feature synchronisation (2536): wParam
// line id, lParam CC_AGENT_* state, extra data the NUL-terminated reason.
enum {
    CC_AGENT_LOGGED_OFF = 0,
    CC_AGENT_READY = 1,
    CC_AGENT_NOT_READY = 2,
    CC_AGENT_WRAP_UP = 3,
};

// ---- start-up
// Creates the controller and registers its message handlers.
void CallCenter_RegistMsg();

// ---- combined hoteling and agent login and logout
// ACD only: the agent logs in; otherwise the guest logs into the hoteling
// line first and the agent follows when that line has ACD on. True when the
// request was sent.
bool CallCenter_Login(ACDLogin& login);
// Logs the agent off, then the hoteling guest (once the agent is logged
// off). True when a request was sent or deferred; false when nothing could
// be logged out.
bool CallCenter_Logout();

// ---- state and switches
bool CallCenter_IsACDOn();
bool CallCenter_IsHotelingOn();
int CallCenter_GetHotelingStatus();
bool CallCenter_IsEnableQueueStatus();
bool CallCenter_IsEnableQueueStatusLightOn();
// Whether the agent feature shows call information with ringing calls.
bool CallCenter_IsCallInfoOn();
int CallCenter_GetCallInfoShowTime();
bool CallCenter_IsEmergencyEscalationOn();
bool CallCenter_IsDispCodeOn();
bool CallCenter_IsTraceOn();
bool CallCenter_IsUnavailReasonCodeOn();

// ---- requests for a call (call id -1: the service is dialled); only the
// CSTA model sends them
bool CallCenter_EmergencyEscalation(const std::string& supervisor, int callId);
bool CallCenter_SendDispCode(const std::string& code, int callId);
bool CallCenter_OriginatedTrace(int callId);

// ---- the agent model
bool ACD_ReqLogin();
bool ACD_ReqChangeACDStatus(ACD_ACTION action);
// The agent logged on at the server: the CSTA model requests the configured
// initial state.
bool ACD_ProcessAfterLogin();
ACD_STATUS ACD_GetAcdStatus();
ACD_TYPE Get_ACDType();
int ACD_GetAccountId();
const CallCenterQueueStatus& ACD_GetQueueStatus();
const std::map<std::string, std::string>& ACD_GetReasonMap();
void ACD_SetCurReason(const std::string& code);
void ACD_GetUnavailCode(std::string& name);
void ACD_GetSupervisorList(std::list<Supervisor>& list);
void ACD_GetDispCodeList(std::list<DispCode>& list);
ACD_STATUS ACD_GetInitStatus();
bool ACD_SetInitStatus(ACD_STATUS status);
int ACD_GetCallInfoCallId();
// Switches the server feature-key synchronisation on: when
// "BroadsoftFeatureKeySync" is 0 it becomes 1 and configuration group 37 is
// broadcast; otherwise nothing.
void ACD_Sync_On();

// ---- hoteling
int Hoteling_GetAccountId();
void Hoteling_GetDisplayName(std::string& name);
void Hoteling_GetUserId(std::string& user);
bool Hoteling_IsAutoLogin();
