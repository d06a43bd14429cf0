// Switching Bluetooth on and off, the adapter's life, and the synchronous
// switch against events arriving on the manager's thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "bluetooth_fixture.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"

using testing::ElementsAre;

namespace bttest {
namespace {

class EnableTest : public BluetoothTest {};

TEST_F(EnableTest, SwitchingOnAndOffTakesEffectBeforeTheCallReturns)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(false);
    EXPECT_FALSE(Bluetooth_IsEnable());
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));

    // The following checks run without Settle on purpose: waiting would hide a switch that returns
    // before the manager has done its work.
    Bluetooth_SetEnable(true);
    // No settling: the call waited for the manager.
    EXPECT_TRUE(Bluetooth_IsEnable());
    EXPECT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    EXPECT_EQ(1, configParser_GetConfigInt("BluetoothSwitch"));
    EXPECT_TRUE(bt_sim::AdapterPowered());
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetA)) << "the adapter's paired headset is listed";
    EXPECT_EQ(BT_STATE_PAIRED, StateOf(kHeadsetA));
    DeviceInfo own;
    ASSERT_TRUE(Bluetooth_GetDeviceInfo(own));
    EXPECT_EQ(bt_sim::AdapterAddress(), own.mac);
    EXPECT_EQ("Desk Phone", own.name) << "factory adapter name";
    EXPECT_EQ(500, msgQueryThreadIdle(msgGetThreadByName("bluetooththread")));

    EXPECT_FALSE(Bluetooth_SetDeviceName(nullptr));
    Bluetooth_SetDeviceName("");
    // The new name has to reach both the adapter and the configuration, since the latter is what
    // can outlast a switch-off.
    Bluetooth_SetDeviceName("Reception");
    Settle();
    EXPECT_EQ("Reception", bt_sim::AdapterName());
    EXPECT_EQ("Reception", configParser_GetConfigString("BluetoothAdapterName"));

    // Switching on again changes nothing.
    platform::journal::clear();
    // Creating the adapter instance leaves a journal entry, so a count of zero shows that the
    // repeated call did not bring the adapter up a second time.
    Bluetooth_SetEnable(true);
    EXPECT_EQ(0u, Journal("bt_create_singleton"));

    Bluetooth_SetEnable(false);
    EXPECT_FALSE(Bluetooth_IsEnable());
    EXPECT_EQ(DEVICE_STATE_DISABLED, Bluetooth_GetDeviceState());
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    EXPECT_EQ(0, configParser_GetConfigInt("BluetoothSwitch"));
    EXPECT_FALSE(bt_sim::AdapterPowered());
    EXPECT_TRUE(Devices().empty());
    // The list covers everything since Start: switching on announced no headset status, and
    // switching off sends one (0, 0) even though no headset was connected.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L)));
    EXPECT_FALSE(Bluetooth_GetDeviceInfo(own));
}

TEST_F(EnableTest, SwitchingOffWithAConnectedHeadsetEndsEverything)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    Start(true);
    ConnectPaired(kHeadsetA);
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    platform::clearNotifications();

    // Also checked without settling. The link, both status entries, the connected flag and the
    // list file all have to be finished by the time the call returns.
    Bluetooth_SetEnable(false);
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    EXPECT_FALSE(Bluetooth_IsConnected());
    EXPECT_EQ(DEVICE_STATE_DISABLED, Bluetooth_GetDeviceState());
    EXPECT_FALSE(bt_sim::IsConnected(kHeadsetA));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L)));
    // The paired devices were written before the list was emptied.
    const std::string file = root.read("/config/data/bluetoothconfig.xml");
    EXPECT_NE(std::string::npos, file.find(kHeadsetA));
    EXPECT_NE(std::string::npos, file.find(kHeadsetB));
    // Events of the lost connection may still be queued. Once they are handled, the list must
    // still be empty, as a late event must not bring a record back.
    Settle();
    EXPECT_TRUE(Devices().empty());
}

TEST_F(EnableTest, WithoutAnAdapterTheSwitchAndListStillWork)
{
    bt_sim::SetAdapterPresent(false);
    // With no adapter to name its paired devices, this file is the one source the list can be
    // filled from.
    root.write("/config/data/bluetoothconfig.xml",
               "<bluetooth><device mac=\"00:1A:7D:DA:71:01\" name=\"Alpha\" autoconnect=\"1\"/></bluetooth>");
    Start(true);
    EXPECT_TRUE(Bluetooth_IsEnable());
    EXPECT_EQ(DEVICE_STATE_NONE, Bluetooth_GetDeviceState());
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetA)) << "loaded from the list file";

    Bluetooth_StartScanDevice();
    Settle();
    // A scan without an adapter gives (3, 0), a different code from the (2, 0) of a failed
    // connection.
    EXPECT_THAT(Notified(BLUETOOTH_MSG_OPERATION_RESULT), ElementsAre(std::make_pair(3L, 0L)));
}

TEST_F(EnableTest, AdapterPluggedInAgainListsEachDeviceOnce)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    // The file names B first while the adapter was given A first. The expected order B, A
    // therefore shows that the file decides the order, and that devices known to both sources are
    // merged by address.
    root.write("/config/data/bluetoothconfig.xml",
               "<?xml version=\"1.0\"?><bluetooth><device mac=\"00:1A:7D:DA:71:02\" name=\"Beta\" autoconnect=\"0\"/>"
               "<device mac=\"00:1A:7D:DA:71:01\" name=\"Alpha\" autoconnect=\"1\"/></bluetooth>");
    Start(true);
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetB, kHeadsetA));

    bt_sim::RemoveAdapter();
    Settle();
    EXPECT_EQ(DEVICE_STATE_NONE, Bluetooth_GetDeviceState());
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetB, kHeadsetA)) << "the records stay while the adapter is out";

    bt_sim::AddAdapter();
    Settle();
    EXPECT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetB, kHeadsetA));
    DeviceInfo b;
    ASSERT_TRUE(Bluetooth_GetBluetoothInfoByMac(kHeadsetB, b));
    // The flag came from the file as 0. Listing the adapter's devices again after it is plugged in
    // must not reset it.
    EXPECT_FALSE(b.autoconnect);

    // A stale adapter's events are dropped.
    bt_sim::Raise(bt_sim::Instance() + 7, BT_PF_HS_CONNECTED, kHeadsetA);
    Settle();
    EXPECT_EQ(BT_STATE_PAIRED, StateOf(kHeadsetA));
}

TEST_F(EnableTest, UnpluggingTheAdapterEndsTheHeadsetConnection)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    ConnectPaired(kHeadsetA);
    platform::clearNotifications();

    // No disconnect request is made, so the manager has to derive the end of the connection from
    // the loss of the adapter. The Bluetooth-on status stays, because it follows the switch and
    // not the adapter.
    bt_sim::RemoveAdapter();
    Settle();
    EXPECT_EQ(DEVICE_STATE_NONE, Bluetooth_GetDeviceState());
    EXPECT_EQ(BT_STATE_DISCONNECT, StateOf(kHeadsetA));
    EXPECT_FALSE(Bluetooth_IsConnected());
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L)));
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));

    // Plugged in again, the paired headset comes back by auto-connect.
    bt_sim::AddAdapter();
    Advance(5000);
    EXPECT_EQ(BT_STATE_CONNECTED, StateOf(kHeadsetA));
}

// Stopped, the manager ends what it announced and keeps its unsaved changes;
// started again, it comes up as at the phone's start-up.
TEST_F(EnableTest, StoppedAndStartedAgainTheManagerStartsAfresh)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    ConnectPaired(kHeadsetA);
    // The clock does not move between this change and the stop, so the save timer cannot expire.
    // The 0 found in the file below must have been written by Stop itself.
    Bluetooth_SetAutoConnect(kHeadsetA, false);  // its save timer still runs
    Settle();
    platform::clearNotifications();

    CBlueToothManager::GetInstance().Stop();
    EXPECT_FALSE(Bluetooth_IsConnected());
    EXPECT_TRUE(Devices().empty());
    EXPECT_EQ(DEVICE_STATE_NONE, Bluetooth_GetDeviceState());
    EXPECT_FALSE(bt_sim::AdapterPowered());
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    EXPECT_FALSE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    EXPECT_THAT(Notified(BLUETOOTH_MSG_HEADSET_STATUS), ElementsAre(std::make_pair(0L, 0L)));
    EXPECT_NE(std::string::npos, root.read("/config/data/bluetoothconfig.xml").find("autoconnect=\"0\""));
    EXPECT_EQ(1, configParser_GetConfigInt("BluetoothSwitch")) << "a stop is no switch-off";
    // After a stop, commands are refused through their return value. This differs from an unknown
    // address, which is reported later by a notification.
    EXPECT_FALSE(Bluetooth_ConnectDevice(kHeadsetA)) << "no thread takes commands";
    EXPECT_FALSE(Bluetooth_Callout("5678"));

    // Cleared so that the count of one belongs to the second start: the Bluetooth library is
    // initialised again, and once.
    platform::journal::clear();
    Start(true);
    EXPECT_EQ(1u, Journal("bt_init("));
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_ON));
    EXPECT_EQ(DEVICE_STATE_READY, Bluetooth_GetDeviceState());
    DeviceInfo a;
    ASSERT_TRUE(Bluetooth_GetBluetoothInfoByMac(kHeadsetA, a));
    EXPECT_FALSE(a.autoconnect) << "read back from the list file";
    EXPECT_EQ(BT_STATE_PAIRED, a.state);
    // The flag read back is off, so auto-connect would leave this headset alone and it is
    // connected by request.
    ConnectPaired(kHeadsetA);
    EXPECT_TRUE(HasStatus(PHONE_STATUS_BLUETOOTH_HEADSET));
    // The same call returned false while the manager was stopped. Now it is accepted, and the
    // number reaches the adapter once the thread has run.
    EXPECT_TRUE(Bluetooth_Callout("5678"));
    Settle();
    EXPECT_EQ(1u, Journal("bt_pf_hs_call_out(5678)"));
}

TEST_F(EnableTest, SwitchingWhileTheAdapterRaisesEventsNeverBlocks)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddDevice(Headset(kHeadsetB, "Beta"));
    Start(true);
    ConnectPaired(kHeadsetA);

    std::atomic<bool> stop{false};
    // Plays the adapter raising events from a foreign thread while the main thread switches. It
    // captures the locals by reference, so it has to be joined before they go out of scope.
    std::thread storm([&] {
        const int events[] = {BT_PF_HS_ANSWER_REQUEST, BT_FOUND_DEV, BT_DEV_PAIR_CHANGED, BT_PF_HS_SPK_GAIN,
                              BT_PF_HS_CALL_REDIAL, BT_AUTHORIZE};
        unsigned i = 0;
        while (!stop.load()) {
            ++i;
            // The two remainders run through 12 combinations, so each of the six events reaches
            // both headsets. For example, i = 1 raises BT_FOUND_DEV for A and i = 7 raises it for
            // B.
            bt_sim::Raise(bt_sim::Instance(), events[i % 6], i % 4 < 2 ? kHeadsetA : kHeadsetB);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // Even rounds switch on and odd ones off, so the last round, 19, leaves Bluetooth off, as
    // checked at the end. The checks inside are non-fatal for a reason: a fatal one would return
    // with the thread still joinable, and its destructor would then terminate the program.
    for (int i = 0; i < 20; ++i) {
        const bool on = i % 2 == 0;
        // If the switch needed the main queue to make progress, this call would hang instead of
        // failing a check.
        Bluetooth_SetEnable(on);  // the main thread is not pumped meanwhile
        EXPECT_EQ(on, Bluetooth_IsEnable());
        EXPECT_EQ(on ? DEVICE_STATE_READY : DEVICE_STATE_DISABLED, Bluetooth_GetDeviceState());
        std::list<DeviceInfo> list;
        Bluetooth_GetDeviceList(list);
        std::set<std::string> unique;
        for (const DeviceInfo& d : list) {
            // The insertion reports false for an address already in the set, which exposes a
            // device added once from the stored list and again by an event.
            EXPECT_TRUE(unique.insert(d.mac).second) << d.mac << " listed twice";
        }
    }
    stop = true;
    // The events have to end before Settle, whose signature counts delivered events and would
    // otherwise keep changing.
    storm.join();
    Settle();
    EXPECT_FALSE(Bluetooth_IsEnable());
    // Events raised around the last switch-off are handled by now, and none of them may have put a
    // device back on the list.
    EXPECT_TRUE(Devices().empty());
}

}  // namespace
}  // namespace bttest
