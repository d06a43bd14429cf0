#include "DssKey/Keys/DssKeyCallPark.h"

CDssKeyCallPark::CDssKeyCallPark()
{
    m_eDKType = DT_CALLPARK;
}

bool CDssKeyCallPark::OnKeyPress()
{
    return false;
}

void CDssKeyCallPark::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyCallPark::GetCallOutNumber()
{
    return m_strValue;
}
