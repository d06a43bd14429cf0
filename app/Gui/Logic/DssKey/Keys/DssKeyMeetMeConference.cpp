#include "DssKey/Keys/DssKeyMeetMeConference.h"

CDssKeyMeetMeConference::CDssKeyMeetMeConference()
{
    m_eDKType = DT_MEET_ME;
}

bool CDssKeyMeetMeConference::OnKeyPress()
{
    return false;
}

void CDssKeyMeetMeConference::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyMeetMeConference::GetCallOutNumber()
{
    return m_strValue;
}
