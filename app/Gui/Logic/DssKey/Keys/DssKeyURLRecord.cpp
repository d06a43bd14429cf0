#include "DssKey/Keys/DssKeyURLRecord.h"

CDssKeyURLRecord::CDssKeyURLRecord()
{
    m_eDKType = DT_URLRECORD;
}

bool CDssKeyURLRecord::OnKeyPress()
{
    return false;
}

void CDssKeyURLRecord::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "URL Record");
    data->strValue = m_strValue;
}
