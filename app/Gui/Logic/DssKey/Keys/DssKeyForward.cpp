#include "DssKey/Keys/DssKeyForward.h"

CDssKeyForward::CDssKeyForward()
{
    m_eDKType = DT_FWD;
}

bool CDssKeyForward::OnKeyPress()
{
    return false;
}

void CDssKeyForward::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Forward");
    data->strValue = m_strValue;
}
