// Start, reload and stop of the directory library, and the factories of its
// background jobs.
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactGroupController.h"
#include "Directory/ContactLocalSaveAction.h"
#include "Directory/directory_api.h"
#include "platform/journal.h"

using NS_DIRECTORY::CContactGeneralModel;
using NS_DIRECTORY::CContactGroupController;

extern "C" {

// Touches both model singletons so that they exist before first use. Only the general model
// decides the result: 1 when it is there, 0 when not.
int Directory_PreLoadConfigureFile()
{
    platform::journal::record("Directory_PreLoadConfigureFile()");
    NS_DIRECTORY::CContactBroadSoftModel::GetInstance();
    return CContactGeneralModel::GetInstance() != nullptr ? 1 : 0;
}

int Directory_ReloadConfigureFile()
{
    // The group result is stored and combined only at the end, so contacts are reloaded even after
    // the groups failed; 1 needs both.
    const bool groups = CContactGroupController::GetInstance()->ReloadGroupXml();
    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    const bool contacts = model != nullptr && model->ReloadContactXml();
    return groups && contacts ? 1 : 0;
}

int Directory_UnInit()
{
    platform::journal::record("Directory_UnInit()");
    CContactGroupController* groups = CContactGroupController::GetInstance();
    // Groups are saved before contacts, and a failed group save does not stop the contact save. A
    // missing object counts as not saved, which makes the result 0.
    const bool groupsSaved = groups != nullptr && groups->SaveGroupToXml();
    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    const bool contactsSaved = model != nullptr && model->SaveContactToXml();
    return groupsSaved && contactsSaved ? 1 : 0;
}

}  // extern "C"

NS_DIRECTORY::CContactLocalSaveAction* Directory_CreateLocalSaveAction()
{
    return NS_TA::CreateObject<NS_DIRECTORY::CContactLocalSaveAction>();
}

void Directory_DestroyLocalSaveAction(NS_DIRECTORY::CContactLocalSaveAction* action)
{
    // Drops the creator's reference instead of deleting, so a job that others still reference
    // lives on.
    if (action != nullptr) {
        action->Release();
    }
}
