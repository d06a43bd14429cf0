/*
 * Sends commands to the XSI server as asynchronous file jobs and hands each outcome to
 * CAnywhereModel. SetLineId has to come before DoAction, because it fills the base URL and the
 * credentials that DoAction puts on the job. DoAction wraps the command in a record that owns both
 * command and job, and once the job has started the record waits in m_vecPending.
 * OnTaskActionCallback finds it there by job pointer, lets the command read the answer file and
 * releases everything. A cancelled or abandoned record moves to m_vecDropped without its command,
 * which keeps its file name taken until the job returns.
 */
#include "AnyWhere/AnywhereHttpActionHelper.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>

#include "AnyWhere/AnywhereCmdParsers.h"
#include "AnyWhere/AnywhereModel.h"
#include "AnyWhere/anywhere_log.h"
#include "TaskAction/BaseHelper.h"
#include "TaskAction/NetworkFileAction.h"
#include "TaskAction/taskaction_api.h"
#include "XSIActionHelper/TmpFileNames.h"
#include "XSIActionHelper/XsiJobMethod.h"
#include "_chString.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/paths.h"

namespace {

const int kLastCycledFileNumber = 20;
// The local path of a DELETE: no file is written or removed.
const char* const kNoLocalFile = "null";

// Shared by the process: the next number of the file cycle.
int s_nFileCounter = 0;

std::string LineString(const char* key, int line)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, line).c_str());
}

int LineInt(const char* key, int line)
{
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, line).c_str());
}

// One setting covers all lines, unlike the lookups above, and it is read afresh on each call.
bool SipAuth()
{
    return configParser_GetConfigInt("AllowSipAuth") == 1;
}

void ReportError(int nActionType, NS_TA::TaskActionErrorType eError)
{
    CAnywhereModel::GetInstance()->OnRequestError(nActionType, eError);
}

}  // namespace

// ---------------------------------------------------------------- record

CAnywhereHttpActionHelper::SActionMeta::SActionMeta(IAnywhereCmdParser* pCmd, NS_TA::CNetworkFileAction* pAction)
    : m_pCmd(pCmd), m_pAction(pAction)
{
}

CAnywhereHttpActionHelper::SActionMeta::~SActionMeta()
{
    // The command may already be null here, after Drop, and the job is null when DoAction failed
    // before creating one.
    delete m_pCmd;
    if (m_pAction != nullptr) {
        TaskAction_DestroyNetworkFileAction(m_pAction);
    }
}

// ---------------------------------------------------------------- life

CAnywhereHttpActionHelper::CAnywhereHttpActionHelper() : m_nLineId(-1), m_strTmpDirPath("/tmp/") {}

CAnywhereHttpActionHelper::~CAnywhereHttpActionHelper()
{
    // Records still waiting are released without any report to the model.
    for (SActionMeta* pMeta : m_vecPending) {
        delete pMeta;
    }
    for (SActionMeta* pMeta : m_vecDropped) {
        delete pMeta;
    }
}

void CAnywhereHttpActionHelper::ResetFileCounter()
{
    s_nFileCounter = 0;
}

// ---------------------------------------------------------------- steps

void CAnywhereHttpActionHelper::SetLineId(int nLineId)
{
    // The line number has to be stored first, because updateCmdURIPrefix reads it from the member.
    m_nLineId = nLineId;
    updateCmdURIPrefix();
}

void CAnywhereHttpActionHelper::updateCmdURIPrefix()
{
    const int line = m_nLineId;
    m_strServerType = LineString("AccountBroadsoftXSIServerType", line);
    std::string server = m_strServerType + "://" + LineString("AccountBroadsoftXSIHostAddr", line);
    int port = LineInt("AccountBroadsoftXSIPort", line);
    // An unset port reads as 0 and becomes 80, whatever the server type is.
    if (port == 0) {
        port = 80;
    }
    const std::string userId = LineString("AccountBroadsoftXSIUserID", line);
    // With SIP authentication the user name is the line's SIP name and the XSI user id moves into
    // the password, as "id:password". Otherwise the XSI user id and XSI password are used as they
    // are.
    if (SipAuth()) {
        m_strUserName = LineString("AccountUserName", line);
        const std::string sipPassword = LineString("AccountPassword", line);
        m_strPassword = userId + ":" + sipPassword;
        // The bare SIP password is registered besides the joined string, since it is a separate
        // text that could appear in a log by itself. The other branch clears it, so that nothing
        // remains from an earlier SIP setup.
        m_secretLinePassword.set(sipPassword);
    } else {
        m_strUserName = userId;
        m_strPassword = LineString("AccountBroadsoftXSIPassword", line);
        m_secretLinePassword.reset();
    }
    // The password goes with each job, whose transfer is logged.
    m_secretPassword.set(m_strPassword);
    std::string version = LineString("AccountXSIVersion", line);
    if (version.empty()) {
        version = "v2.0";
    }
    // A host configured with a trailing slash would put that slash before the port: "host/" would
    // give "host/:80". One such character is cut off, giving "host:80".
    if (!server.empty() && (server.back() == '/' || server.back() == '\\')) {
        server.erase(server.size() - 1);
    }
    QEL_StringHelper::chReferenceStringT<char> base;
    base.Format("%s:%d/com.broadsoft.xsi-actions/%s/user/%s", server.c_str(), port, version.c_str(), userId.c_str());
    m_strBaseURL = static_cast<const char*>(base);
    // The base ends in a slash from here on, so a suffix can be appended directly. It also can't
    // be empty any more, which DoAction relies on to tell whether a line was ever set.
    checkAddEndSlash(m_strBaseURL);
}

std::string CAnywhereHttpActionHelper::genFullURI(IAnywhereCmdParser* pCmd) const
{
    // Without a command the result is the base URL alone. An empty base gets no slash, so the
    // result is then just the suffix, a case that DoAction turns away.
    std::string url = m_strBaseURL;
    if (pCmd != nullptr) {
        checkAddEndSlash(url);
        url += pCmd->GetURISuffix();
    }
    return url;
}

bool CAnywhereHttpActionHelper::IsPathInUse(const std::string& strPath) const
{
    // Dropped records count too: their jobs are still running and may yet write to their files.
    for (const ActionList* list : {&m_vecPending, &m_vecDropped}) {
        for (const SActionMeta* pMeta : *list) {
            if (pMeta->m_strLocalPath == strPath) {
                return true;
            }
        }
    }
    return false;
}

std::string CAnywhereHttpActionHelper::genUniqueTmpFilename()
{
    // Only the name is returned, while the records hold full paths, so the check puts the folder
    // in front before comparing. The name is not reserved by this call; it counts as used once its
    // record is in one of the lists.
    return NextTmpFileName(s_nFileCounter, kLastCycledFileNumber, "anywhere_cmd%d",
                           [this](const std::string& name) { return IsPathInUse(m_strTmpDirPath + name); });
}

CAnywhereHttpActionHelper::ActionList::iterator CAnywhereHttpActionHelper::findAction(NS_TA::CTaskAction* pTaskAction)
{
    // Gives m_vecPending.end() when the job is not pending. The job pointer is converted to the
    // base type first, so that both sides of the comparison have the same type.
    return std::find_if(m_vecPending.begin(), m_vecPending.end(), [pTaskAction](const SActionMeta* pMeta) {
        return static_cast<NS_TA::CTaskAction*>(pMeta->m_pAction) == pTaskAction;
    });
}

void CAnywhereHttpActionHelper::checkAddEndSlash(std::string& strText)
{
    if (!strText.empty() && strText.back() != '/') {
        strText += '/';
    }
}

void CAnywhereHttpActionHelper::RemoveLocalFile(const std::string& strPath)
{
    // Skips the DELETE marker, which is not a real path. The result of unlink is ignored, so a
    // file that was never written does no harm.
    if (!strPath.empty() && strPath != kNoLocalFile) {
        unlink(platform::devicePath(strPath).c_str());
    }
}

void CAnywhereHttpActionHelper::Drop(SActionMeta* pMeta)
{
    // The command goes at once, but the job is still running and its callback must find the record
    // by job pointer. Setting the pointer to null keeps the destructor from deleting the command
    // twice; code that walks m_vecDropped must not use m_pCmd.
    delete pMeta->m_pCmd;
    pMeta->m_pCmd = nullptr;
    m_vecDropped.push_back(pMeta);
}

int CAnywhereHttpActionHelper::Fail(SActionMeta* pMeta, NS_TA::TaskActionErrorType eError, int nResult)
{
    // Expects a record that is in neither list and still has its command. The action type and the
    // path are read from the record, so the report and the file removal come before the delete.
    ReportError(pMeta->m_pCmd->GetActionType(), eError);
    RemoveLocalFile(pMeta->m_strLocalPath);
    delete pMeta;
    return nResult;
}

// ---------------------------------------------------------------- requests

int CAnywhereHttpActionHelper::DoAction(IAnywhereCmdParser* pCmd)
{
    // With no command there is no action type to report, so the model gets 0.
    if (pCmd == nullptr) {
        ReportError(0, NS_TA::TA_GENERAL_FAILURE);
        return ANYWHERE_ACTION_REFUSED;
    }
    // The record takes the command over before anything can go wrong, so each later failure can
    // release it through Fail.
    SActionMeta* pMeta = new SActionMeta(pCmd, nullptr);
    const std::string url = genFullURI(pCmd);
    const int method = static_cast<int>(pCmd->GetActionMethod());
    AYW_INFO("CAnywhereHttpActionHelper::DoAction: uri(%s), method(%d)\n", url.c_str(), method);
    if (m_strBaseURL.empty()) {
        // No line set yet: the suffix alone is no server's URL.
        AYW_WARN("CAnywhereHttpActionHelper::DoAction: no line set\n");
        return Fail(pMeta, NS_TA::TA_GENERAL_FAILURE, ANYWHERE_ACTION_REFUSED);
    }

    switch (method) {
    case IAnywhereCmdParser::EAM_POST:
    case IAnywhereCmdParser::EAM_PUT:
        pMeta->m_strLocalPath = m_strTmpDirPath + genUniqueTmpFilename();
        platform::makeParentDirs(platform::devicePath(pMeta->m_strLocalPath));
        // The body is written to the same path that the job receives and that ParseReponseCmd
        // reads later.
        if (!pCmd->SaveRequestCmdToFile(pMeta->m_strLocalPath)) {
            AYW_INFO("CAnywhereHttpActionHelper(SaveRequestCmdToFile) failed(%s).\n", pMeta->m_strLocalPath.c_str());
            return Fail(pMeta, NS_TA::TA_GENERAL_FAILURE, ANYWHERE_ACTION_FAILED);
        }
        break;
    case IAnywhereCmdParser::EAM_GET:
        pMeta->m_strLocalPath = m_strTmpDirPath + genUniqueTmpFilename();
        platform::makeParentDirs(platform::devicePath(pMeta->m_strLocalPath));
        break;
    case IAnywhereCmdParser::EAM_DELETE:
        pMeta->m_strLocalPath = kNoLocalFile;
        break;
    default:
        return Fail(pMeta, NS_TA::TA_GENERAL_FAILURE, ANYWHERE_ACTION_REFUSED);
    }

    NS_TA::CNetworkFileAction* pAction =
        TaskAction_CreateNetworkFileAction(pMeta->m_strLocalPath.c_str(), url.c_str());
    if (pAction == nullptr) {
        return Fail(pMeta, NS_TA::TA_GENERAL_FAILURE, ANYWHERE_ACTION_FAILED);
    }
    // From here on the record owns the job, so the failure exits below destroy it as well.
    pMeta->m_pAction = pAction;
    pAction->SetSync(false);
    pAction->SetUsername(m_strUserName);
    pAction->SetPassword(m_strPassword);
    pAction->SetCharset(pCmd->GetCharset());
    pAction->SetCallback(this);
    pAction->SetXSIAuthMode(SipAuth());
    SetXsiJobMethod(pAction, static_cast<int>(method));
    if (strcasecmp(m_strServerType.c_str(), "http") == 0 && (!m_strUserName.empty() || !m_strPassword.empty())) {
        AYW_WARN("Anywhere: XSI credentials go without TLS to %s\n", url.c_str());
    }

    if (!netIsNetworkReady()) {
        return Fail(pMeta, NS_TA::TA_NETWORK_NOT_READY, ANYWHERE_ACTION_FAILED);
    }
    if (TaskAction_ExecAction(pAction)) {
        AYW_INFO("Anywhere:TaskAction_ExecAction\n");
        // Only a started job enters the list. The callback looks the record up here, so it has to
        // run after this line.
        m_vecPending.push_back(pMeta);
        return ANYWHERE_ACTION_SENT;
    }
    AYW_INFO("Anywhere:TaskAction_ExecAction failed.\n");
    // The error is read from the job while the argument is evaluated, before Fail destroys that
    // job.
    return Fail(pMeta, pAction->GetTaskActionErrorType(), ANYWHERE_ACTION_FAILED);
}

void CAnywhereHttpActionHelper::CancelLatestRequest()
{
    if (m_vecPending.empty()) {
        return;
    }
    // The newest request is the last element, since DoAction appends. Its file stays on disk until
    // the job comes back.
    SActionMeta* pMeta = m_vecPending.back();
    m_vecPending.pop_back();
    Drop(pMeta);
}

void CAnywhereHttpActionHelper::CancelAllRequest()
{
    while (!m_vecPending.empty()) {
        CancelLatestRequest();
    }
}

bool CAnywhereHttpActionHelper::OnNetworkException()
{
    // Out of the list first: a request the model starts while it hears of
    // these is not abandoned with them.
    ActionList abandoned;
    abandoned.swap(m_vecPending);
    for (SActionMeta* pMeta : abandoned) {
        ReportError(pMeta->m_pCmd->GetActionType(), NS_TA::TA_NETWORK_NOT_READY);
        // The callback removes the file again when it finds the dropped record, because the job
        // may still write it after this point.
        RemoveLocalFile(pMeta->m_strLocalPath);
        Drop(pMeta);
    }
    return true;
}

// ---------------------------------------------------------------- answers

void CAnywhereHttpActionHelper::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    // Jobs of other request types are ignored.
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_NETWORK_FILE) {
        return;
    }
    CBaseHelper::ProcessCallback(pTaskAction, CAnywhereModel::GetInstance()->GetLineID(), false);
    ActionList::iterator it = findAction(pTaskAction);
    if (it == m_vecPending.end()) {
        // A dropped request ends here: its file and record go, and the model hears nothing. The
        // erase invalidates the iterator, so the loop must stop right after it.
        for (ActionList::iterator d = m_vecDropped.begin(); d != m_vecDropped.end(); ++d) {
            if (static_cast<NS_TA::CTaskAction*>((*d)->m_pAction) == pTaskAction) {
                SActionMeta* pMeta = *d;
                m_vecDropped.erase(d);
                RemoveLocalFile(pMeta->m_strLocalPath);
                delete pMeta;
                break;
            }
        }
        AYW_WARN("CAnywhereHttpActionHelper::OnTaskActionCallback: taskaction not found.\n");
        return;
    }
    // Out of the list before the model hears of it: whatever the screens
    // start or cancel meanwhile, this record is handled once.
    SActionMeta* pMeta = *it;
    m_vecPending.erase(it);
    IAnywhereCmdParser* pCmd = pMeta->m_pCmd;
    const NS_TA::TaskActionErrorType error = pTaskAction->GetTaskActionErrorType();
    if (error == NS_TA::TA_NO_ERROR) {
        // The command reads its answer for every method, but only a GET depends on the result. A
        // PUT whose answer can't be read still counts as done, while a GET in the same state is
        // reported as a general failure.
        const bool parsed = pCmd->ParseReponseCmd(pMeta->m_strLocalPath);
        if (pCmd->GetActionMethod() == IAnywhereCmdParser::EAM_GET && !parsed) {
            // An answer that is no location document is a failure, not an
            // empty result.
            AYW_WARN("CAnywhereHttpActionHelper::OnTaskActionCallback: answer not read\n");
            ReportError(pCmd->GetActionType(), NS_TA::TA_GENERAL_FAILURE);
        } else {
            CAnywhereModel::GetInstance()->OnBroadWorksCommandResponse(pCmd);
        }
    } else {
        AYW_WARN("CAnywhereHttpActionHelper::OnTaskActionCallback: taskactionerr(%d)\n", static_cast<int>(error));
        ReportError(pCmd->GetActionType(), error);
    }
    // The command is deleted with the record, so the model has to copy what it needs during the
    // call above.
    RemoveLocalFile(pMeta->m_strLocalPath);
    delete pMeta;
}
