#include "DssKey/Keys/DsskeyEmergencyEscalation.h"

CDsskeyEmergencyEscalation::CDsskeyEmergencyEscalation()
{
    m_eDKType = DT_ESCALATE;
}

bool CDsskeyEmergencyEscalation::OnKeyPress()
{
    return false;
}

void CDsskeyEmergencyEscalation::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Emergency");
    data->strValue = m_strValue;
}
