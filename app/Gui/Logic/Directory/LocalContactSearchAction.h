// Background search of the local contacts (request type 5, worker
// "ThreadLocalContactSearch").
#pragma once

#include "TaskAction/TaskAction.h"

namespace NS_DIRECTORY {

class CLocalContactSearchAction : public NS_TA::CTaskAction {
public:
    CLocalContactSearchAction();
    ~CLocalContactSearchAction() override;
    bool Exec() override;
    // Forgets the cached key, results and contact copy.
    void ResetKey();
};

}  // namespace NS_DIRECTORY

// The model's background search job, holding the creator's reference; the
// destroy function drops it (0 for no job).
NS_DIRECTORY::CLocalContactSearchAction* TaskAction_CreateLocalContactSearchAction();
int TaskAction_DestroyLocalContactSearchAction(NS_DIRECTORY::CLocalContactSearchAction* action);
