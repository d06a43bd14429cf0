// Exported interface of the XSI request layer (libServiceRequests).
#pragma once

#include "XSIActionHelper/XSIActionCmdBase.h"

// Results of XSIActionHelper_DoAction.
enum {
    XSI_ACTION_SENT = 1,
    XSI_ACTION_REFUSED = 2,
    XSI_ACTION_FAILED = 3,
};

// Hands a command to the request layer, which owns it from now on: 1 sent
// (the command hears of its answer later), 2 refused, 3 failed (the command
// has heard of the failure and is deleted). nRequestId receives the request's
// id. The group names the request for XSIActionHelper_CancelGroupRequest.
int XSIActionHelper_DoAction(CXSIActionCmdBase* pCmd, const QEL_StringHelper::chReferenceStringT<char>& strGroup,
                             int& nRequestId, int nLineId);
// Drop pending requests; their commands are deleted without a callback.
void XSIActionHelper_CancelGroupRequest(const char* lpszGroup);
void XSIActionHelper_CancelSpecificRequest(int nRequestId);
void XSIActionHelper_CancelAllRequest();
