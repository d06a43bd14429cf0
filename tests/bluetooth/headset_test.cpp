// The connected headset in calls: ring, call commands and its buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CallLog/calllog_api.h"
#include "StartupFlag.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "bluetooth_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

namespace bttest {
namespace {

// Drives a simulated headset from both ends: button presses have to come out as hook keys or talk
// messages, and call commands as driver calls recorded in the journal. Known devices are
// registered with the simulator before Start, and a press is followed by Settle so that its queued
// messages are handled before the results are read. Whether a call exists and where its audio runs
// decides what the answer button turns into, so the order of the setup steps matters. Clearing the
// journal after connecting keeps the connection's own entries out of the counts.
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
    calls.start(root);
    // The talk logic's start-up registered its own handler of the buttons.
    QelMsgHandler_UnregisterMsgHandle(TALK_MSG_BT_REDIAL, TALK_MSG_BT_END_CALL, talk_ProcessPhoneMsg);
    calls.ringing(1);
    bt_sim::Press(kHeadsetA, BT_PF_HS_CALL_ANSWER);
    Settle();
    // The journal was not cleared after the first press, so 2 means that this press added exactly
    // one entry.
    EXPECT_EQ(2u, Journal("inputHook_SendKey(0x2000084, true)")) << "a call, the audio not on the headset";

    platform::LogCapture log;
    callflow::CallOutLog callOuts;
    bt_sim::Press(kHeadsetA, BT_PF_HS_CALL_REDIAL);
    bt_sim::Press(kHeadsetA, BT_PF_HS_CALL_TERMINATED);
    Settle();
    // The talk logic redials the call log's last placed call and ends the
    // focused call (none here).
    EXPECT_TRUE(log.contains("[Talk] Receive phone message[0x3002b]"));
    EXPECT_TRUE(log.contains("[Talk] Receive phone message[0x3002c]"));
    EXPECT_EQ((std::vector<std::string>{"talkLogic_CallOut(" + CallLog_GetLastOutCall() + ", , " +
                                        std::to_string(CallLog_GetLastOutCallAccountID()) + ")"}),
              callOuts.take());
}

TEST_F(HeadsetTest, WithTheCallOnTheBluetoothHeadsetTheButtonHangsUp)
{
    // The voice channel with the handset on its hook, a call on the headset path.
    g_bAfterInit = true;
    // The image is 11 + 1 + 244 = 256 bytes with a single bit set: bit 89 lies in byte 89 / 8 = 11
    // at position 89 % 8 = 1, so that byte is 2. It has to be in place before voice_Init runs.
    root.write("/dev/keypad0", std::string(11, '\0') + std::string(1, static_cast<char>(1 << (89 % 8))) +
                                   std::string(244, '\0'));
    voice_Init();
    calls.start(root);
    calls.ended(1);
    voice_SwitchChannel(CHANNEL_HEADSET);

    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    Start(true);
    ConnectPaired(kHeadsetA);
    ASSERT_TRUE(voice_IsBluetoothMode()) << "2646 reached the voice channel";
    platform::journal::clear();

    bt_sim::Press(kHeadsetA, BT_PF_HS_ANSWER_REQUEST);
    Settle();
    // The key is 0x2000085 here, while the presses of the test above gave 0x2000084 with the audio
    // elsewhere.
    EXPECT_EQ(1u, Journal("inputHook_SendKey(0x2000085, true)"));

    // Another headset takes over: the audio moves over to it and stays on
    // the Bluetooth headset path.
    platform::clearRemoteMessages("vaServer");
    ConnectPaired(kHeadsetB);
    // The checks below held before the switch too, so they alone could not show a handover; a
    // message sent since the clearing does.
    EXPECT_FALSE(platform::remoteMessages("vaServer").empty());
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_IsBluetoothMode());
    calls.endAll();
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
    // Null numbers are refused in the call itself and must leave no trace: the comparison below
    // allows exactly the six accepted commands, in order.
    EXPECT_FALSE(Bluetooth_CallIn(nullptr));
    EXPECT_FALSE(Bluetooth_Callout(nullptr));
    Settle();
    EXPECT_EQ((std::vector<std::string>{"bt_pf_hs_ring(1)", "bt_pf_hs_ring(0)", "bt_pf_hs_call_in(1234)",
                                        "bt_pf_hs_call_ans()", "bt_pf_hs_call_end()", "bt_pf_hs_call_out(5678)"}),
              platform::journal::entriesStartingWith("bt_pf_hs_"));
}

TEST_F(HeadsetTest, CommandsTheManagerCannotTakeReportFalse)
{
    Start(true);
    const std::string huge(70000, '1');  // more than a message carries
    EXPECT_FALSE(Bluetooth_CallIn(huge.c_str()));
    EXPECT_FALSE(Bluetooth_Callout(huge.c_str()));
    EXPECT_FALSE(Bluetooth_ConnectDevice(huge.c_str()));
    EXPECT_FALSE(Bluetooth_DeleteDevice(huge.c_str()));
    EXPECT_FALSE(Bluetooth_AnswerPin(kHeadsetA, huge.c_str()));
    // Requests without a long text still go through, so a refused message does not block the ones
    // after it.
    EXPECT_TRUE(Bluetooth_StartScanDevice());
    EXPECT_TRUE(Bluetooth_StopScanDevice());
    Settle();
}

}  // namespace
}  // namespace bttest
