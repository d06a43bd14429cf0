/*
 * Gives callers C-linkage functions to create a job, run it through the shared manager and drop
 * the creator's reference. Creation returns null for a null text or when memory runs out, and the
 * execute and destroy functions accept that null.
 */
#include "TaskAction/taskaction_api.h"

#include "TaskAction/TaskActionThreadManager.h"

using namespace NS_TA;

extern "C" {

CLocalFileAction* TaskAction_CreateLocalFileAction(const char* localPath)
{
    if (localPath == nullptr) {
        return nullptr;
    }
    return CreateObject<CLocalFileAction>(std::string(localPath));
}

CNetworkFileAction* TaskAction_CreateNetworkFileAction(const char* localPath, const char* url)
{
    if (localPath == nullptr || url == nullptr) {
        return nullptr;
    }
    return CreateObject<CNetworkFileAction>(std::string(localPath), std::string(url));
}

CRingFileAction* TaskAction_CreateRingFileAction(const char* url)
{
    if (url == nullptr) {
        return nullptr;
    }
    return CreateObject<CRingFileAction>(std::string(url));
}

CLdapAction* TaskAction_CreateLdapAction()
{
    return CreateObject<CLdapAction>();
}

bool TaskAction_ExecAction(void* pTaskAction)
{
    if (pTaskAction == nullptr) {
        return false;
    }
    // The void pointer must hold the address of the job's CTaskAction part, as this cast cannot
    // adjust it. The first call also builds the manager and its workers, even for a synchronous
    // job.
    return CTaskActionThreadManager::GetInstance()->ExecAction(static_cast<CTaskAction*>(pTaskAction));
}

int TaskAction_DestroyLocalFileAction(CLocalFileAction* pAction)
{
    // Returns the references left: a job still queued on a worker gives at least 1 and lives on
    // until the worker lets go.
    return pAction != nullptr ? pAction->Release() : 0;
}

int TaskAction_DestroyNetworkFileAction(CNetworkFileAction* pAction)
{
    return pAction != nullptr ? pAction->Release() : 0;
}

int TaskAction_DestroyRingFileAction(CRingFileAction* pAction)
{
    return pAction != nullptr ? pAction->Release() : 0;
}

int TaskAction_DestroyLdapAction(CLdapAction* pAction)
{
    return pAction != nullptr ? pAction->Release() : 0;
}

}  // extern "C"
