// Local directory: the name lookup and the LDAP switch, until the directory
// models are built (see docs/placeholders.md). Main thread only.
#include <map>
#include <string>

#include "Directory/directory_api.h"

namespace {
std::map<std::string, std::string> g_contacts;
bool g_ldapConfigured = false;
}  // namespace

std::string Directory_GetContactNameByNumber(const char* number)
{
    if (number == nullptr) {
        return std::string();
    }
    auto it = g_contacts.find(number);
    return it != g_contacts.end() ? it->second : std::string();
}

bool Directory_IsLdapContactConfigured()
{
    return g_ldapConfigured;
}

namespace directory_placeholder {
void AddContact(const std::string& number, const std::string& name)
{
    g_contacts[number] = name;
}
void ClearContacts()
{
    g_contacts.clear();
}
void SetLdapConfigured(bool on)
{
    g_ldapConfigured = on;
}
}  // namespace directory_placeholder
