// Call log: the functions the call logic, the local directory, the searches and
// the start-up use. Main thread only.
#pragma once

#include <string>

#include "CallLog/CallLogData.h"

// Stores one finished call: 0 stored, -1 refused (call log switched off by
// "SaveCallLogSwitch", type outside 1 to 4, or a missed call on a line that
// keeps no missed calls).
int CallLog_AddLog(const CallLogAddItemData& data);
// The same for a record handed by address; -1 for a null record.
int CallLog_AddLog(CallLogAddItemData* data);
// Renames the entries of a changed local contact. True.
bool CallLog_UpdateLog(const CallLogUpdateData& data);
// Takes back the names that came from contacts (the call's own name, or the
// number, in their place). True.
bool CallLog_ResetLogContactName();
// Writes the call log's pending save now (the teardown); true when nothing is
// left unsaved.
bool CallLog_SavePending();
// Number of the newest placed call; "" when none.
std::string CallLog_GetLastOutCall();
// Number of the newest call that was not placed; "" when none.
std::string CallLog_GetLastNewInCall();
// Line for a redial: the newest placed call whose line is usable; -1 when none.
int CallLog_GetLastOutCallAccountID();
// Key search over the log (numbers and keypad digits of names for a key that
// starts with a digit, "*" or "#"; names otherwise), one page appended.
bool CallLog_Search(CallLogSearchListData* list, const std::string& key);
// Most called numbers, one page appended.
bool CallLog_SearchRecentOutCall(CallLogSearchListData* list);
// At most ten most called numbers for the combined search.
bool CallLog_SuperSearchRecentOutCall(SuperSearchListData* list);
// Clear the unread missed / forwarded notices of one number; a null number
// does nothing.
void RemoveMissedDirtyByNumber(const char* number);
void RemoveForwardDirtyByNumber(const char* number);

// Start-up: registers the call log's handler of configuration changes
// (0x10007: groups 48 network call log switch, 51, 54 server settings). True.
bool CallLog_RegisterMessage();
// Whether the server call log is on ("BSFTActive" 1) with a named list.
bool CallLog_IsBroadSoftCallLogConfigured();
// The same answer.
bool CallLog_IsOtherLocalCallLogConfigured();
// Title of the server call log; "" unless set.
std::string CallLog_GetBSCallLogDisplayName();

// Default icons of the call-log screens, by index.
enum ECallLogDefaultIconType : int {
    CALLLOG_ICON_DIALED = 0,
    CALLLOG_ICON_MISSED = 1,
    CALLLOG_ICON_RECEIVED = 2,
    CALLLOG_ICON_FORWARDED = 3,
};
// Stores the path under the index, replacing an earlier one.
void CallLog_SetDefaultIcon(ECallLogDefaultIconType type, const std::string& path);
// The path stored under the index; "" when none.
std::string CallLog_GetDefaultIcon(ECallLogDefaultIconType type);
