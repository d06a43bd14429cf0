// Local directory: the name lookup and the LDAP switch, until the directory
// models are built (see docs/placeholders.md). Main thread only.
#include <map>
#include <string>

#include "CommonUnits/commonunits_media.h"
#include "Directory/directory_api.h"
#include "qel/misc.h"

namespace {
// Both maps are keyed by the number exactly as written, so "100" and "+100" are different entries.
// They are filled only through the directory_placeholder functions below.
std::map<std::string, std::string> g_contacts;
std::map<std::string, std::string> g_images;
bool g_ldapConfigured = false;
}  // namespace

std::string Directory_GetContactNameByNumber(const char* number)
{
    // Building the std::string key from a null pointer is undefined, so null has to leave before
    // the find.
    if (number == nullptr) {
        return std::string();
    }
    auto it = g_contacts.find(number);
    return it != g_contacts.end() ? it->second : std::string();
}

std::string Directory_GetContactImageByNumber(const char* number, const char* /*name*/)
{
    if (number != nullptr) {
        auto it = g_images.find(number);
        // The stored path counts only while its file exists; a vanished file falls through to the
        // default image, as an unknown or null number does.
        if (it != g_images.end() && QEL_MiscHelper::pathFileExist(it->second)) {
            return it->second;
        }
    }
    return CommonUnits_GetDefaultContactImage();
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
void SetContactImage(const std::string& number, const std::string& path)
{
    g_images[number] = path;
}
// Empties names and images together but leaves the LDAP switch as it was.
void ClearContacts()
{
    g_contacts.clear();
    g_images.clear();
}
void SetLdapConfigured(bool on)
{
    g_ldapConfigured = on;
}
}  // namespace directory_placeholder
