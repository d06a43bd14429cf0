/*
 * Forwards the exported calls of the XSI request layer, arguments and results unchanged, to the
 * one CXSIActionHelper instance, so callers need the API header but not the class. The testing
 * Reset destroys that instance; the next forwarded call goes through GetInstance again.
 */
#include "XSIActionHelper/XSIActionHelper.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "XSIActionHelper/xsiactionhelper_testing.h"

int XSIActionHelper_DoAction(CXSIActionCmdBase* pCmd, const QEL_StringHelper::chReferenceStringT<char>& strGroup,
                             int& nRequestId, int nLineId)
{
    return CXSIActionHelper::GetInstance()->DoAction(pCmd, strGroup, nRequestId, nLineId);
}

void XSIActionHelper_CancelGroupRequest(const char* lpszGroup)
{
    CXSIActionHelper::GetInstance()->CancelGroupRequest(lpszGroup);
}

void XSIActionHelper_CancelSpecificRequest(int nRequestId)
{
    CXSIActionHelper::GetInstance()->CancelSpecificRequest(nRequestId);
}

void XSIActionHelper_CancelAllRequest()
{
    CXSIActionHelper::GetInstance()->CancelAllRequest();
}

namespace xsiactionhelper_testing {

void Reset()
{
    CXSIActionHelper::DestroyInstance();
}

}  // namespace xsiactionhelper_testing
