// Connecting, dropping and reconnecting headsets; waiting requests, deletion,
// list order and auto-connect on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bluetooth_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace bttest {
namespace {

class ConnectionTest : public BluetoothTest {};

// The timing is checked to the millisecond. Counted from the drop, the first attempt falls within
// 5000 ms and fails; at 9999 ms there is still one attempt, and at 10000 ms the second one
// connects.
TEST_F(ConnectionTest, DroppedHeadsetIsReconnectedByTheAutoConnectTimer)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    ConnectPaired(kHeadsetA);
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    platform::clearNotifications();

    // Losing range stands for the drop: the manager learns of it from the adapter, not from a
    // request of the phone. The headset status goes while the Bluetooth-on status has to stay.
    bt_sim::SetInRange(kHeadsetA, false);
    Settle();
    EXPECT_EQ(BT_STATE_DISCONNECT, StateOf(kHeadsetA));
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L)));

    // Out of range: the expiry tries and fails, and tries again 5 s later.
    platform::journal::clear();
    Advance(5000);
    EXPECT_EQ(1u, Journal("bt_pf_hs_connect()"));
    EXPECT_EQ(BT_STATE_PAIRED, StateOf(kHeadsetA));
    // Being reachable again triggers nothing by itself, so the headset still waits for the next
    // expiry.
    bt_sim::SetInRange(kHeadsetA, true);
    Advance(4999);
    EXPECT_EQ(1u, Journal("bt_pf_hs_connect()"));
    Advance(1);
    EXPECT_EQ(2u, Journal("bt_pf_hs_connect()"));
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    // The notifications were not cleared after the drop, so the list holds the whole story: (0, 0)
    // for the loss, (1, 0) for the return. The failed attempt between them adds no entry.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L), std::make_pair(1L, 0L)));

    // Connected: later expiries leave it alone.
    platform::journal::clear();
    Advance(5000);
    EXPECT_EQ(0u, Journal("bt_pf_hs_connect()"));
}

TEST_F(ConnectionTest, NoAutoConnectDuringACall)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    calls.start(root);
    calls.ringing(1);
    // Two expiries pass while the call rings and the headset stays merely paired. It is in range
    // and flagged, so the call is what holds the attempt back; the first expiry after endAll
    // connects it.
    Advance(5000);
    Advance(5000);
    EXPECT_EQ(BT_STATE_PAIRED, StateOf(kHeadsetA));
    calls.endAll();
    Advance(5000);
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
}

TEST_F(ConnectionTest, NoAutoConnectWhileBluetoothIsOff)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    // Out of range, the headset cannot be connected before the switch goes off, which would spoil
    // the check at the end.
    bt_sim::SetInRange(kHeadsetA, false);
    Start(true);
    Bluetooth_SetEnable(false);
    // An adapter plugged in while Bluetooth is off comes up all the same.
    bt_sim::RemoveAdapter();
    Settle();
    bt_sim::AddAdapter();
    Settle();
    // The adapter is ready although the switch is off, so a missing adapter cannot be the reason
    // why nothing connects below.
    ASSERT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    Bluetooth_StartScanDevice();
    Advance(5000);

    // Now the headset is reachable and flagged; the switch alone is left to prevent a connection
    // over the next two expiries.
    bt_sim::SetInRange(kHeadsetA, true);
    Bluetooth_SetAutoConnect(kHeadsetA, true);
    Advance(5000);
    Advance(5000);
    EXPECT_FALSE(bt_sim::IsConnected(kHeadsetA));
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    Bluetooth_SetEnable(true);  // so that the end of the test switches it off for good
}

TEST_F(ConnectionTest, UnknownAddressLeavesAutoConnectWorking)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    // An unknown address is reported later, by the result (2, 0), whereas a null address is
    // refused at once through the return value. Neither may leave an attempt pending, as that
    // would keep the next expiry from connecting the paired headset.
    Bluetooth_ConnectDevice("00:00:00:00:00:99");
    Settle();
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(2L, 0L)));
    EXPECT_FALSE(Bluetooth_ConnectDevice(nullptr));
    Advance(5000);
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
}

TEST_F(ConnectionTest, ConnectingAnotherHeadsetDisconnectsTheFirst)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    Start(true);
    ConnectPaired(kHeadsetA);

    // The failure applies to the next disconnect call alone. The first request for B therefore
    // stops at releasing A: A stays connected, B stays paired and one (2, 0) is reported. The same
    // request repeated goes through.
    bt_sim::FailNext("bt_pf_hs_disconnect");
    platform::clearNotifications();
    Bluetooth_ConnectDevice(kHeadsetB);
    Settle();
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
    EXPECT_EQ(BT_STATE_PAIRED, StateOf(kHeadsetB));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(2L, 0L)));

    platform::clearNotifications();
    Bluetooth_ConnectDevice(kHeadsetB);
    Settle();
    EXPECT_EQ(BT_STATE_DISCONNECT, StateOf(kHeadsetA));
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetB));
    EXPECT_FALSE(bt_sim::IsConnected(kHeadsetA));
    // The first headset's disconnection is not the current device's: no 2646 (0).
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(1L, 0L)));

    // Disconnecting a headset that is not connected only marks it.
    platform::journal::clear();
    // The request still succeeds in leaving the state at BT_STATE_DISCONNECT, but the journal
    // shows that no call went to the adapter.
    Bluetooth_DisconnectDevice(kHeadsetA);
    Settle();
    EXPECT_EQ(0u, Journal("bt_pf_hs_disconnect()"));
    EXPECT_EQ(BT_STATE_DISCONNECT, StateOf(kHeadsetA));
}

TEST_F(ConnectionTest, OnlyTheLastRequestMadeDuringPairingIsServed)
{
    // The PIN is what holds this pairing open: the headset stays in BT_STATE_PAIRING until an
    // answer comes, which gives the test time to queue other requests. The two others pair without
    // one.
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "1111"));
    bt_sim::AddDevice(Headset(kHeadsetB, "Beta"));
    bt_sim::AddDevice(Headset(kHeadsetC, "Gamma"));
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);

    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    ASSERT_EQ(BT_STATE_PAIRING, StateOf(kHeadsetA));
    // One request can wait, and a later one replaces it. C overwrites B here, so B is still in
    // BT_STATE_INIT at the end, as if it had never been asked for.
    Bluetooth_ConnectDevice(kHeadsetB);
    Bluetooth_ConnectDevice(kHeadsetC);
    Settle();
    platform::clearNotifications();

    Bluetooth_AnswerPin(kHeadsetA, "1111");
    Settle();
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetC));
    EXPECT_EQ(BT_STATE_DISCONNECT, StateOf(kHeadsetA));
    EXPECT_EQ(BT_STATE_INIT, StateOf(kHeadsetB));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(1L, 0L)));
}

TEST_F(ConnectionTest, ARequestWaitingForAFailedPairingIsServed)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "1111"));
    bt_sim::AddDevice(Headset(kHeadsetB, "Beta"));
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    ASSERT_EQ(BT_STATE_PAIRING, StateOf(kHeadsetA));
    Bluetooth_ConnectDevice(kHeadsetB);
    Settle();

    // The headset asks for 1111, so 2222 fails the pairing and puts it back to BT_STATE_INIT. The
    // waiting request must be served on this path as well as after a success.
    Bluetooth_AnswerPin(kHeadsetA, "2222");
    Settle();
    EXPECT_EQ(BT_STATE_INIT, StateOf(kHeadsetA));
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetB));
}

TEST_F(ConnectionTest, AWaitingRequestThatFailsIsReported)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "1111"));
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    bt_sim::SetInRange(kHeadsetB, false);
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    ASSERT_EQ(BT_STATE_PAIRING, StateOf(kHeadsetA));
    Bluetooth_ConnectDevice(kHeadsetB);  // waits, and cannot be reached when served
    Settle();
    // Cleared before the PIN is answered, so the single (2, 0) below can come from nothing but
    // what follows the answer: the served request for the unreachable headset.
    platform::clearNotifications();

    Bluetooth_AnswerPin(kHeadsetA, "1111");
    Settle();
    EXPECT_NE(BT_STATE_CONNECTED, StateOf(kHeadsetB));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(2L, 0L)));
}

TEST_F(ConnectionTest, AutoConnectTakesPairedHeadsetsWithTheFlagInListOrder)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "P1"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "P2"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetC, "P3"), true);
    // Written before Start, because the list and its flags are read when the manager comes up.
    root.write("/config/data/bluetoothconfig.xml",
               "<bluetooth><device mac=\"00:1A:7D:DA:71:01\" autoconnect=\"0\"/>"
               "<device mac=\"00:1A:7D:DA:71:02\" autoconnect=\"0\"/>"
               "<device mac=\"00:1A:7D:DA:71:03\" autoconnect=\"1\"/></bluetooth>");
    Start(true);
    platform::journal::clear();
    // Each expiry looks at one place in the list, and a headset without the flag uses up its turn.
    // With the flag on the third headset alone, the attempt comes after 15 s, not after 5.
    Advance(5000);  // index 0: P1 has no flag
    Advance(5000);  // index 1: P2 has no flag
    EXPECT_EQ(0u, Journal("bt_pf_hs_connect()"));
    Advance(5000);  // index 2: P3
    EXPECT_EQ(1u, Journal("bt_pf_hs_connect()"));
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetC));
}

TEST_F(ConnectionTest, MovingAndDeletingDevices)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "P1"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "P2"), true);
    bt_sim::AddDevice(Headset(kHeadsetC, "new"));
    Start(true);
    ConnectPaired(kHeadsetA);
    Bluetooth_StartScanDevice();
    Advance(5000);
    // The moves below depend on this order and on the scanned headset, which is not paired,
    // standing last.
    ASSERT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetB, kHeadsetC));
    platform::clearNotifications();

    EXPECT_FALSE(Bluetooth_AdjustDevicePos(nullptr, true));
    // A move that changes nothing is still answered, with (1, 1).
    Bluetooth_AdjustDevicePos(kHeadsetA, true);  // first already
    Settle();
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetB, kHeadsetC));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(1L, 1L)));
    // Moves are measured against paired headsets and skip the others. From A, B, C, moving B down
    // finds no paired one behind it and changes nothing. Moving C up puts it before B, giving A,
    // C, B. Moving A down then skips C, and B goes before A, giving B, A, C.
    Bluetooth_AdjustDevicePos(kHeadsetB, false);  // nothing paired after it
    Bluetooth_AdjustDevicePos(kHeadsetC, true);   // before the nearest paired one
    Settle();
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetC, kHeadsetB));
    Bluetooth_AdjustDevicePos(kHeadsetA, false);  // the next paired one comes before it
    Settle();
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetB, kHeadsetA, kHeadsetC));

    // This headset is connected, so deleting it has to end the link and make the adapter forget it
    // as well as remove the record.
    Bluetooth_DeleteDevice(kHeadsetA);
    Settle();
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetB, kHeadsetC));
    EXPECT_FALSE(bt_sim::IsConnected(kHeadsetA));
    EXPECT_FALSE(bt_sim::IsKnown(kHeadsetA));
    // Null means all devices here, while the move request above refuses it.
    Bluetooth_DeleteDevice(nullptr);
    Settle();
    EXPECT_TRUE(Devices().empty());
    EXPECT_FALSE(bt_sim::IsKnown(kHeadsetB));
    std::list<DeviceInfo> scanned;
    Bluetooth_GetScanedDeviceList(scanned);
    EXPECT_TRUE(scanned.empty()) << "deleted records leave the scan result too";
}

// A pairing or a connection that the phone started and that fails ends the
// attempt: auto-connect goes on with the other paired headsets.
struct FailedAttempt {
    const char* name;
    const char* pin;       // the PIN the new headset asks for ("" pairs without one)
    const char* answer;    // the PIN the user gives
    bool acceptConnect;    // whether the new headset's link comes up
    bool answerFails;      // the adapter refuses the PIN answer
};

// GoogleTest finds this by the type's namespace and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const FailedAttempt& c, std::ostream* os)
{
    *os << c.name;
}

class FailedAttemptTest : public BluetoothTest, public testing::WithParamInterface<FailedAttempt> {};

TEST_P(FailedAttemptTest, AutoConnectGoesOnAfterIt)
{
    const FailedAttempt& c = GetParam();
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    // B stays unreachable until the attempt on the new headset is over, so its connection at the
    // end can come from no earlier expiry.
    bt_sim::SetInRange(kHeadsetB, false);
    bt_sim::Device a = Headset(kHeadsetA, "Alpha", c.pin);
    a.acceptConnect = c.acceptConnect;
    bt_sim::AddDevice(a);
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    ASSERT_NE(-1, StateOf(kHeadsetA));

    platform::clearNotifications();
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    // Without a PIN the attempt is already over at this point, so its failure can be checked here.
    // The cases with a PIN fail further down, after the answer.
    if (!c.acceptConnect) {
        EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(2L, 0L)))
            << "paired, but the link did not come up";
    }
    if (*c.pin != '\0') {
        if (c.answerFails) {
            // Armed just before the answer, so that the injected failure meets this very call. The
            // PIN itself is right in that case.
            bt_sim::FailNext("bt_answer_pin");
        }
        Bluetooth_AnswerPin(kHeadsetA, c.answer);
        Settle();
    }
    ASSERT_FALSE(bt_sim::IsConnected(kHeadsetA));

    bt_sim::SetInRange(kHeadsetB, true);
    // An expiry handles one place in the list, and which place is next depends on how many have
    // passed. Three tries, 15 s at most, cover both listed headsets.
    for (int i = 0; i < 3 && StateOf(kHeadsetB) != BT_STATE_CONNECTED; ++i) {
        Advance(5000);
    }
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetB));
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FailedAttemptTest,
                         testing::Values(FailedAttempt{"WrongPin", "8642", "0000", true, false},
                                         FailedAttempt{"EmptyPin", "8642", "", true, false},
                                         FailedAttempt{"PinAnswerFails", "8642", "8642", true, true},
                                         FailedAttempt{"LinkRefused", "", "", false, false}),
                         [](const testing::TestParamInfo<FailedAttempt>& info) { return info.param.name; });

TEST_F(ConnectionTest, HeadsetDroppedForOneThatFailsIsReportedGone)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    bt_sim::SetInRange(kHeadsetB, false);
    Start(true);
    ConnectPaired(kHeadsetA);
    ASSERT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    platform::clearNotifications();

    Bluetooth_ConnectDevice(kHeadsetB);  // A makes way, B cannot be reached
    Settle();
    // Contains leaves room for other results, as this test is about the status of the dropped
    // headset.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), testing::Contains(std::make_pair(2L, 0L)));
    EXPECT_FALSE(bt_sim::IsConnected(kHeadsetA));
    EXPECT_FALSE(Bluetooth_IsConnected());
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET)) << "no headset is connected any more";
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    // When one headset replaces another, the loss of the first is not announced. Here no
    // replacement arrives, so the (0, 0) must be sent after all, or the phone would go on
    // believing in a connected headset.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L)))
        << "the voice channel hears that the headset is gone";
}

}  // namespace
}  // namespace bttest
