// The international-forward switch of the call-forward screens; a change is
// broadcast as configuration group 1 (lParam 0).
#pragma once

#include "Setting/Forward/FWDInternationalModel.h"
#include "Setting/Forward/ForwardData.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CFWDInternationalController {
    NS_SETTING_MODEL_CONTROLLER(CFWDInternationalController, CFWDInternationalModel, m_pInst)

    // False for a null record or without a model.
    bool GetFWDInternationalData(FWDInternationalData* data) const;
    // Writes and broadcasts only when the value differs from the stored one.
    void SetFWDInternationalData(const FWDInternationalData& data);
};

}  // namespace NS_SETTING
