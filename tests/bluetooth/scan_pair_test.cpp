// Scanning for headsets, pairing with a PIN, requests a headset starts by
// itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bluetooth_fixture.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace bttest {
namespace {

// Takes headsets from discovery to connection against a simulated adapter, with the time moved by
// hand. A scan ends after 5000 ms or when stopped, and a single operation-result notification
// reports the end of a timed one. Connecting to a headset that has a PIN then raises a PIN request
// and waits until Bluetooth_AnswerPin settles it. The pairing tests run a scan to its end first,
// because the headset has to be listed and connecting is refused during a scan. Clearing the
// notifications afterwards keeps the scan's result out of the pairing checks.
const char* const kPhone = "00:1A:7D:DA:71:0E";
const char* const kUnknown = "00:1A:7D:DA:71:0F";

class ScanTest : public BluetoothTest {};

// Reduces the scan result to its addresses so that matchers can compare it. The order is the one
// the module delivers, so checks with several devices ignore it.
std::vector<std::string> Scanned()
{
    std::list<DeviceInfo> list;
    Bluetooth_GetScanedDeviceList(list);
    std::vector<std::string> out;
    for (const DeviceInfo& d : list) {
        out.push_back(d.mac);
    }
    return out;
}

TEST_F(ScanTest, ScanFindsTheTwoHeadsetsAndDropsOtherDevices)
{
    bt_sim::Device a = Headset(kHeadsetA, "HS-100");
    a.alias = "Office headset";
    bt_sim::AddDevice(a);
    bt_sim::AddDevice(Headset(kHeadsetB, "HS-200"));
    bt_sim::Device phone = Headset(kPhone, "Mobile");
    // Type 1 is missing even from the result of the running scan, while type 0 below stays in it
    // until the scan ends, as its type could still become known.
    phone.type = 1;
    bt_sim::AddDevice(phone);
    bt_sim::Device unknown = Headset(kUnknown, "???");
    unknown.type = 0;
    bt_sim::AddDevice(unknown);
    Start(true);

    platform::LogCapture log;
    Bluetooth_StartScanDevice();
    Settle();
    EXPECT_EQ(DEVICE_STATE_SCANING, Bluetooth_GetDeviceState());
    EXPECT_THAT(Scanned(), UnorderedElementsAre(kHeadsetA, kHeadsetB, kUnknown));
    // The second start is turned down before it reaches the driver, so the journal still holds one
    // bt_scan_device call.
    Bluetooth_StartScanDevice();
    Settle();
    EXPECT_TRUE(log.contains("Already in scaning"));
    EXPECT_EQ(1u, Journal("bt_scan_device()"));
    // Requests during the scan are refused, and the screens hear nothing yet.
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    EXPECT_TRUE(log.contains("Connect not avaliable while device is scaning"));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), IsEmpty());

    Advance(4999);
    EXPECT_EQ(DEVICE_STATE_SCANING, Bluetooth_GetDeviceState());
    Advance(1);
    EXPECT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    // One notification covers the whole scan, although its start was requested twice and a connect
    // was refused in between.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(1L, 1L)));
    EXPECT_THAT(Scanned(), UnorderedElementsAre(kHeadsetA, kHeadsetB));
    EXPECT_THAT(Macs(), UnorderedElementsAre(kHeadsetA, kHeadsetB));
    EXPECT_FALSE(bt_sim::IsKnown(kUnknown)) << "a device still unidentified is removed from the adapter";
    DeviceInfo info;
    ASSERT_TRUE(Bluetooth_GetBluetoothInfoByMac(kHeadsetA, info));
    EXPECT_EQ("Office headset", info.name) << "the alias wins over the name";
    EXPECT_EQ(BT_DEVICE_TYPE_HEADSET, info.type);
    EXPECT_EQ(BT_STATE_INIT, info.state);
    ASSERT_TRUE(Bluetooth_GetBluetoothInfoByMac(kHeadsetB, info));
    EXPECT_EQ("HS-200", info.name);

    // A new scan starts from an empty result; stopping early works too.
    bt_sim::SetInRange(kHeadsetB, false);
    Bluetooth_StartScanDevice();
    Settle();
    Bluetooth_StopScanDevice();
    Settle();
    EXPECT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    // Beta was in the previous result and is out of range now; a result carried over would still
    // show it.
    EXPECT_THAT(Scanned(), ElementsAre(kHeadsetA));
}

TEST_F(ScanTest, AFailedStopIsTriedAgain)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha"));
    Start(true);
    // The failure applies to one call: the stop at 5000 ms fails and leaves the scan state as it
    // was, and the attempt 5000 ms later succeeds.
    bt_sim::FailNext("bt_scan_device_stop");
    Bluetooth_StartScanDevice();
    Advance(5000);
    EXPECT_EQ(DEVICE_STATE_SCANING, Bluetooth_GetDeviceState());
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), IsEmpty());
    Advance(5000);
    EXPECT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(1L, 1L)));
    // Connecting is refused during a scan, so success shows that the scan is really over. This
    // headset was created without a PIN argument and connects without a PIN step.
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
}

class PairTest : public BluetoothTest {};

TEST_F(PairTest, RightPinPairsAndConnectsWithoutTheLogSeeingIt)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "8642"));
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    platform::clearNotifications();

    platform::LogCapture log;
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    // The connection attempt halts in this state until the PIN is given.
    EXPECT_EQ(BT_STATE_PAIRING, StateOf(kHeadsetA));
    EXPECT_EQ(1, platform::notificationCount(BLUETOOTH_MSG_REQUEST_PIN));

    Bluetooth_AnswerPin(kHeadsetA, "8642");
    Settle();
    EXPECT_TRUE(bt_sim::IsPaired(kHeadsetA));
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
    EXPECT_TRUE(Bluetooth_IsConnected());
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_ON)) << "24 replaces 23";
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(1L, 0L)));
    EXPECT_TRUE(log.contains("Change BT[00:1A:7D:DA:71:01] State [BT_STATE_PAIRING]==>[BT_STATE_ANSWER_PIN]"));
    // The PIN must appear neither in the captured log nor in the journal, so whatever records the
    // answer has to leave the digits out.
    EXPECT_FALSE(log.contains("8642"));
    for (const std::string& e : platform::journal::entries()) {
        EXPECT_EQ(std::string::npos, e.find("8642")) << e;
    }
}

TEST_F(PairTest, WrongPinLeavesTheHeadsetUnpairedAndAutoConnectFree)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "8642"));
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    platform::clearNotifications();

    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    Bluetooth_AnswerPin(kHeadsetA, "0000");
    Settle();
    EXPECT_FALSE(bt_sim::IsPaired(kHeadsetA));
    EXPECT_EQ(BT_STATE_INIT, StateOf(kHeadsetA));
    EXPECT_FALSE(Bluetooth_IsConnected());
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), IsEmpty());
    // The failure is reported with the same pair of values as the end of a scan. Had the
    // notifications not been cleared after the scan, there would be two.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(1L, 1L)));

    // The failed headset blocks nothing: another one connects.
    Bluetooth_ConnectDevice(kHeadsetB);
    Settle();
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetB));
}

TEST_F(PairTest, HeadsetInitiatedRequestsAreRefused)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "8642"));
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    platform::clearNotifications();
    platform::journal::clear();

    // No Bluetooth_ConnectDevice came before this, and that is what makes the difference: the
    // request is answered at once, nobody is prompted, and the headset stays unpaired.
    bt_sim::RequestPin(kHeadsetA);
    Settle();
    EXPECT_EQ(0, platform::notificationCount(BLUETOOTH_MSG_REQUEST_PIN));
    EXPECT_EQ(1u, Journal("bt_answer_pin()"));
    EXPECT_FALSE(bt_sim::IsPaired(kHeadsetA));
    EXPECT_EQ(BT_STATE_INIT, StateOf(kHeadsetA));

    bt_sim::Raise(bt_sim::Instance(), BT_AUTHORIZE, kHeadsetA);
    Settle();
    EXPECT_EQ(1u, Journal("bt_answer_authorize(0)"));
}

TEST_F(PairTest, PinWithAnAmpersandArrivesWhole)
{
    bt_sim::AddDevice(Headset(kHeadsetA, "Alpha", "12&34"));
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    Bluetooth_ConnectDevice(kHeadsetA);
    Settle();
    // The two refused answers must not use up the pending request, since the right PIN still pairs
    // afterwards.
    EXPECT_FALSE(Bluetooth_AnswerPin(kHeadsetA, nullptr));
    EXPECT_FALSE(Bluetooth_AnswerPin(nullptr, "1"));
    Bluetooth_AnswerPin(kHeadsetA, "12&34");
    Settle();
    // A PIN cut at the ampersand would arrive as 12 and fail, so being paired proves that all five
    // characters got through.
    EXPECT_TRUE(bt_sim::IsPaired(kHeadsetA));
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
}

}  // namespace
}  // namespace bttest
