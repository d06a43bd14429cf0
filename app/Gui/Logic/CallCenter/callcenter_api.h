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
