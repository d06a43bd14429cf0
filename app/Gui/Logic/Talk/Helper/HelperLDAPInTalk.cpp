/*
 * Applies a directory answer to the calls that wait for it. SetSearchCallInfo files a record under
 * the pointer of the call information, and OnTaskActionCallback later picks the records by the
 * searched number, so one answer can serve several calls. Matching records go through
 * CTalklogicManager::ProcessLdap and are then freed. The map owns its records, so each path that
 * replaces or drops one deletes it as well.
 */
#include "Talk/Helper/HelperLDAPInTalk.h"

#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "TaskAction/LdapAction.h"
#include "TaskAction/taskaction_api.h"
#include "qel/trace.h"

namespace {
CHelperLDAPInTalk* g_helper = nullptr;
}  // namespace

CHelperLDAPInTalk& CHelperLDAPInTalk::GetInstance()
{
    if (g_helper == nullptr) {
        g_helper = new CHelperLDAPInTalk();
    }
    return *g_helper;
}

void CHelperLDAPInTalk::ReleaseInstance()
{
    delete g_helper;
    g_helper = nullptr;
}

CHelperLDAPInTalk::~CHelperLDAPInTalk()
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        delete it->value;
    }
    m_pending.clear();
}

void CHelperLDAPInTalk::SetSearchCallInfo(CCallInfo* callInfo, LDAPSearchInfo* info)
{
    if (callInfo == nullptr || info == nullptr) {
        // Ownership passes even when the call is refused: info is freed here and the caller must
        // not use it again.
        delete info;
        return;
    }
    auto it = m_pending.find(callInfo);
    if (it != m_pending.end()) {
        delete it->value;
        it->value = info;
        return;
    }
    m_pending[callInfo] = info;
}

bool CHelperLDAPInTalk::RemoveCallInfo(CCallInfo* callInfo)
{
    if (callInfo == nullptr) {
        return false;
    }
    auto it = m_pending.find(callInfo);
    if (it == m_pending.end()) {
        return false;
    }
    delete it->value;
    m_pending.erase(it);
    return true;
}

void CHelperLDAPInTalk::ForgetCallInfo(CCallInfo* callInfo)
{
    // Testing g_helper instead of calling GetInstance keeps a mere clean-up from creating the
    // receiver.
    if (g_helper != nullptr) {
        g_helper->RemoveCallInfo(callInfo);
    }
}

void CHelperLDAPInTalk::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CHelperLDAPInTalk::OnTaskActionCallback begin\n");
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_LDAP) {
        return;
    }
    NS_TA::CLdapAction* job = static_cast<NS_TA::CLdapAction*>(pTaskAction);
    const std::string number = job->GetNumber();
    if (!number.empty()) {
        bool refresh = false;
        // The loop header does not advance: erase already returns the next entry, and a skipped
        // entry steps on by itself.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->value->strNumber != number) {
                ++it;
                continue;
            }
            // A call that ended meanwhile has no routine: its record is only
            // dropped.
            if (CSessionManager::GetInstance().FindRoutineByCallInfo(it->key) != nullptr &&
                job->IsOperationSucceed() &&
                CTalklogicManager::GetInstance().ProcessLdap(it->value, it->key, *job->GetDataList())) {
                refresh = true;
            }
            // The record goes whatever the outcome, so a failed search leaves nothing waiting for
            // a second answer.
            delete it->value;
            it = m_pending.erase(it);
        }
        // One refresh after the loop covers all the calls that took the answer.
        if (refresh) {
            CTalklogicManager::GetInstance().UpdateWnd();
        }
    }
    // The creator's reference, handed over with the delivery.
    TaskAction_DestroyLdapAction(job);
}
