// Threads of the process: launch and shutdown, the process's thread list,
// locks.
#include <gmock/gmock.h>

#include <future>

#include "platform/log_capture.h"
#include "platform_fixture.h"

using QEL_MsgQueueHelper::msgObject;
using platformtest::PlatformTest;
using platformtest::Worker;
using testing::ElementsAre;

namespace {

using ThreadTest = PlatformTest;

TEST_F(ThreadTest, ThreadRunsItsQueueBetweenLaunchAndShutdown)
{
    auto worker = std::make_unique<Worker>("lifeCycle");
    QEL_THREAD_HANDLE handle = msgGetThreadByName("lifeCycle");
    ASSERT_EQ(handle, worker->GetThreadHandle());
    EXPECT_STREQ(worker->GetThreadName(), "lifeCycle");

    chThreadLocal* found = nullptr;
    QEL_TASK_ID task = 0;
    worker->onMessage = [&](msgObject& m) {
        if (m.message == 1) {
            task = qelGetCurrentTaskId();
            found = uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(task);
        }
        return true;
    };

    {
        platform::LogCapture log;
        EXPECT_EQ(worker->PostThreadMsg(1, 0, 0), 0);  // not running yet
        EXPECT_TRUE(log.contains("is not running"));
    }
    ASSERT_TRUE(worker->Launch());
    EXPECT_TRUE(worker->IsRunning());
    EXPECT_FALSE(worker->Launch());  // already running
    EXPECT_EQ(worker->PostThreadMsg(1, 0, 0), 1);
    worker->Barrier();
    EXPECT_EQ(found, worker.get());
    EXPECT_NE(task, qelGetCurrentTaskId());
    EXPECT_EQ(worker->GetTaskId(), task);
    EXPECT_NE(worker->launchedOn, std::this_thread::get_id());

    ASSERT_TRUE(worker->Shutdown());
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_EQ(worker->shutdownOn, worker->launchedOn);
    EXPECT_EQ(uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(task), nullptr);
    EXPECT_EQ(worker->PostThreadMsg(1, 0, 0), 0);
    EXPECT_EQ(msgSendMsgToThread(handle, 2, 0, 0), 0);  // nobody to answer: 0 at once

    // Launched again, the same queue works again.
    ASSERT_TRUE(worker->Launch());
    EXPECT_EQ(msgPostMsgToThreadEx(handle, 3, 0, 0, 3, "ab"), 1);
    worker->Barrier();
    EXPECT_EQ(worker->Messages().back().id, static_cast<unsigned int>(TM_IDLE_QUERY));
    EXPECT_EQ(worker->Messages()[worker->Messages().size() - 2].data, std::string("ab", 3));

    // A new thread object with the name of one that is gone gets the queue
    // back, so handles held elsewhere stay good.
    worker.reset();
    EXPECT_EQ(msgPostMsgToThread(handle, 1, 0, 0), 0);
    Worker again("lifeCycle");
    EXPECT_EQ(again.GetThreadHandle(), handle);
    ASSERT_TRUE(again.Launch());
    EXPECT_EQ(msgPostMsgToThread(handle, 4, 0, 0), 1);
    again.Barrier();
    EXPECT_EQ(again.Messages().front().id, 4u);
}

// A thread named like a queue of another process has the name only while it
// runs: before its launch and after its stop, posts by name reach the other
// process's queue (registered before the thread, while it ran, or after).
TEST_F(ThreadTest, AThreadHidesARemoteQueueOfItsNameOnlyWhileItRuns)
{
    auto postByName = [](const char* name, unsigned int id) {
        return msgPostMsgToThread(msgGetThreadByName(name), id, 0, 0);
    };
    auto remoteIds = [](const char* name) {
        std::vector<unsigned int> ids;
        for (const platform::RecordedMessage& m : platform::remoteMessages(name)) {
            ids.push_back(m.id);
        }
        return ids;
    };
    const char* const names[] = {"hiddenBefore", "hiddenWhileRunning", "hiddenAfter"};
    for (int when = 0; when < 3; ++when) {
        const char* name = names[when];
        SCOPED_TRACE(name);
        platform::clearRemoteMessages(name);
        if (when == 0) {
            platform::registerRemoteQueue(name);
        }
        Worker worker(name);
        if (when == 0) {
            EXPECT_EQ(postByName(name, 1), 1) << "not launched: the remote queue";
        }
        ASSERT_TRUE(worker.Launch());
        if (when == 1) {
            platform::registerRemoteQueue(name);
        }
        EXPECT_EQ(postByName(name, 2), 1);
        worker.Barrier();
        ASSERT_TRUE(worker.Shutdown());
        if (when == 2) {
            platform::registerRemoteQueue(name);
        }
        EXPECT_EQ(postByName(name, 3), 1) << "stopped: the remote queue";
        EXPECT_EQ(worker.Messages().front().id, 2u);
        const std::vector<unsigned int> expected = when == 0 ? std::vector<unsigned int>{1, 3} : std::vector<unsigned int>{3};
        EXPECT_EQ(remoteIds(name), expected);

        // Launched again, the thread has its name back.
        ASSERT_TRUE(worker.Launch());
        EXPECT_EQ(postByName(name, 4), 1);
        worker.Barrier();
        EXPECT_EQ(worker.Messages()[worker.Messages().size() - 2].id, 4u);
        EXPECT_EQ(remoteIds(name).back(), 3u);
    }
}

TEST_F(ThreadTest, AThreadCanStopItselfAndBeLaunchedAgain)
{
    Worker worker("selfStopper");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> stopped;
    worker.onMessage = [&](msgObject& m) {
        if (m.message == 1) {
            released.wait();
        } else if (m.message == 2) {
            EXPECT_TRUE(uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(&worker));
            stopped.set_value();
        }
        return true;
    };
    ASSERT_TRUE(worker.Launch());
    {
        platform::LogCapture log;
        worker.PostThreadMsg(1, 0, 0);  // holds the thread until all three are queued
        worker.PostThreadMsg(2, 0, 0);
        worker.PostThreadMsg(3, 0, 0);  // after the stop: dropped with a log line
        release.set_value();
        stopped.get_future().wait();
        // Waits for the loop's end from here.
        ASSERT_TRUE(worker.Shutdown());
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_TRUE(log.contains("\"selfStopper\" stopped with 1 message(s) unhandled"));
    }
    ASSERT_EQ(worker.Messages().size(), 2u);

    ASSERT_TRUE(worker.Launch());
    worker.PostThreadMsg(4, 0, 0);
    worker.Barrier();
    EXPECT_EQ(worker.Messages()[2].id, 4u);
}

TEST_F(ThreadTest, MainThreadHasAThreadObjectAndPlainThreadsHaveNone)
{
    chThreadLocal* mainObject = uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(qelGetCurrentTaskId());
    ASSERT_NE(mainObject, nullptr);
    EXPECT_STREQ(mainObject->GetThreadName(), "app_phoneCore");
    EXPECT_EQ(mainObject->GetThreadHandle(), msgGetThreadByName("app_phoneCore"));
    EXPECT_FALSE(uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(mainObject));
    EXPECT_FALSE(uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(mainObject));

    chThreadLocal* plainObject = mainObject;
    std::thread plain([&] {
        plainObject = uCSystemShareHelpergetGlobalObject()->GetLocalThreadByTaskID(qelGetCurrentTaskId());
    });
    plain.join();
    EXPECT_EQ(plainObject, nullptr);
    EXPECT_FALSE(uCSystemShareHelpergetGlobalObject()->LaunchLocalThread(nullptr));
}

// Counts under a lock from several threads; a lock that does not exclude
// loses increments.
template <class Lock>
int CountUnder(Lock makeLock)
{
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            auto lock = makeLock();
            for (int i = 0; i < 20000; ++i) {
                lock->Lock();
                int v = counter;
                std::this_thread::yield();
                counter = v + 1;
                lock->Unlock();
                if (i % 5000 == 0) {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    return counter;
}

TEST_F(ThreadTest, CriticalSectionAndNamedMutexesExclude)
{
    auto shared = std::make_shared<chCriticalSection>();
    EXPECT_EQ(CountUnder([&] { return shared; }), 80000);

    // Every object opened with one name is the same lock, re-entrant on its
    // owner thread.
    EXPECT_EQ(CountUnder([] { return std::make_shared<QEL_BaseHelper::chMutex>("counterLock"); }), 80000);
    QEL_BaseHelper::chMutex a("reentrant");
    a.Lock();
    a.Lock();
    a.Unlock();
    a.Unlock();
    EXPECT_TRUE(shared->TryLock());
    shared->Unlock();
}

}  // namespace
