#include "DssKey/Keys/DsskeyGetBalance.h"

CDsskeyGetBalance::CDsskeyGetBalance()
{
    m_eDKType = DT_GET_BALANCE;
}

bool CDsskeyGetBalance::OnKeyPress()
{
    return false;
}

void CDsskeyGetBalance::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Get Balance");
    data->strValue = m_strValue;
}
