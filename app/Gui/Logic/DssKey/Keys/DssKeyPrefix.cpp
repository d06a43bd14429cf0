#include "DssKey/Keys/DssKeyPrefix.h"

CDssKeyPrefix::CDssKeyPrefix()
{
    m_eDKType = DT_PREFIX;
}

bool CDssKeyPrefix::OnKeyPress()
{
    return false;
}

void CDssKeyPrefix::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
}
