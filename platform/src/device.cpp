// Device and network queries of the stand-in.
#include <arpa/inet.h>

#include <cctype>
#include <cstring>

#include "platform/device.h"
#include "qel/registry.h"

namespace {
const char* const kDeviceFile = "/config/system/device.ini";

int netInt(const char* key, int def)
{
    return qelGetRegistryInt(kDeviceFile, "net", key, def);
}
}  // namespace

namespace platform {
const char* deviceFilePath()
{
    return kDeviceFile;
}
}  // namespace platform

std::string netGetMACText(char separator, int)
{
    std::string raw = QEL_SubClass::qelGetRegistryString(kDeviceFile, "net", "mac", "");
    std::string hex;
    for (char c : raw) {
        if (isxdigit(static_cast<unsigned char>(c))) {
            hex += static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
    }
    if (hex.size() != 12) {
        return std::string();
    }
    std::string out;
    for (size_t i = 0; i < 12; i += 2) {
        if (i != 0 && separator != 0) {
            out += separator;
        }
        out += hex.substr(i, 2);
    }
    return out;
}

bool netIsNetworkReady()
{
    return netInt("network_ready", 1) != 0;
}

bool netIsCableConnected()
{
    return netInt("cable", 1) != 0;
}

bool netIsIPConflictting()
{
    return netInt("ip_conflict", 0) != 0;
}

int netGetNetworkSta()
{
    return netInt("network_status", 0);
}

int netGetIPv6Status()
{
    return netInt("ipv6_status", 0);
}

bool netIsValidIPV6(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    unsigned char buf[16];
    return inet_pton(AF_INET6, text, buf) == 1;
}

bool netIsValidIPV4(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    unsigned char buf[4];
    return inet_pton(AF_INET, text, buf) == 1;
}

std::string netGetWanIP()
{
    return QEL_SubClass::qelGetRegistryString(kDeviceFile, "net", "wan_ip", "");
}

std::string str_dev_get_hardware_version()
{
    return QEL_SubClass::qelGetRegistryString(kDeviceFile, "hw", "version", "");
}

int dev_get_hardware_type()
{
    return qelGetRegistryInt(kDeviceFile, "hw", "type", 0);
}
