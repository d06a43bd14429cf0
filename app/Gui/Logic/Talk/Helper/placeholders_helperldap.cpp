// In-call LDAP helper, until the helper jobs are built (see
// docs/placeholders.md): journals what it is given and keeps nothing.
#include "Talk/Common/CallInfo.h"
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "platform/journal.h"

CHelperLDAPInTalk& CHelperLDAPInTalk::GetInstance()
{
    static CHelperLDAPInTalk helper;
    return helper;
}

void CHelperLDAPInTalk::SetSearchCallInfo(CCallInfo* callInfo, LDAPSearchInfo* info)
{
    platform::journal::record("CHelperLDAPInTalk::SetSearchCallInfo(" +
                              std::to_string(callInfo != nullptr ? callInfo->m_iCallID : -1) + ", " +
                              (info != nullptr ? info->strNumber : std::string()) + ")");
    delete info;
}

void CHelperLDAPInTalk::RemoveCallInfo(CCallInfo* callInfo)
{
    platform::journal::record("CHelperLDAPInTalk::RemoveCallInfo(" +
                              std::to_string(callInfo != nullptr ? callInfo->m_iCallID : -1) + ")");
}

// The LDAP lookup, until it is built over the LDAP task action: no search
// starts.
#include "Talk/Helper/LdapSearch.h"

bool Ldap_SearchAsync(const std::string& number, int start, int count, NS_TA::CTaskActionCallbackBase* receiver,
                      void* extra)
{
    (void)start;
    (void)count;
    (void)receiver;
    (void)extra;
    platform::journal::record("Ldap_SearchAsync(" + number + ")");
    return false;
}

// The caller-picture download job, until the in-call helper jobs are built:
// journaled, no job is made (so none is started).
CSipPicAction* talklogic_CreateSipPicAction(const char* path, const char* url)
{
    platform::journal::record(std::string("talklogic_CreateSipPicAction(") + (path != nullptr ? path : "") + ", " +
                              (url != nullptr ? url : "") + ")");
    return nullptr;
}

bool talklogic_StartSipPicAction(CSipPicAction* action, int callId)
{
    (void)action;
    (void)callId;
    return false;
}
