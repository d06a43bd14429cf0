/*
 * Copies the call-waiting settings between the screen's record and the model, which works out
 * whether a code has changed.
 */
#include "Setting/CallWaiting/CallWaitingController.h"

namespace NS_SETTING {

CCallWaitingController* CCallWaitingController::m_pCallWaitController = nullptr;

bool CCallWaitingController::GetCallWaitingData(CallWaitingData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bOn = m_pModel->IsOn();
    data->m_bPlayTone = m_pModel->IsPlayTone();
    data->m_strOnCode = m_pModel->GetOnCode();
    data->m_strOffCode = m_pModel->GetOffCode();
    return true;
}

void CCallWaitingController::SetCallWaitingData(const CallWaitingData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->SetStatus(data.m_bOn);
    m_pModel->SetPlayTone(data.m_bPlayTone);
    // Both codes go in one call, so changing the two together leads to one message.
    m_pModel->SetCode(data.m_strOnCode, data.m_strOffCode);
}

}  // namespace NS_SETTING
