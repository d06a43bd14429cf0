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

// The number of the last outgoing call ("" when none) and its account id (0
// when the call-log model does not exist).
std::string CallLog_GetLastOutCall();
int CallLog_GetLastOutCallAccountID();
namespace calllog_placeholder {
// The last outgoing call the placeholder reports, until the call log is built.
void SetLastOutCall(const std::string& number, int accountId);
}  // namespace calllog_placeholder
