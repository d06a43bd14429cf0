// Shared call appearance (shared lines).
#pragma once

class CAccount;
struct SCA_CallIn_Info;

// Starts the shared-line manager: one state record for each line there is.
void bsSCA_Init();
// Nothing to do for a new call.
void bsSCA_NewBSSCACall(CAccount* account);
// The incoming-call record of an appearance, or null.
SCA_CallIn_Info* bsSCA_GetCallInData(int accountId, int index);

// Shows the shared-line status of the account; true when it was shown.
bool bsSCA_ShowSCAStatus(int accountId);
// The first appearance index of the account's shared line in the state
// (BLF_STATUS_CODE).
int bsSCA_GetFirstIndexByStatus(int status, int accountId);
// Re-lights the account's line keys from its appearance states.
void bsSCA_UpdateLightInfo(int accountId);
