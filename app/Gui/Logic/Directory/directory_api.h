// Local directory.
#pragma once

#include <string>

// The local contact's name for the number; "" without a directory model or a
// match.
std::string Directory_GetContactNameByNumber(const char* number);
// Whether LDAP is switched on.
bool Directory_IsLdapContactConfigured();

namespace directory_placeholder {
// Contacts and LDAP switch the placeholder reports (tests).
void AddContact(const std::string& number, const std::string& name);
void ClearContacts();
void SetLdapConfigured(bool on);
}  // namespace directory_placeholder
