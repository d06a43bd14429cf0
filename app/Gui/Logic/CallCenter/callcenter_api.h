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
