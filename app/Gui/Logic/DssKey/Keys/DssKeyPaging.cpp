/*
 * Pages the multicast address in the key's value: directly when no session is focused, otherwise
 * through the bound-session call path of the base class.
 */
#include "DssKey/Keys/DssKeyPaging.h"

#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "qel/trace.h"

CDssKeyPaging::CDssKeyPaging()
{
    m_eDKType = DT_PAGING;
}

bool CDssKeyPaging::OnKeyPress()
{
    // Runs before the session lookup, so a value the check rejects reaches neither call path.
    if (!CMulticastPage::BeMulticastIP(m_strValue)) {
        app_log(27, APP_LOG_WARNING, "Invalid Multicat IP !\n");
        return false;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    CBaseSession* focused = sessions.GetFocusedSession();
    if (focused == nullptr) {
        return talkLogic_CallPagingOut(m_strLabel, m_strValue, this);
    }
    // While a page-out call exists, the press goes on only if the focused session is the one bound
    // to this key.
    if (sessions.BeHavePageOutCall() && CDsskeyBindManager::GetInstance().GetSessionByDsskey(this) != focused) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeyPaging::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, m_strValue.empty() ? "Paging" : m_strValue.c_str());
    // Comes after FillCommonData so that this flag value is the one that stays.
    if (m_strLabel.empty() && !m_strValue.empty()) {
        data->iLabelFlag = 0;
    }
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
}

std::string CDssKeyPaging::GetCallOutNumber()
{
    return m_strValue;
}
