// The WAN addressing queries and the reboot of the device stand-in.
#include "_chString.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

// Assigns text even when the key has no value, so nothing from an earlier query stays in it; the
// result tells whether there was a value.
bool fill(netTextT& text, const char* key)
{
    const std::string value = QEL_SubClass::qelGetRegistryString(platform::deviceFilePath(), "net", key, "");
    text = value.c_str();
    return !value.empty();
}

int netNumber(const char* key)
{
    return qelGetRegistryInt(platform::deviceFilePath(), "net", key, 0);
}

}  // namespace

int netGetNetworkMode()
{
    return netNumber("network_mode");
}

int netGetNetworkType()
{
    return netNumber("wan_type");
}

int netGetIPv6Type()
{
    return netNumber("ipv6_type");
}

// Kind 0 asks for the IPv4 address and kind 1 for the IPv6 one. Any other kind empties the text
// and returns false.
bool netGetLocalIP(netTextT& text, int kind)
{
    switch (kind) {
    case 0:
        return fill(text, "wan_ip");
    case 1:
        return fill(text, "wan_ipv6");
    default:
        text = "";
        return false;
    }
}

// Each query reads its own key of the [net] section.
#define NET_TEXT_QUERY(function, key) \
    bool function(netTextT& text)     \
    {                                 \
        return fill(text, key);       \
    }

// Each line defines one complete function, so it takes no semicolon and a new query needs only its
// name and key here.
NET_TEXT_QUERY(netGetWanNetmaskIPv4, "wan_netmask")
NET_TEXT_QUERY(netGetWanGatewayIPv4, "wan_gateway")
NET_TEXT_QUERY(netGetWanPrimaryDNSIPv4, "wan_dns1")
NET_TEXT_QUERY(netGetWanSecondaryDNSIPv4, "wan_dns2")
NET_TEXT_QUERY(netGetWanPrefixIPv6, "wan_ipv6_prefix")
NET_TEXT_QUERY(netGetWanNetmaskIPv6, "wan_ipv6_netmask")
NET_TEXT_QUERY(netGetWanGatewayIPv6, "wan_ipv6_gateway")
NET_TEXT_QUERY(netGetWanPrimaryDNSIPv6, "wan_ipv6_dns1")
NET_TEXT_QUERY(netGetWanSecondaryDNSIPv6, "wan_ipv6_dns2")

bool netGetWanIP(std::string& address)
{
    // Without an argument this picks the overload that returns a string, defined in device.cpp, so
    // it is no recursion.
    address = netGetWanIP();
    return !address.empty();
}

// Nothing restarts: the request is logged and journalled, for instance as "sysreboot(3)", and
// control returns to the caller.
void sysreboot(int code)
{
    app_log(1, APP_LOG_NOTICE, "device: reboot requested, code %d", code);
    platform::journal::record("sysreboot(" + std::to_string(code) + ")");
}
