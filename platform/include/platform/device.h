// Device and network queries. The stand-in reads them from the device file
// "/config/system/device.ini" (under the root), which tests and the factory
// root write:
//   [net]  mac = 001565A1B2C3 (or 00:15:65:A1:B2:C3 / 00-15-...), network_ready = 1, cable = 1, ip_conflict = 0,
//          network_status = 0, ipv6_status = 0, wan_ip = 192.168.0.10
//   [hw]   version = 1.0.0.0, type = 0
#pragma once

#include <ctime>
#include <string>

// The MAC address as upper-case hex, bytes joined by separator (0: none).
// Empty when it cannot be read.
std::string netGetMACText(char separator = 0, int flag = 0);
bool netIsNetworkReady();
bool netIsCableConnected();
bool netIsIPConflictting();
int netGetNetworkSta();
int netGetIPv6Status();
bool netIsValidIPV6(const char* text);
bool netIsValidIPV4(const char* text);
std::string netGetWanIP();
// An IPv4 or IPv6 address written as text (false for null).
bool netIsValidIP(const char* text);
// The local time in seconds since the epoch. With the virtual clock on and a
// time set by a test (platform::setLocalTime), that time plus the virtual
// time passed since; else the system's time.
time_t netGetLocalTime();
std::string str_dev_get_hardware_version();
int dev_get_hardware_type();

namespace platform {
const char* deviceFilePath();
// Tests: the local time netGetLocalTime gives from now on (0: the system's).
void setLocalTime(time_t now);
}  // namespace platform
