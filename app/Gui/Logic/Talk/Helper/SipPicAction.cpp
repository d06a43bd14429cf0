/*
 * Makes, runs and releases the download job of a caller picture. The job is created with one
 * reference, entered at the receiver and started; a worker runs Exec and the receiver drops the
 * reference after delivery. Once a start was tried the caller must leave the job alone, because
 * success and failure both take over that reference.
 */
#include "Talk/Helper/SipPicAction.h"

#include "Talk/Common/TalkTypes.h"
#include "Talk/Helper/HelperImageFromSIP.h"
#include "TaskAction/taskaction_api.h"
#include "qel/trace.h"

CSipPicAction::CSipPicAction(const std::string& strLocalPath, const std::string& strURL)
    : NS_TA::CNetworkFileAction(strLocalPath, strURL)
{
    // The receiver checks this type before it casts a finished job to CSipPicAction.
    SetRequestType(NS_TA::TA_REQUEST_CALLER_PICTURE);
}

CSipPicAction::~CSipPicAction() = default;

bool CSipPicAction::Exec()
{
    // Only ever a download: a picture job never uploads the local file.
    const bool ok = IsRead() && Read();
    SetTaskActionErrorType(ok ? NS_TA::TA_NO_ERROR : NS_TA::TA_GENERAL_FAILURE);
    return ok;
}

CSipPicAction* talklogic_CreateSipPicAction(const char* path, const char* url)
{
    if (path == nullptr || url == nullptr) {
        return nullptr;
    }
    return NS_TA::CreateObject<CSipPicAction>(std::string(path), std::string(url));
}

void talklogic_DestroySipPicAction(CSipPicAction* action)
{
    if (action != nullptr) {
        action->Release();
    }
}

bool talklogic_StartSipPicAction(CSipPicAction* action, int callId)
{
    if (action == nullptr) {
        return false;
    }
    CHelperImageFromSIP& helper = CHelperImageFromSIP::GetInstance();
    action->SetRead(true);
    action->SetSync(false);
    // Entry and callback must stand before the start, as the result finds its call through them.
    helper.SetCallID(action, callId);
    action->SetCallback(&helper);
    if (TaskAction_ExecAction(static_cast<NS_TA::CTaskAction*>(action))) {
        return true;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] caller picture download not started\n");
    action->SetCallback(nullptr);
    // Forgotten before the release, so the map keeps no pointer to a freed job.
    helper.Forget(action);
    talklogic_DestroySipPicAction(action);
    return false;
}
