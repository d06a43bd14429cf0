// The phone's network configuration: moves values between the network
// pages' records and the configuration store, unchecked (checking them is
// the screens' affair). A change of the network group reboots the phone.
#pragma once

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Network/NetworkData.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

class CNetworkController {
    NS_SETTING_PLAIN_CONTROLLER(CNetworkController, m_pController)

    // Getters: false for a null record, else every field filled.
    bool GetWanTypeData(NetworkWanTypeData* data);
    void SetWanTypeData(const NetworkWanTypeData& data);
    bool GetIPv6WanTypeData(NetworkWanTypeData* data);
    void SetIPv6WanTypeData(const NetworkWanTypeData& data);
    bool GetWanStaticData(NetworkWanStaticIpData* data);
    void SetWanStaticData(const NetworkWanStaticIpData& data);
    bool GetWanStaticIPv6Data(NetworkWanStaticIpData* data);
    // True when any of the five stored values changed.
    bool SetWanStaticIPv6Data(const NetworkWanStaticIpData& data);
    bool GetWanPppoeData(NetworkWanPppoeData* data);
    void SetWanPppoeData(const NetworkWanPppoeData& data);
    // The VLAN and VPN switches are on only when stored as 1.
    bool GetVlanData(NetworkVlanData* data);
    void SetVlanData(const NetworkVlanData& data);
    bool GetVpnData(NetworkVpnData* data);
    void SetVpnData(const NetworkVpnData& data);
    bool Get802Dot1xData(Network802Dot1xData* data);
    void Set802Dot1xData(const Network802Dot1xData& data);
    // The web server switches are on for any stored value but 0.
    bool GetWebServerData(NetworkWebServerData* data);
    void SetWebServerData(const NetworkWebServerData& data);
    // The DHCP server switch is on for any stored value but 0.
    bool GetRouterData(NetworkRouterData* data);
    // False for a null record (nothing written).
    bool SetRouterData(NetworkRouterData* data);
    int GetPCPortMode();
    void SetPCPortMode(int mode);
    // The mode the device runs now (not the stored setting, which applies
    // after the reboot).
    int GetWanIPMode();
    void SetWanIPMode(int mode);
    bool IsOpenVPNConfigExist();

    // Configuration change 0x10007 of the network group (wParam 9): reboots
    // at once (reason 1) and gives true; false for anything else.
    static bool OnConfigureMessage(QEL_MsgQueueHelper::msgObject& msg);
};

}  // namespace NS_SETTING
