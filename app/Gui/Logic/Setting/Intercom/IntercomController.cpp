/*
 * Moves the four intercom switches between the page's record and the model, which compares each
 * switch by itself and so skips those that have not changed.
 */
#include "Setting/Intercom/IntercomController.h"

namespace NS_SETTING {

CIntercomController* CIntercomController::m_pIntercomController = nullptr;

bool CIntercomController::GetIntercomData(IntercomData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bAllowed = m_pModel->IsAllowed();
    data->m_bMute = m_pModel->IsMuteOn();
    data->m_bTone = m_pModel->IsToneOn();
    data->m_bBarge = m_pModel->IsBargeOn();
    return true;
}

void CIntercomController::SetIntercomData(const IntercomData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // Notifications follow this order, so a handler called for the allowance that reads the mute
    // still finds its old value.
    m_pModel->SetAllowance(data.m_bAllowed);
    m_pModel->SetMute(data.m_bMute);
    m_pModel->SetTone(data.m_bTone);
    m_pModel->SetBarge(data.m_bBarge);
}

}  // namespace NS_SETTING
