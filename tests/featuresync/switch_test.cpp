// The master switch "BroadsoftFeatureKeySync": only 1 is on; turning it to 0
// takes every line back to local control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonUnits/CommonUnits.h"
#include "CommonUnits/FeatureSync/FeatureSyncManager.h"
#include "CommonUnits/commonunits_featuresync.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "featuresync_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"

namespace {

using fstest::FeatureSyncTest;

// Adds the configuration change handler to the fixture, so a posted change of the switch runs
// through ProcessConfigChangeMSG. Tests put lines under server control, change the switch, and
// read the control flags back as text.
class SwitchTest : public FeatureSyncTest {
protected:
    void SetUp() override
    {
        FeatureSyncTest::SetUp();
        QelMsgHandler_RegisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, ProcessConfigChangeMSG);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the same range and function, while the base
        // fixture is still up.
        QelMsgHandler_UnregisterMsgHandle(CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, ProcessConfigChangeMSG);
        FeatureSyncTest::TearDown();
    }
    void switchTo(int value)
    {
        // The value is stored before the change is announced, because the message does not carry
        // it. Calling setSwitch alone changes the value without announcing it, which some tests
        // below rely on.
        setSwitch(value);
        post(CONFIG_MSG_BCAST_CHANGED, CONFIG_GROUP_FEATURE_SYNC, 0);
    }
    // The server takes over DND and busy forward of lines 0, 1 and 3.
    void serverControlsLines()
    {
        for (int id : {0, 1, 3}) {
            push(id, "<DoNotDisturbEvent><doNotDisturbOn>true</doNotDisturbOn></DoNotDisturbEvent>"
                     "<ForwardingEvent><forwardingType>forwardBusy</forwardingType>"
                     "<forwardStatus>true</forwardStatus><forwardTo>7</forwardTo></ForwardingEvent>");
        }
    }
    // The lines whose DND and busy forward the server controls, as
    // "line:dnd,busy" ("0:1,1").
    static std::vector<std::string> serverControlled()
    {
        std::vector<std::string> out;
        for (int id : {0, 1, 3}) {
            out.push_back(std::to_string(id) + ":" + std::to_string(dnd_IsDNDSync(id)) + "," +
                          std::to_string(fwd_IsForwardSync(id, FWD_TYPE_BUSY)));
        }
        return out;
    }
};

// With the switch at 0, 2 or -1, an accepted subscription is not recorded, a pushed event is
// dropped with a log line, and a local change is not sent.
TEST_F(SwitchTest, OffIgnoresEverythingOfTheServer)
{
    for (int value : {0, 2, -1}) {
        SCOPED_TRACE(value);
        setSwitch(value);
        subscribed(1, 1);
        EXPECT_FALSE(line(1)->GetSyncSubscribeResult());
        platform::LogCapture log;
        push(0, "<DoNotDisturbEvent><doNotDisturbOn>true</doNotDisturbOn></DoNotDisturbEvent>");
        EXPECT_TRUE(log.contains("Sync data for line 0 dropped, feature sync is off")) << log.all();
        EXPECT_TRUE(appliedCalls().empty());
        EXPECT_FALSE(CommonUnits_SyncToServer(FEATURE_SYNC_DND));
        EXPECT_TRUE(sent(0).empty());
    }
}

TEST_F(SwitchTest, TurnedOffEveryLineGoesBackToLocalControl)
{
    serverControlsLines();
    // Checked first, since the zeros expected after switching off would prove nothing if the
    // server had never taken control.
    ASSERT_EQ(serverControlled(), (std::vector<std::string>{"0:1,1", "1:1,1", "3:1,1"}));
    switchTo(0);
    EXPECT_FALSE(line(0)->GetSyncSubscribeResult());
    EXPECT_FALSE(line(3)->GetSyncSubscribeResult());  // ids have a gap: 0, 1, 3
    EXPECT_EQ(serverControlled(), (std::vector<std::string>{"0:0,0", "1:0,0", "3:0,0"}));

    // Back on: nothing is sent until the server accepts a subscription again.
    switchTo(1);
    EXPECT_FALSE(CommonUnits_SyncToServer(FEATURE_SYNC_DND, 3, nullptr));
    subscribed(3, 1);
    EXPECT_TRUE(CommonUnits_SyncToServer(FEATURE_SYNC_DND, 3, nullptr));
    EXPECT_EQ(sent(3).size(), 1u);
}

TEST_F(SwitchTest, OtherValuesAndGroupsClearNothing)
{
    serverControlsLines();
    // The right group but a value other than 0, so nothing is cleared.
    switchTo(2);
    post(CONFIG_MSG_BCAST_CHANGED, 36, 0);
    setSwitch(0);
    // The switch is already 0 here, so the group number alone must keep the lines from being
    // cleared.
    post(CONFIG_MSG_BCAST_CHANGED, 38, 0);
    EXPECT_TRUE(line(0)->GetSyncSubscribeResult());
    EXPECT_TRUE(line(3)->GetSyncSubscribeResult());
    EXPECT_EQ(serverControlled(), (std::vector<std::string>{"0:1,1", "1:1,1", "3:1,1"}));
}

TEST_F(SwitchTest, StartAndStopOfTheLibrary)
{
    // After a release the handler still serves 0xa0022/0xa0023, once.
    NS_CU::CFeatureSyncManager::ReleaseInstance();
    NS_CU::CFeatureSyncManager::GetInstance();
    push(0, "<DoNotDisturbEvent><doNotDisturbOn>true</doNotDisturbOn></DoNotDisturbEvent>");
    // Exactly one entry: none would mean that the handler was lost with the old instance, two that
    // it was registered twice.
    EXPECT_EQ(appliedCalls(), (std::vector<std::string>{"18 sip:100@sip.example.net"}));
}

}  // namespace
