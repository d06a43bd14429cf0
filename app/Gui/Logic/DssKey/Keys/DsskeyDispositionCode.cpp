#include "DssKey/Keys/DsskeyDispositionCode.h"

CDsskeyDispositionCode::CDsskeyDispositionCode()
{
    m_eDKType = DT_DISPCODE;
}

bool CDsskeyDispositionCode::OnKeyPress()
{
    return false;
}

void CDsskeyDispositionCode::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "DispCode");
    data->strValue = m_strValue;
}
