/*
 * Keeps one availability flag per account in a static map and updates it from finished task
 * actions. A job's error type decides the flag, and while the notification is armed the same
 * callback also broadcasts a success and then disarms.
 */
#include "TaskAction/BaseHelper.h"

#include "TaskAction/TaskAction.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

std::map<int, bool> CBaseHelper::m_map;
bool CBaseHelper::m_bNotifXSIChange = false;

namespace {
const unsigned int kXsiChangedGroup = 54;
}

bool CBaseHelper::IsXsiAvailable(int accountId)
{
    auto it = m_map.find(accountId);
    return it == m_map.end() ? true : it->second;
}

bool CBaseHelper::SetXsiAvailable(bool available, int accountId)
{
    auto it = m_map.find(accountId);
    if (it == m_map.end()) {
        return false;
    }
    it->second = available;
    return true;
}

void CBaseHelper::SetXSINotif(bool on)
{
    m_bNotifXSIChange = on;
    if (on) {
        // This changes account 0 only if it already has an entry. Without one nothing is stored,
        // and IsXsiAvailable reports true for it anyway.
        SetXsiAvailable(true, 0);
    }
}

void CBaseHelper::ProcessCallback(NS_TA::CTaskAction* pTaskAction, int accountId, int flag)
{
    if (pTaskAction == nullptr) {
        return;
    }
    const bool unauthorized = pTaskAction->GetTaskActionErrorType() == 401;
    const bool succeeded = pTaskAction->GetTaskActionErrorType() == NS_TA::TA_NO_ERROR;
    if (m_map.find(accountId) == m_map.end()) {
        m_map[accountId] = false;
    }
    m_map[accountId] = !unauthorized;
    if (m_bNotifXSIChange) {
        if (succeeded) {
            app_log(NS_TA::TA_LOG_MODULE, APP_LOG_INFO, "XSI available again, notify group %u\n", kXsiChangedGroup);
            QelMsgHandler_NotifyApp(false, CONFIG_MSG_BCAST_CHANGED, kXsiChangedGroup, flag);
        }
        // Disarming comes after the send and outside the success test, so a failed job uses up the
        // notification too.
        SetXSINotif(false);
    }
}
