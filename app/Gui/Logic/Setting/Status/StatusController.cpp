// The status page's phone, network and line facts.
#include "Setting/Status/StatusController.h"

#include <list>

#include "Account/AccountManager.h"
#include "_chString.h"
#include "platform/device.h"

namespace NS_SETTING {

// Collects the facts of the status page afresh on each call; nothing is cached here. Phone facts
// come from the model and the MAC query, network facts from the platform's net functions, line
// facts from the account manager. The network record is filled by an IPv4 or an IPv6 method, and
// GetPhoneNetworkStatus chooses between them by network mode.
CStatusController* CStatusController::m_pStatusController = nullptr;

namespace {

// The longest address "/" prefix text of the IPv6 status.
const size_t kMaxPrefixedText = 255;

// Lets the net queries that share this signature be used as plain expressions. The text is copied
// into a string before the local buffer goes out of scope.
std::string text(bool (*query)(netTextT&))
{
    netTextT value;
    query(value);
    return std::string(static_cast<const char*>(value));
}

// "2001:db8::1" and "64" give "2001:db8::1/64". A longer result is cut at the end, so the prefix
// is lost before the address.
std::string withPrefix(const std::string& address, const std::string& prefix)
{
    std::string out = address + "/" + prefix;
    if (out.size() > kMaxPrefixedText) {
        out.resize(kMaxPrefixedText);
    }
    return out;
}

}  // namespace

bool CStatusController::GetPhoneStatusData(PhoneStatusData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_strModel = m_pModel->GetModel();
    data->m_strProductId = m_pModel->GetProductId();
    data->m_strMac = netGetMACText('-', 0);
    data->m_strHardWare = m_pModel->GetHardWare();
    data->m_strFirmware = m_pModel->GetFirmware();
    return true;
}

bool CStatusController::GetPhoneNetworkStatus(PhoneNetworkStatusData* data) const
{
    // Only mode 1 selects IPv6; every other mode is shown as IPv4. The null check is left to the
    // chosen method.
    return netGetNetworkMode() == 1 ? GetPhoneIPv6NetworkStatus(data) : GetPhoneIPv4NetworkStatus(data);
}

bool CStatusController::GetPhoneIPv4NetworkStatus(PhoneNetworkStatusData* data) const
{
    if (data == nullptr) {
        return false;
    }
    const int type = netGetNetworkType();
    // Types 0 to 2 pass unchanged and anything else, such as 3, becomes -1. m_strPrefix is not
    // touched on this path.
    data->m_iWanType = type >= 0 && type <= 2 ? type : -1;
    netTextT address;
    netGetLocalIP(address, 0);
    data->m_strIP = static_cast<const char*>(address);
    data->m_strNetmask = text(netGetWanNetmaskIPv4);
    data->m_strGateway = text(netGetWanGatewayIPv4);
    data->m_strPrimaryDNS = text(netGetWanPrimaryDNSIPv4);
    data->m_strSecondaryDNS = text(netGetWanSecondaryDNSIPv4);
    return true;
}

bool CStatusController::GetPhoneIPv6NetworkStatus(PhoneNetworkStatusData* data) const
{
    if (data == nullptr) {
        return false;
    }
    const int type = netGetIPv6Type();
    // Translates the IPv6 type into the numbering the IPv4 method uses for the same member: 0
    // stays 0, 1 becomes 2, anything else is -1.
    data->m_iWanType = type == 0 ? 0 : type == 1 ? 2 : -1;
    // Read before the address and the gateway, because both get this prefix appended.
    data->m_strPrefix = text(netGetWanPrefixIPv6);
    netTextT address;
    netGetLocalIP(address, 1);
    data->m_strIP = withPrefix(static_cast<const char*>(address), data->m_strPrefix);
    data->m_strNetmask = text(netGetWanNetmaskIPv6);
    data->m_strGateway = withPrefix(text(netGetWanGatewayIPv6), data->m_strPrefix);
    data->m_strPrimaryDNS = text(netGetWanPrimaryDNSIPv6);
    data->m_strSecondaryDNS = text(netGetWanSecondaryDNSIPv6);
    return true;
}

bool CStatusController::GetPhoneAccountStatus(AccountStatusListData* list)
{
    if (list == nullptr) {
        return false;
    }
    std::list<CAccount> lines;
    CAccountManager::GetInstance()->GetAccountList(lines, true);
    AccountStatusData status;
    for (const CAccount& line : lines) {
        // One record serves all lines, so it is cleared before each to carry nothing over from the
        // previous line.
        status.Reset();
        status.m_strName = line.GetDisplayName();
        status.m_iState = line.GetAccountState();
        // Appends to what the list already holds; a caller that reuses a list has to empty it
        // first or lines appear twice.
        list->m_listStatus.push_back(status);
    }
    return true;
}

}  // namespace NS_SETTING
