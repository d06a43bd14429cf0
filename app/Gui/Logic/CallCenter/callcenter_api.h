// Call center: ACD agent and hoteling.
#pragma once

#include <string>

// Switches the server feature-key synchronisation on: when
// "BroadsoftFeatureKeySync" is 0 it becomes 1 and configuration group 37 is
// broadcast; otherwise nothing.
void ACD_Sync_On();
// True when the call-center controller exists, hoteling is on in it and
// "BSFTActive" is non-zero.
bool CallCenter_IsHotelingOn();
// Line id of the hoteling model, -1 without a model.
int Hoteling_GetAccountId();
// Hoteling state: 0 logged out, 1 logged in; -1 without a controller.
int CallCenter_GetHotelingStatus();
// The hoteling display name (empty without a model).
void Hoteling_GetDisplayName(std::string& name);
// The agent logged on at the server: when the agent model exists and is of
// the CSTA type, its after-login step and that step's result; otherwise false
// and nothing done.
bool ACD_ProcessAfterLogin();

// Notification of the agent state reported by the server: wParam line id,
// lParam CC_AGENT_* state, extra data the NUL-terminated reason text.
enum { CALLCENTER_MSG_AGENT_STATE = 2536 };
enum {
    CC_AGENT_LOGGED_OFF = 0,
    CC_AGENT_READY = 1,
    CC_AGENT_NOT_READY = 2,
    CC_AGENT_WRAP_UP = 3,
};
// Whether the call-center agent shows call information for incoming calls.
bool CallCenter_IsCallInfoOn();

// ---- the agent (ACD) and hoteling models as the call-centre keys use them
// Agent states (ACD_STATUS) and requested changes (ACD_ACTION).
enum ACD_STATUS : int {
    AS_IDLE = 0,       // logged off
    AS_AVAILABLE = 1,
    AS_UNAVAILABLE = 2,
    AS_WRAPUP = 3,
};
enum ACD_ACTION : int {
    AA_LOGIN = 0,
    AA_AVAIL = 1,    // "ready"
    AA_UNAVAIL = 2,  // "notReady"
    AA_LOGOUT = 3,
    AA_WRAPUP = 4,
};
// Notifications of the call-center controller: agent state (wParam the ACD
// line, lParam the state, extra data the reason) and hoteling state (wParam
// the hoteling line, lParam 1 logged on, extra data the guest's name).
enum { CALLCENTER_MSG_ACD_STATUS = 2535, CALLCENTER_MSG_HOTELING_STATUS = 2546 };
// Kind of agent model: 0 none, 1 or 2 (2 sends its requests as CSTA over SIP).
int Get_ACDType();
// Line of the agent model, -1 without a model.
int ACD_GetAccountId();
// The agent state; 0 without a model.
ACD_STATUS ACD_GetAcdStatus();
// Asks the agent model to log the agent in; 0 without a model.
int ACD_ReqLogin();
// Asks the agent model for a state change; 0 without a model. The new state
// is announced later by 2535.
int ACD_ReqChangeACDStatus(ACD_ACTION action);
// The agent model has a line (false without a controller).
bool CallCenter_IsACDOn();
// The agent line's switches "AccountEnableOriginatedTrace",
// "AccountEnableDiapositionCode" and "AccountEnableEmergencyEscalation" are 1.
bool CallCenter_IsTraceOn();
bool CallCenter_IsDispCodeOn();
bool CallCenter_IsEmergencyEscalationOn();
// Call-centre requests for a call (-1: none, the service is dialled); only
// with the agent model of kind 2, else 0.
int CallCenter_OriginatedTrace(int callId);
int CallCenter_SendDispCode(const std::string& code, int callId);
int CallCenter_EmergencyEscalation(const std::string& number, int callId);
// Logs the agent off, then the hoteling guest; 0 without a controller.
int CallCenter_Logout();

namespace callcenter_placeholder {
// The controller's state the placeholders report (tests set it; Reset goes
// back to "no controller").
struct State {
    bool controller = false;   // a call-center controller exists
    int acdType = 0;           // 0 no agent model
    int acdAccount = -1;
    int acdStatus = 0;
    int hotelingAccount = -1;  // -1 no hoteling model
    int hotelingStatus = 0;    // with a controller: 0 logged off, 1 logged on
    std::string hotelingName;
    bool callInfo = false;     // with a controller: the agent feature shows call information
};
void Set(const State& state);
void SetAcdStatus(int status);
void Reset();
}  // namespace callcenter_placeholder
