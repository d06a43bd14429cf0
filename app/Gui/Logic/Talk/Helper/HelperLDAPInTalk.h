// In-call LDAP lookup of a caller's name: pending lookups kept with their
// call's information until the answer arrives.
#pragma once

#include <string>

class CCallInfo;

// One pending LDAP lookup for a call.
struct LDAPSearchInfo {
    int iSessionID = -1;
    int iType = 0;
    std::string strNumber;
    int iReserved = 0;
};

class CHelperLDAPInTalk {
public:
    static CHelperLDAPInTalk& GetInstance();
    // Keeps info (owned from now on) with the call information.
    void SetSearchCallInfo(CCallInfo* callInfo, LDAPSearchInfo* info);
    // Drops the pending lookup of the call information.
    void RemoveCallInfo(CCallInfo* callInfo);
};
