#include "DssKey/Keys/DssKeyACD.h"

CDssKeyACD::CDssKeyACD()
{
    m_eDKType = DT_ACD;
}

bool CDssKeyACD::OnKeyPress()
{
    return false;
}

void CDssKeyACD::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "ACD");
    data->strValue = m_strValue;
}
