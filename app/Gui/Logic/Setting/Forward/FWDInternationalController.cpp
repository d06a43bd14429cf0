/*
 * Copies the international-forward switch between the screens' record and the model, storing a
 * change before it is broadcast so that a receiver reading the switch back finds the new value.
 */
#include "Setting/Forward/FWDInternationalController.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

CFWDInternationalController* CFWDInternationalController::m_pInst = nullptr;

namespace {
const int kConfigGroupForward = 1;
}  // namespace

bool CFWDInternationalController::GetFWDInternationalData(FWDInternationalData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bEnabled = m_pModel->GetFWDInternationalEnabled();
    return true;
}

void CFWDInternationalController::SetFWDInternationalData(const FWDInternationalData& data)
{
    // Both sides are booleans here: a stored 5 already reads as on, so setting true leaves the 5
    // in place.
    if (m_pModel == nullptr || m_pModel->GetFWDInternationalEnabled() == data.m_bEnabled) {
        return;
    }
    m_pModel->SetFWDInternationalEnabled(data.m_bEnabled);
    BroadcastConfigChange(kConfigGroupForward, 0);
}

}  // namespace NS_SETTING
