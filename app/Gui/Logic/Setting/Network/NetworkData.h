// Records of the network pages (settings screens and zero-touch setup).
#pragma once

#include <string>

struct NetworkWanTypeData {
    int m_iType = 0;  // IPv4: 0 DHCP, 1 PPPoE, 2 static; IPv6: 0 DHCP, 1 static
};

struct NetworkWanStaticIpData {
    std::string m_strIP;
    std::string m_strMask;  // IPv6: the prefix
    std::string m_strGateway;
    std::string m_strPrimaryDNS;
    std::string m_strSecondaryDNS;
};

struct NetworkWanPppoeData {
    std::string m_strUser;
    std::string m_strPassword;
};

struct NetworkVlanData {
    int m_iWanVid = 0;
    int m_iPcVid = 0;
    int m_iWanPriority = 0;
    int m_iPcPriority = 0;
    bool m_bWanEnable = false;
    bool m_bPcEnable = false;
};

struct NetworkVpnData {
    bool m_bEnable = false;
};

struct Network802Dot1xData {
    std::string m_strIdentity;
    std::string m_strPassword;  // the MD5 password
    int m_iMode = 0;            // 0 off, 1 EAP-MD5, 2 EAP-TLS, 3 PEAP-MSCHAPV2, 4 EAP-TTLS/EAP-MSCHAPv2
};

struct NetworkWebServerData {
    bool m_bHttpOn = false;
    bool m_bHttpsOn = false;
    std::string m_strHttpPort;
    std::string m_strHttpsPort;
};

struct NetworkRouterData {
    std::string m_strRouterIP;
    std::string m_strSubnetMask;
    bool m_bDhcpServerOn = false;
    std::string m_strDhcpStartIP;
    std::string m_strDhcpEndIP;
};
