/*
 * Calls the conference number held in the key's value, and keeps the DTMF digits for users of
 * GetAutoDTMF. A press fails when the value is empty or BSFTActive is 0.
 */
#include "DssKey/Keys/DssKeyMeetMeConference.h"

#include "config/configParser.h"

CDssKeyMeetMeConference::CDssKeyMeetMeConference()
{
    m_eDKType = DT_MEET_ME;
}

void CDssKeyMeetMeConference::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKeyBindSession::InitDssKeyImpl(data);
    // The digits arrive in the record's strExtension field, and GetDataForUI returns them in the
    // same field.
    m_strAutoDTMF = data.strExtension;
}

bool CDssKeyMeetMeConference::OnKeyPress()
{
    if (m_strValue.empty() || configParser_GetConfigInt("BSFTActive") == 0) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeyMeetMeConference::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Meet-me");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
    data->strExtension = m_strAutoDTMF;
    data->iLineIndex = m_iLineId;
}

std::string CDssKeyMeetMeConference::GetCallOutNumber()
{
    return m_strValue;
}
