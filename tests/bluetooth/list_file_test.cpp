// The list file of paired headsets: written 5 s after changes, read at
// start-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bluetooth_fixture.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using testing::ElementsAre;

namespace bttest {
namespace {

// Checks how the list of headsets is saved to an XML file and rebuilt from it at start-up. The
// tests fill the simulated adapter, the file or both before Start, because start-up merges the
// two: the adapter decides on pairings and names, the file supplies the autoconnect flags and the
// order. Advance moves the time by hand, which makes the write delay exact to the millisecond,
// while switching Bluetooth off saves without that wait. Switching off and on again within a test
// therefore runs the whole round trip.
const char* const kFile = "/config/data/bluetoothconfig.xml";

class ListFileTest : public BluetoothTest {};

TEST_F(ListFileTest, PairedDevicesAreSavedAndReloaded)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha & Co"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    bt_sim::AddDevice(Headset(kHeadsetC, "Gamma"));  // found, never paired
    Start(true);
    Bluetooth_StartScanDevice();
    Advance(5000);
    ASSERT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetB, kHeadsetC));
    Bluetooth_SetAutoConnect(kHeadsetB, false);
    Settle();
    Advance(4999);
    // The file may already exist from an earlier change, so its absence proves nothing; the check
    // looks for Beta's new flag instead.
    EXPECT_FALSE(root.exists(kFile) && root.read(kFile).find("autoconnect=\"0\"") != std::string::npos)
        << "written 5 s after the last change";
    Advance(1);
    // Gamma is in the list but not in the file, since it was found and not paired. The ampersand
    // has to be escaped, or the file could not be parsed again.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<bluetooth>\n"
        "\t<device mac=\"00:1A:7D:DA:71:01\" name=\"Alpha &amp; Co\" autoconnect=\"1\" />\n"
        "\t<device mac=\"00:1A:7D:DA:71:02\" name=\"Beta\" autoconnect=\"0\" />\n"
        "</bluetooth>\n",
        root.read(kFile));

    // Off and on again: the list comes back from the file and the adapter
    // (which also still knows the headset it found).
    Bluetooth_SetEnable(false);
    Bluetooth_SetEnable(true);
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetB, kHeadsetC));
    EXPECT_EQ(BT_STATE_INIT, StateOf(kHeadsetC));
    DeviceInfo b;
    ASSERT_TRUE(Bluetooth_GetBluetoothInfoByMac(kHeadsetB, b));
    EXPECT_FALSE(b.autoconnect);
    EXPECT_EQ(BT_STATE_PAIRED, b.state);
    EXPECT_EQ("Beta", b.name);
}

TEST_F(ListFileTest, ReadingTheFileIsForgivingAndNeverListsTwice)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetC, "Gamma"), true);
    // The first two entries have no usable address and are skipped. The address with XYZ behind it
    // still counts as headset A, so the excess characters are ignored. The address ending in 03
    // comes twice and the first entry wins, which leaves its flag at "yes", not at the later "1".
    root.write(kFile,
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<bluetooth>\n"
               "<device name=\"no address\"/>\n<device mac=\"\" name=\"empty\"/>\n"
               "<device mac=\"00:1A:7D:DA:71:03\" name=\"C\" autoconnect=\"yes\"/>\n"
               "<device mac=\"00:1A:7D:DA:71:01XYZ\" name=\"A\"/>\n"
               "<device mac=\"00:1A:7D:DA:71:03\" name=\"C again\" autoconnect=\"1\"/>\n"
               "<device mac=\"00:1A:7D:DA:71:02\" autoconnect=\"0\"/>\n"
               "</bluetooth>\n");
    Start(true);
    const std::vector<DeviceInfo> list = Devices();
    // The order is that of the file (C, A, B), not the one in which the adapter got its devices.
    ASSERT_THAT(Macs(), ElementsAre(kHeadsetC, kHeadsetA, kHeadsetB));
    EXPECT_FALSE(list[0].autoconnect) << "any value but 1 is off";
    EXPECT_TRUE(list[1].autoconnect) << "a missing attribute is on";
    EXPECT_FALSE(list[2].autoconnect);
    EXPECT_EQ("Gamma", list[0].name) << "the adapter's name wins";
}

TEST_F(ListFileTest, SavedHeadsetsSurviveASwitchOffWithoutAnAdapter)
{
    bt_sim::SetAdapterPresent(false);
    root.write(kFile,
               "<bluetooth><device mac=\"00:1A:7D:DA:71:01\" name=\"Alpha\" autoconnect=\"1\"/>"
               "<device mac=\"00:1A:7D:DA:71:02\" name=\"Beta\" autoconnect=\"1\"/></bluetooth>");
    // With no adapter to ask, the file alone supplies the list.
    Start(true);
    ASSERT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetB));
    Bluetooth_SetAutoConnect(kHeadsetB, false);
    Advance(5000);
    Bluetooth_SetEnable(false);  // writes the list at once
    const std::string file = root.read(kFile);
    EXPECT_NE(std::string::npos, file.find("mac=\"00:1A:7D:DA:71:01\" name=\"Alpha\" autoconnect=\"1\""));
    EXPECT_NE(std::string::npos, file.find("mac=\"00:1A:7D:DA:71:02\" name=\"Beta\" autoconnect=\"0\""));

    // Once the adapter is back, its pairings decide.
    bt_sim::SetAdapterPresent(true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    Bluetooth_SetEnable(true);
    // A complete walk of the adapter did not find Alpha, so it drops out of the list although the
    // file still named it.
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetB));
    Bluetooth_SetEnable(false);
    EXPECT_EQ(std::string::npos, root.read(kFile).find(kHeadsetA));
}

TEST_F(ListFileTest, AFailedWalkOfTheAdapterLosesNoHeadset)
{
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetB, "Beta"), true);
    bt_sim::AddKnownDevice(Headset(kHeadsetC, "Gamma"), true);
    root.write(kFile,
               "<bluetooth><device mac=\"00:1A:7D:DA:71:01\" name=\"Alpha\" autoconnect=\"1\"/>"
               "<device mac=\"00:1A:7D:DA:71:02\" name=\"Beta\" autoconnect=\"1\"/>"
               "<device mac=\"00:1A:7D:DA:71:03\" name=\"Gamma\" autoconnect=\"0\"/></bluetooth>");
    bt_sim::FailAfter("bt_iterate_devices", 1);  // the walk breaks after the first headset
    Start(true);
    // The walk reached Alpha alone; Beta and Gamma come from the file. A walk that breaks off says
    // nothing about the headsets it did not reach, so they must not be dropped as after a complete
    // one.
    EXPECT_THAT(Macs(), ElementsAre(kHeadsetA, kHeadsetB, kHeadsetC));
    EXPECT_EQ(BT_STATE_PAIRED, StateOf(kHeadsetA));
    Bluetooth_SetEnable(false);
    const std::string file = root.read(kFile);
    EXPECT_NE(std::string::npos, file.find(kHeadsetB));
    EXPECT_NE(std::string::npos, file.find("mac=\"00:1A:7D:DA:71:03\" name=\"Gamma\" autoconnect=\"0\""));
}

TEST_F(ListFileTest, AnAdapterThatKnowsNoDeviceIsAnEmptyWalk)
{
    // The capture starts before Start because the walk and its log lines belong to start-up.
    platform::LogCapture log;
    Start(true);
    Advance(5000);
    EXPECT_TRUE(Devices().empty());
    EXPECT_FALSE(log.contains("bt_iterate_devices error"));
    EXPECT_TRUE(log.contains("List from driver is empty"));
}

TEST_F(ListFileTest, AnEmptyListLeavesTheFileAlone)
{
    const std::string before = "<bluetooth><device mac=\"00:1A:7D:DA:71:09\" name=\"old\" autoconnect=\"1\"/></bluetooth>";
    root.write(kFile, before);
    bt_sim::AddKnownDevice(Headset(kHeadsetA, "Alpha"), true);
    Start(true);
    ASSERT_THAT(Macs(), ElementsAre(kHeadsetA));
    // A null address deletes every headset, not none.
    Bluetooth_DeleteDevice(nullptr);
    Settle();
    EXPECT_TRUE(Devices().empty());
    Advance(5000);
    // The 5 s have passed and an empty list was due, yet the old text is still there byte for
    // byte, even though it names a device that was not in the list.
    EXPECT_EQ(before, root.read(kFile));

    // A file that is not XML loads nothing and breaks nothing.
    root.write(kFile, "\x01\x02 not a list");
    Bluetooth_SetEnable(false);
    Bluetooth_SetEnable(true);
    // Alpha would return through the walk if the deletion above had cleared just the list, so this
    // also shows that the adapter has forgotten it.
    EXPECT_TRUE(Devices().empty());
}

}  // namespace
}  // namespace bttest
