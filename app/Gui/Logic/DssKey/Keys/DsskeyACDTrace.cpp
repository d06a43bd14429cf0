#include "DssKey/Keys/DsskeyACDTrace.h"

CDsskeyACDTrace::CDsskeyACDTrace()
{
    m_eDKType = DT_ACD_TRACE;
}

bool CDsskeyACDTrace::OnKeyPress()
{
    return false;
}

void CDsskeyACDTrace::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Trace");
    data->strValue = m_strValue;
}
