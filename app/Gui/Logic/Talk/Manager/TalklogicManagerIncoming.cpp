// Talk logic manager: what serves incoming calls (caller names, LDAP lookup,
// clearing other calls before an answer).
#include "Account/Account.h"
#include "Directory/directory_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "Talk/Helper/LdapSearch.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "TaskAction/LdapAction.h"
#include "config/configParser.h"
#include "qel/trace.h"


std::string CTalklogicManager::GetNameFromContact(const char* number, bool searchRemote)
{
    if (number == nullptr || number[0] == '\0') {
        return std::string();
    }
    std::string name = Directory_GetContactNameByNumber(number);
    if (name.empty() && searchRemote && configParser_GetConfigInt("SearchNameFromRemoteSwitch") == 1) {
        name = Directory_GetRemoteContactNameByNumber(number);
    }
    if (name.empty() && configParser_GetConfigInt("BSFTActive") == 1) {
        name = Directory_GetBstContactNameByNumber(number);
    }
    return name;
}

bool CTalklogicManager::SearchFromLDAP(CSingleSession* session)
{
    if (session == nullptr) {
        return false;
    }
    CCallInfo* info = session->GetCallInfo();
    if (info == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] Error, Invalid CCallInfo pointer !\n");
        return false;
    }
    if (configParser_GetConfigInt("LDAPSwitch") != 1) {
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Search remote info from ldap.\n");
    LDAPSearchInfo* search = new LDAPSearchInfo();
    search->iSessionID = session->GetSessionID();
    search->iType = 8;
    search->strNumber = info->m_tRemoteInfo.m_strNumber;
    const std::string number = search->strNumber;
    CHelperLDAPInTalk& helper = CHelperLDAPInTalk::GetInstance();
    helper.SetSearchCallInfo(info, search);
    if (!Ldap_SearchAsync(number, 0, 0, nullptr, nullptr)) {
        helper.RemoveCallInfo(info);
    }
    return true;
}

void CTalklogicManager::ProcessBeforeAnswerCall(CSingleSession* session)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    bool found = true;
    while (found) {
        found = false;
        for (CBaseSession* entry : manager.GetSessionList()) {
            CSingleSession* single = dynamic_cast<CSingleSession*>(entry);
            if (single == nullptr || single == session || single->GetHostSession() != nullptr) {
                continue;
            }
            if (IsRoutineOf<CDialRoutine>(single->GetRoutine())) {
                single->ExitSession(false, true);
                found = true;
                break;  // the list changed: walk again from the front
            }
            if (IsRoutineOf<CConnectingRoutine>(single->GetRoutine())) {
                single->ExitSession(true, true);
                found = true;
                break;
            }
        }
    }
}
