// Call completion as the talk logic calls it, until the call-completion
// library is built (see docs/placeholders.md): one call is kept registered,
// every call is journaled, no subscription reaches the server.
#include <string>

#include "Account/AccountManager.h"
#include "CallCompletion/callcompletion_api.h"
#include "config/configParser.h"
#include "platform/journal.h"

namespace {
int& registered()
{
    static int callId = -1;
    return callId;
}
std::string text(const char* s)
{
    return s != nullptr ? s : "";
}
}  // namespace

bool CallCompletion_Subscibe(int accountId, int callId, const char* displayName, const char* user,
                             const char* server)
{
    platform::journal::record("CallCompletion_Subscibe(" + std::to_string(accountId) + ", " + std::to_string(callId) +
                              ", " + text(displayName) + ", " + text(user) + ", " + text(server) + ")");
    if (configParser_GetConfigInt("CallCompletionSwitch") != 1 || registered() != -1) {
        return false;
    }
    if (CAccountManager::GetInstance()->GetAccountByAccountId(accountId) == nullptr) {
        return false;
    }
    registered() = callId;
    return true;
}

void CallCompletion_UnsubscribeByCallId(int callId)
{
    platform::journal::record("CallCompletion_UnsubscribeByCallId(" + std::to_string(callId) + ")");
    if (registered() == callId) {
        registered() = -1;
    }
}

namespace callcompletion_placeholder {
void Reset()
{
    registered() = -1;
}
int RegisteredCallId()
{
    return registered();
}
}  // namespace callcompletion_placeholder
