// The WAN addressing queries and the reboot of the device stand-in.
#include "_chString.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace {

bool fill(netTextT& text, const char* key)
{
    const std::string value = QEL_SubClass::qelGetRegistryString(platform::deviceFilePath(), "net", key, "");
    text = value.c_str();
    return !value.empty();
}

}  // namespace

int netGetNetworkMode()
{
    return qelGetRegistryInt(platform::deviceFilePath(), "net", "network_mode", 0);
}

int netGetNetworkType()
{
    return qelGetRegistryInt(platform::deviceFilePath(), "net", "wan_type", 0);
}

int netGetIPv6Type()
{
    return qelGetRegistryInt(platform::deviceFilePath(), "net", "ipv6_type", 0);
}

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

bool netGetWanNetmaskIPv4(netTextT& text)
{
    return fill(text, "wan_netmask");
}

bool netGetWanGatewayIPv4(netTextT& text)
{
    return fill(text, "wan_gateway");
}

bool netGetWanPrimaryDNSIPv4(netTextT& text)
{
    return fill(text, "wan_dns1");
}

bool netGetWanSecondaryDNSIPv4(netTextT& text)
{
    return fill(text, "wan_dns2");
}

bool netGetWanPrefixIPv6(netTextT& text)
{
    return fill(text, "wan_ipv6_prefix");
}

bool netGetWanNetmaskIPv6(netTextT& text)
{
    return fill(text, "wan_ipv6_netmask");
}

bool netGetWanGatewayIPv6(netTextT& text)
{
    return fill(text, "wan_ipv6_gateway");
}

bool netGetWanPrimaryDNSIPv6(netTextT& text)
{
    return fill(text, "wan_ipv6_dns1");
}

bool netGetWanSecondaryDNSIPv6(netTextT& text)
{
    return fill(text, "wan_ipv6_dns2");
}

void sysreboot(int code)
{
    app_log(1, APP_LOG_NOTICE, "device: reboot requested, code %d", code);
    platform::journal::record("sysreboot(" + std::to_string(code) + ")");
}
