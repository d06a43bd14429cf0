#include "DssKey/Keys/DssKeyRecord.h"

CDssKeyRecord::CDssKeyRecord()
{
    m_eDKType = DT_RECORD;
}

bool CDssKeyRecord::OnKeyPress()
{
    return false;
}

void CDssKeyRecord::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Record");
    data->strValue = m_strValue;
}
