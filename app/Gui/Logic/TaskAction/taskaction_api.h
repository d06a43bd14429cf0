// Exported interface of the task actions (libJobRunner).
//
// What a caller sets before TaskAction_ExecAction:
//   SetRead(true) to read or download, SetRead(false) to write or upload;
//   SetSync(false) to run the job on a worker thread (the default runs it on
//   the calling thread, and then no result is delivered);
//   SetCallback(receiver) for a job run on a worker thread: the receiver gets
//   the finished job through OnTaskActionCallback on its own thread;
//   the job kind's own parameters.
// The creator holds one reference from TaskAction_Create...; it drops it with
// the matching TaskAction_Destroy... (usually inside OnTaskActionCallback).
#pragma once

#include "TaskAction/LdapAction.h"
#include "TaskAction/LocalFileAction.h"
#include "TaskAction/NetworkFileAction.h"
#include "TaskAction/RingFileAction.h"
#include "TaskAction/TaskAction.h"
#include "TaskAction/TaskActionCallbackBase.h"

extern "C" {

// New jobs holding the creator's reference; null when an argument is null.
NS_TA::CLocalFileAction* TaskAction_CreateLocalFileAction(const char* localPath);
NS_TA::CNetworkFileAction* TaskAction_CreateNetworkFileAction(const char* localPath, const char* url);
NS_TA::CRingFileAction* TaskAction_CreateRingFileAction(const char* url);
NS_TA::CLdapAction* TaskAction_CreateLdapAction();

// Runs (synchronous job) or queues the job; pTaskAction is a
// NS_TA::CTaskAction*. False for no job, a failed job run on the calling
// thread, or a job that could not be queued.
bool TaskAction_ExecAction(void* pTaskAction);

// Drop the creator's reference: the job's Release(), 0 for no job.
int TaskAction_DestroyLocalFileAction(NS_TA::CLocalFileAction* pAction);
int TaskAction_DestroyNetworkFileAction(NS_TA::CNetworkFileAction* pAction);
int TaskAction_DestroyRingFileAction(NS_TA::CRingFileAction* pAction);
int TaskAction_DestroyLdapAction(NS_TA::CLdapAction* pAction);

}  // extern "C"

// C++ callers: the same with a typed job (also right for jobs whose task
// action is not their first base).
inline bool TaskAction_ExecAction(NS_TA::CTaskAction* pTaskAction)
{
    return TaskAction_ExecAction(static_cast<void*>(pTaskAction));
}
