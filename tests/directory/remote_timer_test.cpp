// The refresh timer of the remote phonebook on the virtual clock: its period
// from the setting (at least two minutes), a refresh at each expiry, none
// while a call exists (a real call of the talk logic).
#include <gmock/gmock.h>

#include "config/configParser.h"
#include "remote_fixture.h"
#include "talk/call_flow.h"

using testing::ElementsAre;

namespace remotetest {
namespace {

class RemoteTimerTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        TA_START_SERVER(http.Start(why_));
        http.AddFile("staff.xml", DirectoryPage({{"Ann", {"100"}}}));
        WriteList({{"Staff", http.Url("/files/staff.xml")}});
    }
    void TearDown() override
    {
        calls.stop();
        RemoteTest::TearDown();
    }
    static int Refreshes() { return static_cast<int>(Notes(NS_DIRECTORY::DIR_NOTIFY_REMOTE_DOWNLOADING).size()); }

    tatest::HttpServer http;
    callflow::Calls calls;
};

TEST_F(RemoteTimerTest, ThePeriodIsAtLeastTwoMinutes)
{
    struct Case {
        int seconds;
        int periodMs;
    };
    for (const Case& c : {Case{30, 120000}, Case{120, 120000}, Case{600, 600000}}) {
        configParser_SetConfigInt("SRemoteNameFlashTime", c.seconds);
        Model()->ProcessAutoUpdate();
        EXPECT_EQ(Model()->GetUpdatePeriodMs(), c.periodMs) << c.seconds;
    }
}

TEST_F(RemoteTimerTest, EachExpiryRefreshesUnlessACallExists)
{
    configParser_SetConfigInt("SRemoteNameFlashTime", 600);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Refreshes(), 1) << "the first download at start";
    platform::clearNotifications();

    platform::advanceClock(599999);
    EXPECT_EQ(Refreshes(), 0);
    platform::advanceClock(1);
    EXPECT_EQ(Refreshes(), 1);
    ASSERT_TRUE(WaitIdle());

    calls.start(root);
    ASSERT_EQ(calls.incomingCall(0, 901), 1) << "the call rings";
    platform::clearNotifications();
    platform::advanceClock(600000);
    EXPECT_EQ(Refreshes(), 0) << "skipped during the call";
    calls.endAll();
    platform::advanceClock(600000);
    EXPECT_EQ(Refreshes(), 1) << "the next period refreshes";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Model()->GetEntryCount(), 1);
}

}  // namespace
}  // namespace remotetest
