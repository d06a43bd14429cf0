// The XSI requests of call park: the list of the line's calls, the details of
// one call, park, group park and retrieve. Each is handed to the request
// layer, which owns it from then on and deletes it after its one answer or
// failure.
//
// Trust: server call ids and park extensions are percent-encoded into the
// URL ("+" kept), so neither can change the path or add query parameters.
// Answers are data only; an answer that cannot be read ends the lookup.
#pragma once

#include "_chList.h"
#include "XSIActionHelper/XSIActionCmdBase.h"
#include "qel/trace.h"

class GetCallIDHelper;
struct CallsDetial;

// "Park Failed:<reason>" for the failure code (wParam the local call id).
enum { CALLPARK_MSG_PARK_FAILED = 2560, CALLPARK_MSG_RETRIEVE_FAILED = 2561 };
void CallPark_NotifyParkFailed(int nLocalCallId, NS_TA::TaskActionErrorType eError);
// "Retrieve Failed.".
void CallPark_NotifyRetrieveFailed();

// A park extension that is a password-dial number (password dial on, the
// extension starting with its prefix) is a log secret while its holder
// lives: as written and as percent-encoded into the URL. The request sent
// carries it unchanged.
class CParkExtensionSecret {
public:
    void Set(const QEL_StringHelper::chReferenceStringT<char>& strExtension);
    // Has the call of the talk session hold the same secrets for as long as
    // it lives (a call dialled to a feature code and the extension).
    void ShareWithCall(int nSessionId) const;

private:
    platform::ScopedLogSecret m_plain;
    platform::ScopedLogSecret m_encoded;
};

// Reads an answer of the call documents: the ids of "Calls/call/callId" in
// document order (empty ids left out). False when it is not XML (traced).
bool CallPark_ParseCallsSummary(const char* lpszPath,
                                QEL_ListHelper::chObjList_dynamic<QEL_StringHelper::chReferenceStringT<char>, 16>& ids);
// "Calls/callId" and "Calls/remoteParty/userDN". False when it is not XML, has
// no "Calls" or no "remoteParty".
bool CallPark_ParseCallsDetail(const char* lpszPath, CallsDetial& record);

// GET "calls": the server's calls of the line.
class CAllCallsSummaryActionCmd : public CXSIActionCmdBase {
public:
    CAllCallsSummaryActionCmd();
    ~CAllCallsSummaryActionCmd() override;
    String GetURISuffix() override;
    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;

    void SetCallBack(GetCallIDHelper* pCallBack) { m_pCallBack = pCallBack; }
    void SetLocalCallId(int nCallId) { m_nLocalCallId = nCallId; }

private:
    GetCallIDHelper* m_pCallBack;
    int m_nLocalCallId;
};

// GET "calls/<id>": the details of one call.
class CCallsDetialActionCmd : public CXSIActionCmdBase {
public:
    CCallsDetialActionCmd();
    ~CCallsDetialActionCmd() override;
    String GetURISuffix() override;
    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;

    void SetCallBack(GetCallIDHelper* pCallBack) { m_pCallBack = pCallBack; }
    void SetCallID(const String& strCallId) { m_strCallID = strCallId; }
    void SetLocalCallID(int nCallId) { m_nLocalCallId = nCallId; }

private:
    GetCallIDHelper* m_pCallBack;
    String m_strCallID;
    int m_nLocalCallId;
};

// PUT "calls/<id>/Park", with "?address=<extension>" when there is one.
class CCallParkActionCmd : public CXSIActionCmdBase {
public:
    CCallParkActionCmd();
    String GetURISuffix() override;
    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;

    void SetCallID(const String& strCallId) { m_strCallID = strCallId; }
    void SetLocalCallID(int nCallId) { m_nLocalCallId = nCallId; }
    void SetParkExtension(const String& strExtension)
    {
        m_strExtension = strExtension;
        m_extensionSecret.Set(strExtension);
    }

private:
    String m_strCallID;
    int m_nLocalCallId;
    String m_strExtension;
    CParkExtensionSecret m_extensionSecret;
};

// PUT "calls/<id>/GroupCallPark".
class CGroupCallParkActionCmd : public CXSIActionCmdBase {
public:
    CGroupCallParkActionCmd();
    String GetURISuffix() override;
    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;

    void SetCallID(const String& strCallId) { m_strCallID = strCallId; }
    void SetLocalCallID(int nCallId) { m_nLocalCallId = nCallId; }

private:
    String m_strCallID;
    int m_nLocalCallId;
};

// POST "calls/parkretrieve", with "?address=<extension>" when there is one;
// the body is a CallStartInfo document naming the extension.
class CRetrieveParkActionCmd : public CXSIActionCmdBase {
public:
    CRetrieveParkActionCmd();
    String GetURISuffix() override;
    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;

    void SetParkExtension(const String& strExtension)
    {
        m_strExtension = strExtension;
        m_extensionSecret.Set(strExtension);
    }

private:
    String m_strExtension;
    CParkExtensionSecret m_extensionSecret;
};
