#include "TaskAction/TaskActionCallbackBase.h"

#include <algorithm>
#include <cinttypes>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "TaskAction/TaskActionThreadManager.h"
#include "qel/trace.h"

namespace NS_TA {

namespace {

// Live receivers by processor serial, with the jobs whose delivery is queued
// for each. One lock guards both: a worker looks a receiver up and queues the
// delivery under it, and a receiver's destructor removes itself under it.
struct ReceiverEntry {
    CTaskActionCallbackBase* receiver = nullptr;
    std::vector<CTaskAction*> pending;
};

struct Receivers {
    std::recursive_mutex mutex;
    std::unordered_map<unsigned long, ReceiverEntry> bySerial;
};

Receivers& R()
{
    static Receivers* r = new Receivers;  // never destroyed: workers may run during exit
    return *r;
}

}  // namespace

CTaskActionCallbackBase::CTaskActionCallbackBase() : m_pCallBackThread(nullptr)
{
    CTaskActionThreadManager::GetInstance();
    m_pCallBackThread = uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(qelGetCurrentTaskId());
    Receivers& r = R();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    r.bySerial[GetProcesserSerial()].receiver = this;
}

CTaskActionCallbackBase::~CTaskActionCallbackBase()
{
    std::vector<CTaskAction*> pending;
    {
        Receivers& r = R();
        std::lock_guard<std::recursive_mutex> lock(r.mutex);
        auto it = r.bySerial.find(GetProcesserSerial());
        if (it != r.bySerial.end()) {
            pending.swap(it->second.pending);
            r.bySerial.erase(it);
        }
    }
    // Their proxy messages are dropped by the platform once this processor
    // is gone; the references taken for them are dropped here.
    for (CTaskAction* job : pending) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: receiver gone, result of 0x%" PRIxPTR " dropped.\n",
                reinterpret_cast<uintptr_t>(job));
        job->Release();
    }
    m_pCallBackThread = nullptr;
}

void CTaskActionCallbackBase::SendMessageToCallingThread(CTaskAction* pTaskAction)
{
    if (m_pCallBackThread == nullptr || pTaskAction == nullptr) {
        return;
    }
    Receivers& r = R();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.bySerial.find(GetProcesserSerial());
    if (it == r.bySerial.end()) {
        return;
    }
    pTaskAction->AddRef();
    it->second.pending.push_back(pTaskAction);
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: Send message to calling thread.\n");
    chThreadLocal* thread = static_cast<chThreadLocal*>(m_pCallBackThread);
    if (!thread->SendProxyMessage(TM_TASK_ACTION, 0, reinterpret_cast<QEL_LPARAM>(pTaskAction), this)) {
        app_log(TA_LOG_MODULE, APP_LOG_WARNING, "TaskAction: delivery to the calling thread failed.\n");
        it->second.pending.pop_back();
        pTaskAction->Release();
    }
}

bool CTaskActionCallbackBase::SendToReceiverOf(CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr || pTaskAction->GetCallback() == nullptr) {
        return false;
    }
    Receivers& r = R();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.bySerial.find(pTaskAction->GetCallbackSerial());
    if (it == r.bySerial.end() || it->second.receiver != pTaskAction->GetCallback()) {
        app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: receiver of 0x%" PRIxPTR " is gone, nothing delivered.\n",
                reinterpret_cast<uintptr_t>(pTaskAction));
        return false;
    }
    const size_t before = it->second.pending.size();
    it->second.receiver->SendMessageToCallingThread(pTaskAction);
    return it->second.pending.size() > before;
}

bool CTaskActionCallbackBase::HandOverToReceiverOf(CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr) {
        return false;
    }
    // The receiver's thread takes a delivery under this lock, so releasing
    // inside it orders the worker's release before the callback.
    Receivers& r = R();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const bool queued = SendToReceiverOf(pTaskAction);
    pTaskAction->Release();
    return queued;
}

bool CTaskActionCallbackBase::TryThreadMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != TM_TASK_ACTION || msg.lParam == 0) {
        return false;
    }
    CTaskAction* job = reinterpret_cast<CTaskAction*>(msg.lParam);
    {
        // Only deliveries queued for this receiver are taken.
        Receivers& r = R();
        std::lock_guard<std::recursive_mutex> lock(r.mutex);
        auto it = r.bySerial.find(GetProcesserSerial());
        if (it == r.bySerial.end()) {
            return false;
        }
        std::vector<CTaskAction*>& pending = it->second.pending;
        auto p = std::find(pending.begin(), pending.end(), job);
        if (p == pending.end()) {
            return false;
        }
        pending.erase(p);
    }
    app_log(TA_LOG_MODULE, APP_LOG_INFO, "TaskAction: Begin to Call back!\n");
    OnTaskActionCallback(job);
    job->Release();
    return true;
}

}  // namespace NS_TA
