/*
 * Passes the outcome of a URL-record request to the session of its call. SetRecordCallID ties the
 * job to a call id; when the job returns, the session is looked up by that id, so a call that has
 * ended is skipped. The job is released whether or not a session took the answer.
 */
#include "Talk/Common/TalkTypes.h"
#include "Talk/Helper/HelperURLRecord.h"

#include "Talk/Manager/SessionManager.h"
#include "Talk/Session/BaseSession.h"
#include "TaskAction/taskaction_api.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {
CHelperURLRecord* g_helper = nullptr;
}  // namespace

CHelperURLRecord& CHelperURLRecord::GetInstance()
{
    if (g_helper == nullptr) {
        g_helper = new CHelperURLRecord();
    }
    return *g_helper;
}

void CHelperURLRecord::ReleaseInstance()
{
    delete g_helper;
    g_helper = nullptr;
}

CHelperURLRecord::~CHelperURLRecord()
{
    for (auto& entry : m_jobs) {
        // Another reference can keep the job alive, so its pointer to this object is cleared
        // before ours is dropped.
        entry.first->SetCallback(nullptr);
        TaskAction_DestroyNetworkFileAction(entry.first);
    }
    m_jobs.clear();
}

void CHelperURLRecord::SetRecordCallID(NS_TA::CNetworkFileAction* job, int callId)
{
    if (job == nullptr || callId == -1) {
        return;
    }
    m_jobs[job] = callId;
}

void CHelperURLRecord::Forget(NS_TA::CNetworkFileAction* job)
{
    m_jobs.erase(job);
}

void CHelperURLRecord::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CHelperURLRecord::OnTaskActionCallback\n");
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_NETWORK_FILE) {
        return;
    }
    NS_TA::CNetworkFileAction* job = static_cast<NS_TA::CNetworkFileAction*>(pTaskAction);
    auto it = m_jobs.find(job);
    if (it != m_jobs.end()) {
        const int callId = it->second;
        // The entry goes before the session is called, so its handler no longer finds the job
        // pending; callId was copied because the erase ends the iterator.
        m_jobs.erase(it);
        CBaseSession* session = CSessionManager::GetInstance().GetSessionByCallID(callId);
        if (session != nullptr) {
            QEL_MsgQueueHelper::msgObject msg(0, job->IsOperationSucceed() ? 1 : 0, callId);
            session->OnURLRecrdMsg(msg);
        }
    }
    TaskAction_DestroyNetworkFileAction(job);
}
