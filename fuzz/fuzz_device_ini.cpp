// The device file /config/system/device.ini behind the MAC, network and
// hardware queries: any bytes as the file.
#include <string>

#include "fuzz_support.h"
#include "platform/device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile(platform::deviceFilePath(), data, size);
    std::string mac = netGetMACText();
    FUZZ_CHECK(mac.empty() || mac.size() == 12);
    std::string dashed = netGetMACText(':');
    FUZZ_CHECK(dashed.empty() || dashed.size() == 17);
    netIsNetworkReady();
    netIsCableConnected();
    netIsIPConflictting();
    netGetNetworkSta();
    netGetIPv6Status();
    std::string wan = netGetWanIP();
    netIsValidIPV4(wan.c_str());
    netIsValidIPV6(wan.c_str());
    str_dev_get_hardware_version();
    dev_get_hardware_type();
    return 0;
}
