// Message queues, the handler registry, synchronous sends, broadcasts, remote
// queues and notifications.
#include <gmock/gmock.h>

#include <cstring>
#include <future>
#include <map>
#include <memory>

#include "platform/log_capture.h"
#include "platform_fixture.h"

using QEL_MsgQueueHelper::msgObject;
using platformtest::PlatformTest;
using platformtest::Seen;
using platformtest::seen;
using platformtest::Worker;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// The three plain handlers differ in tag and return value: only B returns non-zero, so the result
// of a send also shows whether B took part.
int HandlerA(msgObject& m)
{
    platformtest::record("A", m);
    return 0;
}
int HandlerB(msgObject& m)
{
    platformtest::record("B", m);
    return 1;
}
int HandlerC(msgObject& m)
{
    platformtest::record("C", m);
    return 0;
}

// Reduces the record to its tags, in call order, for tests that care about who ran rather than
// what was delivered.
std::vector<std::string> Who()
{
    std::vector<std::string> out;
    for (const Seen& s : seen()) {
        out.push_back(s.who);
    }
    return out;
}

using MessagingTest = PlatformTest;

TEST_F(MessagingTest, PostsArriveInOrderWithTheirOwnCopyOfTheExtraData)
{
    ASSERT_TRUE(Register(0x100, 0x1ff, HandlerA));
    char buffer[16];
    strcpy(buffer, "first");
    // Size 6 counts the terminator of "first", which is why the expected data below is built with
    // an explicit length.
    EXPECT_EQ(msgPostMsgToThreadEx(Main(), 0x101, 1, -1, 6, buffer), 1);
    // Reusing the buffer while the first message is still queued shows that the post took its own
    // copy; a kept pointer would deliver "second" twice.
    strcpy(buffer, "second");
    EXPECT_EQ(msgPostMsgToThreadEx(Main(), 0x102, 2, -2, 7, buffer), 1);
    memset(buffer, 'x', sizeof(buffer));
    // wParam and lParam carry whole addresses on any host.
    EXPECT_EQ(msgPostMsgToThread(Main(), 0x103, UINTPTR_MAX, INTPTR_MIN), 1);
    EXPECT_THAT(seen(), IsEmpty());  // posted, not dispatched yet

    platform::runUntilIdle();
    EXPECT_THAT(seen(), ElementsAre(Seen{"A", 0x101, 1, -1, std::string("first", 6)},
                                    Seen{"A", 0x102, 2, -2, std::string("second", 7)},
                                    Seen{"A", 0x103, UINTPTR_MAX, INTPTR_MIN, ""}));
}

TEST_F(MessagingTest, EveryHandlerWhoseClosedRangeHoldsTheIdIsCalledInRegistrationOrder)
{
    // At 0x205 the first, second and fourth ranges match, giving A, B, A. At 0x20f the first range
    // ends and the third begins, so both ends must count as inside. 0x1ff and 0x221 lie just
    // outside.
    ASSERT_TRUE(Register(0x200, 0x20f, HandlerA));
    ASSERT_TRUE(Register(0x205, 0x205, HandlerB));
    ASSERT_TRUE(Register(0x20f, 0x220, HandlerC));
    ASSERT_TRUE(Register(0x205, 0x206, HandlerA));  // the same handler with another range

    struct Case {
        unsigned int id;
        std::vector<std::string> calls;
        int result;  // 1 when any handler returned non-zero
    };
    const Case cases[] = {
        {0x1ff, {}, 0},          {0x200, {"A"}, 0},      {0x205, {"A", "B", "A"}, 1}, {0x206, {"A", "A"}, 0},
        {0x20f, {"A", "C"}, 0},  {0x220, {"C"}, 0},      {0x221, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The record only grows, so it has to be emptied before each id or earlier calls would
        // show up in this comparison.
        seen().clear();
        // A send from the main thread to its own queue is dispatched at once.
        EXPECT_EQ(msgSendMsgToThread(Main(), c.id, 0, 0), c.result);
        EXPECT_EQ(Who(), c.calls);
    }
}

TEST_F(MessagingTest, RegistrationErrorsAndUnregisteringByTheSameTriple)
{
    platform::LogCapture log;
    // These calls bypass the fixture's Register because they are meant to fail: first a range
    // whose start is above its end, then a null handler.
    EXPECT_FALSE(QelMsgHandler_RegisterMsgHandle(0x302, 0x301, HandlerA));
    EXPECT_FALSE(QelMsgHandler_RegisterMsgHandle(0x300, 0x301, nullptr));
    ASSERT_TRUE(Register(0x300, 0x301, HandlerA));
    EXPECT_FALSE(QelMsgHandler_RegisterMsgHandle(0x300, 0x301, HandlerA));  // no double delivery
    EXPECT_TRUE(log.contains("bad registration"));
    EXPECT_TRUE(log.contains("already registered"));

    msgSendMsgToThread(Main(), 0x300, 0, 0);
    EXPECT_EQ(Who(), std::vector<std::string>{"A"});

    // Only the exact triple removes a registration.
    EXPECT_FALSE(QelMsgHandler_UnregisterMsgHandle(0x300, 0x300, HandlerA));
    // Same range but a different handler. As with the narrower range before it, the refusal must
    // leave the registration in place, which the next send proves.
    EXPECT_FALSE(QelMsgHandler_UnregisterMsgHandle(0x300, 0x301, HandlerB));
    seen().clear();
    msgSendMsgToThread(Main(), 0x301, 0, 0);
    EXPECT_EQ(Who(), std::vector<std::string>{"A"});

    EXPECT_TRUE(QelMsgHandler_UnregisterMsgHandle(0x300, 0x301, HandlerA));
    // Removing twice reports false. TearDown tries the same triple a third time and ignores the
    // result, so a test may unregister early.
    EXPECT_FALSE(QelMsgHandler_UnregisterMsgHandle(0x300, 0x301, HandlerA));
    seen().clear();
    msgSendMsgToThread(Main(), 0x301, 0, 0);
    EXPECT_THAT(seen(), IsEmpty());
}

// Changes the registry while the dispatch that called it is still going on. On the second message
// C is already gone and B already present, so both calls are refused and their results are
// ignored.
int UnregistersC(msgObject& m)
{
    platformtest::record("U", m);
    QelMsgHandler_UnregisterMsgHandle(0x310, 0x310, HandlerC);
    QelMsgHandler_RegisterMsgHandle(0x310, 0x310, HandlerB);  // joins from the next message on
    return 0;
}

TEST_F(MessagingTest, AHandlerRemovedDuringADispatchIsNotCalledAnyMore)
{
    ASSERT_TRUE(Register(0x310, 0x310, UnregistersC));
    ASSERT_TRUE(Register(0x310, 0x310, HandlerC));

    msgPostMsgToThread(Main(), 0x310, 1, 0);
    msgPostMsgToThread(Main(), 0x310, 2, 0);
    platform::runUntilIdle();
    // Message 1 runs U, which removes C and adds B, and neither of them runs for that message.
    // Message 2 runs U and then B.
    EXPECT_THAT(Who(), ElementsAre("U", "U", "B"));
    // B was registered by the handler and not through the fixture, so TearDown does not know of it
    // and it would stay active for later tests.
    EXPECT_TRUE(QelMsgHandler_UnregisterMsgHandle(0x310, 0x310, HandlerB));
}

// Many overlapping ranges, as in a phone where every library registered its
// messages: each id still reaches exactly the handlers whose range holds it,
// in registration order, also after registrations change between messages.
TEST_F(MessagingTest, ManyOverlappingRangesKeepRegistrationOrder)
{
    struct Reg {
        unsigned int first, last;
        QEL_MSG_HANDLER fn;
        const char* who;
    };
    std::vector<Reg> regs;
    const QEL_MSG_HANDLER fns[] = {HandlerA, HandlerB, HandlerC};
    const char* names[] = {"A", "B", "C"};
    // A fixed seed gives the same ranges on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    unsigned int seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 0; i < 300; ++i) {
        const unsigned int first = 0x4000 + next() % 0x400;
        // Starts fall in 0x4000 to 0x43ff. Every tenth range may reach 0x1ff further and the
        // others at most 0xf, so the highest possible end is 0x45fe.
        const unsigned int last = first + next() % (i % 10 == 0 ? 0x200 : 0x10);
        const int h = static_cast<int>(next() % 3);
        // A repeated triple is refused, and only accepted registrations enter regs; otherwise the
        // model would expect a handler twice where the registry calls it once.
        if (Register(first, last, fns[h])) {
            regs.push_back({first, last, fns[h], names[h]});
        }
    }
    // The reference answer is a plain scan in registration order. It captures regs by reference,
    // so assigning the reduced list later also changes what check expects.
    auto expected = [&regs](unsigned int id) {
        std::vector<std::string> calls;
        for (const Reg& r : regs) {
            if (id >= r.first && id <= r.last) {
                calls.push_back(r.who);
            }
        }
        return calls;
    };
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // The sweep starts below the lowest possible range and ends above the highest, so ids
        // without any handler are covered too. The step of 3 keeps it to 528 ids.
        for (unsigned int id = 0x3ff0; id < 0x4620; id += 3) {
            seen().clear();
            msgPostMsgToThread(Main(), id, 0, 0);
            platform::runUntilIdle();
            // A failed assertion here leaves only the lambda, so the test goes on to the
            // unregistering step.
            ASSERT_EQ(Who(), expected(id)) << std::hex << id;
        }
    };
    check("as registered");
    // Every third registration goes; the others keep their order.
    std::vector<Reg> kept;
    for (size_t i = 0; i < regs.size(); ++i) {
        if (i % 3 == 0) {
            EXPECT_TRUE(QelMsgHandler_UnregisterMsgHandle(regs[i].first, regs[i].last, regs[i].fn));
        } else {
            kept.push_back(regs[i]);
        }
    }
    // From here the model holds only the survivors, still in their original relative order.
    regs = kept;
    check("after unregistering");
}

// The handler that a dispatch calls first unregisters one registered later
// for the same id and registers many new ranges: the removed one is not
// called, the new ones join from the next message on.
int ReshapesTheRegistry(msgObject& m)
{
    platformtest::record("R", m);
    // Only the first message reshapes the registry; the second one just observes the result.
    if (m.wParam == 1) {
        QelMsgHandler_UnregisterMsgHandle(0x4700, 0x4780, HandlerC);
        for (unsigned int i = 0; i < 100; ++i) {
            // Each range holds a single id. The one for i = 16 is 0x4710, the id being dispatched,
            // so this is the registration that could wrongly join the current message.
            QelMsgHandler_RegisterMsgHandle(0x4700 + i, 0x4700 + i, HandlerB);
        }
    }
    return 0;
}

TEST_F(MessagingTest, RegistryChangedByAHandlerAmongManyRanges)
{
    // Together the hundred ranges cover 0x4600 to 0x478f in blocks of four. The block for i = 68
    // is 0x4710 to 0x4713, so exactly one A comes ahead of R.
    for (unsigned int i = 0; i < 100; ++i) {
        ASSERT_TRUE(Register(0x4600 + i * 4, 0x4600 + i * 4 + 3, HandlerA));
    }
    ASSERT_TRUE(Register(0x4710, 0x4710, ReshapesTheRegistry));
    ASSERT_TRUE(Register(0x4700, 0x4780, HandlerC));
    msgPostMsgToThread(Main(), 0x4710, 1, 0);
    msgPostMsgToThread(Main(), 0x4710, 2, 0);
    platform::runUntilIdle();
    // The first message gives A, R, with C removed before its turn and B not yet joined. The
    // second gives A, R, B.
    EXPECT_THAT(Who(), ElementsAre("A", "R", "A", "R", "B"));
    // The handler registered these directly, so they have to be removed here. Each must still be
    // present, which also shows that all hundred registrations succeeded.
    for (unsigned int i = 0; i < 100; ++i) {
        EXPECT_TRUE(QelMsgHandler_UnregisterMsgHandle(0x4700 + i, 0x4700 + i, HandlerB));
    }
}

// A handler that runs a loop of its own (as a modal box does) while messages
// of the same batch still wait: they come first, in the order posted.
int RunsANestedLoop(msgObject& m)
{
    platformtest::record("N", m);
    // Without this condition the message with wParam 9 would post another one and start another
    // loop, and the nesting would never end.
    if (m.wParam == 1) {
        msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x4800, 9, 0);
        platform::runUntilIdle();
    }
    return 0;
}

TEST_F(MessagingTest, ANestedLoopKeepsTheOrderOfOneSender)
{
    ASSERT_TRUE(Register(0x4800, 0x4800, RunsANestedLoop));
    for (int i = 1; i <= 4; ++i) {
        msgPostMsgToThread(Main(), 0x4800, static_cast<QEL_WPARAM>(i), 0);
    }
    // When the handler of message 1 posts 9, messages 2, 3 and 4 are already ahead of it. The
    // nested loop has to deliver those three first, even if the outer loop had already taken them
    // off the queue.
    platform::pumpMainQueue();
    platform::runUntilIdle();
    std::vector<QEL_WPARAM> order;
    for (const Seen& s : seen()) {
        order.push_back(s.w);
    }
    // Message 1 is first because the handler records before it enters the nested loop.
    EXPECT_THAT(order, ElementsAre(1, 2, 3, 4, 9));
}

// Records what it gets, then scribbles over the message.
int ScribblesOnWhatItGets(msgObject& m)
{
    // The tag is chosen before anything is changed, so "stale" would mean that the message arrived
    // with a result word or a synchronous state it was not posted with.
    platformtest::record(m.lResult == 0 && !m.IsSynchronous() ? "fresh" : "stale", m);
    m.SetExtraData("left over", 10);
    m.lResult = 9;
    m.wParam = 77;
    return 1;
}

TEST_F(MessagingTest, TheLoopHandsEveryMessageOverAsItWasPosted)
{
    ASSERT_TRUE(Register(0x4900, 0x4900, ScribblesOnWhatItGets));
    // The messages alternate between no extra data and a block. A message object reused without a
    // reset would show up as "left over" data, wParam 77 or a "stale" tag in the next entry.
    msgPostMsgToThread(Main(), 0x4900, 1, -1);
    msgPostMsgToThreadEx(Main(), 0x4900, 2, -2, 2, "x");
    msgPostMsgToThread(Main(), 0x4900, 3, -3);
    msgPostMsgToThread(Main(), 0x4900, 4, -4);
    platform::pumpMainQueue();
    EXPECT_THAT(seen(), ElementsAre(Seen{"fresh", 0x4900, 1, -1, ""}, Seen{"fresh", 0x4900, 2, -2, std::string("x", 2)},
                                    Seen{"fresh", 0x4900, 3, -3, ""}, Seen{"fresh", 0x4900, 4, -4, ""}));
}

int RepliesTwice(msgObject& m)
{
    EXPECT_TRUE(m.IsSynchronous());
    EXPECT_TRUE(m.ReplyMessage(7));
    // The second reply is refused and must not replace the first. The handler's return value of 1
    // does not replace it either, since the sender expects 7.
    EXPECT_FALSE(m.ReplyMessage(8));
    return 1;
}

int SendsToItself(msgObject& m)
{
    platformtest::record("S", m);
    // Nested sends to the own queue run at once as well.
    const int below = m.wParam > 0 ? msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), 0x322, m.wParam - 1, 0) : 0;
    // Each level adds one to the answer from below: wParam 0 replies 1, so a send with wParam 3
    // comes back as 4 after four nested calls.
    m.ReplyMessage(below + 1);
    return 1;
}

TEST_F(MessagingTest, SendToTheOwnQueueIsDispatchedAtOnceAndTheFirstReplyStands)
{
    ASSERT_TRUE(Register(0x321, 0x321, RepliesTwice));
    ASSERT_TRUE(Register(0x322, 0x322, SendsToItself));
    ASSERT_TRUE(Register(0x323, 0x323, HandlerB));
    ASSERT_TRUE(Register(0x323, 0x323, HandlerA));
    // Without a reply, the answer is whether any handler returned non-zero.
    EXPECT_EQ(msgSendMsgToThread(Main(), 0x323, 0, 0), 1);
    // No range holds 0x324, so the send is answered with 0 instead of failing or waiting.
    EXPECT_EQ(msgSendMsgToThread(Main(), 0x324, 0, 0), 0);
    seen().clear();
    EXPECT_EQ(msgSendMsgToThread(Main(), 0x321, 0, 0), 7);
    EXPECT_EQ(msgSendMsgToThread(Main(), 0x322, 3, 0), 4);
    // RepliesTwice records nothing, so these four entries all come from the nested sends with
    // wParam 3, 2, 1 and 0.
    EXPECT_EQ(seen().size(), 4u);

    // A worker sending to its own queue does not wait for itself either.
    Worker worker("selfSender");
    // Written on the worker's thread and read on this one. The start value -1 would reveal that
    // the nested send never happened.
    std::atomic<int> nested{-1};
    // The callback is set before Launch because the worker's thread reads it without a lock.
    worker.onMessage = [&](msgObject& m) {
        if (m.message == 1) {
            // This runs inside the handling of message 1, so the worker's loop cannot fetch
            // message 2; the send itself has to call back into onMessage.
            nested = msgSendMsgToThread(worker.GetThreadHandle(), 2, 0, 0);
            return true;
        }
        if (m.message == 2) {
            m.ReplyMessage(55);
            return true;
        }
        // Everything else goes to the base class, including the query that Barrier sends.
        return false;
    };
    ASSERT_TRUE(worker.Launch());
    msgPostMsgToThread(worker.GetThreadHandle(), 1, 0, 0);
    // The barrier is queued behind message 1, so once it returns the nested send is complete and
    // its result stored.
    worker.Barrier();
    EXPECT_EQ(nested.load(), 55);
}

int Doubles(msgObject& m)
{
    platformtest::record("D", m);
    EXPECT_TRUE(platform::isMainThread());
    m.ReplyMessage(static_cast<int>(m.wParam) * 2);
    return 1;
}

TEST_F(MessagingTest, WorkerAndPlainThreadSendToTheMainThreadAndGetTheReply)
{
    ASSERT_TRUE(Register(0x330, 0x330, Doubles));
    Worker worker("mainAsker");
    // Zero stands for "no reply yet", which works because both expected replies, 42 and 10, are
    // non-zero.
    std::atomic<int> reply{0};
    worker.onMessage = [&](msgObject& m) {
        reply = msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), 0x330, m.wParam, 0);
        return true;
    };
    ASSERT_TRUE(worker.Launch());
    msgPostMsgToThread(worker.GetThreadHandle(), 1, 21, 0);
    // The worker is blocked in its send until the main thread dispatches 0x330, so this thread has
    // to pump instead of just waiting.
    EXPECT_TRUE(platform::pumpUntil([&] { return reply.load() != 0; }));
    EXPECT_EQ(reply.load(), 42);

    std::atomic<int> plainReply{0};
    std::thread plain([&] { plainReply = msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), 0x330, 5, 0); });
    EXPECT_TRUE(platform::pumpUntil([&] { return plainReply.load() != 0; }));
    // Joining comes after the pumping: a join before it would wait for a thread that is itself
    // waiting for this one.
    plain.join();
    EXPECT_EQ(plainReply.load(), 10);
}

int Answers41(msgObject& m)
{
    platformtest::record("M", m);
    m.ReplyMessage(41);
    return 1;
}

TEST_F(MessagingTest, TwoThreadsSendingToEachOtherDoNotLockUp)
{
    // The main thread waits for the worker, whose handler waits for the main
    // thread: the main thread answers while it waits.
    ASSERT_TRUE(Register(0x340, 0x340, Answers41));
    Worker worker("pingPong");
    worker.onMessage = [](msgObject& m) {
        if (m.message != 0x10) {
            return false;
        }
        // The inner send returns 41 from the main thread's handler, and adding one gives the 42
        // that the outer send expects. This tells the worker's reply apart from the main thread's.
        m.ReplyMessage(msgSendMsgToThread(msgGetThreadByName("app_phoneCore"), 0x340, 0, 0) + 1);
        return true;
    };
    ASSERT_TRUE(worker.Launch());
    EXPECT_EQ(msgSendMsgToThread(worker.GetThreadHandle(), 0x10, 0, 0), 42);
    // The main thread ran no loop of its own here, so this one entry can only have been dispatched
    // while it was waiting in the send.
    EXPECT_EQ(Who(), std::vector<std::string>{"M"});
}

TEST_F(MessagingTest, BroadcastReachesEveryRunningQueueAndTheOtherProcesses)
{
    ASSERT_TRUE(Register(0x400, 0x400, HandlerA));
    Worker running("bcastRunning");
    Worker idle("bcastNotLaunched");
    ASSERT_TRUE(running.Launch());

    EXPECT_EQ(msgBroadpostThreadMsg(0x400, 1, 2), 1);
    platform::runUntilIdle();
    // The barrier makes the broadcast visible in the worker's record before that is read.
    running.Barrier();
    // Launching this worker only after the broadcast shows that nothing was stored for it while it
    // was not running.
    ASSERT_TRUE(idle.Launch());
    idle.Barrier();

    EXPECT_EQ(Who(), std::vector<std::string>{"A"});
    ASSERT_EQ(running.Messages().size(), 2u);  // the broadcast, then the barrier
    EXPECT_EQ(running.Messages()[0].id, 0x400u);
    EXPECT_EQ(idle.Messages().size(), 1u);  // the barrier only
    for (const char* remote : {"app_sipClient0", "app_sipClient6", "app_PSTN", "vaServer", "provAgent"}) {
        SCOPED_TRACE(remote);
        auto recorded = platform::remoteMessages(remote);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].id, 0x400u);
        EXPECT_EQ(recorded[0].wParam, 1u);
        EXPECT_EQ(recorded[0].lParam, 2);
        EXPECT_TRUE(recorded[0].broadcast);
    }
}

TEST_F(MessagingTest, AnOtherProcessThatDoesNotRunHasNoQueue)
{
    // The handle is taken while the process runs, so the test can use it after the name no longer
    // resolves.
    QEL_THREAD_HANDLE agent = msgGetThreadByName("provAgent");
    ASSERT_NE(agent, nullptr);
    platform::setRemoteRunning("provAgent", false);
    EXPECT_EQ(msgGetThreadByName("provAgent"), nullptr);
    EXPECT_EQ(msgPostMsgToThread(agent, 0xb0001, 0, 0), 0) << "a handle taken before";
    EXPECT_EQ(msgSendMsgToThread(agent, 0xb0001, 0, 0), 0);
    // A broadcast still succeeds when one of its receivers is not running; that queue is just left
    // out.
    EXPECT_EQ(msgBroadpostThreadMsg(0x401, 0, 0), 1);
    EXPECT_TRUE(platform::remoteMessages("provAgent").empty());
    EXPECT_EQ(platform::remoteMessages("vaServer").size(), 1u) << "the others still get the broadcast";

    platform::setRemoteRunning("provAgent", true);
    // A restart brings back the same handle, so one that was kept across the stop works again.
    EXPECT_EQ(msgGetThreadByName("provAgent"), agent);
    EXPECT_EQ(msgPostMsgToThread(agent, 0xb0001, 0, 0), 1);
    // The count is one because the post, the send and the broadcast made during the stop were
    // refused, not held back for later delivery.
    EXPECT_EQ(platform::remoteMessages("provAgent").size(), 1u);
    // The broadcast also went to the main queue, so it is drained before the test ends.
    platform::runUntilIdle();
}

int MainIdleAnswer(msgObject& m)
{
    // The answer goes into the result word, without ReplyMessage. The query must return 500 and
    // not the handler's return value of 1.
    m.lResult = 500;
    return 1;
}

TEST_F(MessagingTest, IdleQueryReturnsTheResultWordTheReceiverFillsIn)
{
    ASSERT_TRUE(Register(TM_IDLE_QUERY, TM_IDLE_QUERY, MainIdleAnswer));
    Worker answering("idleAnswering");
    answering.onMessage = [](msgObject& m) {
        if (m.message == TM_IDLE_QUERY) {
            m.lResult = 50;
            return true;
        }
        return false;
    };
    // This worker has no callback, so the base class handles the query and the answer stays 0.
    Worker silent("idleSilent");
    ASSERT_TRUE(answering.Launch());
    ASSERT_TRUE(silent.Launch());
    platform::setRemoteResponder("vaServer", [](const platform::RecordedMessage& m) {
        return m.id == TM_IDLE_QUERY ? 1000 : -1;
    });

    EXPECT_EQ(msgQueryThreadIdle(answering.GetThreadHandle()), 50);
    EXPECT_EQ(msgQueryThreadIdle(silent.GetThreadHandle()), 0);
    EXPECT_EQ(msgQueryThreadIdle(Main()), 500);
    EXPECT_EQ(msgQueryThreadIdle(msgGetThreadByName("vaServer")), 1000);
    EXPECT_EQ(msgQueryThreadIdle(nullptr), 0);

    // The marker is -1 because 0 is a valid answer to the query, as the silent worker shows.
    std::atomic<int> fromOther{-1};
    std::thread other([&] { fromOther = msgQueryThreadIdle(msgGetThreadByName("app_phoneCore")); });
    EXPECT_TRUE(platform::pumpUntil([&] { return fromOther.load() != -1; }));
    other.join();
    EXPECT_EQ(fromOther.load(), 500);
    // TearDown does not clear responders, so the test removes its own.
    platform::setRemoteResponder("vaServer", nullptr);
}

TEST_F(MessagingTest, RemoteQueuesKeepWhatIsPostedAndUnknownQueuesAreRefused)
{
    QEL_THREAD_HANDLE sip = msgGetThreadByName("app_sipClient3");
    ASSERT_NE(sip, nullptr);
    // The block starts with a zero byte and holds values above 0x7f, so it arrives whole only if
    // the given size is used and not a string length.
    const unsigned char block[4] = {0, 1, 0xfe, 0xff};
    EXPECT_EQ(msgPostMsgToThread(sip, 0x40002, 3, 0), 1);
    EXPECT_EQ(msgPostMsgToThreadEx(sip, 0x40003, 3, 9, sizeof(block), block), 1);
    platform::setRemoteResponder("app_sipClient3", [](const platform::RecordedMessage& m) { return int(m.wParam) + 1; });
    // The responder adds one to wParam, so 6 comes back as 7. The send is recorded as well, as the
    // third entry, marked synchronous.
    EXPECT_EQ(msgSendMsgToThread(sip, 0x40004, 6, 0), 7);
    platform::setRemoteResponder("app_sipClient3", nullptr);

    auto recorded = platform::remoteMessages("app_sipClient3");
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].id, 0x40002u);
    EXPECT_TRUE(recorded[0].data.empty());
    EXPECT_EQ(recorded[1].id, 0x40003u);
    EXPECT_EQ(recorded[1].lParam, 9);
    EXPECT_THAT(recorded[1].data, ElementsAre(0, 1, 0xfe, 0xff));
    EXPECT_TRUE(recorded[2].synchronous);
    EXPECT_FALSE(recorded[2].broadcast);
    // A neighbouring queue stays empty, so the messages were filed by exact name.
    EXPECT_THAT(platform::remoteMessages("app_sipClient4"), IsEmpty());

    platform::LogCapture log;
    EXPECT_EQ(msgGetThreadByName("app_noSuchProcess"), nullptr);
    EXPECT_EQ(msgGetThreadByName(""), nullptr);
    EXPECT_EQ(msgGetThreadByName(nullptr), nullptr);
    EXPECT_EQ(msgPostMsgToThread(nullptr, 0x500, 0, 0), 0);
    EXPECT_EQ(msgSendMsgToThread(nullptr, 0x500, 0, 0), 0);
    EXPECT_TRUE(log.contains("no queue named \"app_noSuchProcess\""));
    EXPECT_TRUE(log.contains("message 0x500 for an unknown queue dropped"));

    chThreadRemote remote;
    // A failed creation leaves the object usable: the next call on it, with a known name,
    // succeeds.
    EXPECT_FALSE(remote.CreateRemoteThread("app_noSuchProcess"));
    ASSERT_TRUE(remote.CreateRemoteThread("provAgent"));
    EXPECT_EQ(remote.PostThreadMsgEx(0xb0001, 2, 0, sizeof(block), block), 1);
    remote.DestroyRemoteThread();
    // After the destroy the object refuses to post, and the count of one below confirms that only
    // the earlier block got through.
    EXPECT_EQ(remote.PostThreadMsg(0xb0001, 0, 0), 0);
    EXPECT_EQ(platform::remoteMessages("provAgent").size(), 1u);

    platform::registerRemoteQueue("app_extraProcess");
    EXPECT_EQ(msgPostMsgToThread(msgGetThreadByName("app_extraProcess"), 1, 2, 3), 1);
    EXPECT_EQ(platform::remoteMessages("app_extraProcess").size(), 1u);
}

TEST_F(MessagingTest, BadExtraDataIsRefusedWithALogLine)
{
    ASSERT_TRUE(Register(0x600, 0x600, HandlerA));
    // One byte longer than the limit, so even the oversized case points at memory that really
    // exists and is refused for its size alone.
    std::vector<char> big(kMaxExtraDataSize + 1, 'b');
    struct Case {
        int size;
        const void* data;
        int result;
    };
    const Case cases[] = {
        {kMaxExtraDataSize + 1, big.data(), 0},
        {-1, big.data(), 0},
        {4, nullptr, 0},
        {kMaxExtraDataSize, big.data(), 1},
        {0, big.data(), 1},  // no block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A capture per case keeps a log line from an earlier case from satisfying this one.
        platform::LogCapture log;
        seen().clear();
        EXPECT_EQ(msgPostMsgToThreadEx(Main(), 0x600, 0, 0, c.size, c.data), c.result);
        // The results of this send and of the notification are not checked here; the number of
        // recorded calls and the log show whether they were accepted.
        msgSendMsgToThreadEx(Main(), 0x600, 0, 0, c.size, c.data);
        QelMsgHandler_NotifyAppEx(false, 0x600, 0, 0, c.size, c.data);
        EXPECT_EQ(msgPostMsgToThreadEx(msgGetThreadByName("vaServer"), 0x70001, 0, 0, c.size, c.data), c.result);
        platform::runUntilIdle();
        if (c.result == 0) {
            EXPECT_TRUE(log.contains("bad extra data"));
            EXPECT_THAT(seen(), IsEmpty());
        } else {
            ASSERT_EQ(seen().size(), 3u);  // post, send and notification
            for (const Seen& m : seen()) {
                // For size 0 this compares with an empty string, so a non-null pointer with no
                // length must arrive as no data.
                EXPECT_EQ(m.data, std::string(static_cast<size_t>(c.size), 'b'));
            }
        }
    }
    // Two of the five cases are valid, and each posted once to this queue.
    EXPECT_EQ(platform::remoteMessages("vaServer").size(), 2u);
}

// Registry handlers are plain functions and cannot capture, so the thread ids go through this
// static list. It outlives a test and has to be cleared before use.
std::vector<std::thread::id>& notifyThreads()
{
    static std::vector<std::thread::id> ids;
    return ids;
}

int NotifyHandler(msgObject& m)
{
    platformtest::record("N", m);
    notifyThreads().push_back(std::this_thread::get_id());
    // The two ids give different return values, so the test can see that the notification call
    // hands back the handler's result.
    return m.message == 2121 ? 1 : 0;
}

TEST_F(MessagingTest, NotificationsReachTheHandlersAndTheScreens)
{
    notifyThreads().clear();
    ASSERT_TRUE(Register(2121, 2121, NotifyHandler));
    ASSERT_TRUE(Register(1319, 1319, NotifyHandler));

    // On the main thread the handlers run before the call returns.
    EXPECT_EQ(QelMsgHandler_NotifyApp(true, 2121, 3, 4), 1);
    EXPECT_EQ(seen().size(), 1u);
    char text[8] = "image";
    EXPECT_EQ(QelMsgHandler_NotifyAppEx(false, 1319, 0, 0, 6, text), 0);
    // The handler has already run, but the screens are compared further down, where "image" must
    // still be found: their record needs its own copy.
    strcpy(text, "gone");
    EXPECT_THAT(seen(), ElementsAre(Seen{"N", 2121, 3, 4, ""}, Seen{"N", 1319, 0, 0, std::string("image", 6)}));

    // From another thread they are posted to the main thread.
    std::thread other([] { QelMsgHandler_NotifyApp(false, 2121, 5, 6); });
    // Joining without pumping works because a notification from another thread is only posted and
    // does not wait for the main thread. The count therefore stays at 2 until the loop runs.
    other.join();
    EXPECT_EQ(seen().size(), 2u);
    platform::runUntilIdle();
    EXPECT_EQ(seen().size(), 3u);
    EXPECT_THAT(notifyThreads(), testing::Each(std::this_thread::get_id()));

    auto screens = platform::notifications();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_TRUE(screens[0].flag);
    EXPECT_EQ(screens[0].id, 2121u);
    EXPECT_FALSE(screens[1].flag);
    EXPECT_EQ(std::string(screens[1].data.begin(), screens[1].data.end()), std::string("image", 6));
    EXPECT_EQ(platform::notificationCount(2121), 2);
}

// Records which way a proxy message came in: "member" through the given member function, "try"
// through TryThreadMessage when none was given. The lists have no lock, so another thread may read
// them only after a barrier.
class Receiver : public chMsgProcesser {
public:
    bool OnProxy(msgObject& m)
    {
        calls.push_back({"member", m.message, m.wParam, m.lParam, ""});
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    bool TryThreadMessage(msgObject& m) override
    {
        calls.push_back({"try", m.message, m.wParam, m.lParam, ""});
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<Seen> calls;
    std::vector<std::thread::id> threads;
};

TEST_F(MessagingTest, ProxyMessagesRunOnTheReceiversThreadAndAreDroppedWhenItIsGone)
{
    // A receiver belongs to the thread that constructs it.
    Worker worker("proxyHost");
    std::unique_ptr<Receiver> onWorker;
    // The promise is a gate: message 3 parks the worker on the future until the test sets the
    // value.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    worker.onMessage = [&](msgObject& m) {
        if (m.message == 1) {
            onWorker.reset(new Receiver);
        } else if (m.message == 2) {
            onWorker.reset();
        } else if (m.message == 3) {
            released.wait();
        }
        // This also swallows the barrier's query, which does no harm because Barrier is used here
        // for its timing and its result is ignored.
        return true;
    };
    ASSERT_TRUE(worker.Launch());
    msgPostMsgToThread(worker.GetThreadHandle(), 1, 0, 0);
    // The receiver is created on the worker's thread, so onWorker must not be touched here before
    // the barrier returns.
    worker.Barrier();
    ASSERT_TRUE(onWorker);
    EXPECT_EQ(onWorker->GetOwnerQueue(), worker.GetThreadHandle());

    EXPECT_TRUE(SendProxyMessage(0x8000, 7, 8, onWorker.get(), &Receiver::OnProxy));
    EXPECT_TRUE(worker.SendProxyMessage(0x8001, 9, 10, onWorker.get()));
    worker.Barrier();
    EXPECT_THAT(onWorker->calls, ElementsAre(Seen{"member", 0x8000, 7, 8, ""}, Seen{"try", 0x8001, 9, 10, ""}));
    EXPECT_THAT(onWorker->threads, testing::Each(worker.launchedOn));

    // Queued, then the receiver goes before its turn: dropped. (The worker
    // is held so that the receiver still exists when the proxy is queued.)
    msgPostMsgToThread(worker.GetThreadHandle(), 3, 0, 0);
    msgPostMsgToThread(worker.GetThreadHandle(), 2, 0, 0);
    EXPECT_TRUE(SendProxyMessage(0x8002, 0, 0, onWorker.get(), &Receiver::OnProxy));
    // The queue now holds the deletion followed by the proxy. Opening the gate earlier could let
    // the deletion run while onWorker is still being read for the proxy call.
    release.set_value();
    worker.Barrier();
    EXPECT_FALSE(onWorker);

    Receiver onMain;
    EXPECT_TRUE(SendProxyMessage(0x8003, 1, 2, &onMain, &Receiver::OnProxy));
    // Unlike a send to the own queue, a proxy message to a receiver on the calling thread is
    // queued and runs only with the loop.
    EXPECT_TRUE(onMain.calls.empty());
    platform::runUntilIdle();
    EXPECT_THAT(onMain.calls, ElementsAre(Seen{"member", 0x8003, 1, 2, ""}));
    EXPECT_FALSE(SendProxyMessage<Receiver>(0x8004, 0, 0, nullptr, &Receiver::OnProxy));
}

// Payloads per sender in order of arrival. Only the main thread touches this map, both in the
// handler and while counting, so it needs no lock.
std::map<QEL_WPARAM, std::vector<QEL_LPARAM>>& received()
{
    static std::map<QEL_WPARAM, std::vector<QEL_LPARAM>> bySender;
    return bySender;
}

int CountsPerSender(msgObject& m)
{
    received()[m.wParam].push_back(m.lParam);
    return 1;
}

TEST_F(MessagingTest, ManySendersNothingLostOrReorderedPerSender)
{
    const int kPlainSenders = 4;
    const int kWorkerSenders = 2;
    const int kPerSender = 5000;
    const int kToSink = 2000;
    received().clear();
    ASSERT_TRUE(Register(0x700, 0x700, CountsPerSender));

    Worker sink("stressSink");
    ASSERT_TRUE(sink.Launch());
    // Each sender posts 5000 numbered messages to the main queue and mixes its first 2000 with
    // posts to the sink, so both queues are under load at once.
    auto flood = [&](QEL_WPARAM sender) {
        QEL_THREAD_HANDLE mainQ = msgGetThreadByName("app_phoneCore");
        for (int i = 0; i < kPerSender; ++i) {
            // The largest number is 4999, which needs five bytes with its terminator. The buffer
            // is gone after each round, so the queue must have copied it.
            char extra[8];
            snprintf(extra, sizeof(extra), "%d", i);
            ASSERT_EQ(msgPostMsgToThreadEx(mainQ, 0x700, sender, i, static_cast<int>(strlen(extra) + 1), extra), 1);
            if (i < kToSink) {
                ASSERT_EQ(msgPostMsgToThread(sink.GetThreadHandle(), 0x701, sender, i), 1);
            }
        }
    };
    std::vector<std::unique_ptr<Worker>> workerSenders;
    for (int s = 0; s < kWorkerSenders; ++s) {
        workerSenders.emplace_back(new Worker(("stressSender" + std::to_string(s)).c_str()));
        // Worker senders use 100 and 101 and plain threads 0 to 3, so no two share an entry in the
        // map.
        QEL_WPARAM id = 100 + s;
        // The id is captured by value because the variable ends with this loop round, long before
        // the callback runs.
        workerSenders.back()->onMessage = [&flood, id](msgObject& m) {
            if (m.message != 1) {
                return false;
            }
            flood(id);
            return true;
        };
        ASSERT_TRUE(workerSenders.back()->Launch());
    }
    std::vector<std::thread> plain;
    for (int s = 0; s < kPlainSenders; ++s) {
        plain.emplace_back(flood, static_cast<QEL_WPARAM>(s));
    }
    for (auto& w : workerSenders) {
        w->PostThreadMsg(1, 0, 0);
    }
    // The main thread dispatches while the others are still posting.
    const size_t total = static_cast<size_t>(kPlainSenders + kWorkerSenders) * kPerSender;
    auto count = [] {
        size_t n = 0;
        for (const auto& kv : received()) {
            n += kv.second.size();
        }
        return n;
    };
    EXPECT_TRUE(platform::pumpUntil([&] { return count() >= total; }, 120000));
    for (auto& t : plain) {
        t.join();
    }
    for (auto& w : workerSenders) {
        // Each barrier is queued behind message 1, so its return means that this worker's whole
        // flood has been posted.
        w->Barrier();
    }
    // The wait above also ends with more than the expected 30000 messages. Draining once more
    // brings in any surplus, which the exact size checks then catch.
    platform::runUntilIdle();
    // This has to follow the joins and the other barriers: only then are all posts to the sink
    // ahead of this one.
    sink.Barrier();

    ASSERT_EQ(received().size(), static_cast<size_t>(kPlainSenders + kWorkerSenders));
    for (const auto& kv : received()) {
        SCOPED_TRACE(kv.first);
        ASSERT_EQ(kv.second.size(), static_cast<size_t>(kPerSender));
        for (int i = 0; i < kPerSender; ++i) {
            // Value i at position i, together with the exact size, rules out loss, duplicates and
            // reordering for this sender.
            ASSERT_EQ(kv.second[i], i);
        }
    }
    std::map<QEL_WPARAM, QEL_LPARAM> next;
    size_t atSink = 0;
    for (const Seen& m : sink.Messages()) {
        // The sink's record also contains the barrier's query, which is not part of the count.
        if (m.id != 0x701) {
            continue;
        }
        ++atSink;
        // A sender's counter starts at 0 on first access and goes up by one per message, so the
        // first gap or swap fails here.
        ASSERT_EQ(m.l, next[m.w]++);
    }
    EXPECT_EQ(atSink, static_cast<size_t>(kPlainSenders + kWorkerSenders) * kToSink);
}

}  // namespace
