// Call log: the last outgoing call the talk logic redials, until the call-log
// model is built (see docs/placeholders.md). Main thread only.
#include "CallLog/calllog_api.h"

namespace {
std::string g_lastNumber;
int g_lastAccount = 0;
}  // namespace

std::string CallLog_GetLastOutCall()
{
    return g_lastNumber;
}

int CallLog_GetLastOutCallAccountID()
{
    return g_lastAccount;
}

namespace calllog_placeholder {
void SetLastOutCall(const std::string& number, int accountId)
{
    g_lastNumber = number;
    g_lastAccount = accountId;
}
}  // namespace calllog_placeholder
