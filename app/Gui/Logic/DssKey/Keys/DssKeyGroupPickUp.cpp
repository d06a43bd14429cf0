#include "DssKey/Keys/DssKeyGroupPickUp.h"

CDssKeyGroupPickUp::CDssKeyGroupPickUp()
{
    m_eDKType = DT_GROUPPICKUP;
}

bool CDssKeyGroupPickUp::OnKeyPress()
{
    return false;
}

void CDssKeyGroupPickUp::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyGroupPickUp::GetCallOutNumber()
{
    return m_strValue;
}
