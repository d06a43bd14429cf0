#include "DssKey/Keys/DssKeyHotDesking.h"

CDssKeyHotDesking::CDssKeyHotDesking()
{
    m_eDKType = DT_HOTDESKING;
}

bool CDssKeyHotDesking::OnKeyPress()
{
    return false;
}

void CDssKeyHotDesking::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Hot Desking");
    data->strValue = m_strValue;
}
