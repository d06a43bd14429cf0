/*
 * Calls the key's value through the base class, after checking that there is a number to call.
 */
#include "DssKey/Keys/DssKeySpeedDial.h"

CDssKeySpeedDial::CDssKeySpeedDial()
{
    m_eDKType = DT_SPEEDDIAL;
}

bool CDssKeySpeedDial::OnKeyPress()
{
    if (GetCallOutNumber().empty()) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeySpeedDial::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, m_strValue.c_str());
    // Set after FillCommonData so that this flag value is the one that stays.
    data->iLabelFlag = 0;
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeySpeedDial::GetCallOutNumber()
{
    return m_strValue;
}
