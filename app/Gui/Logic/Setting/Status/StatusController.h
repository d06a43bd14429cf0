// The phone's facts for the status pages: product, WAN addresses and line
// states. Nothing is cached: each call asks the store, the device and the
// line accounts again.
#pragma once

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Status/StatusData.h"
#include "Setting/Status/StatusModel.h"

namespace NS_SETTING {

class CStatusController {
    NS_SETTING_MODEL_CONTROLLER(CStatusController, CStatusModel, m_pStatusController)

    // Model, product id, MAC, hardware and firmware; false for a null record
    // or without a model.
    bool GetPhoneStatusData(PhoneStatusData* data) const;
    // The IPv6 status while the device runs IPv6 only (mode 1), else IPv4.
    bool GetPhoneNetworkStatus(PhoneNetworkStatusData* data) const;
    bool GetPhoneIPv4NetworkStatus(PhoneNetworkStatusData* data) const;
    bool GetPhoneIPv6NetworkStatus(PhoneNetworkStatusData* data) const;
    // Appends the name and state of each normal line, in line order (the
    // list is not cleared first).
    bool GetPhoneAccountStatus(AccountStatusListData* list);
};

}  // namespace NS_SETTING
