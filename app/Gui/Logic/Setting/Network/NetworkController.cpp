// The network pages' values in the configuration store.
#include "Setting/Network/NetworkController.h"

#include "Setting/Framework/SettingStore.h"
#include "platform/device.h"
#include "qel/misc.h"

namespace NS_SETTING {

CNetworkController* CNetworkController::m_pController = nullptr;

namespace {

// Compared with wParam in OnConfigureMessage to tell network changes from those of other groups.
const unsigned int kNetworkGroup = 9;

// The five keys of a static address, in record order.
struct StaticKeys {
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* primaryDns;
    const char* secondaryDns;
};
// The initialisers are matched by position, so their order must follow StaticKeys. All are plain
// strings, so two swapped keys would still compile and put, say, the mask in the gateway field.
const StaticKeys kIPv4Static = {"NetworkWanStaticIp", "NetworkWanStaticMask", "NetworkWanStaticGateWay",
                                "NetworkWanStaticPriDns", "NetworkWanStaticSecDns"};
// The same record serves both address families; here the mask field carries the value of
// "NetworkIPv6Prefix".
const StaticKeys kIPv6Static = {"NetworkIPv6WanIP", "NetworkIPv6Prefix", "NetworkIPv6WanGateway",
                                "NetworkIPv6WanPrimaryDNS", "NetworkIPv6WanSecondaryDNS"};

// Holds the null check for both static address getters, which only choose the key table. On null
// nothing is read.
bool readStatic(const StaticKeys& keys, NetworkWanStaticIpData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_strIP = StoredText(keys.ip);
    data->m_strMask = StoredText(keys.mask);
    data->m_strGateway = StoredText(keys.gateway);
    data->m_strPrimaryDNS = StoredText(keys.primaryDns);
    data->m_strSecondaryDNS = StoredText(keys.secondaryDns);
    return true;
}

// Every key written; true when any changed.
bool writeStatic(const StaticKeys& keys, const NetworkWanStaticIpData& data)
{
    // The store call stands to the left of || in the steps that follow, so it runs even when a
    // change was already seen. With "changed || StoreText(...)", a new IP would stop the mask,
    // gateway and both DNS values from being written.
    bool changed = StoreText(keys.ip, data.m_strIP);
    changed = StoreText(keys.mask, data.m_strMask) || changed;
    changed = StoreText(keys.gateway, data.m_strGateway) || changed;
    changed = StoreText(keys.primaryDns, data.m_strPrimaryDNS) || changed;
    changed = StoreText(keys.secondaryDns, data.m_strSecondaryDNS) || changed;
    return changed;
}

// A stored 2 reads as off here but as on through notOff, so the two helpers cannot be exchanged
// without changing what odd stored values mean.
bool strictlyOn(const char* key)
{
    return StrictCheck(StoredInt(key)) == 1;
}

// Only 0 is off; 1, 2 and -1 all read as on.
bool notOff(const char* key)
{
    return StoredInt(key) != 0;
}

}  // namespace

// The number is handed over as stored, with no range check, so callers must cope with values
// outside 0 to 2.
bool CNetworkController::GetWanTypeData(NetworkWanTypeData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_iType = StoredInt("NetworkWanType");
    return true;
}

void CNetworkController::SetWanTypeData(const NetworkWanTypeData& data)
{
    StoreInt("NetworkWanType", data.m_iType);
}

// The numbering differs from the IPv4 type: 1 is static here but PPPoE there, so a type must not
// be copied from one record to the other.
bool CNetworkController::GetIPv6WanTypeData(NetworkWanTypeData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_iType = StoredInt("NetworkIPv6WANType");
    return true;
}

void CNetworkController::SetIPv6WanTypeData(const NetworkWanTypeData& data)
{
    StoreInt("NetworkIPv6WANType", data.m_iType);
}

bool CNetworkController::GetWanStaticData(NetworkWanStaticIpData* data)
{
    return readStatic(kIPv4Static, data);
}

// Drops the changed flag that writeStatic returns; the IPv6 setter passes it on to its caller.
void CNetworkController::SetWanStaticData(const NetworkWanStaticIpData& data)
{
    writeStatic(kIPv4Static, data);
}

bool CNetworkController::GetWanStaticIPv6Data(NetworkWanStaticIpData* data)
{
    return readStatic(kIPv6Static, data);
}

bool CNetworkController::SetWanStaticIPv6Data(const NetworkWanStaticIpData& data)
{
    return writeStatic(kIPv6Static, data);
}

bool CNetworkController::GetWanPppoeData(NetworkWanPppoeData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_strUser = StoredText("NetworkPppoeUser");
    // Read with StoredSecret because SetWanPppoeData writes this key with StoreSecret; the two
    // must stay paired, while the user name is plain text in both directions.
    data->m_strPassword = StoredSecret("NetworkPppoePin");
    return true;
}

void CNetworkController::SetWanPppoeData(const NetworkWanPppoeData& data)
{
    StoreText("NetworkPppoeUser", data.m_strUser);
    StoreSecret("NetworkPppoePin", data.m_strPassword);
}

bool CNetworkController::GetVlanData(NetworkVlanData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_iWanVid = StoredInt("VlanWanVid");
    data->m_iPcVid = StoredInt("VlanPcVid");
    data->m_iWanPriority = StoredInt("VlanWanPriority");
    data->m_iPcPriority = StoredInt("VlanPcPriority");
    data->m_bWanEnable = strictlyOn("VlanWanSwitch");
    data->m_bPcEnable = strictlyOn("VlanPcSwitch");
    return true;
}

// Writes the whole record. A caller who wants to change one value should fill the record with
// GetVlanData first, otherwise the defaults of the other fields, 0 and off, replace what is
// stored.
void CNetworkController::SetVlanData(const NetworkVlanData& data)
{
    StoreSwitch("VlanWanSwitch", data.m_bWanEnable);
    StoreInt("VlanWanVid", data.m_iWanVid);
    StoreInt("VlanWanPriority", data.m_iWanPriority);
    StoreSwitch("VlanPcSwitch", data.m_bPcEnable);
    StoreInt("VlanPcVid", data.m_iPcVid);
    StoreInt("VlanPcPriority", data.m_iPcPriority);
}

bool CNetworkController::GetVpnData(NetworkVpnData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_bEnable = strictlyOn("VpnSwitch");
    return true;
}

void CNetworkController::SetVpnData(const NetworkVpnData& data)
{
    StoreSwitch("VpnSwitch", data.m_bEnable);
}

// The identity and password are filled in whatever the mode is, so they are still available when
// the mode is 0.
bool CNetworkController::Get802Dot1xData(Network802Dot1xData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_strIdentity = StoredText("Network802_1XIdentity");
    data->m_strPassword = StoredSecret("Network802_1XMD5Passwd");
    data->m_iMode = StoredInt("Network802_1XMode");
    return true;
}

// The mode does not decide what is written: an empty identity or password in the record replaces
// the stored one even when the mode does not use it.
void CNetworkController::Set802Dot1xData(const Network802Dot1xData& data)
{
    StoreInt("Network802_1XMode", data.m_iMode);
    StoreText("Network802_1XIdentity", data.m_strIdentity);
    StoreSecret("Network802_1XMD5Passwd", data.m_strPassword);
}

bool CNetworkController::GetWebServerData(NetworkWebServerData* data)
{
    if (data == nullptr) {
        return false;
    }
    // Both web switches use notOff, unlike the VLAN and VPN switches. The ports stay text and are
    // not parsed, so an empty or non-numeric port reaches the caller unchanged.
    data->m_bHttpOn = notOff("HttpServerSwitch");
    data->m_bHttpsOn = notOff("HttpsServerSwitch");
    data->m_strHttpPort = StoredText("HttpServerPort");
    data->m_strHttpsPort = StoredText("HttpsServerPort");
    return true;
}

// The switches pass through a bool, so a stored 2 that was read as on is not kept as 2 when the
// record is saved again.
void CNetworkController::SetWebServerData(const NetworkWebServerData& data)
{
    StoreSwitch("HttpServerSwitch", data.m_bHttpOn);
    StoreText("HttpServerPort", data.m_strHttpPort);
    StoreSwitch("HttpsServerSwitch", data.m_bHttpsOn);
    StoreText("HttpsServerPort", data.m_strHttpsPort);
}

bool CNetworkController::GetRouterData(NetworkRouterData* data)
{
    if (data == nullptr) {
        return false;
    }
    data->m_strRouterIP = StoredText("NetworkLanRouterIP");
    data->m_strSubnetMask = StoredText("NetworkLanSubnetMask");
    data->m_bDhcpServerOn = notOff("NetworkLanEnableDHCP");
    data->m_strDhcpStartIP = StoredText("NetworkLanDHCPStartIP");
    data->m_strDhcpEndIP = StoredText("NetworkLanDHCPEndIP");
    return true;
}

// Takes a pointer, so unlike the other setters it has a null case. True means the record was
// written, not that a stored value changed, as it does for SetWanStaticIPv6Data.
bool CNetworkController::SetRouterData(NetworkRouterData* data)
{
    if (data == nullptr) {
        return false;
    }
    StoreText("NetworkLanRouterIP", data->m_strRouterIP);
    StoreText("NetworkLanSubnetMask", data->m_strSubnetMask);
    StoreSwitch("NetworkLanEnableDHCP", data->m_bDhcpServerOn);
    StoreText("NetworkLanDHCPStartIP", data->m_strDhcpStartIP);
    StoreText("NetworkLanDHCPEndIP", data->m_strDhcpEndIP);
    return true;
}

int CNetworkController::GetPCPortMode()
{
    return StoredInt("NetworkLanType");
}

void CNetworkController::SetPCPortMode(int mode)
{
    StoreInt("NetworkLanType", mode);
}

// Asks the device instead of the store, so a value just passed to SetWanIPMode is not read back
// here before the restart. A page that must show the pending choice has to keep it itself.
int CNetworkController::GetWanIPMode()
{
    return netGetNetworkMode();
}

void CNetworkController::SetWanIPMode(int mode)
{
    StoreInt("NetworkIPAddressMode", mode);
}

// Tests only that the file is present, at each call; its contents are not examined, so true does
// not mean the configuration works.
bool CNetworkController::IsOpenVPNConfigExist()
{
    return QEL_MiscHelper::pathFileExist("/config/openvpn/vpn.cnf");
}

// Both the message and the group must match, because changes of other groups arrive under the same
// message and must not restart the phone. A caller saving several network values should expect the
// restart as soon as this handler sees the change.
bool CNetworkController::OnConfigureMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != CONFIG_MSG_BCAST_CHANGED || msg.wParam != kNetworkGroup) {
        return false;
    }
    // A new network configuration takes effect by a restart, at once.
    sysreboot(1);
    return true;
}

}  // namespace NS_SETTING
