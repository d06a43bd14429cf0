// Values the wizard's network pages keep in their combo boxes' items.
#pragma once

#include <QMetaType>

// IPv4 connection types of the WAN port.
enum WanType : int { WAN_TYPE_DHCP = 0, WAN_TYPE_PPPOE = 1, WAN_TYPE_STATIC = 2 };
// IPv6 connection types of the WAN port.
enum IPv6WanType : int { IPV6_WAN_TYPE_DHCP = 0, IPV6_WAN_TYPE_STATIC = 1 };
// Address families the network runs.
enum IP_Addr_Mode : int { IP_ADDR_MODE_IPV4 = 0, IP_ADDR_MODE_IPV6 = 1, IP_ADDR_MODE_BOTH = 2 };
// 802.1x port authentication: 0 off, then the four methods.
enum Network802DotxModeType : int {
    NETWORK_8021X_DISABLED = 0,
    NETWORK_8021X_EAP_MD5 = 1,
    NETWORK_8021X_EAP_TLS = 2,
    NETWORK_8021X_PEAP_MSCHAPV2 = 3,
    NETWORK_8021X_EAP_TTLS_MSCHAPV2 = 4,
};

Q_DECLARE_METATYPE(WanType)
Q_DECLARE_METATYPE(IPv6WanType)
Q_DECLARE_METATYPE(IP_Addr_Mode)
Q_DECLARE_METATYPE(Network802DotxModeType)

namespace zeroui {
// Registers the four types under their names (once).
void registerNetworkTypes();
// The value an item holds as T; false when it holds none.
template <class T>
bool itemValue(const QVariant& data, int& value)
{
    if (!data.isValid() || data.userType() != qMetaTypeId<T>()) {
        return false;
    }
    value = static_cast<int>(data.value<T>());
    return true;
}
// Log module of the network pages and of the wizard dialog.
constexpr int kLogNetwork = 42;
constexpr int kLogWizard = 43;
}  // namespace zeroui
