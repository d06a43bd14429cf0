#include "DssKey/Keys/DssKeyLocalGroup.h"

CDssKeyLocalGroup::CDssKeyLocalGroup()
{
    m_eDKType = DT_LOCALGROUP;
}

bool CDssKeyLocalGroup::OnKeyPress()
{
    return false;
}

void CDssKeyLocalGroup::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Local Group");
    data->strValue = m_strValue;
}
