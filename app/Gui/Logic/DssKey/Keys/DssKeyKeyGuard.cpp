#include "DssKey/Keys/DssKeyKeyGuard.h"

CDssKeyKeyGuard::CDssKeyKeyGuard()
{
    m_eDKType = DT_KEYPADLOCK;
}

bool CDssKeyKeyGuard::OnKeyPress()
{
    return false;
}

void CDssKeyKeyGuard::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "KeyGuard");
    data->strValue = m_strValue;
}
