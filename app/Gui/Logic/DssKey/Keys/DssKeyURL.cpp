#include "DssKey/Keys/DssKeyURL.h"

CDssKeyURL::CDssKeyURL()
{
    m_eDKType = DT_URL;
}

bool CDssKeyURL::OnKeyPress()
{
    return false;
}

void CDssKeyURL::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
}
