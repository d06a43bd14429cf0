// Receiver of the URL-record requests, on the main thread (made there by the
// first GetInstance): remembers which call each request belongs to and hands
// the recording server's answer to that call's session.
#pragma once

#include <map>

#include "TaskAction/TaskActionCallbackBase.h"

namespace NS_TA {
class CNetworkFileAction;
}

class CHelperURLRecord : public NS_TA::CTaskActionCallbackBase {
public:
    static CHelperURLRecord& GetInstance();
    // Frees the receiver; the jobs still pending are released (tests; exit).
    static void ReleaseInstance();
    ~CHelperURLRecord() override;

    // Remembers the call of a job (a known job gets the new call id); nothing
    // for a null job or call id -1.
    void SetRecordCallID(NS_TA::CNetworkFileAction* job, int callId);
    // Drops a job's entry without releasing the job.
    void Forget(NS_TA::CNetworkFileAction* job);
    size_t PendingCount() const { return m_jobs.size(); }

    // A finished network-file job (request type 2): the session that still
    // holds its call gets the answer (wParam 1 when the download succeeded,
    // lParam the call id); the job is released and its entry dropped.
    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

private:
    CHelperURLRecord() = default;
    std::map<NS_TA::CNetworkFileAction*, int> m_jobs;
};
