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

// A new download job of a caller picture announced by the SIP side (url into
// path), or null when none can be made.
class CSipPicAction;
CSipPicAction* talklogic_CreateSipPicAction(const char* path, const char* url);
// Hands a picture job to the picture helper (read, asynchronous, tagged with
// the call id) and starts it; the helper shows the picture when it is done.
bool talklogic_StartSipPicAction(CSipPicAction* action, int callId);
