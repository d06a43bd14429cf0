// Thread timers and timer objects on the virtual clock.
#include <gmock/gmock.h>

#include <climits>

#include "platform/log_capture.h"
#include "platform/period.h"
#include "platform_fixture.h"

using QEL_MsgQueueHelper::msgObject;
using platformtest::PlatformTest;
using platformtest::seen;
using platformtest::Worker;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Timer ids are the addresses of int members holding the period.
int g_periodA = 30;
// Periods 30 and 70 first meet at 210, so a run of 210 ms ends with both timers due at the same
// instant.
int g_periodB = 70;
// The id comes back as the wParam of TM_TIMER, which is how the tests tell the two timers apart.
const QEL_WPARAM kA = reinterpret_cast<QEL_WPARAM>(&g_periodA);
const QEL_WPARAM kB = reinterpret_cast<QEL_WPARAM>(&g_periodB);

int OnTimer(msgObject& m)
{
    EXPECT_EQ(m.message, static_cast<unsigned int>(TM_TIMER));
    platformtest::record("T", m);
    return 1;
}

// What OnTimerActing does to timer B when timer A expires.
enum class OnA { Nothing, KillB, RestartB };
// OnTimerActing reads this when an expiry is handled, not when a timer is set, so a test must
// assign it before it advances the clock.
OnA g_onA = OnA::Nothing;

// Records the expiry before acting on B, so A's own expiry is in the list whatever happens to B.
// This runs inside the clock advance, while an expiry of B can still be waiting in the queue.
int OnTimerActing(msgObject& m)
{
    platformtest::record("T", m);
    if (m.wParam == kA && g_onA == OnA::KillB) {
        timerKillThreadTimer(kB);
    } else if (m.wParam == kA && g_onA == OnA::RestartB) {
        timerSetThreadTimer(kB, 50);
    }
    return 1;
}

// Reduces the recorded messages to their ids in order of delivery. A comparison with this list
// checks both the number and the order of expiries, but not their times; those come from how far
// the clock was advanced.
std::vector<QEL_WPARAM> Expiries()
{
    std::vector<QEL_WPARAM> ids;
    for (const auto& s : seen()) {
        ids.push_back(s.w);
    }
    return ids;
}

class TimerTest : public PlatformTest {
protected:
    void TearDown() override
    {
        // The two ids are globals shared by the tests, so a timer left running would reach into
        // the next one. Killing a timer that is not running is allowed, so no test has to say
        // which ones it started.
        timerKillThreadTimer(kA);
        timerKillThreadTimer(kB);
        PlatformTest::TearDown();
    }
};

TEST_F(TimerTest, RepeatingTimerExpiresEveryPeriodWithItsId)
{
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimer));
    // The clock's starting value is not assumed to be zero, so the test measures a difference: 99
    // + 1 + 250 = 350.
    const unsigned long long start = qelGetTickCount();
    ASSERT_TRUE(timerSetThreadTimer(kA, 100));
    platform::advanceClock(99);
    EXPECT_THAT(seen(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(Expiries(), ElementsAre(kA));
    // This goes from 100 to 350 and passes the deadlines at 200 and 300, which makes three
    // expiries in total; 400 is not reached.
    platform::advanceClock(250);
    EXPECT_THAT(Expiries(), ElementsAre(kA, kA, kA));
    EXPECT_EQ(qelGetTickCount() - start, 350u);
}

TEST_F(TimerTest, SettingARunningTimerStartsItsPeriodAgain)
{
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimer));
    timerSetThreadTimer(kA, 100);
    platform::advanceClock(60);
    // Moves the deadline from 100 to 160. The next 99 ms end at 159, so the old deadline passes in
    // silence and the new one is still 1 ms away.
    timerSetThreadTimer(kA, 100);
    platform::advanceClock(99);
    EXPECT_THAT(seen(), IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(Expiries(), ElementsAre(kA));

    // A new period takes effect from the new setting.
    timerSetThreadTimer(kA, 30);
    // Three periods of 30 fit into 90 ms, and with the one expiry from before the list holds four.
    platform::advanceClock(90);
    EXPECT_EQ(seen().size(), 4u);
}

TEST_F(TimerTest, KilledTimerStaysQuietAndKillingAgainIsHarmless)
{
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimer));
    timerSetThreadTimer(kA, 100);
    platform::advanceClock(100);
    EXPECT_TRUE(timerKillThreadTimer(kA));
    // Long enough for ten more expiries if the timer were still running.
    platform::advanceClock(1000);
    EXPECT_EQ(seen().size(), 1u);
    EXPECT_TRUE(timerKillThreadTimer(kA));
    EXPECT_TRUE(timerKillThreadTimer(12345));  // never set
}

TEST_F(TimerTest, TimersOfOneThreadExpireInTimeOrder)
{
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimer));
    timerSetThreadTimer(kA, g_periodA);
    timerSetThreadTimer(kB, g_periodB);
    // 210 ms hold seven expiries of A and three of B, ten in all.
    platform::advanceClock(210);
    // 30 60 70 90 120 140 150 180 210 210: equal deadlines in the order set.
    EXPECT_THAT(Expiries(), ElementsAreArray({kA, kA, kB, kA, kA, kB, kA, kA, kA, kB}));
}

// Many timers of one thread, some killed and some restarted on the way: the
// expiries come in time order, equal deadlines in the order the timers were
// (re)set, and a killed timer is never heard of again.
TEST_F(TimerTest, ManyTimersExpireInTimeOrder)
{
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimer));
    static int periods[120];
    // A plain reference model of one timer. The order number grows with each set and settles ties
    // between equal deadlines.
    struct Model {
        QEL_WPARAM id;
        unsigned long long due;
        unsigned long long order;
        int period;
        bool running;
    };
    std::vector<Model> model;
    unsigned long long now = qelGetTickCount();
    unsigned long long order = 0;
    for (int i = 0; i < 120; ++i) {
        // Periods run from 10 to 99. As 37 and 90 share no factor, the first 90 timers have
        // different periods and the last 30 repeat the first 30: timers 1 and 91 both get 47. That
        // gives the test equal deadlines to order.
        periods[i] = 10 + (i * 37) % 90;
        const QEL_WPARAM id = reinterpret_cast<QEL_WPARAM>(&periods[i]);
        ASSERT_TRUE(timerSetThreadTimer(id, static_cast<unsigned int>(periods[i])));
        model.push_back({id, now + periods[i], ++order, periods[i], true});
    }
    // Kills timers 0, 7, 14 and so on up to 119 before the clock has moved, so none of them may
    // appear in the list.
    for (int i = 0; i < 120; i += 7) {
        timerKillThreadTimer(model[i].id);
        model[i].running = false;
    }
    platform::advanceClock(25);
    now += 25;
    std::vector<QEL_WPARAM> expected;
    // Replays the model up to the given time. Each round takes the running timer with the earliest
    // deadline, or the lower order number on a tie, and moves it on by one period. With until at
    // 25 ms, timer 90, whose period is 10, is taken at 10 and 20 and left due at 30.
    auto expire = [&](unsigned long long until) {
        for (;;) {
            Model* next = nullptr;
            for (Model& m : model) {
                if (m.running && m.due <= until &&
                    (next == nullptr || m.due < next->due || (m.due == next->due && m.order < next->order))) {
                    next = &m;
                }
            }
            if (next == nullptr) {
                return;
            }
            expected.push_back(next->id);
            // The order number stays as it is: an expiry does not count as a new set, so a timer
            // keeps its place among equals.
            next->due += next->period;
        }
    };
    // The model has to reach 25 ms before the restarts below, because they overwrite the deadlines
    // and periods it still needs for that stretch.
    expire(now);
    for (int i = 3; i < 120; i += 11) {
        // Setting a killed timer would start it again, so those are passed over; timer 14 is one
        // of them.
        if (model[i].running) {
            timerSetThreadTimer(model[i].id, 15);
            // The new deadline counts from the current time, 25 + 15 = 40, and the fresh order
            // number puts the timer behind those set earlier.
            model[i] = {model[i].id, now + 15, ++order, 15, true};
        }
    }
    platform::advanceClock(300);
    expire(now + 300);
    EXPECT_EQ(Expiries(), expected);
    // TearDown knows just kA and kB, so this test has to stop its own timers.
    for (const Model& m : model) {
        timerKillThreadTimer(m.id);
    }
}

TEST_F(TimerTest, KillingOrRestartingDropsAnExpiryAlreadyWaitingInTheQueue)
{
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimerActing));
    // A and B expire together; A's handler runs while B's expiry waits.
    g_onA = OnA::KillB;
    timerSetThreadTimer(kA, 50);
    // B must be set after A. Equal deadlines are served in the order set, and so B's expiry is
    // still waiting when A's handler runs.
    timerSetThreadTimer(kB, 50);
    platform::advanceClock(100);
    // Without the kill, B would show up at 50 and at 100. A's second expiry kills B once more,
    // which has no effect.
    EXPECT_THAT(Expiries(), ElementsAre(kA, kA));

    seen().clear();
    g_onA = OnA::RestartB;
    timerSetThreadTimer(kA, 50);
    timerSetThreadTimer(kB, 50);
    platform::advanceClock(50);  // A restarts B: B's waiting expiry goes
    EXPECT_THAT(Expiries(), ElementsAre(kA));
    // Otherwise A's next expiry would restart B again and drop the very expiry that the last check
    // waits for.
    g_onA = OnA::Nothing;
    platform::advanceClock(50);  // both due again: B's new period ends now
    EXPECT_THAT(Expiries(), ElementsAre(kA, kA, kB));
}

class TimerOwner : public chMsgProcesser {
public:
    bool OnExpiry(msgObject& m)
    {
        arguments.push_back(m.wParam);
        EXPECT_EQ(m.message, static_cast<unsigned int>(TM_TIMER));
        return true;
    }
    int period = 40;
    // As a member, the timer is destroyed together with its owner, and the owner's test relies on
    // this to end the expiries.
    chThreadTimer timer;
    std::vector<QEL_WPARAM> arguments;
};

TEST_F(TimerTest, TimerObjectCallsItsOwnerWithTheArgument)
{
    // Nothing should reach this handler. It is registered so that an expiry sent to the registry
    // by mistake would be recorded and seen.
    ASSERT_TRUE(Register(TM_TIMER, TM_TIMER, OnTimer));
    auto owner = std::make_unique<TimerOwner>();
    const QEL_WPARAM argument = reinterpret_cast<QEL_WPARAM>(&owner->period);
    EXPECT_FALSE(owner->timer.IsTimerRuning());
    ASSERT_TRUE(owner->timer.SetTimer(owner->period, argument, owner.get(), &TimerOwner::OnExpiry));
    EXPECT_TRUE(owner->timer.IsTimerRuning());
    // Two periods of 40, hence two calls with the same argument.
    platform::advanceClock(80);
    EXPECT_THAT(owner->arguments, ElementsAre(argument, argument));
    EXPECT_THAT(seen(), IsEmpty());  // delivered to the owner, not to the registry

    owner->timer.KillTimer();
    EXPECT_FALSE(owner->timer.IsTimerRuning());
    owner->timer.KillTimer();
    platform::advanceClock(200);
    EXPECT_EQ(owner->arguments.size(), 2u);

    // An owner that goes takes its timer with it.
    owner->timer.SetTimer(10, 0, owner.get(), &TimerOwner::OnExpiry);
    owner.reset();
    // Ten periods pass with the owner gone; a timer that outlived it would have fired in this
    // time.
    platform::advanceClock(100);
    EXPECT_THAT(seen(), IsEmpty());
}

TEST_F(TimerTest, TimerObjectRunsPeriodsBeyondTheIntRange)
{
    // 30 days: more milliseconds than an int holds.
    const int64_t period = 2592000000LL;
    auto owner = std::make_unique<TimerOwner>();
    ASSERT_TRUE(owner->timer.SetTimer(period, 5, owner.get(), &TimerOwner::OnExpiry));
    // One millisecond short of the period. Squeezed into 32 signed bits, 2592000000 would turn
    // into -1702967296, so a narrowed period could not keep this deadline.
    platform::advanceClock(static_cast<unsigned long long>(period) - 1);
    EXPECT_THAT(owner->arguments, IsEmpty());
    platform::advanceClock(1);
    EXPECT_THAT(owner->arguments, ElementsAre(5u));
    platform::advanceClock(static_cast<unsigned long long>(period));
    EXPECT_EQ(owner->arguments.size(), 2u);

    // On the real clock the loop is told a wait within its int.
    platform::useVirtualClock(false);
    ASSERT_TRUE(owner->timer.SetTimer(period, 5, owner.get(), &TimerOwner::OnExpiry));
    const int wait = platform::pumpMainQueue();
    // The full wait does not fit the returned int, so an exact value is not expected. The lower
    // bound shows that the wait was neither wrapped to a negative number nor cut to a short one.
    EXPECT_GT(wait, 2000000000);
    owner->timer.KillTimer();
    platform::useVirtualClock(true);
}

TEST(Period, OutsideCountsAreScaledIn64BitsAndClampedToAnInt)
{
    struct Row {
        long long count;
        long long unit;
        long long offset;
        int ms;
    };
    // The expected value is count x unit + offset, held between 0 and INT_MAX. With a unit of 1000
    // the limit lies between 2147483, which gives 2147483000, and 2147484, which would give
    // 2147484000. The LLONG_MAX and LLONG_MIN rows have products that overflow 64 bits too.
    const Row rows[] = {
        {7, 1000, 0, 7000},
        {0, 1000, 1, 1},
        {1, 1000, -499, 501},
        {0, 1000, -499, 0},
        {2147483, 1000, 0, 2147483000},
        {2147484, 1000, 0, INT_MAX},
        {4294968, 1000, 0, INT_MAX},  // wraps to 704 in 32 bits
        {INT_MAX, 1000, 1, INT_MAX},
        {LLONG_MAX, 1000000, 0, INT_MAX},
        {-1, 1000, 1, 0},
        {INT_MIN, 1000, 0, 0},
        {LLONG_MIN, 1000000, 5, 0},
        {INT_MAX, 1, 0, INT_MAX},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.ms, platform::scaledPeriod(r.count, r.unit, r.offset))
            << r.count << " x " << r.unit << " + " << r.offset;
    }
    EXPECT_EQ(INT_MAX, platform::secondsToMs(4294968));
    EXPECT_EQ(5001, platform::secondsToMs(5, 1));
    static_assert(platform::secondsToMs(2) == 2000, "usable in constants");
}

TEST_F(TimerTest, WorkerTimersExpireOnTheWorkersThread)
{
    Worker worker("timerWorker");
    std::vector<std::thread::id> timerThreads;
    worker.onMessage = [&](msgObject& m) {
        switch (m.message) {
        case 1:
            // A timer belongs to the thread that sets it, so the worker has to do this itself when
            // message 1 arrives. The same goes for the kill on message 2.
            return timerSetThreadTimer(7, 100);
        case 2:
            return timerKillThreadTimer(7);
        case TM_TIMER:
            timerThreads.push_back(std::this_thread::get_id());
            return true;
        default:
            return false;
        }
    };
    ASSERT_TRUE(worker.Launch());
    msgPostMsgToThread(worker.GetThreadHandle(), 1, 0, 0);
    // Waits until message 1 is handled. If the clock moved first, the timer would start late and
    // miss an expiry.
    worker.Barrier();
    platform::advanceClock(250);
    // The expiries at 100 and 200 are handled on the worker's thread; this waits for them before
    // the lists are read here.
    worker.Barrier();
    std::vector<QEL_WPARAM> ids;
    for (const auto& m : worker.Messages()) {
        // The worker's list also holds message 1 and what Barrier sends, so the expiries are
        // picked out.
        if (m.id == TM_TIMER) {
            ids.push_back(m.w);
        }
    }
    EXPECT_THAT(ids, ElementsAre(7u, 7u));
    EXPECT_THAT(timerThreads, testing::Each(worker.launchedOn));

    msgPostMsgToThread(worker.GetThreadHandle(), 2, 0, 0);
    worker.Barrier();
    platform::advanceClock(500);
    worker.Barrier();
    EXPECT_EQ(timerThreads.size(), 2u);
}

TEST_F(TimerTest, AThreadWithoutAQueueCannotOwnATimer)
{
    platform::LogCapture log;
    // Starts as true, so that a false afterwards can come from the call alone.
    bool set = true;
    std::thread plain([&] { set = timerSetThreadTimer(kA, 10); });
    plain.join();
    EXPECT_FALSE(set);
    EXPECT_TRUE(log.contains("cannot own timer"));
}

TEST_F(TimerTest, OnTheRealClockThePumpTellsHowLongToWait)
{
    platform::useVirtualClock(false);
    timerSetThreadTimer(kA, 5000);
    const int wait = platform::pumpMainQueue();
    EXPECT_GT(wait, 0);
    // Real time may pass between the set and the pump, so the wait may be shorter than the period
    // but not longer.
    EXPECT_LE(wait, 5000);
    timerKillThreadTimer(kA);
    // With no timer left there is no deadline to wait for, and the pump says so with -1.
    EXPECT_EQ(platform::pumpMainQueue(), -1);
    platform::useVirtualClock(true);
}

}  // namespace
