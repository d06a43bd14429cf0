// Receiver of finished jobs.
//
// A receiver belongs to the thread that constructed it: every job that names
// it is handed back there, as a proxy message, to OnTaskActionCallback. A
// receiver may be destroyed while jobs that name it are still queued or
// running: it is then never called for them, and the references held for
// their delivery are dropped.
#pragma once

#include "TaskAction/TaskAction.h"
#include "qel/thread.h"

namespace NS_TA {

class CTaskActionCallbackBase : public chMsgProcesser, public chObject {
public:
    CTaskActionCallbackBase();
    ~CTaskActionCallbackBase() override;

    // Handles the delivery message 0x8000 (lParam the job): calls
    // OnTaskActionCallback, then drops the delivery's reference.
    bool TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg) override;
    // Called on the receiver's thread once per finished job that names it.
    // The receiver reads the outcome and drops its creator's reference
    // (TaskAction_Destroy...).
    virtual void OnTaskActionCallback(CTaskAction* pTaskAction) = 0;

    // The platform thread object results are delivered on (null: none, and
    // then nothing is delivered).
    void SetCallBackThread(void* pThread) { m_pCallBackThread = pThread; }
    void* GetCallBackThread() const { return m_pCallBackThread; }

    // Takes a reference to the job for its delivery and queues the delivery
    // on the callback thread.
    void SendMessageToCallingThread(CTaskAction* pTaskAction);

    // Worker side: hands a finished job to the receiver it names, when that
    // receiver still exists. True when a delivery was queued.
    static bool SendToReceiverOf(CTaskAction* pTaskAction);
    // Worker side: the same, then drops the worker's own reference before the
    // receiver's thread can take the delivery, so the receiver always sees
    // the job held by its creator and the delivery only.
    static bool HandOverToReceiverOf(CTaskAction* pTaskAction);

private:
    void* m_pCallBackThread;
};

}  // namespace NS_TA
