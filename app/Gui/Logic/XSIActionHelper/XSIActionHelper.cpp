/*
 * Turns commands into network file jobs and routes each job's result back to its command. DoAction
 * wraps the command in a record, fills the credential and URL members from the line's settings and
 * hands them to the job in the same call, since the next request overwrites them. A started record
 * waits in m_listAction; cancelling or a network loss moves it, without its command, to
 * m_listDetached. The job's callback looks in both lists and ends the record through Discard, as
 * does a start that fails.
 */
#include "XSIActionHelper/XSIActionHelper.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "TaskAction/BaseHelper.h"
#include "TaskAction/NetworkFileAction.h"
#include "TaskAction/taskaction_api.h"
#include "XSIActionHelper/TmpFileNames.h"
#include "XSIActionHelper/XsiJobMethod.h"
#include "XSIActionHelper/xsiaction_log.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/paths.h"

namespace {

const unsigned int kNetworkChangedMsg = 0x2002;
const int kLastCycledFileNumber = 20;
// The local path of a DELETE: no file is written or removed.
const char* const kNoLocalFile = "null";

CXSIActionHelper* s_pInstance = nullptr;
// Process-wide counters: the next temporary file number and request id.
int s_nFileCounter = 0;
int s_nNextRequestId = 1;

// Held for the whole handling of a finished job.
std::recursive_mutex& AnswerLock()
{
    // Allocated once and not deleted, so the mutex outlives the static destructors at exit. It is
    // recursive so that a command which re-enters the callback on the same thread does not
    // deadlock.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

std::string LineString(const char* key, int line)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, line).c_str());
}

int LineInt(const char* key, int line)
{
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, line).c_str());
}

void DestroyAtExit()
{
    CXSIActionHelper::DestroyInstance();
}

}  // namespace

// ---------------------------------------------------------------- record

CXSIActionHelper::SActionMeta::SActionMeta(CXSIActionCmdBase* pCmd, NS_TA::CNetworkFileAction* pAction)
    : m_nRequestId(0), m_pCmd(pCmd), m_pAction(pAction), m_nLineId(-1)
{
}

CXSIActionHelper::SActionMeta::~SActionMeta()
{
    // The command is null once Detach has run, which delete accepts. The job is null when the
    // request failed before one was created, hence the check.
    delete m_pCmd;
    if (m_pAction != nullptr) {
        TaskAction_DestroyNetworkFileAction(m_pAction);
    }
}

// ---------------------------------------------------------------- life

CXSIActionHelper* CXSIActionHelper::GetInstance()
{
    // The static inside keeps the exit handler registered once, even when a later call builds a
    // new helper after DestroyInstance.
    if (s_pInstance == nullptr) {
        s_pInstance = new CXSIActionHelper();
        // Registered after the task-action workers exist, so the helper goes
        // before them at exit.
        static const bool registered = (atexit(DestroyAtExit), true);
        (void)registered;
    }
    return s_pInstance;
}

void CXSIActionHelper::DestroyInstance()
{
    // Harmless when no helper exists, as when the exit handler runs after an earlier call.
    // Resetting the counters makes the next helper start again with file number 0 and request id
    // 1.
    delete s_pInstance;
    s_pInstance = nullptr;
    s_nFileCounter = 0;
    s_nNextRequestId = 1;
}

CXSIActionHelper::CXSIActionHelper() : m_nPort(80), m_strTmpDirPath("/tmp/"), m_nLineID(-1), m_bSipAuth(false)
{
    // The handler is static and reaches the helper through s_pInstance; the destructor must
    // unregister with the same range and function.
    QelMsgHandler_RegisterMsgHandle(kNetworkChangedMsg, kNetworkChangedMsg, &CXSIActionHelper::OnProcessNetworkMsg);
}

CXSIActionHelper::~CXSIActionHelper()
{
    QelMsgHandler_UnregisterMsgHandle(kNetworkChangedMsg, kNetworkChangedMsg, &CXSIActionHelper::OnProcessNetworkMsg);
    // Commands still pending here are deleted without hearing of an error; detached records have
    // just their job left to release.
    for (SActionMeta* pMeta : m_listAction) {
        delete pMeta;
    }
    for (SActionMeta* pMeta : m_listDetached) {
        delete pMeta;
    }
}

// ---------------------------------------------------------------- steps

void CXSIActionHelper::GetUserInfo(int nLineId)
{
    // Two credential schemes. With AllowSipAuth at 1 the user name is the line's SIP name and the
    // password joins XSI user id and SIP password, so id "u" and password "p" give "u:p".
    // Otherwise the XSI id and XSI password are used as they are.
    m_bSipAuth = configParser_GetConfigInt("AllowSipAuth") == 1;
    const std::string userId = LineString("AccountBroadsoftXSIUserID", nLineId);
    if (m_bSipAuth) {
        m_strUserName = LineString("AccountUserName", nLineId);
        const std::string sipPassword = LineString("AccountPassword", nLineId);
        m_strPassword = userId + ":" + sipPassword;
        m_secretLinePassword.set(sipPassword);
    } else {
        m_strUserName = userId;
        m_strPassword = LineString("AccountBroadsoftXSIPassword", nLineId);
        // Drops the SIP password that an earlier request in the other scheme may have registered.
        m_secretLinePassword.reset();
    }
    // The password goes with the job, whose transfer is logged.
    m_secretPassword.set(m_strPassword);

    m_strServerType = LineString("AccountBroadsoftXSIServerType", nLineId);
    String server;
    server.Format("%s://%s", m_strServerType.c_str(), LineString("AccountBroadsoftXSIHostAddr", nLineId).c_str());
    m_strServer = static_cast<const char*>(server);
    m_nPort = LineInt("AccountBroadsoftXSIPort", nLineId);
    if (m_nPort == 0) {
        m_nPort = 80;
    }
    m_strVersion = LineString("AccountXSIVersion", nLineId);
    if (m_strVersion.empty()) {
        m_strVersion = "v2.0";
    }
    // Must come before the port is appended: host "h/" with port 0 has to become "h:80", not
    // "h/:80".
    RemoveEndSlash(m_strServer);
    String base;
    base.Format("%s:%d/com.broadsoft.xsi-actions/%s/user/%s", m_strServer.c_str(), m_nPort, m_strVersion.c_str(),
                userId.c_str());
    m_strBaseURL = static_cast<const char*>(base);
    CheckAddEndSlash(m_strBaseURL);
}

std::string CXSIActionHelper::GetFullURL(CXSIActionCmdBase* pCmd)
{
    // The base ends in a slash, so a command's suffix should start without one. A null command
    // yields the base alone.
    std::string url = m_strBaseURL;
    CheckAddEndSlash(url);
    if (pCmd != nullptr) {
        url += static_cast<const char*>(pCmd->GetURISuffix());
    }
    return url;
}

bool CXSIActionHelper::IsPathInUse(const std::string& strPath) const
{
    // Detached records count too, because their jobs may still be using the file.
    for (const ActionList* list : {&m_listAction, &m_listDetached}) {
        for (const SActionMeta* pMeta : *list) {
            if (pMeta->m_strLocalPath == strPath) {
                return true;
            }
        }
    }
    return false;
}

std::string CXSIActionHelper::GetUniqueTmpFileName()
{
    // Records hold full paths, so the directory is put before the candidate name for the
    // comparison. The counter also moves past skipped names: at 5 with number 5 in use, the result
    // is "xsiaction_cmd6" and the counter stands at 7.
    return NextTmpFileName(s_nFileCounter, kLastCycledFileNumber, "xsiaction_cmd%d",
                           [this](const std::string& name) { return IsPathInUse(m_strTmpDirPath + name); });
}

CXSIActionHelper::ActionList::iterator CXSIActionHelper::FindAction(NS_TA::CTaskAction* pTaskAction)
{
    for (ActionList::iterator it = m_listAction.begin(); it != m_listAction.end(); ++it) {
        // The record's pointer is cast to the base type first, so that both sides are compared as
        // the type the callback delivers.
        if (static_cast<NS_TA::CTaskAction*>((*it)->m_pAction) == pTaskAction) {
            return it;
        }
    }
    return m_listAction.end();
}

void CXSIActionHelper::CheckAddEndSlash(std::string& strText)
{
    if (!strText.empty() && strText[strText.size() - 1] != '/') {
        strText += '/';
    }
}

void CXSIActionHelper::RemoveEndSlash(std::string& strText)
{
    // Takes off one trailing slash or backslash at most; the empty check keeps size() - 1 from
    // wrapping round.
    if (!strText.empty() && (strText[strText.size() - 1] == '/' || strText[strText.size() - 1] == '\\')) {
        strText.erase(strText.size() - 1);
    }
}

void CXSIActionHelper::RemoveLocalFile(const std::string& strPath)
{
    // Skips the placeholder path of a DELETE. The result of unlink is ignored, so a file that was
    // not created is no error.
    if (!strPath.empty() && strPath != kNoLocalFile) {
        unlink(platform::devicePath(strPath).c_str());
    }
}

void CXSIActionHelper::Discard(SActionMeta* pMeta)
{
    // The path lives in the record, so the file goes first. Deleting the record also deletes its
    // command and releases its job, so callers must not touch any of them afterwards.
    RemoveLocalFile(pMeta->m_strLocalPath);
    delete pMeta;
}

void CXSIActionHelper::Detach(SActionMeta* pMeta)
{
    delete pMeta->m_pCmd;
    // Without this the record's destructor would delete the command a second time when the job
    // comes back.
    pMeta->m_pCmd = nullptr;
    m_listDetached.push_back(pMeta);
}

// ---------------------------------------------------------------- requests

int CXSIActionHelper::DoAction(CXSIActionCmdBase* pCmd, const String& strGroup, int& nRequestId, int nLineId)
{
    // Returns before an id is assigned, so nRequestId keeps the caller's value.
    if (pCmd == nullptr) {
        return XSI_ACTION_REFUSED;
    }
    m_nLineID = nLineId;
    SActionMeta* pMeta = new SActionMeta(pCmd, nullptr);
    pMeta->m_strGroupName = static_cast<const char*>(strGroup);
    pMeta->m_nLineId = nLineId;
    pMeta->m_nRequestId = s_nNextRequestId;
    // Wraps to 1 instead of overflowing, which keeps ids positive. An id is used up even when the
    // request then fails to start.
    s_nNextRequestId = s_nNextRequestId == INT_MAX ? 1 : s_nNextRequestId + 1;
    nRequestId = pMeta->m_nRequestId;

    GetUserInfo(nLineId);
    const std::string url = GetFullURL(pCmd);
    const EActionMethod method = pCmd->GetActionMethod();
    XSI_INFO("CXSIActionHelper::DoAction: uri(%s), method(%d)\n", url.c_str(), static_cast<int>(method));

    switch (method) {
    case EAM_POST:
    case EAM_GET:
    case EAM_PUT:
        // For a GET this path later receives the answer, yet the command is still asked to prepare
        // its body there.
        pMeta->m_strLocalPath = m_strTmpDirPath + GetUniqueTmpFileName();
        platform::makeParentDirs(platform::devicePath(pMeta->m_strLocalPath));
        if (!pCmd->SaveRequestCmdToFile(pMeta->m_strLocalPath.c_str())) {
            XSI_INFO("CXSIActionHelper(SaveRequestCmdToFile) failed(%s).\n", pMeta->m_strLocalPath.c_str());
            // The command has to hear of the failure before Discard deletes it; the other failure
            // branches below keep the same order.
            pCmd->OnRequestError(NS_TA::TA_GENERAL_FAILURE);
            Discard(pMeta);
            return XSI_ACTION_FAILED;
        }
        break;
    case EAM_DELETE:
        pMeta->m_strLocalPath = kNoLocalFile;
        break;
    default:
        pCmd->OnRequestError(NS_TA::TA_GENERAL_FAILURE);
        Discard(pMeta);
        return XSI_ACTION_REFUSED;
    }

    NS_TA::CNetworkFileAction* pAction =
        TaskAction_CreateNetworkFileAction(pMeta->m_strLocalPath.c_str(), url.c_str());
    if (pAction == nullptr) {
        pCmd->OnRequestError(NS_TA::TA_GENERAL_FAILURE);
        Discard(pMeta);
        return XSI_ACTION_FAILED;
    }
    // From here the record owns the job, so Discard releases it on the later failures.
    pMeta->m_pAction = pAction;
    pAction->SetSync(false);
    pAction->SetUsername(m_strUserName);
    pAction->SetPassword(m_strPassword);
    pAction->SetCharset(pCmd->GetCharset());
    pAction->SetCallback(this);
    pAction->SetXSIAuthMode(m_bSipAuth);
    SetXsiJobMethod(pAction, static_cast<int>(method));
    if (strcasecmp(m_strServerType.c_str(), "http") == 0 && (!m_strUserName.empty() || !m_strPassword.empty())) {
        XSI_WARN("XSIActionHelper: XSI credentials go without TLS to %s\n", url.c_str());
    }

    // Tested after the job is built, so a request made while the network is down fails at once
    // with TA_NETWORK_NOT_READY and is not executed.
    if (!netIsNetworkReady()) {
        pCmd->OnRequestError(NS_TA::TA_NETWORK_NOT_READY);
        Discard(pMeta);
        return XSI_ACTION_FAILED;
    }
    if (TaskAction_ExecAction(pAction)) {
        XSI_INFO("XSIActionHelper:TaskAction_ExecAction\n");
        // The record enters the table just for a job that was accepted; until then no cancel or
        // network loss can reach it.
        m_listAction.push_back(pMeta);
        return XSI_ACTION_SENT;
    }
    XSI_INFO("XSIActionHelper:TaskAction_ExecAction failed.\n");
    // The error is read from the job before Discard gives the job up.
    pCmd->OnRequestError(pAction->GetTaskActionErrorType());
    Discard(pMeta);
    return XSI_ACTION_FAILED;
}

void CXSIActionHelper::CancelGroupRequest(const char* lpszGroup)
{
    // A null group is treated as the empty name and so matches requests made without a group.
    const std::string group = lpszGroup != nullptr ? lpszGroup : "";
    ActionList dropped;
    for (ActionList::iterator it = m_listAction.begin(); it != m_listAction.end();) {
        if ((*it)->m_strGroupName == group) {
            dropped.push_back(*it);
            it = m_listAction.erase(it);
        } else {
            ++it;
        }
    }
    // Commands are deleted after the walk has ended, so a command destructor that reaches back
    // into the helper cannot disturb the iterator.
    for (SActionMeta* pMeta : dropped) {
        Detach(pMeta);
    }
}

void CXSIActionHelper::CancelSpecificRequest(int nRequestId)
{
    // An id that is unknown or already finished matches nothing, and the call has no effect.
    for (ActionList::iterator it = m_listAction.begin(); it != m_listAction.end(); ++it) {
        if ((*it)->m_nRequestId == nRequestId) {
            SActionMeta* pMeta = *it;
            m_listAction.erase(it);
            Detach(pMeta);
            return;
        }
    }
}

void CXSIActionHelper::CancelAllRequest()
{
    ActionList dropped;
    // Empties the table before the first command is deleted.
    dropped.swap(m_listAction);
    for (SActionMeta* pMeta : dropped) {
        Detach(pMeta);
    }
}

// ---------------------------------------------------------------- answers

void CXSIActionHelper::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    std::lock_guard<std::recursive_mutex> lock(AnswerLock());
    if (pTaskAction == nullptr) {
        return;
    }
    ActionList::iterator it = FindAction(pTaskAction);
    if (it == m_listAction.end()) {
        // Cancelled or abandoned: its file goes, nobody hears of it.
        int line = m_nLineID;
        // A detached record supplies the line its request was made for; without a record, the line
        // of the latest request stands in.
        for (ActionList::iterator d = m_listDetached.begin(); d != m_listDetached.end(); ++d) {
            if (static_cast<NS_TA::CTaskAction*>((*d)->m_pAction) == pTaskAction) {
                SActionMeta* pMeta = *d;
                m_listDetached.erase(d);
                line = pMeta->m_nLineId;
                Discard(pMeta);
                break;
            }
        }
        CBaseHelper::ProcessCallback(pTaskAction, line, false);
        XSI_INFO("XSIActionHelper: OnTaskActionCallback, action not found.\n");
        return;
    }
    // Out of the table before the command runs: whatever it starts or
    // cancels meanwhile, this record is handled once.
    SActionMeta* pMeta = *it;
    m_listAction.erase(it);
    CBaseHelper::ProcessCallback(pTaskAction, pMeta->m_nLineId, false);
    const NS_TA::TaskActionErrorType error = pTaskAction->GetTaskActionErrorType();
    if (error != NS_TA::TA_NO_ERROR) {
        // The command gets one of the two calls. A successful job of another request type leads to
        // neither, and the record is still discarded.
        pMeta->m_pCmd->OnRequestError(error);
    } else if (pTaskAction->GetRequestType() == NS_TA::TA_REQUEST_NETWORK_FILE) {
        pMeta->m_pCmd->OnXSIActionResponse(pMeta->m_pAction->GetFilePath().c_str());
    }
    // Comes last because the command reads the answer file during its response call.
    Discard(pMeta);
}

void CXSIActionHelper::OnNetworkException()
{
    ActionList abandoned;
    // Requests that commands start from their error handler go into the fresh table and are not
    // abandoned in this round.
    abandoned.swap(m_listAction);
    for (SActionMeta* pMeta : abandoned) {
        pMeta->m_pCmd->OnRequestError(NS_TA::TA_NETWORK_NOT_READY);
        // The path stays in the record, so it remains reserved, and the callback's Discard removes
        // the file again if the job has written it meanwhile.
        RemoveLocalFile(pMeta->m_strLocalPath);
        Detach(pMeta);
    }
}

int CXSIActionHelper::OnProcessNetworkMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    XSI_INFO("[%s]: OnProcessNetworkMsg(msgObject& msg(wParam = %d) \n", "XSIActionHelper.cpp",
             static_cast<int>(msg.wParam));
    // The message alone does not mean a loss, so the network state is asked. Using s_pInstance
    // directly avoids creating a helper just to abandon nothing.
    if (!netIsNetworkReady() && s_pInstance != nullptr) {
        s_pInstance->OnNetworkException();
    }
    return 1;
}
