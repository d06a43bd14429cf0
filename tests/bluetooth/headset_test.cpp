// The connected headset in calls: ring, call commands and its buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Talk/talk_api.h"
#include "bluetooth_fixture.h"
#include "platform/journal.h"
#include "platform/loop.h"

namespace bttest {
namespace {

class HeadsetTest : public BluetoothTest {};

TEST_F(HeadsetTest, ButtonsReachTheTalkAndKeyLogic)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    ConnectPaired(kHeadsetA);
    platform::journal::clear();

    bt_sim::Press(kHeadsetA, BT_PF_HS_ANSWER_REQUEST);
    Settle();
    EXPECT_EQ(1u, Journal("inputHook_SendKey(0x2000084, true)")) << "no call: the hook goes on";
    talk_placeholder::SetSessions(1, 0);
    bt_sim::Press(kHeadsetA, BT_PF_HS_CALL_ANSWER);
    Settle();
    EXPECT_EQ(2u, Journal("inputHook_SendKey(0x2000084, true)")) << "a call, the audio not on the headset";

    bt_sim::Press(kHeadsetA, BT_PF_HS_CALL_REDIAL);
    bt_sim::Press(kHeadsetA, BT_PF_HS_CALL_TERMINATED);
    Settle();
    EXPECT_EQ((std::vector<std::string>{"talk_ProcessPhoneMsg(0x3002b, 0, 0)", "talk_ProcessPhoneMsg(0x3002c, 0, 0)"}),
              platform::journal::entriesStartingWith("talk_ProcessPhoneMsg"));
}

TEST_F(HeadsetTest, RingAndCallCommandsGoToTheConnectedHeadset)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    Bluetooth_HSPlayRing();
    Settle();
    EXPECT_EQ(0u, Journal("bt_pf_hs_ring")) << "no headset connected";

    ConnectPaired(kHeadsetA);
    platform::journal::clear();
    Bluetooth_HSPlayRing();
    Bluetooth_HSStopRing();
    EXPECT_TRUE(Bluetooth_CallIn("1234"));
    EXPECT_TRUE(Bluetooth_AnswerCall());
    EXPECT_TRUE(Bluetooth_EndCall());
    EXPECT_TRUE(Bluetooth_Callout("5678"));
    EXPECT_FALSE(Bluetooth_CallIn(nullptr));
    EXPECT_FALSE(Bluetooth_Callout(nullptr));
    Settle();
    EXPECT_EQ((std::vector<std::string>{"bt_pf_hs_ring(1)", "bt_pf_hs_ring(0)", "bt_pf_hs_call_in(1234)",
                                        "bt_pf_hs_call_ans()", "bt_pf_hs_call_end()", "bt_pf_hs_call_out(5678)"}),
              platform::journal::entriesStartingWith("bt_pf_hs_"));
}

}  // namespace
}  // namespace bttest
