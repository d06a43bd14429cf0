/*
 * Types the value into the dialling screen when no session exists, and otherwise offers it to the
 * focused session.
 */
#include "DssKey/Keys/DssKeyPrefix.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/talk_api.h"

CDssKeyPrefix::CDssKeyPrefix()
{
    m_eDKType = DT_PREFIX;
}

bool CDssKeyPrefix::OnKeyPress()
{
    if (m_strValue.empty()) {
        return false;
    }
    if (!talkLogic_SessionExist(false)) {
        talkLogic_EnterDialUI(m_strValue, -1, TALK_CALLOUT_NORMAL);
        return true;
    }
    // Both start true, so when sessions exist but none is focused the offer is skipped and the
    // phone still returns to idle.
    bool refresh = true;
    bool result = true;
    if (dsskey_function::FocusedSession() != nullptr) {
        result = dsskey_function::OfferToFocusedSession(this, refresh);
    }
    if (result && refresh) {
        dsskey_function::ReturnToIdleAndUpdate();
    }
    return result;
}

void CDssKeyPrefix::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, nullptr);
    if (m_strLabel.empty()) {
        // A key without its own label and with the value 9 shows "Prefix:9".
        data->strLabel = "Prefix:" + m_strValue;
        data->iLabelFlag = 7;
    }
    data->strValue = m_strValue;
}
