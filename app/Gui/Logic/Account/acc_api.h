// Exported functions of the line accounts for the other libraries (call
// logic, key panel, forward and DND, action URL, phone services). Main
// thread only.
#pragma once

#include <string>

#include "Account/Account.h"

// Lines the callers cover: ids 0 to 5.
int acc_AccountNum();
// The line, or null when it is missing or hidden (a direct-IP line while
// direct-IP calls are off).
CAccount* acc_GetAccountByAccountID(int id);
// Id of the line with the user name (and server, when not null); -1 when none.
int acc_GetAccountIDByName(const char* user, const char* server);
// The line's LINE_STATE; -1 when there is no such line.
int acc_GetState(int id);
// The account manager's remembered default line id.
int acc_GetDefaultAccountID();
// Pickup code of the line for type 0 (group) or 1 (directed); an empty
// per-line code falls back to the phone-wide "GPickupCode" / "DPickupCode".
// Other types: empty.
std::string acc_GetPickupCodeByType(int id, int type);
// The line's "BLFRetrieveCallPark" code.
void acc_GetRetrieveCallParkedCode(int id, std::string& code);

// ---- balance query
bool acc_IsLoadingBalance();
// The line whose balance the next acc_LoadBalance(-1) queries (-1: none).
void acc_SetBalanceID(int id);
// Starts the balance query of the line (-1: the stored line) and shows the
// waiting box; the stored line is forgotten afterwards.
void acc_LoadBalance(int id);
