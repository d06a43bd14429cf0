#include "DssKey/Keys/DssKeyPickUp.h"

CDssKeyPickUp::CDssKeyPickUp()
{
    m_eDKType = DT_PICKUP;
}

bool CDssKeyPickUp::OnKeyPress()
{
    return false;
}

void CDssKeyPickUp::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyPickUp::GetCallOutNumber()
{
    return m_strValue;
}
