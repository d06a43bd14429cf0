// Exported interface of the directory library (libContactsCore): the local
// contacts and groups, the remote phonebook and the server directory. Main
// thread only. Without the model a function asks, each gives its neutral
// value (false, -1, "").
#pragma once

#include <list>
#include <string>

#include "Directory/DirectoryDefine.h"

namespace NS_DIRECTORY {
class CContactLocalSaveAction;
class CContactRemoteAction;
}  // namespace NS_DIRECTORY
namespace NS_TA {
class CTaskActionCallbackBase;
}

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
// Registers the directory's handlers of configuration changes (0x10007) and
// thread-timer expiries (0x8113); 1. Called once at start-up, after
// Directory_PreLoadConfigureFile.
int Directory_RegisterMessage();

// Whether a blacklisted local contact holds the number (exactly).
bool Directory_IsBlackContact(const char* number);
// The local groups without the blacklist, one page.
bool Directory_GetGroupList(ContactGroupListData* list);
bool Directory_IsRemoteContactConfigured();
bool Directory_IsBroadSoftContactConfigured();
// The LDAP look-up service is on.
bool Directory_IsLdapContactConfigured();
// A remote phonebook, else a server directory, else LDAP (first true wins).
bool Directory_IsOtherLocalContactConfigured();
}

// ---- local directory (numbers compared exactly: mobile, office, other; the
// first contact in list order wins)
// The contact's name; "" also for a null number.
std::string Directory_GetContactNameByNumber(const char* number);
// The contact's ring when its file exists, else its group's ring; "" for none.
std::string Directory_GetContactRingByNumber(const char* number, const char* name);
// A picture path that exists: the contact's photo, else the default contact
// image (also for a null number).
std::string Directory_GetContactImageByNumber(const char* number, const char* name);
bool Directory_GetContactDataByNumber(ContactGeneralItemData* data, const char* number);
// The contact whose name equals name without regard to case.
bool Directory_GetContactDataByName(ContactGeneralItemData* data, const char* name);
int Directory_GetLocalGroupCount();
std::string Directory_GetGroupNameByIndex(int index);
int Directory_GetGIdByGName(const std::string& name);
bool Directory_IsBlacklistIndex(int index);
// Background search with every number; the finished job reaches the callback
// (its hits in the job's own result record). False when an argument is null.
bool Directory_SearchWithMutlNumberAsync(ContactGeneralSearchItemListData* list, const char* groupName,
                                         const char* key, NS_TA::CTaskActionCallbackBase* callback);
bool Directory_GetShortcutList(DirShortcutListData* list);

// The background load-and-save job of the contact files, holding the
// creator's reference; the destroy function drops it (null ignored).
NS_DIRECTORY::CContactLocalSaveAction* Directory_CreateLocalSaveAction();
void Directory_DestroyLocalSaveAction(NS_DIRECTORY::CContactLocalSaveAction* action);

// ---- default icons of the directory screens, by index
enum EDirectoryDefaultIconType : int {
    DIRECTORY_ICON_CONTACT = 0,
    DIRECTORY_ICON_GROUP = 1,
    DIRECTORY_ICON_PHOTO = 2,
};
// Stores the path under the index, replacing an earlier one.
void Directory_SetDefaultIcon(EDirectoryDefaultIconType type, const std::string& path);
// The path stored under the index; "" when none.
std::string Directory_GetDefaultIcon(EDirectoryDefaultIconType type);
std::string Directory_GetGroupGeneralImage();
std::string Directory_GetContactGeneralImage();

// ---- remote phonebook
std::string Directory_GetRemoteDisplayName();
std::string Directory_GetRemoteGroupName(int index);
// Names of the configured slots in slot order (the list is emptied first).
bool Directory_GetAllConfiguredItemName(std::list<std::string>* names);
std::string Directory_GetRemoteContactNameByNumber(const std::string& number);
bool Directory_SearchRemoteWithOneNumber(RemoteSearchListData* data);
bool Directory_SearchRemoteWithMultNumber(RemoteSearchListData* data);
// The download job of a remote phonebook page (null when an argument is null).
NS_DIRECTORY::CContactRemoteAction* Directory_CreateContactRemoteAction(const char* localPath, const char* url);
void Directory_DestroyContactRemoteAction(NS_DIRECTORY::CContactRemoteAction* action);

// ---- server directory
bool Directory_IsBroadSoftPersonal(const std::string& clickAction);
std::string Directory_GetBroadSoftDisplayName();
std::string Directory_GetBroadSoftGroupName(int index);
std::string Directory_GetBroadSoftConfiguredItemNameInConfigured(int n);
std::string Directory_GetBstContactNameByNumber(const std::string& number);
