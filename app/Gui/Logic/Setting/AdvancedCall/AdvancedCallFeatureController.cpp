/*
 * Carries the advanced call settings between the screen's records and two sources. The call
 * completion, redial, hotline and general records go through m_pModel, which is checked for null
 * before use. The default line and the list of usable lines come from the CAccountManager
 * singleton and work without a model. A record setter hands over every field, so a caller that
 * wants to change one value should first fill the record with the matching getter.
 */
#include "Setting/AdvancedCall/AdvancedCallFeatureController.h"

#include <list>

#include "Account/AccountManager.h"

namespace NS_SETTING {

CAdvancedCallFeatureController* CAdvancedCallFeatureController::m_pController = nullptr;

bool CAdvancedCallFeatureController::GetCallCompletionData(AdvancedCallFeatureCallCompletionData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bCallCompletionOn = m_pModel->IsCallCompletionOn();
    return true;
}

void CAdvancedCallFeatureController::SetCallCompletionData(const AdvancedCallFeatureCallCompletionData& data)
{
    if (m_pModel != nullptr) {
        m_pModel->SetCallCompletion(data.m_bCallCompletionOn);
    }
}

bool CAdvancedCallFeatureController::GetAutoRedialData(AdvancedCallFeatureAutoRedialData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bAutoRedialOn = m_pModel->IsAutoRedialOn();
    data->m_iAutoRedialInterval = m_pModel->GetAutoRedialInterval();
    data->m_iAutoRedialTimes = m_pModel->GetAutoRedialTimes();
    return true;
}

void CAdvancedCallFeatureController::SetAutoRedialData(const AdvancedCallFeatureAutoRedialData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // The three fields are stored and announced one after another, not as a unit. If the switch
    // and the times changed, 1117 goes out before the new times are stored, and 1119 follows; the
    // unchanged interval stays silent.
    m_pModel->SetAutoRedial(data.m_bAutoRedialOn);
    m_pModel->SetAutoRedialInterval(data.m_iAutoRedialInterval);
    m_pModel->SetAutoRedialTimes(data.m_iAutoRedialTimes);
}

bool CAdvancedCallFeatureController::GetHotlineData(AdvancedCallFeatureHotlineData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_strHotlineNumber = m_pModel->GetHotlineNumber();
    data->m_iHotlineDelay = m_pModel->GetHotlineDelay();
    return true;
}

void CAdvancedCallFeatureController::SetHotlineData(const AdvancedCallFeatureHotlineData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // The number is stored and announced before the delay, so a receiver of 1115 may still read
    // the old delay.
    m_pModel->SetHotlineNumber(data.m_strHotlineNumber);
    m_pModel->SetHotlineDelay(data.m_iHotlineDelay);
}

bool CAdvancedCallFeatureController::GetGeneralData(AdvancedCallFeatureGeneralData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_iKeyAsSend = m_pModel->GetKeyAsSend();
    data->m_bHistorySaved = m_pModel->IsHistorySaved();
    return true;
}

void CAdvancedCallFeatureController::SetGeneralData(const AdvancedCallFeatureGeneralData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // This field changes without a notification; only a change of the history switch below is
    // announced.
    m_pModel->SetKeyAsSend(data.m_iKeyAsSend);
    m_pModel->SetHistorySaved(data.m_bHistorySaved);
}

int CAdvancedCallFeatureController::GetDefaultAccountID() const
{
    CAccount* line = CAccountManager::GetInstance()->GetDefaultAccount();
    // -1 matches the id of an empty AccountData, so it can stand for "no line" on the screen.
    return line != nullptr ? line->GetAccountId() : -1;
}

void CAdvancedCallFeatureController::SetDefaultAccount(int lineId)
{
    // The id is passed on as given; no range or usability check is made here.
    CAccountManager::GetInstance()->SaveDefaultAccount(lineId);
}

bool CAdvancedCallFeatureController::GetValidAccountList(AccountItemListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    std::list<CAccount> lines;
    // Filled into a local list first, so a failure leaves the caller's list as it was.
    if (!CAccountManager::GetInstance()->GetValidAccountList(lines)) {
        return false;
    }
    for (const CAccount& line : lines) {
        if (!line.IsAccountUsable()) {
            continue;
        }
        AccountData entry;
        // User name 1001 on server name pbx is listed as "1001@pbx".
        entry.m_strAccountName = line.GetUserName() + "@" + line.GetServerName();
        entry.m_iAccountId = line.GetAccountId();
        list->m_listAccount.push_back(entry);
    }
    // Entries are appended and the list is not cleared first. Pass an empty list if the result is
    // to mean that usable lines were found; calling twice with the same list repeats the entries.
    return !list->m_listAccount.empty();
}

}  // namespace NS_SETTING
