// Local directory.
#pragma once

#include <string>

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
