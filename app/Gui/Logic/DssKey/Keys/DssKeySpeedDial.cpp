#include "DssKey/Keys/DssKeySpeedDial.h"

CDssKeySpeedDial::CDssKeySpeedDial()
{
    m_eDKType = DT_SPEEDDIAL;
}

bool CDssKeySpeedDial::OnKeyPress()
{
    return false;
}

void CDssKeySpeedDial::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeySpeedDial::GetCallOutNumber()
{
    return m_strValue;
}
