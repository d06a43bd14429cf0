/*
 * Puts two process-wide objects in front of the local contacts: one passes group requests on to
 * the model, the other refuses contact changes. Each group call asks for the model afresh, keeps
 * no pointer to it and, when there is none, answers -1 or false. Both objects are made at their
 * first GetInstance and live until their ReleaseInstance.
 */
#include "Directory/ContactGroupController.h"

#include "common/commonapi.h"

namespace NS_DIRECTORY {

namespace {
CContactGeneralModel* Model()
{
    return CContactGeneralModel::GetInstance();
}
}  // namespace

CContactGroupController* CContactGroupController::s_pInstance = nullptr;
CContactEditorController* CContactEditorController::s_pInstance = nullptr;

// A call after ReleaseInstance makes a new object, so a returned pointer must not be kept across a
// release.
CContactGroupController* CContactGroupController::GetInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new CContactGroupController();
    }
    return s_pInstance;
}

void CContactGroupController::ReleaseInstance()
{
    // Deleting a null pointer does nothing, so a release before first use or a second one is
    // harmless. Without the reset below, GetInstance would return the freed object.
    delete s_pInstance;
    s_pInstance = nullptr;
}

int CContactGroupController::AddGroup(const ContactGroupData& group)
{
    CContactGeneralModel* model = Model();
    // With a model, its own result is passed through unchanged.
    return model != nullptr ? model->AddGroup(group) : -1;
}

int CContactGroupController::UpdateGroupData(const std::string& name, const ContactGroupData& group)
{
    CContactGeneralModel* model = Model();
    return model != nullptr ? model->UpdateGroupData(name, group) : -1;
}

bool CContactGroupController::RemoveGroup(const std::string& name)
{
    CContactGeneralModel* model = Model();
    return model != nullptr && model->RemoveGroup(name);
}

int CContactGroupController::GetGroupIdByGroupName(const std::string& name)
{
    CContactGeneralModel* model = Model();
    return model != nullptr ? model->GetGroupIdByGroupName(name) : -1;
}

int CContactGroupController::GetGIdByGName(const std::string& name)
{
    CContactGeneralModel* model = Model();
    return model != nullptr ? model->GetGIdByGName(name) : -1;
}

bool CContactGroupController::GetGroupDataByClickAction(ContactGroupData* record, const std::string& clickAction)
{
    CContactGeneralModel* model = Model();
    if (model == nullptr || record == nullptr || clickAction.empty()) {
        return false;
    }
    // The id is taken from the action text. A negative id stops here without asking the model,
    // while 0 is passed on as a valid id.
    const int id = CommonAPI_ParseIdByClickAction(clickAction, "local_contact_x");
    return id >= 0 && model->GetGroupDataById(record, id);
}

int CContactGroupController::GetCurrentGroupCount()
{
    CContactGeneralModel* model = Model();
    return model != nullptr ? model->GetCurrentGroupCount() : -1;
}

int CContactGroupController::GetMaxGroupCount()
{
    CContactGeneralModel* model = Model();
    return model != nullptr ? model->GetMaxGroupCount() : -1;
}

int CContactGroupController::SetMaxGroupCount(int n)
{
    CContactGeneralModel* model = Model();
    return model != nullptr ? model->SetMaxGroupCount(n) : -1;
}

bool CContactGroupController::GetGroupSimpleList(ContactGroupSimpleListData* list)
{
    CContactGeneralModel* model = Model();
    // The checks run left to right, so the model is not called with a null list.
    return model != nullptr && list != nullptr && model->GetGroupSimpleList(list);
}

bool CContactGroupController::GetGroupList(ContactGroupListData* list, bool withBlacklist)
{
    CContactGeneralModel* model = Model();
    return model != nullptr && list != nullptr && model->GetGroupList(list, withBlacklist);
}

bool CContactGroupController::IsBlacklistIndex(int index)
{
    CContactGeneralModel* model = Model();
    return model != nullptr && model->IsBlacklistIndex(index);
}

bool CContactGroupController::SaveGroupToXml()
{
    CContactGeneralModel* model = Model();
    return model != nullptr && model->SaveGroupToXml();
}

bool CContactGroupController::ReloadGroupXml()
{
    CContactGeneralModel* model = Model();
    return model != nullptr && model->ReloadGroupXml();
}

bool CContactGroupController::OnTimeoutSaveGroup(unsigned int timerId)
{
    CContactGeneralModel* model = Model();
    // The timer id is not checked here; the model decides what it means.
    return model != nullptr && model->OnTimeoutSaveGroup(timerId);
}

// This class has a static pointer of its own, so releasing one controller leaves the other in
// place.
CContactEditorController* CContactEditorController::GetInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new CContactEditorController();
    }
    return s_pInstance;
}

void CContactEditorController::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The parameter is the derived record of this namespace; a plain ::ContactGeneralItemData does not
// convert to it implicitly.
int CContactEditorController::AddContact(const NS_DIRECTORY::ContactGeneralItemData&)
{
    return -1;
}

// The parameters are unnamed because neither is read: the answer is -1 for every input.
int CContactEditorController::UpdateContactData(const std::string&, const NS_DIRECTORY::ContactGeneralItemData&)
{
    return -1;
}

}  // namespace NS_DIRECTORY
