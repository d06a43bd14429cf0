// Fixture of the Bluetooth headset tests: a fresh root, the simulated adapter
// reset, and the manager started with Bluetooth on or off as at the phone's
// start-up. Each test ends by stopping the manager, which puts it back as
// before its first start.
#pragma once

#include <string>
#include <vector>

#include "talk/call_flow.h"
#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "CommonUnits/Bluetooth_api.h"
#include "CommonUnits/commonunits_status.h"
#include "Talk/talk_api.h"
#include "bt/bt_sim.h"
#include "test_root.h"

namespace bttest {

// Addresses of the scripted devices.
extern const char* const kHeadsetA;
extern const char* const kHeadsetB;
extern const char* const kHeadsetC;

bt_sim::Device Headset(const char* addr, const std::string& name, const std::string& pin = "");

class BluetoothTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The manager after a start-up with the switch on or off (through the
    // thread's start-up timer).
    void Start(bool enabled);
    // Waits until the adapter, the manager's thread and the main queue have
    // handled everything (timers move only with the clock).
    static void Settle();
    // Settles, moves the clock, settles again.
    static void Advance(unsigned long long ms);

    static std::vector<DeviceInfo> Devices();
    static std::vector<std::string> Macs();
    static int StateOf(const std::string& mac);  // -1 when not listed
    static bool HasStatus(int id);
    // Notifications with that id, as (wParam, lParam) pairs.
    static std::vector<std::pair<long, long>> Notified(unsigned int id);
    static size_t Journal(const std::string& prefix);
    // Connects a known, paired, in-range headset through a connect request.
    void ConnectPaired(const char* mac);
    // Real calls beside the headset (ended in TearDown).
    callflow::Calls calls;
};

}  // namespace bttest
