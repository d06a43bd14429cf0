#include "DssKey/Keys/DssKeyGroupListen.h"

CDssKeyGroupListen::CDssKeyGroupListen()
{
    m_eDKType = DT_GROUPLISTEN;
}

bool CDssKeyGroupListen::OnKeyPress()
{
    return false;
}

void CDssKeyGroupListen::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Group Listening");
    data->strValue = m_strValue;
}
