// Local directory.
#pragma once

#include <string>

namespace NS_DIRECTORY {
class CContactLocalSaveAction;
}

extern "C" {
// Start-up: the server-directory model, then the local contact model (which
// loads the contact files or imports a waiting exchange file); whether the
// local model exists.
int Directory_PreLoadConfigureFile();
// Re-reads the group and then the contact file; 1 when both loads succeeded.
int Directory_ReloadConfigureFile();
// Teardown: saves the groups and then the contacts (both are tried); 1 when
// both saves succeeded.
int Directory_UnInit();
}

// The background load-and-save job of the contact files, holding the
// creator's reference; the destroy function drops it (null ignored).
NS_DIRECTORY::CContactLocalSaveAction* Directory_CreateLocalSaveAction();
void Directory_DestroyLocalSaveAction(NS_DIRECTORY::CContactLocalSaveAction* action);

// Default icons of the directory screens, by index.
enum EDirectoryDefaultIconType : int {
    DIRECTORY_ICON_CONTACT = 0,
    DIRECTORY_ICON_GROUP = 1,
    DIRECTORY_ICON_PHOTO = 2,
};
// Stores the path under the index, replacing an earlier one.
void Directory_SetDefaultIcon(EDirectoryDefaultIconType type, const std::string& path);
// The path stored under the index; "" when none.
std::string Directory_GetDefaultIcon(EDirectoryDefaultIconType type);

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
