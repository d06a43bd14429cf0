/*
 * Fetches a line's group night forwarding settings over XSI and caches them. The manager wraps a
 * request in a command and hands it to the request layer. When the answer file arrives, the
 * command parses it into its own record, stores that record back in the manager under its line and
 * notifies the application. Callers therefore start a query, wait for the notification and then
 * read the cache. Query and read also set the current line that a write uses, so one of them has
 * to come before a write.
 */
#include "BWCallControl/GroupNightForwardManager.h"

#include "BWCallControl/callservices_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"

// ---------------------------------------------------------------- command

CGroupNightForwardParse::CGroupNightForwardParse() : m_nLineID(-1)
{
    // The same name is looked up as the root element when the answer is parsed, so the two cannot
    // be changed apart.
    SetServiceName("GroupNightForwarding");
}

bool CGroupNightForwardParse::SaveRequestCmdToFile(const char* /*lpszPath*/)
{
    return true;
}

bool CGroupNightForwardParse::ParseReponseCmdFromFile(const char* lpszPath)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "ParseReponseCmdFromFile parse xml error status[%d]\n")) {
        return false;
    }
    // Looks the root up by name; a document with another root gives a null node and is rejected
    // before any field changes.
    pugi::xml_node root = doc.child(GetServiceName());
    if (!root) {
        CS_INFO("ParseReponseCmdFromFile ReponseCmd %s do not match %s\n", doc.first_child().name(),
                GetServiceName());
        return false;
    }
    // An absent element leaves its field as it was, which is empty in a command made for a GET. A
    // schedule element that is present but lacks its level or name sets that field to an empty
    // string, since pugixml reads a null node as "".
    pugi::xml_node mode = root.child("userNightForwardingMode");
    if (mode) {
        m_gnfInfo.m_strUserNightForwardingMode = mode.text().get();
    }
    pugi::xml_node holiday = root.child("holidaySchedule");
    if (holiday) {
        m_gnfInfo.m_strHolidayScheduleLevel = holiday.child("level").text().get();
        m_gnfInfo.m_strHolidayScheduleName = holiday.child("name").text().get();
    }
    pugi::xml_node business = root.child("businessHours");
    if (business) {
        m_gnfInfo.m_strBusinessHoursLevel = business.child("level").text().get();
        m_gnfInfo.m_strBusinessHoursName = business.child("name").text().get();
    }
    return true;
}

void CGroupNightForwardParse::OnXSIActionResponse(const char* lpszPath)
{
    if (!ParseReponseCmdFromFile(lpszPath)) {
        return;
    }
    if (m_eActionMethod == EAM_GET) {
        // Stored before the notification goes out, so a handler that reads the cache at once finds
        // the new record.
        CGroupNightForwardManager::GetInstance()->SaveGroupNightForwardInfo(m_gnfInfo, m_nLineID);
        QelMsgHandler_NotifyAppEx(false, GNF_MSG_GET, 0, m_nLineID, 0, nullptr);
    } else if (m_eActionMethod == EAM_PUT) {
        QelMsgHandler_NotifyAppEx(false, GNF_MSG_SET, 0, m_nLineID, 0, nullptr);
    }
}

void CGroupNightForwardParse::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    CS_INFO("CGroupNightForwardParse::OnRequestError(%x)\n", static_cast<unsigned int>(eError));
    QelMsgHandler_NotifyAppEx(false, GNF_MSG_FAILED, static_cast<int>(eError), m_nLineID, 0, nullptr);
}

// ---------------------------------------------------------------- manager

CGroupNightForwardManager::CGroupNightForwardManager()
    : m_strGroupName("GroupNightForwarding"), m_mapGroupNightForward(false, 10, 100), m_nCurrentLineID(-1)
{
}

bool CGroupNightForwardManager::QueryGroupNightForward(int nLineId)
{
    m_nCurrentLineID = nLineId;
    if (ExecCmd(EAM_GET, nLineId, nullptr)) {
        return true;
    }
    CS_INFO("QueryGroupNightForward failed.\n");
    return false;
}

bool CGroupNightForwardManager::SetGroupNightForward(const SGroupNightForward& info, int nLineId)
{
    if (nLineId == -1) {
        return false;
    }
    if (m_nCurrentLineID == -1) {
        qelWarningMessage(0, "GroupNightForwardManager.cpp", 33, "m_nCurrentLineID != -1");
    }
    if (ExecCmd(EAM_PUT, m_nCurrentLineID, &info)) {
        return true;
    }
    CS_INFO("SetGroupNightForward failed.\n");
    return false;
}

bool CGroupNightForwardManager::GetGroupNightForwardInfo(SGroupNightForward& info, int nLineId)
{
    return ReadCurrentLineRecord(m_mapGroupNightForward, m_nCurrentLineID, nLineId, info);
}

void CGroupNightForwardManager::SaveGroupNightForwardInfo(const SGroupNightForward& info, int nLineId)
{
    m_mapGroupNightForward[nLineId] = info;
}

void CGroupNightForwardManager::CancelRequest()
{
    // The group name must stay the one ExecCmd sends with, or the pending requests would not be
    // matched.
    XSIActionHelper_CancelGroupRequest(m_strGroupName);
}

bool CGroupNightForwardManager::ExecCmd(EActionMethod eMethod, int nLineId, const SGroupNightForward* pInfo)
{
    return ExecRecordCmd<CGroupNightForwardParse, SGroupNightForward>(eMethod, nLineId, pInfo, m_strGroupName, &CGroupNightForwardParse::SetGroupNightForwardInfo);
}
