/*
 * Sets up an LDAP job as an asynchronous read for one number and starts it, leaving the release to
 * the receiver once the start has succeeded.
 */
#include "Talk/Helper/LdapSearch.h"

#include "TaskAction/LdapAction.h"
#include "TaskAction/TaskActionCallbackBase.h"
#include "TaskAction/taskaction_api.h"
#include "Talk/Common/TalkTypes.h"
#include "qel/trace.h"

bool Ldap_SearchAsync(const std::string& number, int start, int count, NS_TA::CTaskActionCallbackBase* receiver,
                      void* extra)
{
    // The whole result list is asked for (the configured hit limit applies);
    // no caller data travels with the job.
    (void)start;
    (void)count;
    (void)extra;
    if (number.empty() || receiver == nullptr) {
        return false;
    }
    NS_TA::CLdapAction* job = TaskAction_CreateLdapAction();
    if (job == nullptr) {
        return false;
    }
    job->SetNumber(number);
    job->SetRead(true);
    job->SetSync(false);
    job->SetCallback(receiver);
    if (!TaskAction_ExecAction(job)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] LDAP search for %s could not start.\n", number.c_str());
        // A job that did not start is not delivered, so the creator's reference is dropped here
        // instead of by the receiver.
        TaskAction_DestroyLdapAction(job);
        return false;
    }
    return true;
}
