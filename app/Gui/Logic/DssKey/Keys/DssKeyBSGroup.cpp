#include "DssKey/Keys/DssKeyBSGroup.h"

CDssKeyBSGroup::CDssKeyBSGroup()
{
    m_eDKType = DT_BSFTGROUP;
}

bool CDssKeyBSGroup::OnKeyPress()
{
    return false;
}

void CDssKeyBSGroup::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "BroadSoft Group");
    data->strValue = m_strValue;
}
