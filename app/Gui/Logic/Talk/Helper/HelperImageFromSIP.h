// Receiver of the caller-picture downloads, on the main thread (made there by
// the first GetInstance): remembers which call each job belongs to and hands
// a downloaded picture to that call while it still exists.
#pragma once

#include <map>

#include "TaskAction/TaskActionCallbackBase.h"

class CSipPicAction;

class CHelperImageFromSIP : public NS_TA::CTaskActionCallbackBase {
public:
    static CHelperImageFromSIP& GetInstance();
    // Frees the receiver; the jobs still pending are released (tests; exit).
    static void ReleaseInstance();
    ~CHelperImageFromSIP() override;

    // Remembers the call of a job (a known job gets the new call id); nothing
    // for a null job or call id -1.
    void SetCallID(CSipPicAction* job, int callId);
    // Drops a job's entry without releasing the job.
    void Forget(CSipPicAction* job);
    bool IsPending(const CSipPicAction* job) const;
    size_t PendingCount() const { return m_jobs.size(); }

    // A finished picture job (request type 11): the call that still exists
    // shows the picture when the download succeeded and the file is there;
    // the job is released and its entry dropped.
    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

private:
    CHelperImageFromSIP() = default;
    std::map<CSipPicAction*, int> m_jobs;
};
