#include "DssKey/Keys/DssKeyPrivateHold.h"

CDssKeyPrivateHold::CDssKeyPrivateHold()
{
    m_eDKType = DT_PRIVATEHOLD;
}

bool CDssKeyPrivateHold::OnKeyPress()
{
    return false;
}

void CDssKeyPrivateHold::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Private Hold");
    data->strValue = m_strValue;
}
