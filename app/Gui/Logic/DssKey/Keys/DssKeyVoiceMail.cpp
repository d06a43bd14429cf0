#include "DssKey/Keys/DssKeyVoiceMail.h"

CDssKeyVoiceMail::CDssKeyVoiceMail()
{
    m_eDKType = DT_VOICEMAIL;
}

bool CDssKeyVoiceMail::OnKeyPress()
{
    return false;
}

void CDssKeyVoiceMail::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyVoiceMail::GetCallOutNumber()
{
    return m_strValue;
}
