#include "DssKey/Keys/DssKeyHoteling.h"

CDssKeyHoteling::CDssKeyHoteling()
{
    m_eDKType = DT_HOTELING;
}

bool CDssKeyHoteling::OnKeyPress()
{
    return false;
}

void CDssKeyHoteling::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Hoteling");
    data->strValue = m_strValue;
}
