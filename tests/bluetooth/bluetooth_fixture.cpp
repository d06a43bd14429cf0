/*
 * Brings the Bluetooth manager to a known state for each test and tears it down again, against a
 * simulated adapter and a clock that the test moves. Start writes the switch, initialises the
 * manager and runs it past start-up, while TearDown ends calls before it stops the manager. The
 * waiting helpers carry the rest: Settle pumps the main queue, the adapter and the manager's
 * thread in turn until nothing observable changes, and Advance wraps a clock step in two such
 * waits. The query helpers read the current state without waiting, so a test settles first.
 */
#include "bluetooth_fixture.h"

#include <tuple>

#include "CommonUnits/commonunits_status.h"
#include "DssKey/dsskey_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"

namespace bttest {

const char* const kHeadsetA = "00:1A:7D:DA:71:01";
const char* const kHeadsetB = "00:1A:7D:DA:71:02";
const char* const kHeadsetC = "00:1A:7D:DA:71:03";

bt_sim::Device Headset(const char* addr, const std::string& name, const std::string& pin)
{
    bt_sim::Device d;
    d.addr = addr;
    d.name = name;
    d.pin = pin;
    return d;
}

void BluetoothTest::SetUp()
{
    bt_sim::Reset();
    // What the talk and key logic register at their start-up.
    QelMsgHandler_RegisterMsgHandle(TALK_MSG_BT_REDIAL, TALK_MSG_BT_END_CALL, talk_ProcessPhoneMsg);
    dsskey_Init();
}

void BluetoothTest::TearDown()
{
    calls.stop();
    Settle();
    CBlueToothManager::GetInstance().Stop();
    bt_sim::WaitIdle();
    platform::runUntilIdle();
}

void BluetoothTest::Start(bool enabled)
{
    // Bluetooth_Init takes no argument, so the switch travels through the configuration and has to
    // be written before it.
    configParser_SetConfigInt("BluetoothSwitch", enabled ? 1 : 0);
    Bluetooth_Init();
    Settle();
    Advance(5000);
    // Drops what start-up announced, so that a test counts its own notifications from zero.
    platform::clearNotifications();
}

void BluetoothTest::Settle()
{
    QEL_THREAD_HANDLE thread = msgGetThreadByName("bluetooththread");
    auto signature = [] {
        std::vector<std::string> j = platform::journal::entries();
        return std::make_tuple(bt_sim::EventsDelivered(), j.size(), j.empty() ? std::string() : j.back(),
                               platform::notifications().size());
    };
    // Work can bounce between the queues, so one pass is not enough: at least two rounds run, and
    // the loop ends when a later one leaves the signature unchanged. After 50 rounds it gives up
    // without failing the test.
    for (int round = 0; round < 50; ++round) {
        const auto before = signature();
        platform::runUntilIdle();
        bt_sim::WaitIdle();
        msgQueryThreadIdle(thread);
        platform::runUntilIdle();
        if (round > 0 && signature() == before) {
            break;
        }
    }
}

void BluetoothTest::Advance(unsigned long long ms)
{
    Settle();  // timers that queued requests start are set before the clock moves
    platform::advanceClock(ms);
    Settle();
}

std::vector<DeviceInfo> BluetoothTest::Devices()
{
    std::list<DeviceInfo> list;
    Bluetooth_GetDeviceList(list);
    return std::vector<DeviceInfo>(list.begin(), list.end());
}

std::vector<std::string> BluetoothTest::Macs()
{
    std::vector<std::string> out;
    for (const DeviceInfo& d : Devices()) {
        out.push_back(d.mac);
    }
    return out;
}

int BluetoothTest::StateOf(const std::string& mac)
{
    DeviceInfo info;
    return Bluetooth_GetBluetoothInfoByMac(mac.c_str(), info) ? info.state : -1;
}

bool BluetoothTest::HasStatus(int id)
{
    TopPhoneStateList list;
    list.iCount = TopPhoneStateList::MAX_STATE;
    CommonUnits_GetTopStateList(&list);
    for (const PhoneStateData& d : list.arrState) {
        if (d.iStatusId == id) {
            return true;
        }
    }
    return false;
}

std::vector<std::pair<long, long>> BluetoothTest::Notified(unsigned int id)
{
    std::vector<std::pair<long, long>> out;
    for (const platform::Notification& n : platform::notifications()) {
        if (n.id == id) {
            out.emplace_back(static_cast<long>(n.wParam), static_cast<long>(n.lParam));
        }
    }
    return out;
}

size_t BluetoothTest::Journal(const std::string& prefix)
{
    return platform::journal::entriesStartingWith(prefix).size();
}

void BluetoothTest::ConnectPaired(const char* mac)
{
    Bluetooth_ConnectDevice(mac);
    Settle();
    // A fatal assertion in a helper leaves the helper alone; the calling test records the failure
    // but runs on.
    ASSERT_EQ(BT_STATE_CONNECTED, StateOf(mac));
}

}  // namespace bttest
