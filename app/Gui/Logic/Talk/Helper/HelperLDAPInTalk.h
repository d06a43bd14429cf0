// In-call LDAP lookup of a caller's name: pending lookups kept with their
// call's information until the answer arrives.
#pragma once

#include <string>

#include "KRHashMap.h"

#include "TaskAction/TaskActionCallbackBase.h"

class CCallInfo;

// One pending LDAP lookup for a call.
struct LDAPSearchInfo {
    int iSessionID = -1;
    int iType = 0;
    std::string strNumber;
    int iReserved = 0;
};

// Receiver of the lookups' results, on the main thread (made there by the
// first GetInstance). A result is applied to every pending call whose number
// was searched, while that call still has a routine; the display name then
// shown is the directory entry's and the screens are refreshed.
class CHelperLDAPInTalk : public NS_TA::CTaskActionCallbackBase {
public:
    static CHelperLDAPInTalk& GetInstance();
    // Frees the receiver and its pending records (tests; exit).
    static void ReleaseInstance();
    ~CHelperLDAPInTalk() override;

    // Keeps info (owned from now on) with the call information, in place of
    // an earlier record of the same call. Nothing when either is null.
    void SetSearchCallInfo(CCallInfo* callInfo, LDAPSearchInfo* info);
    // Frees and drops the pending lookup of the call information; false when
    // it has none.
    bool RemoveCallInfo(CCallInfo* callInfo);
    // The call information is going away: its pending lookup is dropped, so
    // a late answer is never applied to another call (nothing when the
    // receiver was never made).
    static void ForgetCallInfo(CCallInfo* callInfo);

    // A finished LDAP job (request type 3): applies and drops the records of
    // its number; the job is released.
    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

private:
    CHelperLDAPInTalk() : m_pending(false, 10, 100) {}
    // A call's information to its pending lookup (owned).
    KRHashMap<CCallInfo*, LDAPSearchInfo*, INT_HASH<CCallInfo*>> m_pending;
};
