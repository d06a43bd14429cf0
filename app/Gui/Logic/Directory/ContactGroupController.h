// Facades in front of the local contact model: the group controller forwards
// to the model (neutral values without one); the contact editor's facade
// changes nothing.
#pragma once

#include <string>

#include "Directory/ContactGeneralModel.h"

namespace NS_DIRECTORY {

// The contact record of the contact editor's facade (a type of its own).
struct ContactGeneralItemData : public ::ContactGeneralItemData {
};

class CContactGroupController {
public:
    static CContactGroupController* GetInstance();
    static void ReleaseInstance();

    int AddGroup(const ContactGroupData& group);
    int UpdateGroupData(const std::string& name, const ContactGroupData& group);
    bool RemoveGroup(const std::string& name);
    int GetGroupIdByGroupName(const std::string& name);
    int GetGIdByGName(const std::string& name);
    // The group named by a "local_contact_x" click action.
    bool GetGroupDataByClickAction(ContactGroupData* record, const std::string& clickAction);
    int GetCurrentGroupCount();
    int GetMaxGroupCount();
    int SetMaxGroupCount(int n);
    bool GetGroupSimpleList(ContactGroupSimpleListData* list);
    bool GetGroupList(ContactGroupListData* list, bool withBlacklist);
    bool IsBlacklistIndex(int index);
    bool SaveGroupToXml();
    bool ReloadGroupXml();
    bool OnTimeoutSaveGroup(unsigned int timerId);

private:
    CContactGroupController() = default;
    static CContactGroupController* s_pInstance;
};

class CContactEditorController {
public:
    static CContactEditorController* GetInstance();
    static void ReleaseInstance();

    // Both do nothing: -1.
    int AddContact(const NS_DIRECTORY::ContactGeneralItemData& contact);
    int UpdateContactData(const std::string& name, const NS_DIRECTORY::ContactGeneralItemData& contact);

private:
    CContactEditorController() = default;
    static CContactEditorController* s_pInstance;
};

}  // namespace NS_DIRECTORY
