// The intercom page: the phone's four intercom switches.
#pragma once

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Intercom/IntercomData.h"
#include "Setting/Intercom/IntercomModel.h"

namespace NS_SETTING {

class CIntercomController {
    NS_SETTING_MODEL_CONTROLLER(CIntercomController, CIntercomModel, m_pIntercomController)

    // False for a null record or without a model.
    bool GetIntercomData(IntercomData* data) const;
    // Allowance, mute, tone, barge; nothing without a model.
    void SetIntercomData(const IntercomData& data);
};

}  // namespace NS_SETTING
