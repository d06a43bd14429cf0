// Where the provisioning agent ("provAgent") fetches from, its AES keys,
// and starting a provisioning run.
#pragma once

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Provision/AutoProvisionModel.h"
#include "Setting/Provision/ProvisionData.h"

namespace NS_SETTING {

class CAutoProvisionController {
    NS_SETTING_MODEL_CONTROLLER(CAutoProvisionController, CAutoProvisionModel, m_pController)

    // URL, user name and password, in this order.
    bool GetAutoProvisionData(AutoProvisionData* data);
    void SetAutoProvisionData(const AutoProvisionData& data);
    // Asks the provisioning agent to provision now (0xb0001, 0, 0); true when
    // the request reached it (false while it does not run). Nothing waits
    // for the agent.
    bool BeginAutoProvision();
};

class CSetAesKeyController {
    NS_SETTING_MODEL_CONTROLLER(CSetAesKeyController, CSetAesKeyModel, m_pController)

    // The common key, then the MAC key.
    bool GetAesKeyData(AesKeyData* data) const;
    void SetAesKeyData(const AesKeyData& data);
};

}  // namespace NS_SETTING
