#include "DssKey/Keys/DssKeyPaging.h"

CDssKeyPaging::CDssKeyPaging()
{
    m_eDKType = DT_PAGING;
}

bool CDssKeyPaging::OnKeyPress()
{
    return false;
}

void CDssKeyPaging::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyPaging::GetCallOutNumber()
{
    return m_strValue;
}
