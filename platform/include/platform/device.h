// Device and network queries. The stand-in reads them from the device file
// "/config/system/device.ini" (under the root), which tests and the factory
// root write:
//   [net]  mac = 001565A1B2C3 (or 00:15:65:A1:B2:C3 / 00-15-...), network_ready = 1, cable = 1, ip_conflict = 0,
//          network_status = 0, ipv6_status = 0, wan_ip = 192.168.0.10
//          network_mode = 0 (0 IPv4, 1 IPv6, 2 both), wan_type = 0 (0 DHCP, 1 PPPoE, 2 static),
//          ipv6_type = 0 (0 DHCP, 1 static),
//          wan_netmask, wan_gateway, wan_dns1, wan_dns2 (IPv4),
//          wan_ipv6, wan_ipv6_prefix, wan_ipv6_netmask, wan_ipv6_gateway, wan_ipv6_dns1, wan_ipv6_dns2
//          ips_in_use = 192.168.0.7,192.168.0.8 (addresses other hosts answer for)
//   [hw]   version = 1.0.0.0, type = 0
#pragma once

#include <ctime>
#include <string>
#include <vector>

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
// The same into address; true when the WAN port has an address.
bool netGetWanIP(std::string& address);
// An IPv4 or IPv6 address written as text (false for null).
bool netIsValidIP(const char* text);
// Whether another host on the network already answers for the address
// (false for null or an address nobody uses).
bool netIsIPUsed(const char* address);
// The local time in seconds since the epoch. With the virtual clock on and a
// time set by a test (platform::setLocalTime), that time plus the virtual
// time passed since; else the system's time.
time_t netGetLocalTime();
// Sets the local clock to a calendar time read in the local time zone: year
// as written (2024), month 1 to 12, day of month 1 to 31, hour 0 to 23,
// minute 0 to 59, second 0 to 60. Journals
// "netSetLocalTime(year, month, day, hour, minute, second)"; a time outside
// these ranges (or before 1970) is refused (false, the clock unchanged).
// netGetLocalTime follows the clock set, on the virtual clock and the real one.
bool netSetLocalTime(int year, int month, int day, int hour, int minute, int second);
std::string str_dev_get_hardware_version();
// The hardware type text ([hw] type; "" when unknown).
std::string dev_get_hardware_type();

// ---- the WAN port's current addressing (what the network service applied)
namespace QEL_StringHelper {
template <class T>
class chReferenceStringT;
}  // namespace QEL_StringHelper
typedef QEL_StringHelper::chReferenceStringT<char> netTextT;

// Address mode in use: 0 IPv4 only, 1 IPv6 only, 2 both.
int netGetNetworkMode();
// IPv4 WAN type in use: 0 DHCP, 1 PPPoE, 2 static address.
int netGetNetworkType();
// IPv6 WAN type in use: 0 DHCP, 1 static address.
int netGetIPv6Type();
// The local address: kind 0 IPv4, 1 IPv6 (other kinds: ""). Each query below
// fills its text ("" when unknown) and is true when it is not empty.
bool netGetLocalIP(netTextT& text, int kind);
bool netGetWanNetmaskIPv4(netTextT& text);
bool netGetWanGatewayIPv4(netTextT& text);
bool netGetWanPrimaryDNSIPv4(netTextT& text);
bool netGetWanSecondaryDNSIPv4(netTextT& text);
bool netGetWanPrefixIPv6(netTextT& text);
bool netGetWanNetmaskIPv6(netTextT& text);
bool netGetWanGatewayIPv6(netTextT& text);
bool netGetWanPrimaryDNSIPv6(netTextT& text);
bool netGetWanSecondaryDNSIPv6(netTextT& text);

// Sets the screen's backlight, 0 to 100 percent (values outside are taken
// as the nearer end). The stand-in keeps the values set, in order, for tests
// (platform::backlightLevels); nothing is journaled.
void dev_set_backlight_level(int percent);

// Restarts the device with a reason code. The stand-in journals
// "sysreboot(code)" and the process keeps running.
void sysreboot(int code);

// Starts a firmware program (a device path such as "/boot/bin/provAgent.exx")
// as a process of its own: directly, without a shell, with the program as its
// only argument and phonegui's environment. Journals "sysSpawnProgram(path)".
// The stand-in runs the file under the root when it is an executable file
// there; a program that serves an outside queue (platform::setProgramQueue)
// brings that queue up as well. True when the program was started or its
// queue is on its way up.
bool sysSpawnProgram(const char* path);

namespace platform {
// The outside queue a firmware program serves, and how long it takes to come
// up after sysSpawnProgram: the queue runs once the phone has waited that
// many milliseconds in blocking waits (platform::sleepFor, which tests'
// handlers return from at once) since the start; 0: at once. The platform
// knows "/boot/bin/provAgent.exx" -> "provAgent", 0 ms. An empty queue name
// forgets the program.
void setProgramQueue(const std::string& path, const std::string& queue, unsigned int delayMs);
// Tests: the factory table of programs, and no start pending.
void resetPrograms();
namespace detail {
// Called by platform::sleepFor with each blocking wait.
void programsWaited(unsigned int milliseconds);
}  // namespace detail
const char* deviceFilePath();
// Tests: the backlight percentages set so far, oldest first, and forgetting them.
std::vector<int> backlightLevels();
void clearBacklightLevels();
// Tests: the local time netGetLocalTime gives from now on (0: the system's).
void setLocalTime(time_t now);
}  // namespace platform
