// The call-waiting page: switch, waiting tone and the two feature codes,
// once for the phone.
#pragma once

#include "Setting/CallWaiting/CallWaitingData.h"
#include "Setting/CallWaiting/CallWaitingModel.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CCallWaitingController {
    NS_SETTING_MODEL_CONTROLLER(CCallWaitingController, CCallWaitingModel, m_pCallWaitController)

    // False for a null record or without a model.
    bool GetCallWaitingData(CallWaitingData* data) const;
    // Switch, tone, then the codes; nothing without a model.
    void SetCallWaitingData(const CallWaitingData& data);
};

}  // namespace NS_SETTING
