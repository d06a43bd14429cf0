// The watchdog feeder on its own thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommonUnits/Status/WatchDog.h"
#include "config/configParser.h"
#include "phoneutil_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/registry.h"

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class WatchDogTest : public phoneutiltest::PhoneUtilTest {
protected:
    // The idle answer of the feeder's thread; as a synchronous message it also
    // waits until everything queued before it has been handled.
    static int Idle() { return msgQueryThreadIdle(msgGetThreadByName("app_WatchDog")); }
    static std::vector<std::string> Feeds() { return platform::journal::entriesStartingWith("feed_watch_dog("); }
    static size_t Closes() { return platform::journal::entriesStartingWith("close_watch_dog()").size(); }
    static void Configure(int enable, int time)
    {
        configParser_SetConfigInt("EnableWatchDog", enable);
        configParser_SetConfigInt("WatchDogTime", time);
    }
    // What a settings writer does: the values, then the monitored section.
    void Change(int enable, int time)
    {
        // The parser's values have to be in place before the monitored section is written, because
        // that write is what makes the feeder take up new settings.
        Configure(enable, time);
        qelSetRegistryInt("/config/system/system.ini", "WatchDog", "EnableWatchDog", enable);
        qelSetRegistryInt("/config/system/system.ini", "WatchDog", "WatchDogTime", time);
    }
};

TEST_F(WatchDogTest, ConfigurationGivesPeriodAndIdleAnswer)
{
    struct Case {
        int enable, time;
        int interval;  // 0: closed
    };
    // Times above 15 are cut to 15, so 20 and 15 behave alike. A time of 0 or less closes the
    // watchdog, as does the enable flag at 0.
    for (const Case& c : {Case{1, 20, 15}, Case{1, 15, 15}, Case{1, 1, 1}, Case{1, 10, 10}, Case{1, 0, 0},
                          Case{1, -4, 0}, Case{0, 5, 0}}) {
        SCOPED_TRACE(std::to_string(c.enable) + "/" + std::to_string(c.time));
        CWatchDog::DestoryWatchDogThread();
        platform::journal::clear();
        Configure(c.enable, c.time);
        CWatchDog::CreateWatchDogThread();
        // The idle answer is two and a half feeding periods: interval 15 gives 3750 against a
        // period of 1500. A closed watchdog answers 1000.
        EXPECT_EQ(Idle(), c.interval > 0 ? 250 * c.interval : 1000);
        EXPECT_EQ(Closes(), c.interval > 0 ? 0u : 1u);

        const int period = (c.interval > 0 ? c.interval : 10) * 100;
        // Stopping one step short of four periods pins the timing. For interval 15 the clock
        // stands at 5999 with three feeds, and the next step brings the fourth.
        platform::advanceClock(period * 4 - 1);
        Idle();
        EXPECT_EQ(Feeds().size(), c.interval > 0 ? 3u : 0u);
        platform::advanceClock(1);
        Idle();
        EXPECT_EQ(Feeds().size(), c.interval > 0 ? 4u : 0u);
        // This also holds for an empty list, so the closed cases pass it without a branch.
        EXPECT_THAT(Feeds(), Each("feed_watch_dog(" + std::to_string(c.interval) + ")"));
    }
}

TEST_F(WatchDogTest, MonitoredSectionChangesThePeriodAndSwitchesFeedingOff)
{
    Configure(1, 10);
    CWatchDog::CreateWatchDogThread();
    EXPECT_EQ(Idle(), 2500);

    Change(1, 2);
    EXPECT_EQ(Idle(), 500);
    // Interval 2 means a period of 200, so 1000 gives five feeds, all with the new interval.
    platform::advanceClock(1000);
    Idle();
    EXPECT_EQ(Feeds(), std::vector<std::string>(5, "feed_watch_dog(2)"));

    platform::journal::clear();
    Change(0, 2);
    EXPECT_EQ(Idle(), 1000);
    // No feed may follow the close, and the close itself is recorded once although the clock runs
    // on.
    platform::advanceClock(3000);
    Idle();
    EXPECT_THAT(platform::journal::entries(), ElementsAre("close_watch_dog()"));

    // Switched on again by the next change.
    Change(1, 3);
    EXPECT_EQ(Idle(), 750);
    platform::advanceClock(300);
    Idle();
    EXPECT_EQ(Feeds(), std::vector<std::string>{"feed_watch_dog(3)"});
}

TEST_F(WatchDogTest, CloseMessageStopsFeedingUntilTheNextChange)
{
    Configure(1, 5);
    CWatchDog::CreateWatchDogThread();
    Idle();
    platform::advanceClock(500);
    EXPECT_EQ(Idle(), 1250);
    EXPECT_EQ(Feeds().size(), 1u);

    platform::journal::clear();
    msgPostMsgToThread(msgGetThreadByName("app_WatchDog"), WATCHDOG_MSG_CLOSE, 0, 0);
    // At a period of 500 this span would bring ten feeds if the close message had not stopped
    // them.
    platform::advanceClock(5000);
    EXPECT_EQ(Idle(), 1250);  // the interval stays
    EXPECT_THAT(platform::journal::entries(), ElementsAre("close_watch_dog()"));

    // The values are the same as before; the change notice alone is enough to start feeding again.
    Change(1, 5);
    Idle();
    platform::advanceClock(500);
    Idle();
    EXPECT_EQ(Feeds().size(), 1u);
}

TEST_F(WatchDogTest, ExpiryAfterCloseFeedsNothing)
{
    Configure(1, 4);
    CWatchDog dog;  // not launched: its handlers are called here
    QEL_MsgQueueHelper::msgObject idle(TM_IDLE_QUERY, 0, 0);
    ASSERT_TRUE(dog.OnIdle(idle));
    EXPECT_EQ(idle.lResult, 750);  // before the first update
    QEL_MsgQueueHelper::msgObject msg;
    // Before the first update the interval is not set, so an expiring timer must not feed.
    dog.OnTimerOut(msg);
    EXPECT_THAT(Feeds(), IsEmpty());

    dog.Update();
    dog.OnTimerOut(msg);
    EXPECT_THAT(Feeds(), ElementsAre("feed_watch_dog(4)"));
    dog.CloseWatchDog(msg);
    // An expiry can arrive after the close, and it must not feed a watchdog that has been closed.
    dog.OnTimerOut(msg);
    EXPECT_THAT(Feeds(), ElementsAre("feed_watch_dog(4)"));
}

TEST_F(WatchDogTest, OneFeederAndTeardownLeavesTheWatchdogOpen)
{
    CWatchDog::CreateWatchDogThread();
    CWatchDog* first = CWatchDog::s_pWatchDog;
    // A second creation keeps the running feeder instead of replacing it, so the pointer stays the
    // same.
    CWatchDog::CreateWatchDogThread();
    EXPECT_EQ(CWatchDog::s_pWatchDog, first);
    EXPECT_GT(Idle(), 0);

    platform::journal::clear();
    CWatchDog::DestoryWatchDogThread();
    EXPECT_EQ(CWatchDog::s_pWatchDog, nullptr);
    EXPECT_EQ(Idle(), 0);  // no thread answers
    platform::advanceClock(5000);
    // Teardown ends the feeding without closing the watchdog: the journal holds neither a feed nor
    // a close call.
    EXPECT_THAT(platform::journal::entries(), IsEmpty());
}

}  // namespace
