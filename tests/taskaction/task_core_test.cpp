// Jobs, reference counts, workers, delivery and the local file action.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/log_capture.h"
#include "ta_test_util.h"

using namespace NS_TA;
using tatest::Gate;
using tatest::ProbeJob;
using tatest::RecordingReceiver;

namespace {

class TaskCoreTest : public tatest::TaskActionTest {};

// Must stay in the order of the thread manager's list, since the test compares entry i with worker
// i. The two special workers come first; the five from index 2 on are the general ones, the same
// index from which IdleGeneralWorkers counts.
const char* const kWorkers[] = {"ThreadPostLDAP", "ThreadLocalContactSearch", "RandThread_1", "RandThread_2",
                                "RandThread_3",   "RandThread_4",             "RandThread_5"};

// A heap job as other libraries make them (creator's reference, creation flag).
ProbeJob* NewProbe(unsigned int type, Gate* gate = nullptr)
{
    // The new job starts with a count of 1, so each test must drop that reference itself. A gate
    // is only borrowed: it has to outlive the run of the job, which blocks on it inside Exec.
    return CreateObject<ProbeJob>(type, gate);
}

TEST_F(TaskCoreTest, ReferenceCountsAndCreationFlag)
{
    // A heap job released once by its creator, without being run, is deleted.
    const int before = ProbeJob::destroyed.load();
    // The count goes 1, 2, 1, 0, and the step to 0 deletes the job, so the pointer must not be
    // used after the second Release. Deletions are measured against a start value because the
    // counter is shared by all probes in the process.
    ProbeJob* job = NewProbe(TA_REQUEST_NETWORK_FILE);
    EXPECT_EQ(job->GetReferCount(), 1);
    EXPECT_EQ(job->AddRef(), 2);
    EXPECT_EQ(job->Release(), 1);
    EXPECT_EQ(job->Release(), 0);
    EXPECT_EQ(ProbeJob::destroyed.load(), before + 1);

    // An object without the creation flag is never deleted by Release, and
    // its count may go below 0 without effect.
    {
        // A stack object starts at 0 rather than 1, which is why the first Release answers -1. The
        // destructor runs once, at the closing brace, so the counter stands at before + 1 inside
        // the block and before + 2 after it.
        ProbeJob local(TA_REQUEST_NETWORK_FILE);
        EXPECT_EQ(local.Release(), -1);
        EXPECT_EQ(local.Release(), -2);
        EXPECT_EQ(ProbeJob::destroyed.load(), before + 1);
    }
    EXPECT_EQ(ProbeJob::destroyed.load(), before + 2);

    // The holder takes and drops one reference.
    ProbeJob* held = NewProbe(TA_REQUEST_NETWORK_FILE);
    {
        // The creator's reference plus one for the holder and one for its copy make 3. Both are
        // gone at the closing brace, which brings the count back to 1 and leaves the last Release
        // to the creator.
        chReferObject holder(held);
        chReferObject copy(holder);
        EXPECT_EQ(held->GetReferCount(), 3);
        EXPECT_EQ(copy.data(), held);
    }
    EXPECT_EQ(held->GetReferCount(), 1);
    held->Release();
}

TEST_F(TaskCoreTest, ExportedFunctionsAndDefaults)
{
    // A null argument yields no job, and running a null job reports failure. The destroy functions
    // answer 0 for null just as they do for real jobs at the end of this test, so their result
    // does not tell whether anything was released.
    EXPECT_EQ(TaskAction_CreateNetworkFileAction(nullptr, "http://x/"), nullptr);
    EXPECT_EQ(TaskAction_CreateNetworkFileAction("/tmp/x", nullptr), nullptr);
    EXPECT_EQ(TaskAction_CreateLocalFileAction(nullptr), nullptr);
    EXPECT_EQ(TaskAction_CreateRingFileAction(nullptr), nullptr);
    EXPECT_FALSE(TaskAction_ExecAction(static_cast<void*>(nullptr)));
    EXPECT_EQ(TaskAction_DestroyLdapAction(nullptr), 0);
    EXPECT_EQ(TaskAction_DestroyLocalFileAction(nullptr), 0);
    EXPECT_EQ(TaskAction_DestroyNetworkFileAction(nullptr), 0);
    EXPECT_EQ(TaskAction_DestroyRingFileAction(nullptr), 0);

    // Holds the jobs by their common base class, so that one loop can check the defaults the four
    // kinds share. The second member is the expected request type as a plain number, which pins
    // the values themselves and not just the names.
    struct Made {
        CTaskAction* job;
        unsigned int type;
    };
    CNetworkFileAction* network = TaskAction_CreateNetworkFileAction("/tmp/a", "http://127.0.0.1/");
    CLocalFileAction* local = TaskAction_CreateLocalFileAction("/tmp/a");
    CRingFileAction* ring = TaskAction_CreateRingFileAction("");
    CLdapAction* ldap = TaskAction_CreateLdapAction();
    for (const Made& m : {Made{network, 2}, Made{local, 1}, Made{ldap, 3}, Made{ring, 4}}) {
        ASSERT_NE(m.job, nullptr);
        EXPECT_EQ(m.job->GetRequestType(), m.type);
        // A job reads as failed until a run sets another result, so one that was never executed
        // cannot pass for a success.
        EXPECT_EQ(m.job->GetTaskActionErrorType(), TA_GENERAL_FAILURE);
        EXPECT_FALSE(m.job->IsOperationSucceed());
        EXPECT_TRUE(m.job->IsRead());
        // Jobs are synchronous unless told otherwise; this is why the tests that want a worker
        // call SetSync(false) before they execute the job.
        EXPECT_TRUE(m.job->IsSync());
        EXPECT_EQ(m.job->GetCallback(), nullptr);
        EXPECT_EQ(m.job->GetReferCount(), 1);
        EXPECT_TRUE(m.job->GetCreatFlag());
    }
    EXPECT_EQ(network->GetFilePathRemote(), "http://127.0.0.1/");
    EXPECT_EQ(network->GetExtraParam(), -1);
    EXPECT_TRUE(network->IsSendMess2UI());
    EXPECT_EQ(ring->GetRingIndex(), -1);
    EXPECT_EQ(TaskAction_DestroyNetworkFileAction(network), 0);
    EXPECT_EQ(TaskAction_DestroyLocalFileAction(local), 0);
    EXPECT_EQ(TaskAction_DestroyRingFileAction(ring), 0);
    EXPECT_EQ(TaskAction_DestroyLdapAction(ldap), 0);
}

TEST_F(TaskCoreTest, SevenWorkersAnswerTheIdleQueryWith50)
{
    // The size is asserted before the loop because the loop indexes both the list and kWorkers up
    // to 7.
    const auto& list = CTaskActionThreadManager::GetInstance()->GetThreadList();
    ASSERT_EQ(list.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(list[i]->GetThreadName(), kWorkers[i]);
        // The query goes to the thread found by its name, so this also shows that the name lookup
        // knows the same seven workers as the manager's list.
        EXPECT_EQ(msgQueryThreadIdle(msgGetThreadByName(kWorkers[i])), 50) << kWorkers[i];
    }
}

// Sets a receiver on purpose: zero deliveries then follow from the synchronous run and not from
// the lack of someone to call.
TEST_F(TaskCoreTest, SynchronousJobRunsOnTheCallerAndIsNotDelivered)
{
    RecordingReceiver receiver;
    ProbeJob* job = NewProbe(TA_REQUEST_NETWORK_FILE);
    job->SetCallback(&receiver);
    EXPECT_TRUE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->thread, "app_phoneCore");
    // The run leaves no extra reference behind, so the creator's Release at the end is the last
    // one.
    EXPECT_EQ(job->GetReferCount(), 1);
    // Pending messages are worked off first; a wrongly queued delivery would otherwise still be
    // waiting and the count of zero would prove nothing.
    platform::runUntilIdle();
    EXPECT_EQ(receiver.calls.load(), 0);
    job->Release();
}

TEST_F(TaskCoreTest, ResultIsDeliveredOnceOnTheReceiversThread)
{
    RecordingReceiver receiver;
    ProbeJob* job = NewProbe(TA_REQUEST_NETWORK_FILE);
    // Inside the delivery the job holds the creator's and the delivery's
    // references; the creator drops its own there.
    int countInCallback = 0;
    // Dropping the creator's reference here takes the count from 2 to 1, and the job stays valid
    // until the callback returns. The delivery then drops its own, which deletes the job, so
    // nothing after RunAsync may touch it.
    receiver.onResult = [&](CTaskAction* j) {
        countInCallback = j->GetReferCount();
        static_cast<ProbeJob*>(j)->Release();
    };
    const int destroyedBefore = ProbeJob::destroyed.load();
    ASSERT_TRUE(tatest::RunAsync(job, receiver));
    EXPECT_EQ(receiver.calls.load(), 1);
    EXPECT_TRUE(receiver.onMainThread);
    EXPECT_EQ(receiver.thread, "app_phoneCore");
    EXPECT_EQ(receiver.errors, std::vector<int>{0});
    EXPECT_EQ(countInCallback, 2);
    // The delivery's reference was the last one.
    EXPECT_EQ(ProbeJob::destroyed.load(), destroyedBefore + 1);
    // RunAsync returns at the first delivery. Running the loop once more gives a second one the
    // chance to show up before the count is checked again.
    platform::runUntilIdle();
    EXPECT_EQ(receiver.calls.load(), 1);
}

// With no receiver there is no delivery to hold the job, so the worker's release brings the count
// back to the creator's 1 and the job outlives its run.
TEST_F(TaskCoreTest, WorkerReleasesAJobWithoutReceiverAndTheCreatorKeepsIt)
{
    ProbeJob* job = NewProbe(TA_REQUEST_LOCAL_FILE);
    job->SetSync(false);
    const int destroyedBefore = ProbeJob::destroyed.load();
    ASSERT_TRUE(TaskAction_ExecAction(job));
    // Both conditions are needed: finished is set inside Exec, while the worker still holds its
    // reference. The plain members, such as thread, are read only after this wait because the
    // worker writes them before it sets finished.
    ASSERT_TRUE(tatest::WaitFor([&] { return job->finished.load() && job->GetReferCount() == 1; }));
    EXPECT_TRUE(job->IsOperationSucceed());
    // Compares the first 11 characters, the length of "RandThread_", since any of the five general
    // workers may have taken the job.
    EXPECT_EQ(job->thread.compare(0, 11, "RandThread_"), 0);
    EXPECT_EQ(ProbeJob::destroyed.load(), destroyedBefore);
    EXPECT_EQ(job->Release(), 0);
    EXPECT_EQ(ProbeJob::destroyed.load(), destroyedBefore + 1);
}

TEST_F(TaskCoreTest, ReceiverOnAThreadWithoutPlatformObjectGetsNothing)
{
    std::unique_ptr<RecordingReceiver> receiver;
    // The receiver is built on a bare std::thread, which has no platform object, so it has no
    // thread to be called back on. The join makes sure the pointer is set before it is used below.
    std::thread([&] { receiver.reset(new RecordingReceiver); }).join();
    EXPECT_EQ(receiver->GetCallBackThread(), nullptr);
    ProbeJob* job = NewProbe(TA_REQUEST_NETWORK_FILE);
    job->SetSync(false);
    job->SetCallback(receiver.get());
    ASSERT_TRUE(TaskAction_ExecAction(job));
    // A count of 1 shows that the worker let go and that no undeliverable message keeps a
    // reference to the job.
    ASSERT_TRUE(tatest::WaitFor([&] { return job->finished.load() && job->GetReferCount() == 1; }));
    platform::runUntilIdle();
    EXPECT_EQ(receiver->calls.load(), 0);
    job->Release();
}

// A receiver destroyed while its job runs, or while the delivery is queued,
// is never called, and the references held for it are dropped.
TEST_F(TaskCoreTest, ReceiverDestroyedEarlyIsNeverCalled)
{
    for (bool whileQueued : {false, true}) {
        SCOPED_TRACE(whileQueued ? "delivery queued" : "job running");
        Gate gate;
        auto receiver = std::make_unique<RecordingReceiver>();
        // The counter lives outside the receiver because the receiver no longer exists when the
        // result is checked.
        int calls = 0;
        receiver->onResult = [&](CTaskAction*) { ++calls; };
        ProbeJob* job = NewProbe(TA_REQUEST_NETWORK_FILE, &gate);
        job->SetSync(false);
        job->SetCallback(receiver.get());
        ASSERT_TRUE(TaskAction_ExecAction(job));
        // The job must be in the worker's hands before the receiver goes away; otherwise the round
        // would test a job that had not begun.
        ASSERT_TRUE(tatest::WaitFor([&] { return job->started.load(); }));
        if (whileQueued) {
            gate.Open();
            // Creator and delivery hold it; the worker has dropped its own
            // (a finished job still held by its worker counts 2 as well, so
            // wait for the worker to be done with the hand-over).
            auto workersIdle = [] {
                for (const CTaskActionThread* t : CTaskActionThreadManager::GetInstance()->GetThreadList()) {
                    if (!t->IsIdle()) {
                        return false;
                    }
                }
                return true;
            };
            // WaitFor sleeps and does not run the main loop, so the delivery stays queued while
            // this waits. With all workers idle, a count of 2 can only be the creator and the
            // queued delivery.
            ASSERT_TRUE(tatest::WaitFor(
                [&] { return job->finished.load() && workersIdle() && job->GetReferCount() == 2; }));
            receiver.reset();
        } else {
            // The receiver goes while the gate is still shut, so the worker finds it gone when the
            // job ends and the count falls straight to 1.
            receiver.reset();
            gate.Open();
            ASSERT_TRUE(tatest::WaitFor([&] { return job->finished.load() && job->GetReferCount() == 1; }));
        }
        // In the queued round this takes the stale delivery off the loop, which drops its
        // reference without a call: the count goes from 2 to 1. In the other round there is
        // nothing left to drop.
        platform::runUntilIdle();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(job->GetReferCount(), 1);
        EXPECT_EQ(job->Release(), 0);
    }
}

// Checks the routing by request type with two jobs per type, the first held by a gate so that the
// second has to queue behind it.
TEST_F(TaskCoreTest, SpecialRequestTypesRunOnTheirOwnWorkers)
{
    struct Case {
        unsigned int type;
        const char* worker;
    };
    // LDAP has a worker to itself, while the contact search and the reserved search type share
    // one.
    for (const Case& c : {Case{TA_REQUEST_LDAP, "ThreadPostLDAP"}, Case{TA_REQUEST_LOCAL_CONTACT_SEARCH,
                                                                        "ThreadLocalContactSearch"},
                          Case{TA_REQUEST_SEARCH_RESERVED, "ThreadLocalContactSearch"}}) {
        SCOPED_TRACE(c.type);
        // The special worker is busy and the general ones idle: the second
        // job still waits for the special worker.
        Gate gate;
        ProbeJob* busy = NewProbe(c.type, &gate);
        ProbeJob* next = NewProbe(c.type);
        busy->SetSync(false);
        next->SetSync(false);
        ASSERT_TRUE(TaskAction_ExecAction(busy));
        // The first job must be running before the second is posted, so that the special worker is
        // known to be occupied.
        ASSERT_TRUE(tatest::WaitFor([&] { return busy->started.load(); }));
        ASSERT_TRUE(TaskAction_ExecAction(next));
        EXPECT_FALSE(next->started.load());
        gate.Open();
        ASSERT_TRUE(tatest::WaitFor([&] { return next->finished.load() && next->GetReferCount() == 1; }));
        EXPECT_EQ(busy->thread, c.worker);
        EXPECT_EQ(next->thread, c.worker);
        // Order numbers come from one counter that runs on across tests, so only their relation
        // means something. Both jobs having the same worker name and rising numbers shows that
        // they ran one after the other.
        EXPECT_LT(busy->order, next->order);
        // The wait above covers only the second job. The first must also be down to the creator's
        // reference before it is released, and both must be done with the gate before it leaves
        // scope.
        ASSERT_TRUE(tatest::WaitFor([&] { return busy->GetReferCount() == 1; }));
        busy->Release();
        next->Release();
    }
}

TEST_F(TaskCoreTest, JobsPostedWhileEveryGeneralWorkerIsBusyShareOneWorkerInOneSecond)
{
    // A worker marks itself idle just after it has released its last job:
    // start from five idle general workers.
    ASSERT_TRUE(tatest::WaitFor([] { return tatest::IdleGeneralWorkers() == 5; }));
    Gate gate;
    std::vector<ProbeJob*> busy;
    for (int i = 0; i < 5; ++i) {
        // An idle general worker is preferred, so five gated jobs occupy five different workers
        // and none is left for the next two.
        busy.push_back(NewProbe(TA_REQUEST_NETWORK_FILE, &gate));
        busy.back()->SetSync(false);
        ASSERT_TRUE(TaskAction_ExecAction(busy.back()));
    }
    // Posting is not enough: all five jobs must have started, or a worker could still count as
    // free when the two extra jobs are posted.
    ASSERT_TRUE(tatest::WaitFor([&] {
        for (ProbeJob* j : busy) {
            if (!j->started.load()) {
                return false;
            }
        }
        return true;
    }));
    // Each general worker took one of them.
    std::vector<std::string> names;
    ProbeJob* first = NewProbe(TA_REQUEST_NETWORK_FILE);
    ProbeJob* second = NewProbe(TA_REQUEST_NETWORK_FILE);
    first->SetSync(false);
    second->SetSync(false);
    // The clock is read on both sides of the two posts, in whole seconds, to learn whether they
    // fell into the same second.
    const time_t before = time(nullptr);
    ASSERT_TRUE(TaskAction_ExecAction(first));
    ASSERT_TRUE(TaskAction_ExecAction(second));
    const time_t after = time(nullptr);
    gate.Open();
    ASSERT_TRUE(tatest::WaitFor([&] { return first->GetReferCount() == 1 && second->GetReferCount() == 1; }));
    for (ProbeJob* j : busy) {
        ASSERT_TRUE(tatest::WaitFor([&] { return j->GetReferCount() == 1; }));
        // The name is copied before the release, which deletes the job. Which worker took which
        // job is left open, so the names are sorted before the comparison.
        names.push_back(j->thread);
        j->Release();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RandThread_1", "RandThread_2", "RandThread_3", "RandThread_4",
                                               "RandThread_5"}));
    // The choice of worker is expected to repeat only within one second. With readings of 100 and
    // 100 both jobs must share a worker and run in posting order; with 100 and 101 they may
    // differ, so nothing is checked.
    if (before == after) {
        EXPECT_EQ(first->thread, second->thread);
        EXPECT_LT(first->order, second->order);
    }
    first->Release();
    second->Release();
}

TEST_F(TaskCoreTest, AsynchronousJobWithoutAWorkerIsRefusedAndNotRun)
{
    // The capture has to exist before the jobs are posted, because the refusal is looked up in the
    // log afterwards.
    platform::LogCapture log;
    // Neither 0 nor 13 has a worker. The refusal leaves the count at 1, so the caller still owns
    // the job and must release it.
    for (unsigned int type : {0u, 13u}) {
        ProbeJob* job = NewProbe(type);
        job->SetSync(false);
        EXPECT_FALSE(TaskAction_ExecAction(job));
        EXPECT_FALSE(job->started.load());
        EXPECT_EQ(job->GetReferCount(), 1);
        job->Release();
    }
    EXPECT_TRUE(log.contains("pTaskActionThread != 0"));
    // The direct lookup gives null for the same two types, which is what makes the posts above
    // fail.
    EXPECT_EQ(CTaskActionThreadManager::GetInstance()->GetIdleTaskThread(0), nullptr);
    EXPECT_EQ(CTaskActionThreadManager::GetInstance()->GetIdleTaskThread(13), nullptr);
}

// A job that, once let through, starts another job from its worker (as a
// page that links to pages does).
class StarterJob : public ProbeJob {
public:
    // The child is borrowed, not referenced: its creator must keep it alive until this job's Exec
    // has returned.
    StarterJob(unsigned int type, Gate* gate, ProbeJob* child) : ProbeJob(type, gate), m_child(child) {}
    bool Exec() override
    {
        // The base class waits at the gate, so the child is posted only after the gate opens,
        // which in the test is after the stop has begun.
        const bool result = ProbeJob::Exec();
        m_child->SetSync(false);
        // The answer is ignored because the child may come too late to be accepted during a
        // teardown. The test relies only on its count returning to 1.
        TaskAction_ExecAction(m_child);
        return result;
    }

private:
    ProbeJob* m_child;
};

// The teardown stops the workers: it waits for the job in hand, which may
// start another job meanwhile without a deadlock; every reference the
// workers took is dropped, and the next use makes new workers.
TEST_F(TaskCoreTest, StoppingTheWorkersWaitsForTheJobInHand)
{
    Gate gate;
    ProbeJob* child = NewProbe(TA_REQUEST_NETWORK_FILE);
    // On the second worker: the first one is stopped before it.
    StarterJob* inHand = CreateObject<StarterJob>(TA_REQUEST_LOCAL_CONTACT_SEARCH, &gate, child);
    // Uses the same worker as the job in hand, so it is still waiting in that worker's queue when
    // the stop begins.
    ProbeJob* queued = NewProbe(TA_REQUEST_LOCAL_CONTACT_SEARCH);
    inHand->SetSync(false);
    queued->SetSync(false);
    ASSERT_TRUE(TaskAction_ExecAction(inHand));
    ASSERT_TRUE(tatest::WaitFor([&] { return inHand->started.load(); }));
    ASSERT_TRUE(TaskAction_ExecAction(queued));

    std::atomic<bool> stopped{false};
    // The removal blocks until the job in hand ends, and that job waits for the gate. It needs a
    // thread of its own so that this one can open the gate.
    std::thread stopper([&] {
        CTaskActionThreadManager::RemoveInstance();
        stopped = true;
    });
    // The stop is under way once the first worker takes no message.
    ASSERT_TRUE(tatest::WaitFor(
        [] { return msgPostMsgToThread(msgGetThreadByName("ThreadPostLDAP"), TM_IDLE_QUERY, 0, 0) == 0; }));
    // The gate is still shut here, so the job cannot have ended and neither may the stop.
    EXPECT_FALSE(stopped.load()) << "the job in hand was not waited for";
    gate.Open();
    if (!tatest::WaitFor([&] { return stopped.load(); }, 20000)) {
        // Destroying a std::thread that is still joinable ends the program, so the thread is let
        // go before the test fails.
        stopper.detach();  // deadlocked: the program cannot go on
        FAIL() << "stopping the workers did not end";
    }
    stopper.join();
    EXPECT_TRUE(inHand->finished.load());
    // Only the creators' references are left.
    EXPECT_EQ(inHand->GetReferCount(), 1);
    // Whether the queued job was run is left open; what counts is that the reference taken for it
    // was dropped.
    EXPECT_EQ(queued->GetReferCount(), 1);
    EXPECT_EQ(child->GetReferCount(), 1);
    inHand->Release();
    queued->Release();
    child->Release();

    // GetInstance builds a new set of seven workers, and the job that follows shows that the
    // special worker among them takes work again.
    ASSERT_EQ(CTaskActionThreadManager::GetInstance()->GetThreadList().size(), 7u);
    ProbeJob* again = NewProbe(TA_REQUEST_LOCAL_CONTACT_SEARCH);
    again->SetSync(false);
    ASSERT_TRUE(TaskAction_ExecAction(again));
    EXPECT_TRUE(tatest::WaitFor([&] { return again->finished.load() && again->GetReferCount() == 1; }));
    again->Release();
}

// ---------------------------------------------------------------- local file action

class LocalFileTest : public TaskCoreTest {};

TEST_F(LocalFileTest, ReadCases)
{
    root.write("/config/data/empty.txt", "");
    root.write("/config/data/text.txt", "hello\nworld\n");
    // The length is given because a plain literal would end at the zero byte: 10 digits, 1 zero
    // and 4 letters make 15.
    root.write("/config/data/binary.bin", std::string("0123456789\0tail", 15));
    struct Case {
        const char* path;
        int error;
        std::string content;  // after the read; "previous" kept on failure
    };
    const std::string previous = "previous";
    const Case cases[] = {
        {"", TA_EMPTY_PATH, previous},
        {"/config/data/missing.txt", TA_FILE_OPEN_FAILED, previous},
        {"/config/data/empty.txt", TA_EMPTY_FILE, previous},
        {"/config/data/text.txt", TA_NO_ERROR, "hello\nworld\n"},
        // Zero bytes inside are kept: the content is the whole file.
        {"/config/data/binary.bin", TA_NO_ERROR, std::string("0123456789\0tail", 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CLocalFileAction* job = TaskAction_CreateLocalFileAction(c.path);
        // Content set beforehand makes both outcomes visible: a successful read replaces it and a
        // failed one leaves it alone.
        job->SetFileContent(previous);
        // The job is synchronous, so error and content can be read as soon as the call returns.
        // The call is true exactly for the rows whose error is 0.
        EXPECT_EQ(TaskAction_ExecAction(job), c.error == 0);
        EXPECT_EQ(job->GetTaskActionErrorType(), c.error);
        EXPECT_EQ(job->GetFileContent(), c.content);
        TaskAction_DestroyLocalFileAction(job);
    }
}

TEST_F(LocalFileTest, WriteCases)
{
    root.write("/config/data/keep.txt", "old");
    // One job serves all the steps below, which works because each run sets the error type anew.
    CLocalFileAction* job = TaskAction_CreateLocalFileAction("/config/data/keep.txt");
    job->SetRead(false);
    // Empty content: nothing is created or truncated.
    EXPECT_FALSE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->GetTaskActionErrorType(), TA_EMPTY_CONTENT);
    EXPECT_EQ(root.read("/config/data/keep.txt"), "old");

    // The count of 9 is 3 letters, 1 zero and 5 letters; the comparison below shows that the write
    // does not stop at the zero.
    job->SetFileContent(std::string("new\0bytes", 9));
    EXPECT_TRUE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->GetTaskActionErrorType(), TA_NO_ERROR);
    EXPECT_EQ(root.read("/config/data/keep.txt"), std::string("new\0bytes", 9));

    // The content from the step before is still set, so the failure comes from the path. A write
    // does not create missing folders.
    job->SetFilePath("/config/no-such-folder/x.txt");
    EXPECT_FALSE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->GetTaskActionErrorType(), TA_FILE_OPEN_FAILED);
    EXPECT_FALSE(root.exists("/config/no-such-folder"));

    job->SetFilePath("");
    EXPECT_FALSE(TaskAction_ExecAction(job));
    EXPECT_EQ(job->GetTaskActionErrorType(), TA_EMPTY_PATH);
    TaskAction_DestroyLocalFileAction(job);
}

TEST_F(LocalFileTest, AsynchronousWriteReachesItsReceiverOnce)
{
    RecordingReceiver receiver;
    CLocalFileAction* job = TaskAction_CreateLocalFileAction("/config/data/out.txt");
    // Writing this file creates the folder, which the write action would not do by itself.
    root.write("/config/data/.keep", "");
    job->SetRead(false);
    job->SetFileContent("written");
    // The receiver gives up the creator's reference during the delivery, so the job must not be
    // used after RunAsync. The result is therefore checked through the receiver and the file.
    receiver.onResult = [](CTaskAction* j) { TaskAction_DestroyLocalFileAction(static_cast<CLocalFileAction*>(j)); };
    ASSERT_TRUE(tatest::RunAsync(job, receiver));
    platform::runUntilIdle();
    EXPECT_EQ(receiver.calls.load(), 1);
    EXPECT_TRUE(receiver.onMainThread);
    EXPECT_EQ(receiver.errors, std::vector<int>{0});
    EXPECT_EQ(root.read("/config/data/out.txt"), "written");
}

}  // namespace
