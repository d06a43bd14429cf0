/*
 * Calls out with the line's pickup code in front of the value, or opens the dialling screen when
 * there is neither a focused session nor a value.
 */
#include "DssKey/Keys/DssKeyPickUp.h"

#include "Account/acc_api.h"
#include "Talk/Manager/SessionManager.h"

CDssKeyPickUp::CDssKeyPickUp()
{
    m_eDKType = DT_PICKUP;
    m_callOutParam.m_eCallOutType = TALK_CALLOUT_PICKUP;
}

bool CDssKeyPickUp::OnKeyPress()
{
    if (CSessionManager::GetInstance().GetFocusedSession() == nullptr && m_strValue.empty()) {
        talkLogic_EnterDialUI(static_cast<void*>(this));
        return true;
    }
    return CallOutByDsskey();
}

void CDssKeyPickUp::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Pick Up");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyPickUp::GetCallOutNumber()
{
    if (m_strValue.empty()) {
        return "";
    }
    // With a code of *97 and a value of 201 the number becomes *97201.
    return acc_GetPickupCodeByType(m_iLineId, 1) + m_strValue;
}
