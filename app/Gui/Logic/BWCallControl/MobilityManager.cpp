/*
 * Reads and writes a line's BroadWorks mobility settings as XML exchanged through the XSI request
 * layer. The manager builds a command for a line; the command writes the request body for a PUT,
 * parses the answer and sends the result notification. A GET answer is also stored in the
 * manager's per-line cache, from which later reads are served. The current line ties the calls
 * together: a query or a read sets it and a write goes to it, so a write needs one of them first.
 */
#include "BWCallControl/MobilityManager.h"

#include <cstring>

#include "BWCallControl/callservices_log.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"

namespace {

// Differs from the service name set in the constructor by the capital W. The comparison in the
// parser is case-sensitive, so GetServiceName() cannot stand in for it.
const char* const kRootName = "BroadWorksMobility";
// The order must match MOBILITY_RING_FIXED, _MOBILE and _BOTH (0, 1, 2), because the position in
// the table is the stored value, both when writing and when parsing.
const char* const kPhonesToRing[] = {"Fixed", "Mobile", "Both"};
const int kPhonesToRingCount = 3;

// Any index outside 0 to 2 falls back to the first entry, so 3 or -1 is written as "Fixed" and
// never reads past the table.
const char* PhonesToRingName(int index)
{
    return index >= 0 && index < kPhonesToRingCount ? kPhonesToRing[index] : kPhonesToRing[0];
}

}  // namespace

// ---------------------------------------------------------------- command

CMobilityParse::CMobilityParse() : m_nLineID(-1)
{
    SetServiceName("BroadworksMobility");
}

// The casts turn each string object into a plain pointer, which %s needs in a variable argument
// list.
void CMobilityParse::LogValues(const char* lpszTitle) const
{
    CS_INFO("%s\n  active:%d\n  phonesToRing:%s\n  mobilePhoneNumber:%s\n  alertClickToDialCalls:%d\n"
            "  alertGroupPagingCalls:%d\n  enableDiversionInhibitor:%d\n  requireAnswerConfirmation:%d\n"
            "  broadworksCallControl:%d\n\n",
            lpszTitle, m_mobilityInfo.m_bActive ? 1 : 0, PhonesToRingName(m_mobilityInfo.m_nPhonesToRing),
            static_cast<const char*>(m_mobilityInfo.m_strMobilePhoneNumber), m_mobilityInfo.m_bAlertClickToDialCalls ? 1 : 0,
            m_mobilityInfo.m_bAlertGroupPagingCalls ? 1 : 0, m_mobilityInfo.m_bEnableDiversionInhibitor ? 1 : 0,
            m_mobilityInfo.m_bRequireAnswerConfirmation ? 1 : 0, m_mobilityInfo.m_bBroadworksCallControl ? 1 : 0);
}

bool CMobilityParse::SaveRequestCmdToFile(const char* lpszPath)
{
    // Only a PUT has a body; for other methods the path is left untouched and success is reported.
    if (m_eActionMethod != EAM_PUT) {
        return true;
    }
    pugi::xml_document doc;
    pugi::xml_node root = BeginRequest(doc, kRootName);
    root.append_child("active").text() = BoolText(m_mobilityInfo.m_bActive);
    root.append_child("phonesToRing").text() = PhonesToRingName(m_mobilityInfo.m_nPhonesToRing);
    root.append_child("mobilePhoneNumber").text() = static_cast<const char*>(m_mobilityInfo.m_strMobilePhoneNumber);
    root.append_child("alertClickToDialCalls").text() = BoolText(m_mobilityInfo.m_bAlertClickToDialCalls);
    root.append_child("alertGroupPagingCalls").text() = BoolText(m_mobilityInfo.m_bAlertGroupPagingCalls);
    root.append_child("enableDiversionInhibitor").text() = BoolText(m_mobilityInfo.m_bEnableDiversionInhibitor);
    root.append_child("requireAnswerConfirmation").text() = BoolText(m_mobilityInfo.m_bRequireAnswerConfirmation);
    root.append_child("broadworksCallControl").text() = BoolText(m_mobilityInfo.m_bBroadworksCallControl);
    if (!SaveRequest(doc, lpszPath)) {
        return false;
    }
    LogValues("SaveRequestCmdToFile Finish!");
    return true;
}

// Fills m_mobilityInfo in place. A false return comes before any field is changed, as the load and
// the root name are checked first.
bool CMobilityParse::ParseReponseCmdFromFile(const char* lpszPath)
{
    pugi::xml_document doc;
    if (!LoadAnswer(doc, lpszPath, "ParseReponseCmdFromFile parse xml error status[%d]\n")) {
        return false;
    }
    pugi::xml_node root = doc.first_child();
    if (!root) {
        return false;
    }
    if (strcmp(root.name(), kRootName) != 0) {
        CS_INFO("ParseReponseCmdFromFile ReponseCmd %s do not match %s\n", root.name(), kRootName);
        return false;
    }
    struct Flag {
        const char* name;
        bool* value;
    };
    // Pairs each element name with the field it fills. A new flag needs a row here as well as a
    // line in SaveRequestCmdToFile and LogValues.
    const Flag flags[] = {
        {"active", &m_mobilityInfo.m_bActive},
        {"alertClickToDialCalls", &m_mobilityInfo.m_bAlertClickToDialCalls},
        {"alertGroupPagingCalls", &m_mobilityInfo.m_bAlertGroupPagingCalls},
        {"enableDiversionInhibitor", &m_mobilityInfo.m_bEnableDiversionInhibitor},
        {"requireAnswerConfirmation", &m_mobilityInfo.m_bRequireAnswerConfirmation},
        {"broadworksCallControl", &m_mobilityInfo.m_bBroadworksCallControl},
    };
    for (const Flag& flag : flags) {
        pugi::xml_node node = root.child(flag.name);
        // A flag missing from the answer keeps its present value: false in a command made for a
        // GET, the value sent in one made for a PUT.
        if (node) {
            *flag.value = node.text().as_bool();
        }
    }
    pugi::xml_node number = root.child("mobilePhoneNumber");
    if (number) {
        m_mobilityInfo.m_strMobilePhoneNumber = number.text().get();
    }
    const char* phones = root.child("phonesToRing").text().get();
    // Set before the search so that a missing element, read as "", or an unknown text ends as
    // "Fixed". "Both" matches at i = 2 and is stored as MOBILITY_RING_BOTH. Unlike the flags, an
    // absent element here does not keep the old value.
    m_mobilityInfo.m_nPhonesToRing = MOBILITY_RING_FIXED;
    for (int i = 0; i < kPhonesToRingCount; ++i) {
        if (strcmp(phones, kPhonesToRing[i]) == 0) {
            m_mobilityInfo.m_nPhonesToRing = i;
            break;
        }
    }
    LogValues("ParseReponseCmdFromFile Finish!");
    return true;
}

void CMobilityParse::OnXSIActionResponse(const char* lpszPath)
{
    // The parse comes first for both methods, so an answer it rejects causes neither a store nor a
    // notification.
    if (!ParseReponseCmdFromFile(lpszPath)) {
        return;
    }
    if (m_eActionMethod == EAM_GET) {
        // Just the GET branch updates the cache, and it does so before notifying, so that a
        // listener can read the new record. After a PUT the cache keeps the earlier values until
        // the line is queried again.
        CMobilityManager::GetInstance()->SaveMobilityInfo(m_mobilityInfo, m_nLineID);
        QelMsgHandler_NotifyAppEx(false, MOBILITY_MSG_GET, m_mobilityInfo.m_bActive ? 1 : 0, m_nLineID, 0, nullptr);
    } else if (m_eActionMethod == EAM_PUT) {
        QelMsgHandler_NotifyAppEx(false, MOBILITY_MSG_SET, 0, m_nLineID, 0, nullptr);
    }
}

void CMobilityParse::OnRequestError(NS_TA::TaskActionErrorType eError)
{
    CS_INFO("CMobilityParse::OnRequestError(%x)\n", static_cast<unsigned int>(eError));
    QelMsgHandler_NotifyAppEx(false, MOBILITY_MSG_FAILED, static_cast<int>(eError), m_nLineID, 0, nullptr);
}

// ---------------------------------------------------------------- manager

CMobilityManager::CMobilityManager()
    : m_strGroupName("BroadSoftWorkMobility"), m_mapMobility(false, 10, 100), m_nCurrentLineID(-1)
{
}

// True means the request was sent; the settings themselves come later with MOBILITY_MSG_GET. The
// current line changes even when sending fails.
bool CMobilityManager::QueryMobility(int nLineId)
{
    m_nCurrentLineID = nLineId;
    if (ExecCmd(EAM_GET, nLineId, nullptr)) {
        return true;
    }
    CS_INFO("QueryMobility failed.\n");
    return false;
}

bool CMobilityManager::SetMobility(const SMobility& info, int nLineId)
{
    if (nLineId == -1) {
        return false;
    }
    if (m_nCurrentLineID == -1) {
        qelWarningMessage(0, "MobilityManager.cpp", 33, "m_nCurrentLineID != -1");
    }
    if (ExecCmd(EAM_PUT, m_nCurrentLineID, &info)) {
        return true;
    }
    CS_INFO("SetMobility failed.\n");
    return false;
}

bool CMobilityManager::GetMobilityInfo(SMobility& info, int nLineId)
{
    return ReadCurrentLineRecord(m_mapMobility, m_nCurrentLineID, nLineId, info);
}

void CMobilityManager::SaveMobilityInfo(const SMobility& info, int nLineId)
{
    // Replaces the whole record of the line, so the caller must pass a complete one.
    m_mapMobility[nLineId] = info;
}

void CMobilityManager::CancelRequest()
{
    XSIActionHelper_CancelGroupRequest(m_strGroupName);
}

bool CMobilityManager::ExecCmd(EActionMethod eMethod, int nLineId, const SMobility* pInfo)
{
    // The setter is called for a PUT alone; a GET starts from the defaults of SMobility::Reset.
    return ExecRecordCmd<CMobilityParse, SMobility>(eMethod, nLineId, pInfo, m_strGroupName, &CMobilityParse::SetMobilityInfo);
}
