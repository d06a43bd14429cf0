#include "DssKey/Keys/DssKeyHold.h"

CDssKeyHold::CDssKeyHold()
{
    m_eDKType = DT_HOLD;
}

bool CDssKeyHold::OnKeyPress()
{
    return false;
}

void CDssKeyHold::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Hold");
    data->strValue = m_strValue;
}
