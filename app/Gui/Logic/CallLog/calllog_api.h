// Call log.
#pragma once

#include <string>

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

// A change of one local contact: every entry whose number equals one of the
// non-empty numbers shows the name (empty: the contact was removed).
struct CallLogUpdateData {
    std::string m_strOfficeNumber;
    std::string m_strMobileNumber;
    std::string m_strOtherNumber;
    std::string m_strDisplayName;
};
// Renames the entries of a changed contact; true.
bool CallLog_UpdateLog(const CallLogUpdateData& data);
// Every entry forgets the contact name it showed; true.
bool CallLog_ResetLogContactName();
