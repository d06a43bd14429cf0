/*
 * Reads and writes a line's simultaneous ring settings, including the list of extra locations to
 * ring, and answers lookups from a per-line cache. The manager sends a command for the current
 * line; the command turns its record into XML for a PUT and turns the answer back into a record.
 * Successful GET and PUT answers are both stored in the manager before the application is
 * notified. Query, write and read can each move the current line, which CheckNumberExit relies on
 * to choose the list it searches.
 */
#include "BWCallControl/SimultaneousRingManager.h"

#include <cstring>

#include "BWCallControl/callservices_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"

namespace {
// These texts are the values exchanged in incomingCalls, so they must stay exactly as they are.
// Parsing compares with the first alone, and any other text counts as ringing for all calls.
const char* const kDoNotRing = "Do not Ring if on a Call";
const char* const kRingAll = "Ring for all Incoming Calls";
}  // namespace

// ---------------------------------------------------------------- command

CSimultaneousRingParse::CSimultaneousRingParse() : m_nLineID(-1)
{
    SetCharset("ISO-8859-1");
    // Serves as the root element name too, both for the request and for the check of the answer.
    SetServiceName("SimultaneousRingPersonal");
}

bool CSimultaneousRingParse::SaveRequestCmdToFile(const char* lpszPath)
{
    if (m_eActionMethod != EAM_PUT) {
        return true;
    }
    pugi::xml_document doc;
    pugi::xml_node root = BeginRequest(doc, GetServiceName());
    // With no locations in the list, the service is written as inactive even if the record says
    // active: bActive true with an empty vector gives "false". The record itself is not changed.
    const bool active = m_simRingInfo.bActive && !m_simRingInfo.m_vecLocations.empty();
    root.append_child("active").text() = BoolText(active);
    root.append_child("incomingCalls").text() = m_simRingInfo.m_bDoNotRingIfOnCall ? kDoNotRing : kRingAll;
    pugi::xml_node locations = root.append_child("simRingLocations");
    // An empty list is sent as an explicit nil element, not left out.
    if (m_simRingInfo.m_vecLocations.empty()) {
        SetNil(locations);
    }
    for (const SSimRingLocation& location : m_simRingInfo.m_vecLocations) {
        // Entries without an address are dropped from the request, so a list of "100", "" and
        // "200" is written as two locations.
        if (location.m_strAddress.IsEmpty()) {
            continue;
        }
        pugi::xml_node item = locations.append_child("simRingLocation");
        item.append_child("address").text() = static_cast<const char*>(location.m_strAddress);
        item.append_child("answerConfirmationRequired").text() = BoolText(location.m_bAnswerConfirmationRequired);
    }
    return SaveRequest(doc, lpszPath);
}

// Requires active and incomingCalls; the locations are optional. A failure at incomingCalls leaves
// bActive already updated, but only in this command's record, since OnXSIActionResponse stops
// before saving it.
bool CSimultaneousRingParse::ParseReponseCmdFromFile(const char* lpszPath)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "parse xml error status[%d]\n")) {
        return false;
    }
    pugi::xml_node root = doc.first_child();
    if (!root) {
        return false;
    }
    if (m_strServiceName != root.name()) {
        CS_INFO("ParseReponseCmdFromFile ReponseCmd %s do not match %s\n", root.name(), GetServiceName());
        return false;
    }
    pugi::xml_node active = root.child("active");
    if (!active) {
        return false;
    }
    m_simRingInfo.bActive = strcmp(active.text().get(), "true") == 0;
    pugi::xml_node incoming = root.child("incomingCalls");
    if (!incoming) {
        return false;
    }
    m_simRingInfo.m_bDoNotRingIfOnCall = strcmp(incoming.text().get(), kDoNotRing) == 0;
    ParseSimRingLocation(root.child("simRingLocations"));
    return true;
}

void CSimultaneousRingParse::ParseSimRingLocation(const pugi::xml_node& node)
{
    // Without the element the list stays as it is, so a PUT command keeps the locations it sent.
    if (!node) {
        return;
    }
    // Cleared because a PUT command already holds the list it sent; appending the answer to it
    // would double the entries. An element that is present but has no children therefore empties
    // the list.
    m_simRingInfo.m_vecLocations.clear();
    for (pugi::xml_node item = node.child("simRingLocation"); item; item = item.next_sibling("simRingLocation")) {
        SSimRingLocation location;
        location.m_strAddress = item.child("address").text().get();
        location.m_bAnswerConfirmationRequired = strcmp(item.child("answerConfirmationRequired").text().get(), "true") == 0;
        m_simRingInfo.m_vecLocations.push_back(location);
    }
}

void CSimultaneousRingParse::OnXSIActionResponse(const char* lpszPath)
{
    if (!ParseReponseCmdFromFile(lpszPath)) {
        return;
    }
    // Saved for a PUT as well, so the cache takes over the answer's values without another query.
    // It must come before the notification, whose listener may read the cache.
    CSimultaneousRingManager::GetInstance()->SaveSimultaneousRingInfo(m_simRingInfo, m_nLineID);
    if (m_eActionMethod == EAM_GET) {
        QelMsgHandler_NotifyApp(false, SIMRING_MSG_GET, 0, m_nLineID);
    } else if (m_eActionMethod == EAM_PUT) {
        QelMsgHandler_NotifyApp(false, SIMRING_MSG_SET, 0, m_nLineID);
    }
}

void CSimultaneousRingParse::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    QelMsgHandler_NotifyApp(false, SIMRING_MSG_FAILED, static_cast<int>(eError), m_nLineID);
}

// ---------------------------------------------------------------- manager

CSimultaneousRingManager::CSimultaneousRingManager() : m_strGroupName("SimultaneousRing"), m_nCurrentLineID(-1) {}

bool CSimultaneousRingManager::QuerySimultaneousRing(int nLineId)
{
    m_nCurrentLineID = nLineId;
    if (ExecCmd(EAM_GET, nLineId, nullptr)) {
        return true;
    }
    CS_INFO("QuerySimultaneousRing failed.\n");
    return false;
}

bool CSimultaneousRingManager::SetSimultaneousRing(const SSimultaneousRing& info, int nLineId)
{
    CS_INFO("simRingInfo.bActive[%d]\n", info.bActive ? 1 : 0);
    if (nLineId != -1) {
        m_nCurrentLineID = nLineId;
    }
    if (m_nCurrentLineID == -1) {
        // No line to write to: nothing is sent.
        qelWarningMessage(0, "SimultaneousRingManager.cpp", 35, "m_nCurrentLineID != -1");
        return false;
    }
    // Sending does not touch the cache; the new record appears there once the PUT answer has been
    // parsed.
    if (ExecCmd(EAM_PUT, m_nCurrentLineID, &info)) {
        return true;
    }
    CS_INFO("SetSimultaneousRing failed.\n");
    return false;
}

bool CSimultaneousRingManager::GetSimultaneousRingInfo(SSimultaneousRing& info, int nLineId)
{
    return ReadCurrentLineRecord(m_mapSimRing, m_nCurrentLineID, nLineId, info);
}

// Tells whether a number is among the cached locations of the current line. It sends no request,
// so the result is false until an answer for that line has been stored.
bool CSimultaneousRingManager::CheckNumberExit(const char* lpszNumber)
{
    if (lpszNumber == nullptr || *lpszNumber == '\0' || m_nCurrentLineID == -1) {
        return false;
    }
    // Uses find because the index operator would add an empty record for a line that was never
    // read.
    std::map<int, SSimultaneousRing>::const_iterator it = m_mapSimRing.find(m_nCurrentLineID);
    if (it == m_mapSimRing.end()) {
        return false;
    }
    for (const SSimRingLocation& location : it->second.m_vecLocations) {
        // The whole text must be equal; the same number written with spaces or a prefix does not
        // match.
        if (location.m_strAddress == lpszNumber) {
            return true;
        }
    }
    return false;
}

void CSimultaneousRingManager::SaveSimultaneousRingInfo(const SSimultaneousRing& info, int nLineId)
{
    // The line comes from the command that got the answer, so a reply arriving after the current
    // line has moved still updates the right record.
    m_mapSimRing[nLineId] = info;
}

void CSimultaneousRingManager::CancelRequest()
{
    XSIActionHelper_CancelGroupRequest(m_strGroupName);
}

bool CSimultaneousRingManager::ExecCmd(EActionMethod eMethod, int nLineId, const SSimultaneousRing* pInfo)
{
    // A PUT without a record is refused by the shared helper, so the null pointer passed by the
    // query is valid for a GET alone.
    return ExecRecordCmd<CSimultaneousRingParse, SSimultaneousRing>(eMethod, nLineId, pInfo, m_strGroupName, &CSimultaneousRingParse::SetSimultaneousRingInfo);
}
