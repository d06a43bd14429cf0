#include "DssKey/Keys/DssKeyRetrievePark.h"

CDssKeyRetrievePark::CDssKeyRetrievePark()
{
    m_eDKType = DT_RETRIEVE_PARK;
}

bool CDssKeyRetrievePark::OnKeyPress()
{
    return false;
}

void CDssKeyRetrievePark::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "RetrievePark");
    data->strValue = m_strValue;
}
