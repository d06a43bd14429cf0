/*
 * Gives XSI commands their common start, UTF-8 as charset until SetCharset changes it, and turns
 * failure codes into short fixed texts.
 */
#include "XSIActionHelper/XSIActionCmdBase.h"

CXSIActionCmdBase::CXSIActionCmdBase() : m_eActionMethod(EAM_NONE), m_strCharset("UTF-8") {}

CXSIActionCmdBase::CXSIActionCmdBase(EActionMethod eMethod) : m_eActionMethod(eMethod), m_strCharset("UTF-8") {}

CXSIActionCmdBase::~CXSIActionCmdBase() = default;

void CXSIActionCmdBase::GetFailCodeString(std::string& strText, NS_TA::TaskActionErrorType eError)
{
    // Compared as plain numbers because HTTP statuses arrive in the same type as job errors; a job
    // error such as 41 gives "Unknown".
    switch (static_cast<int>(eError)) {
    case 400:
        strText = "Bad Request";
        break;
    case 401:
        strText = "auth error";
        break;
    case 403:
        strText = "Forbidden";
        break;
    case 408:
        strText = "Time out";
        break;
    case 500:
        strText = "server error";
        break;
    default:
        strText = "Unknown";
        break;
    }
}
