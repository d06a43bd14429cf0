// Shared pieces of the task-action tests.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TaskAction/TaskActionThreadManager.h"
#include "TaskAction/taskaction_api.h"
#include "local_servers.h"
#include "platform/loop.h"
#include "qel/thread.h"
#include "test_root.h"

// Starts a server. A server program that is not installed fails the test
// under CI and skips it elsewhere, saying what to install.
#define TA_START_SERVER(call)                                  \
    do {                                                       \
        std::string why_;                                      \
        tatest::StartResult r_ = (call);                       \
        PHONE_REQUIRE_PROGRAM(r_ != tatest::kMissing, why_);   \
        ASSERT_EQ(r_, tatest::kStarted) << why_;               \
    } while (0)

namespace tatest {

// Name of the platform thread the caller runs on ("" for none).
inline std::string CurrentThreadName()
{
    chThreadLocal* t = uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(qelGetCurrentTaskId());
    return t != nullptr ? t->GetThreadName() : std::string();
}

// Holds jobs on their worker until opened.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// A job of any request type that notes where and in which order it ran.
class ProbeJob : public NS_TA::CTaskAction {
public:
    explicit ProbeJob(unsigned int type, Gate* gate = nullptr) : m_gate(gate) { SetRequestType(type); }
    ~ProbeJob() override { ++destroyed; }
    bool Exec() override
    {
        started = true;
        if (m_gate != nullptr) {
            m_gate->Wait();
        }
        thread = CurrentThreadName();
        order = ++s_sequence;
        SetTaskActionErrorType(NS_TA::TA_NO_ERROR);
        finished = true;
        return true;
    }

    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::string thread;
    int order = 0;
    static std::atomic<int> destroyed;

private:
    Gate* m_gate;
    static std::atomic<int> s_sequence;
};

// A receiver that records every delivery.
class RecordingReceiver : public NS_TA::CTaskActionCallbackBase {
public:
    void OnTaskActionCallback(NS_TA::CTaskAction* job) override
    {
        ++calls;
        onMainThread = platform::isMainThread();
        thread = CurrentThreadName();
        last = job;
        errors.push_back(job->GetTaskActionErrorType());
        if (onResult) {
            onResult(job);
        }
    }

    std::atomic<int> calls{0};
    bool onMainThread = false;
    std::string thread;
    NS_TA::CTaskAction* last = nullptr;
    std::vector<int> errors;
    std::function<void(NS_TA::CTaskAction*)> onResult;
};

// Polls a condition that other threads make true (real time).
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// General workers ("RandThread_") whose idle flag is set. A worker sets it
// just after it has handed its last job back; a job posted while none is set
// goes to a worker chosen at random and waits behind what that one runs.
inline int IdleGeneralWorkers()
{
    const std::vector<NS_TA::CTaskActionThread*>& workers =
        NS_TA::CTaskActionThreadManager::GetInstance()->GetThreadList();
    int idle = 0;
    for (size_t i = 2; i < workers.size(); ++i) {
        idle += workers[i]->IsIdle() ? 1 : 0;
    }
    return idle;
}

// Runs a job on a worker and waits for its delivery to the receiver on the
// main thread.
inline bool RunAsync(NS_TA::CTaskAction* job, RecordingReceiver& receiver, int timeoutMs = 20000)
{
    const int before = receiver.calls.load();
    job->SetSync(false);
    job->SetCallback(&receiver);
    if (!TaskAction_ExecAction(job)) {
        return false;
    }
    return platform::pumpUntil([&] { return receiver.calls.load() > before; }, timeoutMs);
}

// Fixture base: a fresh root and the download library back at its set-up.
class TaskActionTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        tatest::initDownloadLib();
    }
};

}  // namespace tatest
