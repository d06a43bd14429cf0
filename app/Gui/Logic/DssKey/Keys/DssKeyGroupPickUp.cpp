/*
 * Places a pickup call once GetCallOutNumber yields a number; an empty result makes the press fail
 * before any call is tried.
 */
#include "DssKey/Keys/DssKeyGroupPickUp.h"

#include "Account/acc_api.h"

CDssKeyGroupPickUp::CDssKeyGroupPickUp()
{
    m_eDKType = DT_GROUPPICKUP;
    m_callOutParam.m_eCallOutType = TALK_CALLOUT_PICKUP;
}

bool CDssKeyGroupPickUp::OnKeyPress()
{
    if (GetCallOutNumber().empty()) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeyGroupPickUp::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Group Pick Up");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyGroupPickUp::GetCallOutNumber()
{
    // The key's own value wins; the pickup code of m_iLineId is looked up only when that value is
    // empty.
    if (m_strValue.empty()) {
        return acc_GetPickupCodeByType(m_iLineId, 0);
    }
    return m_strValue;
}
