// Downloads of the server directory: the network file jobs, their answer
// files and their results.
#include <strings.h>
#include <unistd.h>

#include "Directory/ContactBroadSoftModel.h"
#include "Directory/DirectoryDefine.h"
#include "TaskAction/BaseHelper.h"
#include "TaskAction/NetworkFileAction.h"
#include "TaskAction/taskaction_api.h"
#include "XSIActionHelper/TmpFileNames.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Answers go to /tmp/BroadSoftDirectory_1.xml .. _4, _0, _1, ...
const char* const kTempFileFormat = "/tmp/BroadSoftDirectory_%d.xml";
const int kLastCycledFile = 4;
// Marks a probe job, so that OnTaskActionCallback can tell it from a list download, which is a
// read as well.
const int kProbeParam = BSFT_PROBE;

void RemoveAnswerFile(const std::string& path)
{
    if (!path.empty()) {
        // The result is ignored, since a job that failed early may have left no file.
        unlink(platform::devicePath(path).c_str());
    }
}

}  // namespace

std::string CContactBroadSoftModel::MyNextTempFile()
{
    // A name stays taken as long as a job in m_mapJobs holds it. Erasing a job's record before its
    // answer has been read would let another download reuse the file.
    return NextTmpFileName(m_nTmpFileCounter, kLastCycledFile, kTempFileFormat, [this](const std::string& name) {
        for (const auto& job : m_mapJobs) {
            if (job.second.m_strLocalPath == name) {
                return true;
            }
        }
        return false;
    });
}

// Null means that nothing was created and the caller has nothing to release. A job returned with
// *started false is still recorded in m_mapJobs, and the caller must remove its file and record
// and destroy it.
NS_TA::CNetworkFileAction* CContactBroadSoftModel::MyStartJob(const std::string& url, bool notify, bool synchronous,
                                                              uint64_t listSerial, bool* started, int kind,
                                                              const std::string* body)
{
    *started = false;
    // A deletion names no file (the job does not use its local path).
    const std::string localPath = kind == JOB_DELETE ? std::string() : MyNextTempFile();
    if (kind == JOB_UPLOAD) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "BroadSoft: ExecPost localPath[%s], remoteUrl[%s]\n", localPath.c_str(),
                url.c_str());
        if (body == nullptr || !platform::writeFileAtomic(localPath, *body, platform::Durability::kUnsynced)) {
            app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: upload copy %s not written\n", localPath.c_str());
            RemoveAnswerFile(localPath);
            return nullptr;
        }
    } else if (kind == JOB_DELETE) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "BroadSoft: ExecDelete remoteUrl[%s]\n", url.c_str());
    } else {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "BroadSoft: ExecDownload localPath[%s], remoteUrl[%s]\n",
                localPath.c_str(), url.c_str());
    }
    if (strncasecmp(url.c_str(), "http://", 7) == 0 && (!m_strXSIUserName.empty() || !m_strXSIPassword.empty())) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: XSI credentials go without TLS to %s\n", url.c_str());
    }
    NS_TA::CNetworkFileAction* job =
        TaskAction_CreateNetworkFileAction(kind == JOB_DELETE ? "xxx" : localPath.c_str(), url.c_str());
    if (job == nullptr) {
        RemoveAnswerFile(localPath);
        return nullptr;
    }
    if (kind == JOB_DOWNLOAD) {
        job->SetSendMess2UI(notify);
        if (ListItemData* list = MyFindItemData(FilteredKey(url))) {
            // The serial guards against marking a list that has been made again under the same
            // key.
            if (list->m_nSerial == listSerial) {
                MySetState(*list, LS_DOWNLOADING);
            }
        }
    }
    // OnTaskActionCallback sorts results by this flag: uploads and deletions are not reads and go
    // to MyOnEditResult.
    const bool read = kind == JOB_DOWNLOAD || kind == JOB_PROBE;
    job->SetRead(read);
    if (kind == JOB_DELETE) {
        job->SetDelete(true);
    }
    job->SetUsername(m_strXSIUserName);
    job->SetPassword(m_strXSIPassword);
    job->SetSync(synchronous);
    job->SetCallback(this);
    if (kind == JOB_PROBE) {
        job->SetExtraParam(kProbeParam);
    }
    job->SetXSIAuthMode(m_bXSIAuthMode);
    // Recorded before the start, because the callback looks up the local path and the list serial
    // here.
    m_mapJobs[job] = PendingJob{localPath, listSerial, kind};
    *started = TaskAction_ExecAction(job);
    if (!*started) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: request to %s not started\n", url.c_str());
    }
    return job;
}

// FilterParameters edits its argument, so it works on a copy. Starting a job and handling its
// result both use this key, which is how a result finds its list.
std::string CContactBroadSoftModel::FilteredKey(const std::string& url)
{
    std::string key = url;
    FilterParameters(key);
    return key;
}

int CContactBroadSoftModel::MyExecDownload(const std::string& url, bool notify, bool synchronous)
{
    const std::string key = FilteredKey(url);
    ListItemData* list = MyFindItemData(key);
    if (list == nullptr || list->m_nState != LS_READY) {
        return LS_FAILED;
    }
    bool started = false;
    NS_TA::CNetworkFileAction* job = MyStartJob(url, notify, synchronous, list->m_nSerial, &started);
    // The list pointer is not used after this point. The failure path looks the list up again by
    // key, in case the map changed during the start.
    if (started) {
        return LS_DOWNLOADING;
    }
    // A download that cannot start has failed: the list does not read as
    // loading for ever.
    if (job != nullptr && m_mapJobs.count(job) != 0) {
        RemoveAnswerFile(m_mapJobs[job].m_strLocalPath);
        m_mapJobs.erase(job);
        TaskAction_DestroyNetworkFileAction(job);
    }
    if (ListItemData* same = MyFindItemData(key)) {
        MySetState(*same, LS_FAILED);
    }
    if (notify) {
        MyNotifyLoaded(key, url, 0);
    }
    return LS_FAILED;
}

void CContactBroadSoftModel::MyNotifyLoaded(const std::string& key, const std::string& remoteUrl, int result)
{
    // Carries the one-based row number, the result (0 failed, 1 loaded, 401 refused) and the URL
    // with its terminator: a URL of 20 characters is sent with length 21.
    QelMsgHandler_NotifyAppEx(false, BSFT_MSG_LIST_LOADED, static_cast<QEL_WPARAM>(GetCofigIndexByFullUrl(key)),
                              result, static_cast<int>(remoteUrl.size() + 1), remoteUrl.c_str());
}

// Removes the answer file and the record, then destroys the job, so neither the job nor its map
// entry may be used afterwards. A job without a record is destroyed all the same.
void CContactBroadSoftModel::MyFinishJob(NS_TA::CNetworkFileAction* job)
{
    const auto it = m_mapJobs.find(job);
    if (it != m_mapJobs.end()) {
        RemoveAnswerFile(it->second.m_strLocalPath);
        m_mapJobs.erase(it);
    }
    TaskAction_DestroyNetworkFileAction(job);
}

// Sorts a finished job into probe, edit, list download or custom index. A list result is applied
// when the serial still matches; otherwise the job is released and its answer dropped.
void CContactBroadSoftModel::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_NETWORK_FILE) {
        return;
    }
    auto* job = static_cast<NS_TA::CNetworkFileAction*>(pTaskAction);
    CBaseHelper::ProcessCallback(job, 0, false);
    const auto pending = m_mapJobs.find(job);
    // Copied out, because finishing the job erases the record. An unknown job gets serial 0, which
    // no list has.
    const std::string localPath = pending != m_mapJobs.end() ? pending->second.m_strLocalPath : job->GetFilePath();
    const uint64_t serial = pending != m_mapJobs.end() ? pending->second.m_nListSerial : 0;
    // Tested before the read and delete flags, because a probe is a read and would otherwise be
    // taken for a list download.
    if (job->GetExtraParam() == kProbeParam) {
        MyOnProbeResult(job);
        return;
    }
    if (job->IsDelete() || !job->IsRead()) {
        MyOnEditResult(job, job->IsDelete() ? JOB_DELETE : JOB_UPLOAD);
        return;
    }
    const std::string remoteUrl = job->GetFilePathRemote();
    const std::string key = FilteredKey(remoteUrl);
    ListItemData* list = MyFindItemData(key);
    if (list != nullptr && list != m_pAllContact && list->m_nSerial == serial) {
        if (list->m_nState != LS_DOWNLOADING && list->m_listData.size() >= list->m_nTotalRecords) {
            // A cancelled list, or one that has all its pages: dropped.
            MyFinishJob(job);
            return;
        }
        if (!job->IsOperationSucceed()) {
            MySetState(*list, LS_FAILED);
        } else if (MyLoadDataFromFile(key, localPath)) {
            app_log(DIR_LOG_MODULE, APP_LOG_INFO, "FILE_DOWNLOADED_OK[%s]\n", remoteUrl.c_str());
            // The list may have been paged on: it still reads as loaded.
            if (ListItemData* same = MyFindItemData(key)) {
                MySetState(*same, LS_LOADED);
            }
        } else if (ListItemData* same = MyFindItemData(key)) {
            MySetState(*same, LS_FAILED);
        }
        if (job->IsSendMess2UI()) {
            const ListItemData* now = MyFindItemData(key);
            // Taken from the state after loading, so an answer that arrived but could not be
            // parsed reports 0. A 401 from the server replaces either value.
            int result = now != nullptr && now->m_nState == LS_LOADED ? 1 : 0;
            if (static_cast<int>(job->GetTaskActionErrorType()) == 401) {
                result = 401;
            }
            MyNotifyLoaded(key, remoteUrl, result);
        }
        MyFinishJob(job);
        return;
    }
    // The index address ends in "CustomContact" and has no list of its own, whereas a custom list
    // continues with a slash, as in "CustomContact/Sales", and is not treated as the index.
    if (list == nullptr && key.find("CustomContact") != std::string::npos &&
        key.find("CustomContact/") == std::string::npos) {
        // The answer must be read before MyFinishJob deletes its file. Update comes last so that
        // custom rows added from the index are downloaded too, and it runs after a failed index as
        // well, for the standard lists.
        MyOnCustomIndexResult(job, localPath);
        MyFinishJob(job);
        Update();
        return;
    }
    // A list dropped (or made again) since the download started.
    MyFinishJob(job);
}

void CContactBroadSoftModel::MyStartCustomIndex(const std::string& baseUrl)
{
    const std::string indexUrl = baseUrl + "CustomContact";
    const std::string use = configParser_GetConfigString("BsftCustomListUse");
    const std::string all = configParser_GetConfigString("BsftCustomListAll");
    if (configParser_GetConfigInt("BsftCustomListStatus") == 2) {
        return;  // the index is on its way
    }
    // Both strings must be filled for the stored names to be used without a request; if either is
    // empty, the index is fetched.
    if (!use.empty() && !all.empty()) {
        MyInsertCustomConfig(indexUrl, use);
        return;
    }
    ResetCustomListStatus();
    bool started = false;
    NS_TA::CNetworkFileAction* job = MyStartJob(indexUrl, false, false, 0, &started);
    if (!started) {
        // Recorded as a failed index; the standard lists load all the same.
        if (job != nullptr) {
            MyFinishJob(job);
        }
        configParser_SetConfigString("BsftCustomListFailReason", "Load Fail");
        configParser_SetConfigInt("BsftCustomListStatus", 4);
        return;
    }
    configParser_SetConfigInt("BsftCustomListStatus", 2);
    // Tells MyInit to hold back its own Update until the index result has arrived.
    m_strCurrentUrl = indexUrl;
}

// Must run before MyFinishJob, since it reads both the job and its answer file. Rows are added
// just for an index that was parsed; the other outcomes store status 4 with a reason.
void CContactBroadSoftModel::MyOnCustomIndexResult(NS_TA::CNetworkFileAction* job, const std::string& localPath)
{
    if (!job->IsOperationSucceed()) {
        const bool refused = static_cast<int>(job->GetTaskActionErrorType()) == 401;
        configParser_SetConfigString("BsftCustomListFailReason", refused ? "auth error" : "Load Fail");
        configParser_SetConfigInt("BsftCustomListStatus", 4);
        return;
    }
    std::string names;
    if (MyLoadCustomListFromFile(names, localPath)) {
        configParser_SetConfigInt("BsftCustomListStatus", 3);
        configParser_SetConfigString("BsftCustomListFailReason", "");
        MyInsertCustomConfig(job->GetFilePathRemote(), names);
    } else {
        configParser_SetConfigInt("BsftCustomListStatus", 4);
        configParser_SetConfigString("BsftCustomListFailReason", "Prase Fail");
    }
}

}  // namespace NS_DIRECTORY
