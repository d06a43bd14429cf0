#include "DssKey/Keys/DssKeyIntercom.h"

CDssKeyIntercom::CDssKeyIntercom()
{
    m_eDKType = DT_INTERCOM;
}

bool CDssKeyIntercom::OnKeyPress()
{
    return false;
}

void CDssKeyIntercom::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyIntercom::GetCallOutNumber()
{
    return m_strValue;
}
