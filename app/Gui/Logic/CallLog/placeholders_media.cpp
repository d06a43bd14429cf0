// Call log: the default-icon map only, until the call log is built (see
// docs/placeholders.md).
#include <map>

#include "CallLog/calllog_api.h"
#include "platform/journal.h"

namespace {

std::map<ECallLogDefaultIconType, std::string>& callLogIcons()
{
    static std::map<ECallLogDefaultIconType, std::string> icons;
    return icons;
}

}  // namespace

void CallLog_SetDefaultIcon(ECallLogDefaultIconType type, const std::string& path)
{
    platform::journal::record("CallLog_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path + ")");
    callLogIcons()[type] = path;
}

std::string CallLog_GetDefaultIcon(ECallLogDefaultIconType type)
{
    auto it = callLogIcons().find(type);
    return it != callLogIcons().end() ? it->second : std::string();
}
