// Start-up and teardown of the phone services and their handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommonUnits/CommonUnits.h"
#include "CommonUnits/Status/StatusManager.h"
#include "CommonUnits/Status/WatchDog.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_status.h"
#include "FWD_DND/DNDMng.h"
#include "FWD_DND/FWDMng.h"
#include "phoneutil_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using testing::Contains;

namespace {

class CommonUnitsTest : public phoneutiltest::PhoneUtilTest {
protected:
    static int WatchDogIdle() { return msgQueryThreadIdle(msgGetThreadByName("app_WatchDog")); }
    // Whether the handler is registered (a second registration is refused).
    static bool Registered(unsigned int id, QEL_MSG_HANDLER handler)
    {
        if (QelMsgHandler_RegisterMsgHandle(id, id, handler)) {
            QelMsgHandler_UnregisterMsgHandle(id, id, handler);
            return false;
        }
        return true;
    }
};

TEST_F(CommonUnitsTest, InitStartsTheServicesAndFinalStopsThem)
{
    CommonUnits_TurnOffStatusMgr();  // as main does first
    CommonUnits_AddStatus(2, "");
    EXPECT_EQ(CommonUnits_Init(), 1);
    EXPECT_EQ(WatchDogIdle(), 2500);  // factory setting: fed every second
    // The forward and DND managers started: each loaded its mode.
    EXPECT_EQ(CFWDMng::GetInstance()->GetMode(), 0);
    EXPECT_EQ(CDNDMng::GetInstance()->GetMode(), 0);
    EXPECT_THAT(platform::journal::entries(), Contains("talkLogic_RestartWaitPaging()"));  // DND is off
    EXPECT_TRUE(Registered(0x10007, ProcessConfigChangeMSG));
    EXPECT_TRUE(Registered(2121, ProcessAccountMSG));
    // The list main made is the one kept.
    EXPECT_EQ(phoneutiltest::StatusList().size(), 1u);

    EXPECT_EQ(CommonUnits_Init(), 0);  // once
    EXPECT_EQ(platform::journal::entriesStartingWith("talkLogic_RestartWaitPaging()").size(), 1u);

    CommonUnits_Final();
    EXPECT_FALSE(Registered(0x10007, ProcessConfigChangeMSG));
    EXPECT_FALSE(Registered(2121, ProcessAccountMSG));
    EXPECT_EQ(CWatchDog::s_pWatchDog, nullptr);
    EXPECT_EQ(WatchDogIdle(), 0);
    EXPECT_TRUE(phoneutiltest::StatusList().empty());  // a new, empty list

    // Started again after a teardown.
    EXPECT_EQ(CommonUnits_Init(), 1);
    EXPECT_GT(WatchDogIdle(), 0);
}

TEST_F(CommonUnitsTest, DispatcherAnswersNothingForGroupsItDoesNotServe)
{
    platform::LogCapture log;
    for (QEL_WPARAM group : {0, 3, 54, 57, 88, 97, 1000}) {
        QEL_MsgQueueHelper::msgObject msg(0x10007, group, 0);
        EXPECT_EQ(ProcessConfigChangeMSG(msg), 0) << group;
    }
    platform::runUntilIdle();
    // No manager was created (none loaded a list) and none was called.
    EXPECT_EQ(log.all(), "");
    EXPECT_THAT(platform::journal::entries(), testing::IsEmpty());
    EXPECT_THAT(platform::notifications(), testing::IsEmpty());

    // tests/media: no media list is made by them either.
}

}  // namespace
