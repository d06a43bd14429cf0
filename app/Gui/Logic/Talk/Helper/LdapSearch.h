// Asynchronous LDAP search for a number (the phone's LDAP lookup).
#pragma once

#include <string>

namespace NS_TA {
class CTaskActionCallbackBase;
}

// Starts a search for number; the result job is delivered to receiver as a
// task-action completion on the caller's thread. False when no search starts.
bool Ldap_SearchAsync(const std::string& number, int start, int count, NS_TA::CTaskActionCallbackBase* receiver,
                      void* extra);
