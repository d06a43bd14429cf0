// One XSI request as a feature describes it: the service, the HTTP method,
// how the request body is written and what is done with the answer or the
// failure. A command is handed to the request layer (XSIActionHelper_DoAction),
// which owns it from then on and deletes it after its single answer or error.
#pragma once

#include <string>

#include "_chString.h"
#include "TaskAction/TaskActionDefine.h"

// Request methods of a command.
enum EActionMethod {
    EAM_NONE = 0,
    EAM_POST = 1,
    EAM_GET = 2,
    EAM_PUT = 3,
    EAM_DELETE = 4,
};

class CXSIActionCmdBase {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    CXSIActionCmdBase();
    explicit CXSIActionCmdBase(EActionMethod eMethod);
    virtual ~CXSIActionCmdBase();

    // The part of the URL behind the line's base URL.
    virtual String GetURISuffix() = 0;
    // Writes the request body into the file; true also when there is nothing
    // to send. False: no body was prepared, the request is not sent.
    virtual bool SaveRequestCmdToFile(const char* lpszPath) = 0;
    // The request failed with the error (a job error or an HTTP status).
    virtual void OnRequestError(NS_TA::TaskActionErrorType eError) = 0;
    // The request succeeded. The file is the downloaded answer for a GET and
    // the body that was sent for a POST or PUT ("null" for a DELETE).
    virtual void OnXSIActionResponse(const char* lpszPath) = 0;

    void SetActionMethod(EActionMethod eMethod) { m_eActionMethod = eMethod; }
    EActionMethod GetActionMethod() const { return m_eActionMethod; }
    void SetCharset(const char* lpszCharset) { m_strCharset = lpszCharset != nullptr ? lpszCharset : ""; }
    const char* GetCharset() const { return m_strCharset; }
    void SetServiceName(const char* lpszName) { m_strServiceName = lpszName != nullptr ? lpszName : ""; }
    const char* GetServiceName() const { return m_strServiceName; }

    // The text of a failure code for the user.
    static void GetFailCodeString(std::string& strText, NS_TA::TaskActionErrorType eError);

protected:
    EActionMethod m_eActionMethod;
    String m_strCharset;
    String m_strServiceName;
};
