/*
 * Reads and writes the remote office state and number of a line through XSI commands, and caches
 * the last known values per line. A query or a write sends a command that carries the line and its
 * values; the answer updates the manager's map and then notifies the application. There is no
 * current line here: callers name the line in each query, write or read.
 */
#include "BWCallControl/RemoteOfficeManager.h"

#include <cstring>

#include "BWCallControl/callservices_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"

// ---------------------------------------------------------------- command

CRemoteOfficeParse::CRemoteOfficeParse() : m_bActive(false), m_nLineID(-1)
{
    SetCharset("ISO-8859-1");
    SetServiceName("RemoteOffice");
}

bool CRemoteOfficeParse::SaveRequestCmdToFile(const char* lpszPath)
{
    if (m_eActionMethod != EAM_PUT) {
        return true;
    }
    pugi::xml_document doc;
    pugi::xml_node root = BeginRequest(doc, "RemoteOffice");
    root.append_child("active").text() = BoolText(m_bActive);
    pugi::xml_node number = root.append_child("remoteOfficeNumber");
    // An empty number is marked nil instead of being written as empty text.
    if (m_strRemoteNumber.IsEmpty()) {
        SetNil(number);
    } else {
        number.text() = static_cast<const char*>(m_strRemoteNumber);
    }
    return SaveRequest(doc, lpszPath);
}

bool CRemoteOfficeParse::ParseReponseCmdFromFile(const char* lpszPath)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "parse xml error status[%d]\n")) {
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || strcmp(root.name(), "RemoteOffice") != 0) {
        return false;
    }
    // The state is required, so an answer without it fails and changes nothing. The number is
    // optional and becomes empty when its element is absent.
    pugi::xml_node active = root.child("active");
    if (!active) {
        return false;
    }
    // Exact match: "true" turns the state on, while "True" or "1" counts as off.
    m_bActive = strcmp(active.text().get(), "true") == 0;
    m_strRemoteNumber = root.child("remoteOfficeNumber").text().get();
    return true;
}

void CRemoteOfficeParse::OnXSIActionResponse(const char* lpszPath)
{
    // A PUT answer is not parsed. The members still hold what ExecCmd put in them, so the values
    // sent are the ones cached and reported once the request has succeeded.
    int id = REMOTEOFFICE_MSG_SET;
    if (m_eActionMethod == EAM_GET) {
        if (!ParseReponseCmdFromFile(lpszPath)) {
            return;
        }
        id = REMOTEOFFICE_MSG_GET;
    }
    CRemoteOfficeManager::GetInstance()->SaveRemoteOffice(m_bActive, m_strRemoteNumber, m_nLineID);
    // The extra one carries the terminating NUL: the number "1234" is sent with length 5 and an
    // empty number with length 1.
    QelMsgHandler_NotifyAppEx(false, id, m_bActive ? 1 : 0, m_nLineID, m_strRemoteNumber.GetLength() + 1,
                              static_cast<const char*>(m_strRemoteNumber));
}

void CRemoteOfficeParse::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    QelMsgHandler_NotifyApp(false, REMOTEOFFICE_MSG_FAILED, static_cast<int>(eError), m_nLineID);
}

// ---------------------------------------------------------------- manager

CRemoteOfficeManager::CRemoteOfficeManager() : m_strGroupName("RemoteOffice") {}

bool CRemoteOfficeManager::QueryRemoteOffice(int nLineId)
{
    // The state and number are placeholders; a GET writes no body, and the parsed answer replaces
    // both before they are cached.
    if (ExecCmd(EAM_GET, nLineId, false, "")) {
        return true;
    }
    CS_INFO("QueryRemoteOffice failed.\n");
    return false;
}

// Leaves the cache alone. It changes when the answer arrives, so a read straight after this call
// still gives the earlier values.
bool CRemoteOfficeManager::SetRemoteOffice(bool bActive, String strNumber, int nLineId)
{
    if (ExecCmd(EAM_PUT, nLineId, bActive, strNumber)) {
        return true;
    }
    CS_INFO("SetRemoteOffice failed.\n");
    return false;
}

bool CRemoteOfficeManager::GetRemoteOfficeInfo(SRemoteOffice& info, int nLineId)
{
    // The index operator inserts a default record for an unknown line, so a read can add an entry
    // to the map.
    info = m_mapRemoteOffice[nLineId];
    return true;
}

void CRemoteOfficeManager::SaveRemoteOffice(bool bActive, String strNumber, int nLineId)
{
    SRemoteOffice& entry = m_mapRemoteOffice[nLineId];
    entry.m_bActive = bActive;
    entry.m_strRemoteNumber = strNumber;
}

void CRemoteOfficeManager::CancelRequest()
{
    XSIActionHelper_CancelGroupRequest(m_strGroupName);
}

bool CRemoteOfficeManager::ExecCmd(EActionMethod eMethod, int nLineId, bool bActive, String strNumber)
{
    // Refused before the command is allocated, so nothing has to be released on this path.
    if (eMethod == EAM_NONE) {
        return false;
    }
    CRemoteOfficeParse* pCmd = new CRemoteOfficeParse();
    pCmd->SetActionMethod(eMethod);
    pCmd->SetRemoteOfficeState(bActive);
    pCmd->SetRemotePhoneNumber(strNumber);
    pCmd->SetLineID(nLineId);
    int requestId = 0;
    // Tells whether the request was handed over, not whether the server accepted it; that follows
    // through the command's callbacks.
    return XSIActionHelper_DoAction(pCmd, m_strGroupName, requestId, nLineId) == 1;
}
