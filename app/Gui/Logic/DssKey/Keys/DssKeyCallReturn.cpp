#include "DssKey/Keys/DssKeyCallReturn.h"

CDssKeyCallReturn::CDssKeyCallReturn()
{
    m_eDKType = DT_CALLRETURN;
}

bool CDssKeyCallReturn::OnKeyPress()
{
    return false;
}

void CDssKeyCallReturn::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Call Return");
    data->strValue = m_strValue;
}
