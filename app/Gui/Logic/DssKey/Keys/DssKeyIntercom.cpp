/*
 * Dials an intercom call to the key's value and shows the monitored extension's state when
 * subscription is enabled. The intercom flag is set on each press before the number is checked.
 */
#include "DssKey/Keys/DssKeyIntercom.h"

#include "config/configParser.h"

CDssKeyIntercom::CDssKeyIntercom()
{
    m_eDKType = DT_INTERCOM;
}

// An intercom key places intercom calls only; it takes no part in ringing
// calls.
bool CDssKeyIntercom::OnKeyPress()
{
    m_callOutParam.m_bIntercom = true;
    if (GetCallOutNumber().empty()) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeyIntercom::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->eDKType = m_eDKType;
    data->iDssKeyID = GetDsskeyID();
    data->iLineIndex = GetRealAccount();
    data->strValue = m_strValue;
    int state = 0;
    if (configParser_GetConfigInt("SubscribeIntercom") != 0) {
        state = GetRemoteStatusNoMode();
    } else {
        // Without subscription the stored remote status is cleared too, and state 0 is what gets
        // mapped for the UI.
        m_cRemoteStatus = 0;
    }
    data->eStatus = MapStatusToUI(state);
    if (m_strLabel.empty()) {
        data->strLabel = "Intercom";
        data->iLabelFlag = -1;
    } else {
        data->strLabel = m_strLabel;
        data->iLabelFlag = 0;
    }
}

std::string CDssKeyIntercom::GetCallOutNumber()
{
    // The extension goes in front only when a value exists: extension *8 and value 201 give *8201,
    // while an empty value stays empty and stops the press.
    if (!m_strValue.empty() && configParser_GetConfigInt("IntercomLedEnable") == 1) {
        return m_strExtension + m_strValue;
    }
    return m_strValue;
}
