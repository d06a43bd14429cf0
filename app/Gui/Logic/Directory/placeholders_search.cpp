// Local contact search: the cache resets only, until the search is built
// (see docs/placeholders.md).
#include "Directory/ContactGeneralSearchHelper.h"
#include "Directory/LocalContactSearchAction.h"
#include "TaskAction/TaskActionDefine.h"

namespace NS_DIRECTORY {

// Does nothing, as no search key is kept here to reset.
void CContactGeneralSearchHelper::ResetKey() {}

CLocalContactSearchAction::CLocalContactSearchAction()
{
    // The request type is set at construction, so it is in place before the action can be handed
    // on.
    SetRequestType(NS_TA::TA_REQUEST_LOCAL_CONTACT_SEARCH);
}

CLocalContactSearchAction::~CLocalContactSearchAction() = default;

// Fails at once without searching; the error type is set first so that it is there when the caller
// sees false.
bool CLocalContactSearchAction::Exec()
{
    SetTaskActionErrorType(NS_TA::TA_SEARCH_FAILED);
    return false;
}

void CLocalContactSearchAction::ResetKey() {}

}  // namespace NS_DIRECTORY

NS_DIRECTORY::CLocalContactSearchAction* TaskAction_CreateLocalContactSearchAction()
{
    return NS_TA::CreateObject<NS_DIRECTORY::CLocalContactSearchAction>();
}

// Goes through Release instead of delete and passes its result back; null is accepted and gives 0.
int TaskAction_DestroyLocalContactSearchAction(NS_DIRECTORY::CLocalContactSearchAction* action)
{
    return action != nullptr ? action->Release() : 0;
}
