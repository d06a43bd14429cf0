/*
 * Brings a finished caller-picture download to the call it was started for.
 * talklogic_StartSipPicAction enters the job with its call id and makes the singleton the job's
 * callback. When the job comes back, the call is looked up again by id, as it may have ended
 * meanwhile, and the path goes into its m_strRemotePhoto. Picture files that no longer serve are
 * then deleted and the job is released. The map holds bare job pointers, so an entry has to go
 * when its job is released elsewhere.
 */
#include "Talk/Common/TalkTypes.h"
#include "Talk/Helper/HelperImageFromSIP.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Talk/Common/CallInfo.h"
#include "Talk/Helper/SipPicAction.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

CHelperImageFromSIP* g_helper = nullptr;

// lstat does not follow links, so a symbolic link at the path counts as no picture, like a missing
// file or a directory.
bool IsRegularFile(const std::string& devicePath)
{
    struct stat st;
    return lstat(platform::devicePath(devicePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CHelperImageFromSIP& CHelperImageFromSIP::GetInstance()
{
    if (g_helper == nullptr) {
        g_helper = new CHelperImageFromSIP();
    }
    return *g_helper;
}

void CHelperImageFromSIP::ReleaseInstance()
{
    delete g_helper;
    g_helper = nullptr;
}

CHelperImageFromSIP::~CHelperImageFromSIP()
{
    // A receiver that goes first is never called for its jobs: their
    // creator's references are dropped here.
    for (auto& entry : m_jobs) {
        // The callback is cleared first, because another reference can keep the job alive after
        // this object is gone.
        entry.first->SetCallback(nullptr);
        talklogic_DestroySipPicAction(entry.first);
    }
    m_jobs.clear();
}

void CHelperImageFromSIP::SetCallID(CSipPicAction* job, int callId)
{
    if (job == nullptr || callId == -1) {
        return;
    }
    m_jobs[job] = callId;
}

void CHelperImageFromSIP::Forget(CSipPicAction* job)
{
    m_jobs.erase(job);
}

bool CHelperImageFromSIP::IsPending(const CSipPicAction* job) const
{
    return m_jobs.count(const_cast<CSipPicAction*>(job)) != 0;
}

void CHelperImageFromSIP::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CHelperImageFromSIP::OnTaskActionCallback\n");
    // The type check is what makes the cast below valid; a job of another kind is left alone and
    // not released here.
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_CALLER_PICTURE) {
        return;
    }
    CSipPicAction* job = static_cast<CSipPicAction*>(pTaskAction);
    const std::string& path = job->GetFilePath();
    CCallInfo* info = nullptr;
    // A job started with call id -1 has no entry: info stays null, so its picture is not shown and
    // the job is only cleaned up.
    auto it = m_jobs.find(job);
    if (it != m_jobs.end()) {
        CSessionManager& sessions = CSessionManager::GetInstance();
        CBaseSession* session = sessions.GetSessionByCallID(it->second);
        info = session != nullptr ? sessions.GetBaseSessionCallInfo(session) : nullptr;
        if (info != nullptr) {
            // Only a picture that arrived whole is shown.
            if (job->IsOperationSucceed() && IsRegularFile(path)) {
                // An earlier caller picture of another kind is the talk
                // logic's own file that nobody shows any more.
                const std::string earlier = info->m_strRemotePhoto;
                info->m_strRemotePhoto = path;
                // With equal paths the new picture lies in that very file, so deleting the earlier
                // one would lose it.
                if (earlier != path && IsRemovableSipPicture(earlier)) {
                    unlink(platform::devicePath(earlier).c_str());
                }
                app_log(TALK_LOG_MODULE, TALK_LOG_INFO,
                        "CHelperImageFromSIP::OnTaskActionCallback pCallInfo->m_strRemotePhoto=%s\n", path.c_str());
                CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
            } else {
                app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] caller picture of call %d not downloaded (%d)\n",
                        it->second, static_cast<int>(job->GetTaskActionErrorType()));
            }
        }
        m_jobs.erase(it);
    }
    // A picture nobody shows is not kept (only the talk logic's own file).
    if ((info == nullptr || info->m_strRemotePhoto != path) && IsRemovableSipPicture(path)) {
        unlink(platform::devicePath(path).c_str());
    }
    // Released last, since path may refer to a string inside the job.
    talklogic_DestroySipPicAction(job);
}
