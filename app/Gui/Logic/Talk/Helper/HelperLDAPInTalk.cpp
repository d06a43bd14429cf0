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
    for (auto& entry : m_pending) {
        delete entry.second;
    }
    m_pending.clear();
}

void CHelperLDAPInTalk::SetSearchCallInfo(CCallInfo* callInfo, LDAPSearchInfo* info)
{
    if (callInfo == nullptr || info == nullptr) {
        delete info;
        return;
    }
    for (auto& entry : m_pending) {
        if (entry.first == callInfo) {
            delete entry.second;
            entry.second = info;
            return;
        }
    }
    m_pending.emplace_back(callInfo, info);
}

bool CHelperLDAPInTalk::RemoveCallInfo(CCallInfo* callInfo)
{
    if (callInfo == nullptr) {
        return false;
    }
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->first == callInfo) {
            delete it->second;
            m_pending.erase(it);
            return true;
        }
    }
    return false;
}

void CHelperLDAPInTalk::ForgetCallInfo(CCallInfo* callInfo)
{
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
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second->strNumber != number) {
                ++it;
                continue;
            }
            // A call that ended meanwhile has no routine: its record is only
            // dropped.
            if (CSessionManager::GetInstance().FindRoutineByCallInfo(it->first) != nullptr &&
                job->IsOperationSucceed() &&
                CTalklogicManager::GetInstance().ProcessLdap(it->second, it->first, *job->GetDataList())) {
                refresh = true;
            }
            delete it->second;
            it = m_pending.erase(it);
        }
        if (refresh) {
            CTalklogicManager::GetInstance().UpdateWnd();
        }
    }
    // The creator's reference, handed over with the delivery.
    TaskAction_DestroyLdapAction(job);
}
