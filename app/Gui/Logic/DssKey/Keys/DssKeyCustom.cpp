#include "DssKey/Keys/DssKeyCustom.h"

CDssKeyCustom::CDssKeyCustom()
{
    m_eDKType = DT_CUSTOM;
}

bool CDssKeyCustom::OnKeyPress()
{
    return false;
}

void CDssKeyCustom::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "DTMF");
    data->strValue = m_strValue;
}
