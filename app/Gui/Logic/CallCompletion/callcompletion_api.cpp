// The exported functions of the call-completion service.
#include <string>

#include "CallCompletion/CallCompletion.h"
#include "CallCompletion/callcompletion_api.h"
#include "platform/journal.h"

using NS_CC::CCallCompletion;

namespace {
// A null text becomes an empty one here, because building a std::string from a null pointer is
// undefined.
std::string text(const char* s)
{
    return s != nullptr ? s : "";
}
}  // namespace

bool CallCompletion_Init()
{
    // Called only for its effect: the first call creates the service and registers its messages,
    // later calls find it there.
    CCallCompletion::GetInstance();
    return true;
}

bool CallCompletion_Final()
{
    // Must come last: the other functions here go through GetInstance(), so a later call would
    // create the service again.
    CCallCompletion::ReleaseInstance();
    return true;
}

bool CallCompletion_Subscibe(int accountId, int callId, const char* displayName, const char* user,
                             const char* server)
{
    // Recorded before the attempt, so a refused subscription leaves an entry too. text() covers
    // only this entry; Subscibe() gets the pointers as they came, null included.
    platform::journal::record("CallCompletion_Subscibe(" + std::to_string(accountId) + ", " + std::to_string(callId) +
                              ", " + text(displayName) + ", " + text(user) + ", " + text(server) + ")");
    return CCallCompletion::GetInstance()->Subscibe(accountId, callId, displayName, user, server);
}

bool CallCompletion_UnsubscribeByCallId(int callId)
{
    platform::journal::record("CallCompletion_UnsubscribeByCallId(" + std::to_string(callId) + ")");
    return CCallCompletion::GetInstance()->Unsubscribe(callId);
}

bool CallCompletion_UnsubscribeByInfo(int accountId, const char* user, const char* server)
{
    return CCallCompletion::GetInstance()->Unsubscribe(accountId, user, server);
}

bool CallCompletion_UnsubscribeAll()
{
    return CCallCompletion::GetInstance()->UnsubscribeAll();
}

bool CallCompletion_Wait(int callId)
{
    return CCallCompletion::GetInstance()->Wait(callId);
}

bool CallCompletion_CallOut(int callId)
{
    return CCallCompletion::GetInstance()->CallOut(callId);
}

bool CallCompletion_GetSubscribeData(CallCompletionData* data)
{
    // The pointer goes on unchecked, as the null test belongs to the service.
    return CCallCompletion::GetInstance()->GetSubscribeData(data);
}
