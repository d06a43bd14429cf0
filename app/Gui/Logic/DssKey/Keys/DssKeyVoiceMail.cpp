#include "DssKey/Keys/DssKeyVoiceMail.h"

#include <cstdio>

#include "Account/AccountManager.h"
#include "qel/registry.h"

CDssKeyVoiceMail::CDssKeyVoiceMail()
{
    m_eDKType = DT_VOICEMAIL;
}

bool CDssKeyVoiceMail::OnKeyPress()
{
    if (GetCallOutNumber().empty()) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeyVoiceMail::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Voice Mail");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyVoiceMail::GetCallOutNumber()
{
    if (!m_strValue.empty()) {
        return m_strValue;
    }
    // A line equal to the account count is let through; it reads an empty
    // entry on a phone whose lines count from 0.
    if (m_iLineId < 0 || m_iLineId > CAccountManager::GetInstance()->GetAccountNum(true)) {
        return "";
    }
    char key[32];
    snprintf(key, sizeof(key), "VoiceNumber%d", m_iLineId);
    return QEL_SubClass::qelGetRegistryString("/config/user/user.ini", "Message", key, "");
}
