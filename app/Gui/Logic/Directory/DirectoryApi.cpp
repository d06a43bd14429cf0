// The exported Directory_* functions over the three directories.
#include <map>

#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactGroupController.h"
#include "Directory/ContactRemoteModel.h"
#include "Directory/DirectoryShortcut.h"
#include "Directory/directory_api.h"
#include "TaskAction/TaskAction.h"
#include "platform/journal.h"
#include "qel/misc.h"
#include "ui/framework.h"

using NS_DIRECTORY::CContactBroadSoftModel;
using NS_DIRECTORY::CContactGeneralModel;
using NS_DIRECTORY::CContactGroupController;
using NS_DIRECTORY::CContactRemoteModel;

namespace {

// Fetches the instance again on each call instead of caching it. The result may be null, so the
// functions below test it before use and fall back to false, -1 or an empty string.
CContactGeneralModel* Local()
{
    return CContactGeneralModel::GetInstance();
}

// The map is built on the first call, so an icon can be set even while other static objects are
// still being initialised. It is returned by reference, which lets the setter and the getter work
// on the same entries.
std::map<EDirectoryDefaultIconType, std::string>& DefaultIcons()
{
    static std::map<EDirectoryDefaultIconType, std::string> icons;
    return icons;
}

}  // namespace

extern "C" {

bool Directory_IsBlackContact(const char* number)
{
    CContactGeneralModel* model = Local();
    return model != nullptr && model->IsBlackContactNumber(number);
}

bool Directory_GetGroupList(ContactGroupListData* list)
{
    CContactGroupController* groups = CContactGroupController::GetInstance();
    return groups != nullptr && groups->GetGroupList(list, false);
}

// False covers two cases that the caller can't tell apart: the model doesn't exist, or it exists
// and has no phonebook configured.
bool Directory_IsRemoteContactConfigured()
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    return model != nullptr && model->IsRemotePhoneBookConfigured();
}

bool Directory_IsBroadSoftContactConfigured()
{
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    return model != nullptr && model->IsBroadSoftPhoneBookConfigured();
}

// Unlike the two checks above, this one goes through no model object, so there is no null case.
bool Directory_IsLdapContactConfigured()
{
    return Ldap_IsOn();
}

bool Directory_IsOtherLocalContactConfigured()
{
    // Evaluation stops at the first directory that is configured, so LDAP is asked only when both
    // the remote and the BroadSoft checks gave false.
    return Directory_IsRemoteContactConfigured() || Directory_IsBroadSoftContactConfigured() ||
           Directory_IsLdapContactConfigured();
}

}  // extern "C"

std::string Directory_GetContactNameByNumber(const char* number)
{
    CContactGeneralModel* model = Local();
    // No contact holds an empty number (a call that was not forwarded has
    // no forward target).
    if (model == nullptr || number == nullptr || *number == '\0') {
        return std::string();
    }
    return model->GetContactNameByPhoneNumber(number);
}

// A null number gives an empty string, but an empty number is still passed to the model, unlike in
// the name lookup above. The name goes through unchecked and may reach the model as null.
std::string Directory_GetContactRingByNumber(const char* number, const char* name)
{
    CContactGeneralModel* model = Local();
    if (model == nullptr || number == nullptr) {
        return std::string();
    }
    return model->GetContactRingByNumber(number, name);
}

// A missing model or a null number isn't an early exit here: the image just stays empty and the
// default is chosen below.
std::string Directory_GetContactImageByNumber(const char* number, const char* name)
{
    std::string image;
    CContactGeneralModel* model = Local();
    if (model != nullptr && number != nullptr) {
        image = model->GetContactImageByNumber(number, name);
    }
    // A stored path alone isn't enough, because the file may have been deleted since. For example,
    // a contact whose photo path no longer exists gets the default image, just like a contact
    // without a photo. The empty test comes first, so the file system isn't asked about an empty
    // path.
    if (image.empty() || !QEL_MiscHelper::pathFileExist(image)) {
        image = CommonUnits_GetDefaultContactImage();
    }
    return image;
}

bool Directory_GetContactDataByNumber(ContactGeneralItemData* data, const char* number)
{
    CContactGeneralModel* model = Local();
    return model != nullptr && model->GetContactDataByNumber(data, number);
}

bool Directory_GetContactDataByName(ContactGeneralItemData* data, const char* name)
{
    CContactGeneralModel* model = Local();
    return model != nullptr && name != nullptr && model->GetContactData(data, name);
}

// Returns -1 when there is no model, which keeps that case apart from a real count of 0. Code that
// loops up to the count runs zero times in both cases.
int Directory_GetLocalGroupCount()
{
    CContactGeneralModel* model = Local();
    return model != nullptr ? model->GetCurrentGroupCount() : -1;
}

std::string Directory_GetGroupNameByIndex(int index)
{
    CContactGeneralModel* model = Local();
    return model != nullptr ? model->GetGroupNameByIndex(index) : std::string();
}

int Directory_GetGIdByGName(const std::string& name)
{
    CContactGroupController* groups = CContactGroupController::GetInstance();
    return groups != nullptr ? groups->GetGIdByGName(name) : -1;
}

bool Directory_IsBlacklistIndex(int index)
{
    CContactGroupController* groups = CContactGroupController::GetInstance();
    return groups != nullptr && groups->IsBlacklistIndex(index);
}

bool Directory_SearchWithMutlNumberAsync(ContactGeneralSearchItemListData* list, const char* groupName,
                                         const char* key, NS_TA::CTaskActionCallbackBase* callback)
{
    CContactGeneralModel* model = Local();
    // All pointers are checked before the search is handed over, so after a false from here no
    // search was started and the callback will not be run for this request.
    if (model == nullptr || list == nullptr || groupName == nullptr || key == nullptr || callback == nullptr) {
        return false;
    }
    return model->SearchWithMutlNumberAsync(list, groupName, key, callback);
}

bool Directory_GetShortcutList(DirShortcutListData* list)
{
    // The shortcut object isn't reached through a pointer, so the null test used for the models
    // has no counterpart here.
    return NS_DIRECTORY::CDirectoryShortcut::GetInstance().GetShortcutList(list);
}

// ---- default icons

void Directory_SetDefaultIcon(EDirectoryDefaultIconType type, const std::string& path)
{
    // The cast makes the journal show the icon type as its number.
    platform::journal::record("Directory_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path +
                              ")");
    // Inserts or overwrites, so the last path set for a type wins. The path is stored without
    // checking that the file exists.
    DefaultIcons()[type] = path;
}

std::string Directory_GetDefaultIcon(EDirectoryDefaultIconType type)
{
    // Uses find instead of operator[], so that asking for a type that was never set doesn't add an
    // empty entry to the map. Such a type reads the same as one set to an empty path.
    auto it = DefaultIcons().find(type);
    return it != DefaultIcons().end() ? it->second : std::string();
}

std::string Directory_GetGroupGeneralImage()
{
    return Directory_GetDefaultIcon(DIRECTORY_ICON_GROUP);
}

std::string Directory_GetContactGeneralImage()
{
    return Directory_GetDefaultIcon(DIRECTORY_ICON_PHOTO);
}

// ---- remote phonebook

std::string Directory_GetRemoteDisplayName()
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    return model != nullptr ? model->GetDisplayName() : std::string();
}

std::string Directory_GetRemoteGroupName(int index)
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    return model != nullptr ? model->GetConfiguredItemName(index) : std::string();
}

// The position in the result is not the slot index. With three slots of which 0 and 2 are
// configured, the list holds two names, and the second belongs to slot 2.
bool Directory_GetAllConfiguredItemName(std::list<std::string>* names)
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    if (names == nullptr || model == nullptr) {
        return false;
    }
    // Cleared only after the checks, so a call that returns false leaves the caller's list
    // untouched.
    names->clear();
    const int slots = model->GetTotalConfigurableItemCount();
    for (int i = 0; i < slots; ++i) {
        if (model->IsItemConfigured(i)) {
            names->push_back(model->GetConfiguredItemName(i));
        }
    }
    // True means the slots were read, even when none is configured and the list is empty.
    return true;
}

std::string Directory_GetRemoteContactNameByNumber(const std::string& number)
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    return model != nullptr ? model->GetContactNameByNumber(number) : std::string();
}

bool Directory_SearchRemoteWithOneNumber(RemoteSearchListData* data)
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    return model != nullptr && model->SearchWithOneNumber(data);
}

bool Directory_SearchRemoteWithMultNumber(RemoteSearchListData* data)
{
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    return model != nullptr && model->SearchWithMultNumber(data);
}

// The caller gives the returned action back through Directory_DestroyContactRemoteAction. Null is
// returned when either argument is null.
NS_DIRECTORY::CContactRemoteAction* Directory_CreateContactRemoteAction(const char* localPath, const char* url)
{
    if (localPath == nullptr || url == nullptr) {
        return nullptr;
    }
    // The strings are built after the null check because constructing a std::string from a null
    // pointer is undefined.
    return NS_TA::CreateObject<NS_DIRECTORY::CContactRemoteAction>(std::string(localPath), std::string(url));
}

void Directory_DestroyContactRemoteAction(NS_DIRECTORY::CContactRemoteAction* action)
{
    // Null is accepted, so the result of a failed create can be passed in directly. The action
    // ends through its own Release, not delete, and the caller must not use the pointer
    // afterwards.
    if (action != nullptr) {
        action->Release();
    }
}

// ---- server directory

bool Directory_IsBroadSoftPersonal(const std::string& clickAction)
{
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    return model != nullptr && model->IsPersonalV2(clickAction);
}

std::string Directory_GetBroadSoftDisplayName()
{
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    return model != nullptr ? model->GetDisplayName() : std::string();
}

std::string Directory_GetBroadSoftGroupName(int index)
{
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    return model != nullptr ? model->GetConfiguredItemName(index, nullptr) : std::string();
}

std::string Directory_GetBroadSoftConfiguredItemNameInConfigured(int n)
{
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    return model != nullptr ? model->GetConfiguredItemNameInConfigured(n) : std::string();
}

// An empty number is not filtered here but passed on to the model, unlike in
// Directory_GetContactNameByNumber.
std::string Directory_GetBstContactNameByNumber(const std::string& number)
{
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    return model != nullptr ? model->GetContactNameByNumber(number) : std::string();
}
