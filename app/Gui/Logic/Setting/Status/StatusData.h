// Phone, network and line status records, shared by every reader of the
// phone's facts (status pages, zero-touch status page, URL variables).
#pragma once

#include <list>
#include <string>

struct PhoneStatusData {
    std::string m_strModel;     // product name
    std::string m_strHardWare;  // hardware version
    std::string m_strFirmware;  // firmware version
    std::string m_strProductId; // product id, cleaned
    std::string m_strMac;       // MAC address, bytes joined by "-"

    PhoneStatusData() { Reset(); }
    void Reset()
    {
        m_strModel.clear();
        m_strHardWare.clear();
        m_strFirmware.clear();
        m_strProductId.clear();
        m_strMac.clear();
    }
};

struct PhoneNetworkStatusData {
    int m_iWanType;               // 0 DHCP, 1 PPPoE, 2 static address; -1 not set
    std::string m_strIP;          // IPv6: address "/" prefix
    std::string m_strNetmask;
    std::string m_strGateway;     // IPv6: gateway "/" prefix
    std::string m_strPrimaryDNS;
    std::string m_strSecondaryDNS;
    std::string m_strPrefix;      // IPv6 prefix; "" for IPv4

    PhoneNetworkStatusData() : m_iWanType(-1) { Reset(); }
    void Reset()
    {
        m_iWanType = -1;
        m_strIP.clear();
        m_strNetmask.clear();
        m_strGateway.clear();
        m_strPrimaryDNS.clear();
        m_strSecondaryDNS.clear();
        m_strPrefix.clear();
    }
};

struct AccountStatusData {
    std::string m_strName;  // the line's display name
    int m_iState;           // the line's LINE_STATE; -1 not set

    AccountStatusData() : m_iState(-1) { Reset(); }
    AccountStatusData(const AccountStatusData& other) = default;
    AccountStatusData& operator=(const AccountStatusData& other) = default;
    void Reset()
    {
        m_strName.clear();
        m_iState = -1;
    }
};

struct AccountStatusListData {
    std::list<AccountStatusData> m_listStatus;  // in the order of the line list
};
