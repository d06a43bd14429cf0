// Device and network queries of the stand-in.
#include <arpa/inet.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/device.h"
#include "qel/registry.h"
#include "qel/trace.h"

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

namespace {

// The six bytes of a MAC text as 12 upper-case hex digits: "001565A1B2C3",
// or bytes joined by one separator, ':' or '-' ("00:15:65:A1:B2:C3"). Empty
// for anything else.
std::string parseMac(const std::string& raw)
{
    std::string hex;
    // Six bytes of two digits and five separators make 17 characters; without separators there are
    // 12. Any other length is refused before raw[2] is read.
    const bool joined = raw.size() == 17;
    if (!joined && raw.size() != 12) {
        return std::string();
    }
    // The third character sets the separator for the whole text, so "00:15-65:A1:B2:C3" is refused
    // at its second separator.
    const char sep = joined ? raw[2] : 0;
    if (joined && sep != ':' && sep != '-') {
        return std::string();
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        // In the joined form the separators stand at 2, 5, 8, 11 and 14, the indexes that leave 2
        // when divided by 3. The other twelve places must be hex digits, which is why a non-empty
        // result has exactly 12 characters.
        if (joined && i % 3 == 2) {
            if (c != static_cast<unsigned char>(sep)) {
                return std::string();
            }
            continue;
        }
        if (!isxdigit(c)) {
            return std::string();
        }
        hex += static_cast<char>(toupper(c));
    }
    return hex;
}

}  // namespace

// Rebuilds the text from the parsed digits, so the spelling in the file does not show:
// "00-15-65-a1-b2-c3" with ':' gives "00:15:65:A1:B2:C3", and with separator 0 "001565A1B2C3". The
// second argument is ignored. An unreadable address is logged and comes back as an empty string.
std::string netGetMACText(char separator, int)
{
    const std::string raw = QEL_SubClass::qelGetRegistryString(kDeviceFile, "net", "mac", "");
    const std::string hex = parseMac(raw);
    if (hex.empty()) {
        app_log(1, APP_LOG_WARNING, "net: no readable MAC address in %s (\"%s\")", kDeviceFile, raw.c_str());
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
    // The default is the undisturbed state: ready and connected are 1, an address conflict is 0. A
    // test has to set a key to get the other answer.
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
    // inet_pton gives 1 only for a complete address; 0 (bad text) and -1 both count as invalid.
    // The bytes in buf are not used.
    return inet_pton(AF_INET6, text, buf) == 1;
}

bool netIsValidIPV4(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    unsigned char buf[4];
    // Needs all four decimal parts, so "10.1" is not valid here.
    return inet_pton(AF_INET, text, buf) == 1;
}

bool netIsIPUsed(const char* address)
{
    if (address == nullptr || *address == '\0') {
        return false;
    }
    std::string list = QEL_SubClass::qelGetRegistryString(kDeviceFile, "net", "ips_in_use", "");
    size_t start = 0;
    // start may equal the size, for an empty list or after a trailing comma; substr then gives an
    // empty item, which is skipped, and start moves past the size to end the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string item = list.substr(start, end - start);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) {
            item.erase(item.begin());
        }
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) {
            item.pop_back();
        }
        if (!item.empty() && item == address) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string netGetWanIP()
{
    return QEL_SubClass::qelGetRegistryString(kDeviceFile, "net", "wan_ip", "");
}

std::string str_dev_get_hardware_version()
{
    return QEL_SubClass::qelGetRegistryString(kDeviceFile, "hw", "version", "");
}

std::string dev_get_hardware_type()
{
    return QEL_SubClass::qelGetRegistryString(kDeviceFile, "hw", "type", "");
}

namespace {
std::mutex g_backlightMutex;
std::vector<int> g_backlightLevels;
}  // namespace

// Adds to a history instead of replacing a current level, so repeated levels are all kept in call
// order. Values are clamped first: -5 is stored as 0 and 130 as 100.
void dev_set_backlight_level(int percent)
{
    std::lock_guard<std::mutex> lock(g_backlightMutex);
    g_backlightLevels.push_back(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}

namespace platform {
// Returns a copy made under the lock, so the caller can walk it while other threads set levels.
std::vector<int> backlightLevels()
{
    std::lock_guard<std::mutex> lock(g_backlightMutex);
    return g_backlightLevels;
}
void clearBacklightLevels()
{
    std::lock_guard<std::mutex> lock(g_backlightMutex);
    g_backlightLevels.clear();
}
}  // namespace platform
