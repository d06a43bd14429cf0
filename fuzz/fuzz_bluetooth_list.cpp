// The Bluetooth list file /config/data//bluetoothconfig.xml: any bytes, read
// as the headset manager reads it at start.
#include <cstring>
#include <list>
#include <set>
#include <string>

#include "CommonUnits/Bluetooth/BlueToothManager.h"
#include "fuzz_support.h"
#include "qel/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/data/bluetoothconfig.xml", data, size);
    std::list<DeviceInfo> devices;
    CBlueToothManager::ReadListFile(platform::devicePath("/config/data/bluetoothconfig.xml"), devices);
    std::set<std::string> seen;
    for (const DeviceInfo& d : devices) {
        FUZZ_CHECK(strnlen(d.mac, sizeof(d.mac)) < sizeof(d.mac));
        FUZZ_CHECK(seen.insert(d.mac).second);
    }
    return 0;
}
