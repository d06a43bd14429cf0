// Worker threads of the task actions and the manager that chooses them.
//
// Seven workers, created with the manager on its first use:
//   0 "ThreadPostLDAP"            request type 3
//   1 "ThreadLocalContactSearch"  request types 5 and 6
//   2..6 "RandThread_1".."RandThread_5"  every other type from 1 to 12
// Jobs posted to one worker run one after another in posting order.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "TaskAction/TaskAction.h"
#include "qel/thread.h"

namespace NS_TA {

class CTaskActionThread : public chThreadLocal {
public:
    explicit CTaskActionThread(const char* name);
    ~CTaskActionThread() override;

    // Queues the job (message 0x8000, lParam the job) on this worker, holding
    // a reference to it until it has run. False for no job, a synchronous job
    // or a failed post.
    bool PostAction(CTaskAction* pTaskAction);
    // A hint for the choice of a general worker, not a count of jobs.
    bool IsIdle() const { return m_bIdle.load(); }
    // Runs queued jobs (0x8000) and answers the idle query 0x8121 with 50.
    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override;

private:
    bool TakePending(CTaskAction* pTaskAction);

    std::atomic<bool> m_bIdle;
    std::mutex m_pendingLock;
    std::vector<CTaskAction*> m_pending;  // posted, not run yet
};

class CTaskActionThreadManager {
public:
    // The manager, created (with its workers and the download library's
    // set-up) on the first call.
    static CTaskActionThreadManager* GetInstance();
    // Shuts every worker down and deletes the manager (the phone's teardown
    // does it last, so that no worker runs while the process exits). A job
    // in hand is finished first (a transfer ends at its time-out at the
    // latest); jobs still queued, and jobs the finishing ones start, are
    // released without running. The next use makes a new manager.
    static void RemoveInstance();

    // Runs a synchronous job on the calling thread, else posts it to the
    // worker of its request type.
    bool ExecAction(CTaskAction* pTaskAction);
    // The worker for a request type, or null.
    CTaskActionThread* GetIdleTaskThread(unsigned int nRequestType);
    const std::vector<CTaskActionThread*>& GetThreadList() const { return m_listThread; }

    // Download library set-up.
    void InitDownloadLib(const char* certificateFolder, const char* serverCertificateFile);
    void SetDownloadLibUserAgent();
    void reload_distinct_ring();

private:
    CTaskActionThreadManager();
    ~CTaskActionThreadManager();
    CTaskActionThreadManager(const CTaskActionThreadManager&) = delete;
    CTaskActionThreadManager& operator=(const CTaskActionThreadManager&) = delete;

    void CreateSpecialThread();
    bool InitThreadList();
    // Stops and waits for every worker; the thread objects stay.
    void StopThreadList();
    void ClearThreadList();
    bool LaunchThread(CTaskActionThread* pThread);

    static CTaskActionThreadManager* m_pTaskActionThreadManager;
    std::vector<CTaskActionThread*> m_listThread;
};

// Configuration changes (0x10007): group 57 reloads the distinctive-ring
// table. Returns 1 for every message.
int OnTaskActionConfigMessage(QEL_MsgQueueHelper::msgObject& msg);

}  // namespace NS_TA
