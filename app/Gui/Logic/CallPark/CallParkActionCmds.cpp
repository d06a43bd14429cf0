/*
 * Builds the server requests of call park and turns their outcomes into callbacks or application
 * notices. Each command supplies a URL suffix and, where needed, a body file, and later handles an
 * error or an answer file. The two lookup commands parse their answer and hand it to the helper
 * given to SetCallBack, even when parsing fails; park, group park and retrieve ignore the answer
 * and report errors alone. Ids and extensions must be set before the suffix is asked for, since it
 * is built from the members at that moment. Password-dial extensions are registered as log secrets
 * because the suffixes are traced.
 */
#include "CallPark/CallParkActionCmds.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "BWCallControl/XSIServiceCmd.h"
#include "CallPark/GetCallIDHelper.h"
#include "CallPark/callpark_log.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"

namespace {

// On top of pugixml's defaults, attribute values are trimmed and runs of white space in them
// become one space. Element text, which is where the answers carry their ids, is not affected.
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;

// A value placed into the URL: a path segment or a query value.
std::string UrlValue(const char* lpszText)
{
    return CommonAPI_PercentEncode(lpszText != nullptr ? lpszText : "", "+");
}

// lpszErrorFormat must hold exactly one %d, which receives the pugixml status. A missing or empty
// file fails here just as malformed XML does.
bool LoadAnswer(pugi::xml_document& doc, const char* lpszPath, const char* lpszErrorFormat)
{
    const std::string path = platform::devicePath(lpszPath != nullptr ? lpszPath : "");
    const pugi::xml_parse_result result = doc.load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
    if (!result) {
        CALLPARK_INFO(lpszErrorFormat, static_cast<int>(result.status));
        return false;
    }
    return true;
}

// The request of a PUT carries no body: a file left at the path by anything
// else is not sent.
bool NoBody(const char* lpszPath)
{
    // The result of unlink is ignored because having no file at the path is the normal case.
    if (lpszPath != nullptr) {
        unlink(platform::devicePath(lpszPath).c_str());
    }
    return true;
}

void NotifyText(unsigned int nId, QEL_WPARAM wParam, const std::string& strText)
{
    // The length includes the terminating NUL: "Retrieve Failed." has 16 characters and is sent as
    // 17 bytes.
    QelMsgHandler_NotifyAppEx(false, nId, wParam, 0, static_cast<int>(strText.size() + 1), strText.c_str());
}

}  // namespace

void CParkExtensionSecret::Set(const QEL_StringHelper::chReferenceStringT<char>& strExtension)
{
    const std::string extension = static_cast<const char*>(strExtension);
    // An extension that HidePSW leaves unchanged has nothing to hide. Both secrets are then reset,
    // so one registered by an earlier Set does not outlive its extension.
    if (HidePSW(extension) == extension) {
        m_plain.reset();
        m_encoded.reset();
        return;
    }
    m_plain.set(extension);
    // The encoded form needs its own entry: the traced URL suffix contains it, and it can differ
    // from the plain text.
    m_encoded.set(UrlValue(extension.c_str()));
}

void CParkExtensionSecret::ShareWithCall(int nSessionId) const
{
    for (const platform::ScopedLogSecret* pSecret : {&m_plain, &m_encoded}) {
        // Both values are empty after Set was given an ordinary extension, and then nothing is
        // handed to the call.
        if (!pSecret->value().empty()) {
            talkLogic_HoldLogSecret(nSessionId, pSecret->value());
        }
    }
}

// Shared by the lookup and park commands, since a failed lookup also means that the park cannot go
// on. The local call id travels in wParam; a command whose id was not set passes the -1 from its
// constructor.
void CallPark_NotifyParkFailed(int nLocalCallId, NS_TA::TaskActionErrorType eError)
{
    std::string reason;
    CXSIActionCmdBase::GetFailCodeString(reason, eError);
    QEL_StringHelper::chReferenceStringT<char> text;
    text.Format("%s:%s", "Park Failed", reason.c_str());
    CALLPARK_INFO("strFail = %s\n", static_cast<const char*>(text));
    NotifyText(CALLPARK_MSG_PARK_FAILED, static_cast<QEL_WPARAM>(nLocalCallId), static_cast<const char*>(text));
}

void CallPark_NotifyRetrieveFailed()
{
    NotifyText(CALLPARK_MSG_RETRIEVE_FAILED, 0, "Retrieve Failed.");
}

// Appends to ids without clearing it, so the caller passes an empty list. XML without a "Calls"
// root still returns true and adds nothing, because pugixml lets a missing node be searched like
// an empty one.
bool CallPark_ParseCallsSummary(const char* lpszPath,
                                QEL_ListHelper::chObjList_dynamic<QEL_StringHelper::chReferenceStringT<char>, 16>& ids)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "CAllCallsSummaryActionCmd::OnXSIActionResponse parse error[%d]\n")) {
        return false;
    }
    const pugi::xml_node root = doc.child("Calls");
    for (pugi::xml_node call = root.child("call"); call; call = call.next_sibling("call")) {
        // child_value gives "" rather than null for a missing element, so the first character can
        // be read without a null check.
        const char* id = call.child_value("callId");
        CALLPARK_INFO("CallId[%s]\n", id);
        if (id[0] != '\0') {
            ids.push_back(id);
        }
    }
    return true;
}

// A false return can leave the record partly filled: without "remoteParty" the call id has already
// been stored. Callers must discard the record on false. A "remoteParty" without "userDN" still
// succeeds, with an empty number.
bool CallPark_ParseCallsDetail(const char* lpszPath, CallsDetial& record)
{
    record.Reset();
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "CCallsDetialActionCmd::OnXSIActionResponse parse error[%d]\n")) {
        return false;
    }
    const pugi::xml_node root = doc.child("Calls");
    if (!root) {
        return false;
    }
    record.m_strCallID = root.child_value("callId");
    const pugi::xml_node remote = root.child("remoteParty");
    if (!remote) {
        return false;
    }
    record.m_strUserDN = remote.child_value("userDN");
    return true;
}

// ---------------------------------------------------------------- summary

CAllCallsSummaryActionCmd::CAllCallsSummaryActionCmd() : CXSIActionCmdBase(EAM_GET), m_pCallBack(nullptr), m_nLocalCallId(-1)
{
}

// Tells the helper that its command is going, while this object can still be identified by its
// address. The pointer is not owned, so a helper that dies first must clear it through
// SetCallBack(nullptr).
CAllCallsSummaryActionCmd::~CAllCallsSummaryActionCmd()
{
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnCommandGone(this);
    }
}

CXSIActionCmdBase::String CAllCallsSummaryActionCmd::GetURISuffix()
{
    const String suffix = "calls";
    CALLPARK_INFO("CAllCallsSummaryActionCmd::GetURISuffix(%s)\n", static_cast<const char*>(suffix));
    return suffix;
}

// A GET has no body, so nothing is written, and unlike the PUT commands this leaves any file at
// the path alone.
bool CAllCallsSummaryActionCmd::SaveRequestCmdToFile(const char* lpszPath)
{
    (void)lpszPath;
    return true;
}

// The application is told first, with the local call id and the reason; the helper then learns
// only that its request failed.
void CAllCallsSummaryActionCmd::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    CallPark_NotifyParkFailed(m_nLocalCallId, eError);
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnRequestFailed();
    }
}

void CAllCallsSummaryActionCmd::OnXSIActionResponse(const char* lpszPath)
{
    GetCallIDHelper::IdList ids;
    CallPark_ParseCallsSummary(lpszPath, ids);
    // An answer without calls, or one that cannot be read, ends the lookup.
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnCallsSummaryCallBack(ids);
    }
}

// ---------------------------------------------------------------- details

CCallsDetialActionCmd::CCallsDetialActionCmd() : CXSIActionCmdBase(EAM_GET), m_pCallBack(nullptr), m_nLocalCallId(-1) {}

// Same contract as in the summary command: the helper must still exist here or have cleared the
// pointer.
CCallsDetialActionCmd::~CCallsDetialActionCmd()
{
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnCommandGone(this);
    }
}

CXSIActionCmdBase::String CCallsDetialActionCmd::GetURISuffix()
{
    // With the id "17" the suffix is "calls/17". The id is encoded as one path segment, so the
    // slash written here stays the only one.
    const String suffix = ("calls/" + UrlValue(m_strCallID)).c_str();
    CALLPARK_INFO("CGroupCallParkActionCmd::GetURISuffix(%s)\n", static_cast<const char*>(suffix));
    return suffix;
}

bool CCallsDetialActionCmd::SaveRequestCmdToFile(const char* lpszPath)
{
    (void)lpszPath;
    return true;
}

void CCallsDetialActionCmd::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    CallPark_NotifyParkFailed(m_nLocalCallId, eError);
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnRequestFailed();
    }
}

void CCallsDetialActionCmd::OnXSIActionResponse(const char* lpszPath)
{
    CallsDetial record;
    // Details that cannot be read, or name no remote party, are not the call.
    if (!CallPark_ParseCallsDetail(lpszPath, record)) {
        // Clears the call id that the parser may have stored before it failed; otherwise the
        // helper could take a half-read record for a real call.
        record.Reset();
    }
    if (m_pCallBack != nullptr) {
        m_pCallBack->OnCallsDetialCallBark(record);
    }
}

// ---------------------------------------------------------------- park

CCallParkActionCmd::CCallParkActionCmd() : CXSIActionCmdBase(EAM_PUT), m_nLocalCallId(-1) {}

// The id "17" and extension "4001" give "calls/17/Park?address=4001". Without an extension the
// whole query is left out, rather than sent with an empty address.
CXSIActionCmdBase::String CCallParkActionCmd::GetURISuffix()
{
    std::string suffix = "calls/" + UrlValue(m_strCallID) + "/Park";
    if (!m_strExtension.IsEmpty()) {
        suffix += "?address=" + UrlValue(m_strExtension);
    }
    CALLPARK_INFO("CGroupCallParkActionCmd::GetURISuffix(%s)\n", suffix.c_str());
    return suffix.c_str();
}

bool CCallParkActionCmd::SaveRequestCmdToFile(const char* lpszPath)
{
    return NoBody(lpszPath);
}

void CCallParkActionCmd::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    CallPark_NotifyParkFailed(m_nLocalCallId, eError);
}

// Success is silent here: the answer is not read and no notice is sent.
void CCallParkActionCmd::OnXSIActionResponse(const char* lpszPath)
{
    (void)lpszPath;
}

// ---------------------------------------------------------------- group park

CGroupCallParkActionCmd::CGroupCallParkActionCmd() : CXSIActionCmdBase(EAM_PUT), m_nLocalCallId(-1) {}

// Takes no extension, so unlike a plain park the suffix has no address query.
CXSIActionCmdBase::String CGroupCallParkActionCmd::GetURISuffix()
{
    const std::string suffix = "calls/" + UrlValue(m_strCallID) + "/GroupCallPark";
    CALLPARK_INFO("CGroupCallParkActionCmd::GetURISuffix(%s)\n", suffix.c_str());
    return suffix.c_str();
}

bool CGroupCallParkActionCmd::SaveRequestCmdToFile(const char* lpszPath)
{
    return NoBody(lpszPath);
}

void CGroupCallParkActionCmd::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    // Reported like a failed park, so the call is resumed.
    CallPark_NotifyParkFailed(m_nLocalCallId, eError);
}

// As with a plain park, a successful answer is dropped unread.
void CGroupCallParkActionCmd::OnXSIActionResponse(const char* lpszPath)
{
    (void)lpszPath;
}

// ---------------------------------------------------------------- retrieve

CRetrieveParkActionCmd::CRetrieveParkActionCmd() : CXSIActionCmdBase(EAM_POST) {}

// No call id is involved: the extension alone names what to retrieve, so "4001" gives
// "calls/parkretrieve?address=4001".
CXSIActionCmdBase::String CRetrieveParkActionCmd::GetURISuffix()
{
    std::string suffix = "calls/parkretrieve";
    if (!m_strExtension.IsEmpty()) {
        suffix += "?address=" + UrlValue(m_strExtension);
    }
    CALLPARK_INFO("CRetrieveParkActionCmd::GetURISuffix(%s)\n", suffix.c_str());
    return suffix.c_str();
}

bool CRetrieveParkActionCmd::SaveRequestCmdToFile(const char* lpszPath)
{
    pugi::xml_document doc;
    // Appended first because pugixml writes nodes in document order and the XML declaration must
    // lead. With encoding_auto pugixml saves as UTF-8, so the charset named here is just a label
    // and converts nothing.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = GetCharset();
    pugi::xml_node root = doc.append_child("CallStartInfo");
    root.append_attribute("xmlns") = kszXsiNamespace;
    // The element is written even without an extension and is then empty. The text is the
    // unencoded extension, since percent-encoding belongs to the URL; pugixml escapes XML
    // characters when saving.
    pugi::xml_node callId = root.append_child("callid");
    if (!m_strExtension.IsEmpty()) {
        callId.text() = static_cast<const char*>(m_strExtension);
    }
    root.append_child("externalTrackingId");
    doc.save_file(platform::devicePath(lpszPath != nullptr ? lpszPath : "").c_str(), "\t", pugi::format_indent,
                  pugi::encoding_auto);
    return true;
}

// The error code is dropped because the retrieve notice is a fixed text without a reason or a call
// id.
void CRetrieveParkActionCmd::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    (void)eError;
    CallPark_NotifyRetrieveFailed();
}

void CRetrieveParkActionCmd::OnXSIActionResponse(const char* lpszPath)
{
    (void)lpszPath;
}
