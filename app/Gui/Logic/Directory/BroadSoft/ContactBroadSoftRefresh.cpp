// Refresh of the server directory: the probe of the server before anything is
// downloaded, the reload on configuration changes and the refresh timer.
#include "Directory/BroadSoft/ContactBSTSearchHelper.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/DirectoryDefine.h"
#include "Directory/DirectoryMessage.h"
#include "TaskAction/BaseHelper.h"
#include "TaskAction/NetworkFileAction.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

const int kMinIntervalMinutes = 2;
const int kMaxIntervalMinutes = 43200;  // 30 days
const int kDefaultIntervalMinutes = 60;
const int64_t kMinuteMs = 60000;

}  // namespace

int64_t CContactBroadSoftModel::GetUpdatePeriodMs()
{
    int minutes = configParser_GetConfigInt("BstDirUpdateInterVal");
    if (minutes < kMinIntervalMinutes || minutes > kMaxIntervalMinutes) {
        minutes = kDefaultIntervalMinutes;
    }
    // 43200 minutes are 2,592,000,000 ms: beyond an int.
    return static_cast<int64_t>(minutes) * kMinuteMs;
}

void CContactBroadSoftModel::MyStartRefreshTimer()
{
    m_timerUpdate.SetTimer(GetUpdatePeriodMs(), 0, this, &CContactBroadSoftModel::OnTimeoutMessage);
}

bool CContactBroadSoftModel::PreLoad(bool probe)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftManager::PreLoad()\n");
    m_bXSIAuthMode = configParser_GetConfigInt("AllowSipAuth") == 1;
    m_pProbeJob = nullptr;  // a probe still on its way no longer decides
    // The timer runs even while the server directories are off, so that
    // switching them on is followed by a refresh.
    MyStartRefreshTimer();
    if (configParser_GetConfigInt("BSFTActive") != 1 || !MyReadAccount()) {
        return false;
    }
    MyAppendStandardLists(false);
    if (IsNetworkConnected() && probe) {
        MyStartProbe();
    }
    return true;
}

void CContactBroadSoftModel::MyStartProbe()
{
    // The base address itself stays as it is.
    const std::string url = m_strBaseUrl + "Personal";
    bool started = false;
    NS_TA::CNetworkFileAction* job = MyStartJob(url, false, false, 0, &started, JOB_PROBE);
    if (job == nullptr) {
        return;
    }
    if (!started) {
        MyFinishJob(job);
        return;
    }
    m_pProbeJob = job;
}

void CContactBroadSoftModel::MyOnProbeResult(NS_TA::CNetworkFileAction* job)
{
    // Only the latest probe decides: one that a reload overtook is let go.
    const bool latest = job == m_pProbeJob;
    if (latest) {
        m_pProbeJob = nullptr;
    }
    const int error = static_cast<int>(job->GetTaskActionErrorType());
    const std::string remoteUrl = job->GetFilePathRemote();
    // The answer is not read: the probe only asks whether the server accepts
    // the credentials.
    MyFinishJob(job);
    if (!latest) {
        return;
    }
    if (error != 0) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: probe of %s failed (%d)\n", remoteUrl.c_str(), error);
        configParser_SetConfigString("BsftCustomListFailReason", error == 401 ? "auth error" : "Load Fail");
        configParser_SetConfigInt("BsftCustomListStatus", 4);
        QelMsgHandler_NotifyAppEx(false, BSFT_MSG_LIST_LOADED, static_cast<QEL_WPARAM>(BSFT_PROBE),
                                  error == 401 ? 401 : 0, static_cast<int>(remoteUrl.size() + 1), remoteUrl.c_str());
        return;
    }
    MyClearConfigVector();
    MyInit();
}

int CContactBroadSoftModel::ReloadConfigure(bool probe)
{
    platform::journal::record(std::string("CContactBroadSoftModel::ReloadConfigure(") + (probe ? "1" : "0") + ")");
    if (!IsNetworkConnected()) {
        return -14;
    }
    // The index of the custom directories is fetched again.
    ClearCustomList(false);
    MyFinal();
    PreLoad(probe);
    return 0;
}

bool CContactBroadSoftModel::OnTimeoutMessage(QEL_MsgQueueHelper::msgObject& /*msg*/)
{
    if (talkLogic_SessionExist(false)) {
        return true;  // not during a call; the next chance is one period later
    }
    if (!CBaseHelper::IsXsiAvailable(0)) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "CContactBroadSoftManager::OnTimeoutMessage not to Update!\n");
        return false;
    }
    ReloadConfigure(true);
    return true;
}

}  // namespace NS_DIRECTORY
