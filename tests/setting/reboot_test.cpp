// Restarts and factory resets against real calls: the ladder of a restart
// (notice, wait, reboot), its refusal in a call, and the network group's
// immediate restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Setting/Network/NetworkController.h"
#include "Setting/Reset/ResetAndRebootController.h"
#include "common/commonapi.h"
#include "platform/log_capture.h"
#include "talk/call_flow.h"

namespace {

using NS_SETTING::CNetworkController;
using NS_SETTING::CResetAndRebootController;
using testing::ElementsAre;
using testing::IsEmpty;

// Runs restarts and factory resets with the call machinery in place and compares what reached the
// platform. RebootNow sends a notice, waits for a configured time and then reboots, unless a call
// is in progress. ladder() turns the recorded messages, sleeps and journal entries into one list
// of strings, and clearLadder() must run before each step so that earlier traffic is not counted.
// The network group's handler and the factory reset are tested in the same call, because a call
// stops neither of them.
const unsigned int kRebootNotice = 0x1000a;

class RebootTest : public callflow::CallFlowTest {
protected:
    void TearDown() override
    {
        CResetAndRebootController::ReleaseInstance();
        // The factory reset result is kept by the platform and one test sets it to false, so it is
        // put back to true for the tests that follow.
        platform::setFactoryResetResult(true);
        callflow::CallFlowTest::TearDown();
    }
    CResetAndRebootController* reset() { return CResetAndRebootController::GetInstance(); }
    // What the restart did, in order: notices, waits and reboots.
    std::vector<std::string> ladder()
    {
        // The list is put together by kind, first notices, then waits, then reboots. Expected
        // ladders have to be written in that order.
        std::vector<std::string> out;
        for (const auto& m : platform::remoteMessages("app_sipServer")) {
            if (m.id == kRebootNotice) {
                // A broadcast notice with both parameters 0 becomes "notice 0/0". One sent to a
                // single thread would carry the extra words and fail the comparison.
                out.push_back(std::string("notice") + (m.broadcast ? "" : " (not broadcast)") + " " +
                              std::to_string(m.wParam) + "/" + std::to_string(m.lParam));
            }
        }
        for (unsigned int ms : sleeps) {
            out.push_back("wait " + std::to_string(ms));
        }
        for (const auto& e : platform::journal::entriesStartingWith("sysreboot")) {
            out.push_back(e);
        }
        return out;
    }
    void clearLadder()
    {
        // ladder() draws on three separate records, so all three are emptied together.
        platform::clearRemoteMessages();
        sleeps.clear();
        platform::journal::clear();
    }
};

TEST_F(RebootTest, RestartAnnouncesItselfAndWaitsTheConfiguredTime)
{
    //  phone                      every thread        device
    //    |--- 0x1000a (0, 0) ------->|                   |
    //    |--- wait UnregisterOnReboot ms                 |
    //    |--- sysreboot(code) ---------------------------->|
    const struct {
        // A wait of 0 or less leaves out both the notice and the wait. A missing file, another
        // section or a value that is not a number falls back to 3.
        const char* ini;
        std::vector<std::string> ladder;
    } cases[] = {
        {nullptr, {"notice 0/0", "wait 3", "sysreboot(1)"}},
        {"[sipServerOptions]\nUnregisterOnReboot = 0\n", {"sysreboot(1)"}},
        {"[sipServerOptions]\nUnregisterOnReboot = -5\n", {"sysreboot(1)"}},
        {"[sipServerOptions]\nUnregisterOnReboot = 2000\n", {"notice 0/0", "wait 2000", "sysreboot(1)"}},
        {"[other]\nUnregisterOnReboot = 2000\n", {"notice 0/0", "wait 3", "sysreboot(1)"}},
        {"[sipServerOptions]\nUnregisterOnReboot = soon\n", {"notice 0/0", "wait 3", "sysreboot(1)"}},
        {"\x01\xff[[[\n=\n\0garbage", {"notice 0/0", "wait 3", "sysreboot(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini != nullptr ? c.ini : "no system.ini");
        // The row without a file has to stay first. Later rows write over the same system.ini and
        // nothing removes it in between.
        if (c.ini != nullptr) {
            root.write("/config/system/system.ini", c.ini);
        }
        clearLadder();
        EXPECT_TRUE(reset()->RebootNow(1));
        EXPECT_EQ(ladder(), c.ladder);
        // The main thread gets the notice too.
        platform::runUntilIdle();
    }
    clearLadder();
    // The reboot code is handed on to sysreboot unchanged: 7 here, where the table used 1.
    EXPECT_TRUE(reset()->RebootNow(7));
    EXPECT_THAT(platform::journal::entriesStartingWith("sysreboot"), ElementsAre("sysreboot(7)"));
}

TEST_F(RebootTest, NoRestartDuringACallButTheNetworkGroupRestartsAnyway)
{
    ASSERT_NE(talkingCall(31), nullptr);
    ASSERT_TRUE(talkLogic_IsInTalk());
    // Setting up the call may have left messages and journal entries behind, so they are cleared
    // before the refusal is checked.
    clearLadder();
    platform::LogCapture log;
    EXPECT_FALSE(reset()->RebootNow(1));
    EXPECT_THAT(ladder(), IsEmpty());
    EXPECT_TRUE(log.contains("Warming : Talking now, can't reboot!"));

    // A network change restarts at once, in the call, without the notice.
    const struct {
        // Both the message id and the group must match. 0x10007 with group 9 reboots, while group
        // 8, or id 0x10006 with group 9, does nothing.
        unsigned int id;
        QEL_WPARAM group;
        bool reboots;
    } cases[] = {{0x10007, 9, true}, {0x10007, 8, false}, {0x10006, 9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.group));
        clearLadder();
        QEL_MsgQueueHelper::msgObject msg(c.id, c.group, 0);
        EXPECT_EQ(CNetworkController::OnConfigureMessage(msg), c.reboots);
        if (c.reboots) {
            EXPECT_THAT(ladder(), ElementsAre("sysreboot(1)"));
        } else {
            EXPECT_THAT(ladder(), IsEmpty());
        }
    }

    // A factory reset is not held back by the call; its result is the
    // platform's.
    platform::journal::clear();
    EXPECT_TRUE(reset()->ResetNow(2));
    platform::setFactoryResetResult(false);
    EXPECT_FALSE(reset()->ResetNow(3));
    // Both requests reach the platform with their own option. The false of the second comes from
    // the platform's answer, not from a refusal beforehand.
    EXPECT_THAT(platform::journal::entriesStartingWith("CommonAPI_ResetToFatory"),
                ElementsAre("CommonAPI_ResetToFatory(2)", "CommonAPI_ResetToFatory(3)"));

    // Once the call has ended the restart goes ahead.
    endAllCalls();
    clearLadder();
    EXPECT_TRUE(reset()->RebootNow(1));
    EXPECT_THAT(platform::journal::entriesStartingWith("sysreboot"), ElementsAre("sysreboot(1)"));
}

TEST_F(RebootTest, ResetOptionIsStoredAsGiven)
{
    ResetToFactoryData data;
    data.m_iOption = 5;
    reset()->SetResetData(data);
    ResetToFactoryData back;
    ASSERT_TRUE(reset()->GetResetData(&back));
    EXPECT_EQ(back.m_iOption, 5);
    EXPECT_FALSE(reset()->GetResetData(nullptr));
    reset()->MyFinal();
    data.m_iOption = 9;
    reset()->SetResetData(data);
    // A marker value: if the failing getter wrote to the record, the -1 would be gone.
    back.m_iOption = -1;
    EXPECT_FALSE(reset()->GetResetData(&back));
    EXPECT_EQ(back.m_iOption, -1);
    EXPECT_EQ(configParser_GetConfigInt("FactoryResetOption"), 5) << "no model: nothing written";
}

}  // namespace
