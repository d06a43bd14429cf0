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

// A combined-search hit: a name and its number. The local directory hands
// lists of them to the call log to rename its entries.
struct SuperSearchItemData {
    SuperSearchItemData() { Reset(); }
    void Reset()
    {
        m_strName.clear();
        m_strNumber.clear();
    }
    std::string m_strName;
    std::string m_strNumber;
};

// The local contact's name for the number; "" without a directory model or a
// match.
std::string Directory_GetContactNameByNumber(const char* number);
// The picture of the contact with that number (and name): a path that exists,
// else the default contact picture (also for a null number).
std::string Directory_GetContactImageByNumber(const char* number, const char* name);
// Whether LDAP is switched on.
bool Directory_IsLdapContactConfigured();

namespace directory_placeholder {
// Contacts and LDAP switch the placeholder reports (tests).
void AddContact(const std::string& number, const std::string& name);
// The picture the placeholder gives for a number (while the file exists).
void SetContactImage(const std::string& number, const std::string& path);
void ClearContacts();
void SetLdapConfigured(bool on);
}  // namespace directory_placeholder

// The ring of the contact with this number, else of its group; fallback
// when none ("" without a directory model).
std::string Directory_GetContactRingByNumber(const char* number, const char* fallback);

namespace directory_placeholder {
// Ring of a contact the placeholder reports (tests).
void SetContactRing(const std::string& number, const std::string& ring);
}  // namespace directory_placeholder

// The remote phonebook's name for the number; "" when none.
std::string Directory_GetRemoteContactNameByNumber(const std::string& number);
// The server directories' name for the number; "" when none or without the
// model.
std::string Directory_GetBstContactNameByNumber(const std::string& number);

namespace directory_placeholder {
// Names the remote phonebook and the server directories report (tests).
void AddRemoteContact(const std::string& number, const std::string& name);
void AddBstContact(const std::string& number, const std::string& name);
// Forgets rings and the remote and server names.
void ClearTalkContacts();
}  // namespace directory_placeholder

// Whether the number belongs to a blacklist contact; false without the
// contact model.
bool Directory_IsBlackContact(const char* number);
namespace directory_placeholder {
// Blacklist numbers the placeholder reports (tests; ClearTalkContacts
// forgets them).
void AddBlackContact(const std::string& number);
}  // namespace directory_placeholder
