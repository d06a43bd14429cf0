/*
 * Sends an escalation request to the number in the key's value, or opens the escalation sub-page
 * when the value is empty.
 */
#include "DssKey/Keys/DsskeyEmergencyEscalation.h"

#include "CallCenter/callcenter_api.h"
#include "DssKey/Keys/DssKeyCallCenter.h"
#include "Talk/talk_api.h"
#include "ui/screens.h"

CDsskeyEmergencyEscalation::CDsskeyEmergencyEscalation()
{
    m_eDKType = DT_ESCALATE;
}

bool CDsskeyEmergencyEscalation::OnKeyPress()
{
    // An existing session is required here, before the call id is asked for.
    if (dsskey_callcenter::IsRefused(CallCenter_IsEmergencyEscalationOn()) || !talkLogic_SessionExist(false)) {
        return false;
    }
    int callId = -1;
    if (!dsskey_callcenter::GetRequestCallId(callId)) {
        return false;
    }
    if (m_strValue.empty()) {
        // The sub-page reads the call id while it is being opened.
        SubMenuData data;
        // Points at a local variable, so the address must not be kept after this method returns.
        data.pSecond = reinterpret_cast<intptr_t>(&callId);
        data.strMenuName = "emergency_escalation";
        BaseUI_CreateSubPage(data);
        return true;
    }
    // With a number the request's own result decides the return value, while opening the sub-page
    // always counts as success.
    return CallCenter_EmergencyEscalation(m_strValue, callId) != 0;
}

void CDsskeyEmergencyEscalation::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Emergency");
    data->strValue = m_strValue;
}
