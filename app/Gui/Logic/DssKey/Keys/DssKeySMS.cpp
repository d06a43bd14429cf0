#include "DssKey/Keys/DssKeySMS.h"

CDssKeySMS::CDssKeySMS()
{
    m_eDKType = DT_SMS;
}

bool CDssKeySMS::OnKeyPress()
{
    return false;
}

void CDssKeySMS::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "SMS");
    data->strValue = m_strValue;
}
