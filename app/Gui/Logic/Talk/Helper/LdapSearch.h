// Asynchronous LDAP search for a number (the phone's LDAP lookup).
#pragma once

#include <string>

namespace NS_TA {
class CTaskActionCallbackBase;
}

// Starts a search for number on the LDAP worker; the finished job is delivered
// to receiver on its thread, which drops the creator's reference
// (TaskAction_DestroyLdapAction). False when no search starts (empty number,
// no receiver, the job refused).
bool Ldap_SearchAsync(const std::string& number, int start, int count, NS_TA::CTaskActionCallbackBase* receiver,
                      void* extra);
