/*
 * Passes the value and the stored line to the retrieve-park entry of the talk logic, with no check
 * for an empty value.
 */
#include "DssKey/Keys/DssKeyRetrievePark.h"

#include "Talk/talk_api.h"

CDssKeyRetrievePark::CDssKeyRetrievePark() : m_iAccountId(-1)
{
    m_eDKType = DT_RETRIEVE_PARK;
}

void CDssKeyRetrievePark::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKey::InitDssKeyImpl(data);
    // Kept apart from the base data because OnKeyPress needs the line.
    m_iAccountId = data.iLineIndex;
}

bool CDssKeyRetrievePark::OnKeyPress()
{
    talkLogic_EnterRetrieveParkUI(m_strValue, m_iAccountId);
    return true;
}

void CDssKeyRetrievePark::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "RetrievePark");
    data->strValue = m_strValue;
}
