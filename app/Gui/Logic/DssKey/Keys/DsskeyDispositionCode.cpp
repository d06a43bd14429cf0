/*
 * Sends the key's value as the code for the requested call id, or opens the code sub-page with
 * that id when the value is empty. Both ways first need the feature check and a call id.
 */
#include "DssKey/Keys/DsskeyDispositionCode.h"

#include "CallCenter/callcenter_api.h"
#include "DssKey/Keys/DssKeyCallCenter.h"
#include "ui/screens.h"

CDsskeyDispositionCode::CDsskeyDispositionCode()
{
    m_eDKType = DT_DISPCODE;
}

bool CDsskeyDispositionCode::OnKeyPress()
{
    if (dsskey_callcenter::IsRefused(CallCenter_IsDispCodeOn())) {
        return false;
    }
    int callId = -1;
    if (!dsskey_callcenter::GetRequestCallId(callId)) {
        return false;
    }
    if (m_strValue.empty()) {
        // The sub-page reads the call id while it is being opened.
        SubMenuData data;
        // Carries the address of a local variable, which is valid only until OnKeyPress returns.
        data.pSecond = reinterpret_cast<intptr_t>(&callId);
        data.strMenuName = "disposition_code";
        BaseUI_CreateSubPage(data);
    } else {
        CallCenter_SendDispCode(m_strValue, callId);
    }
    return true;
}

void CDsskeyDispositionCode::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "DispCode");
    data->strValue = m_strValue;
}
