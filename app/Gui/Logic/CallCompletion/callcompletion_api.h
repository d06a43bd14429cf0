// Call completion (camp-on): a call that finds the callee busy may be
// completed later, when the callee is free again.
#pragma once

// Registers a placed call for call completion (only while
// "CallCompletionSwitch" is 1 and no call is registered yet). False when
// switched off, when a call is registered already, or without the line.
bool CallCompletion_Subscibe(int accountId, int callId, const char* displayName, const char* user,
                             const char* server);
// Drops the registration made for the call id, if any.
void CallCompletion_UnsubscribeByCallId(int callId);

namespace callcompletion_placeholder {
// Forgets the registered call (for test fixtures).
void Reset();
// The call id registered, -1 none.
int RegisteredCallId();
}  // namespace callcompletion_placeholder
