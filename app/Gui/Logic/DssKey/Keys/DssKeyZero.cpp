#include "DssKey/Keys/DssKeyZero.h"

CDssKeyZero::CDssKeyZero()
{
    m_eDKType = DT_ZERO;
}

bool CDssKeyZero::OnKeyPress()
{
    return false;
}

void CDssKeyZero::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Autoboard");
    data->strValue = m_strValue;
}
