#include "DssKey/Keys/DssKeyDND.h"

CDssKeyDND::CDssKeyDND()
{
    m_eDKType = DT_DND;
}

bool CDssKeyDND::OnKeyPress()
{
    return false;
}

void CDssKeyDND::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "DND");
    data->strValue = m_strValue;
}
