// Remote-control confirmation.
//
// "Allow" is the user's decision to trust remote control: the held request is
// posted again to the main thread, and from then on remote requests run
// without asking ("AURIShowMsgBoxEnable" becomes 0; an empty "AURILimitIP"
// becomes "any"). A refusal drops the held request and changes no setting.
#include "CommonUnits/Access/AccessManager.h"

#include <cstring>

#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/thread.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

// Gates remote requests on their way through the main thread's message queue. ProcessMsg lets a
// message through, drops it, or copies it into m_heldMsg; AskHeldRequest then opens the question,
// at once or from the idle screen's shown hook, and SetPermissions ends it. m_iWaitingAnswer is 1
// from the popup until the answer and keeps a second question from opening. The accessCtr_
// functions are thin wrappers around the single instance.
const int kLogModule = 22;

bool isControlled(unsigned int id)
{
    return id == ACCESS_MSG_MAKE_CALL || id == ACCESS_MSG_ACTION_URI || id == ACCESS_MSG_ACTION_URI_NOTIFY ||
           id == ACCESS_MSG_ACTION_URI_EXT;
}

// Call requests whose display name comes from "DisplayNameValue".
bool usesDisplayNameValue(const ActionURIMsg& msg)
{
    // The call's wParam picks the range, bounds included: 91 and 999 count, 90 and 1000 do not,
    // 1001 does again.
    if (msg.message != ACCESS_MSG_MAKE_CALL) {
        return false;
    }
    return (msg.wParam >= 91 && msg.wParam <= 999) || (msg.wParam >= 1001 && msg.wParam <= 1999);
}

}  // namespace

CAccessManager* CAccessManager::GetInstance()
{
    static CAccessManager manager;
    return &manager;
}

CAccessManager::CAccessManager() : m_iWaitingAnswer(0), m_iDelayNotify(0)
{
    // The hook is a static member taking no instance, so it finds the manager again through
    // GetInstance.
    IdleScreenUI_AddShownHook(&CAccessManager::OnIdleScreenShown);
}

CAccessManager::~CAccessManager()
{
    IdleScreenUI_RemoveShownHook(&CAccessManager::OnIdleScreenShown);
}

void CAccessManager::OnIdleScreenShown()
{
    GetInstance()->AskHeldRequest();
}

int CAccessManager::ProcessMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    if (!isControlled(msg.message)) {
        return 1;
    }
    app_log(kLogModule, APP_LOG_INFO, "CAccessManager::ProcessMsg:0X%x, wParam:%d, lParam:%d\n", msg.message,
            static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));

    // Either setting at 0 lets the request run without a question. Both are read afresh for each
    // request, so a changed setting counts from the next one.
    if (configParser_GetConfigInt("ShowActionURIOption") == 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Always Allow to Remote Control !\n");
        return 1;
    }
    if (configParser_GetConfigInt("AURIShowMsgBoxEnable") == 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Allow to Remote Control !\n");
        return 1;
    }
    // While a question is open the held request must stay the one the user was asked about, so a
    // newer one is dropped, as is one that arrives while a talk session exists.
    if (m_iWaitingAnswer != 0 || talkLogic_SessionExist(false)) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Ignore Request On Waiting Authorization !\n");
        return 0;
    }

    m_iDelayNotify = 1;
    // A request that is held but not yet asked about is replaced here, so the latest one is asked
    // about.
    Clear();
    m_heldMsg.message = msg.message;
    m_heldMsg.wParam = msg.wParam;
    m_heldMsg.lParam = msg.lParam;
    const char* data = static_cast<const char*>(msg.GetExtraData());
    if (data != nullptr && msg.GetExtraSize() > 0) {
        // Text up to its first NUL, never past the block.
        const size_t size = static_cast<size_t>(msg.GetExtraSize());
        m_heldMsg.extraText.assign(data, strnlen(data, size));
    }
    // The name is saved now because the setting may hold another value by the time the user
    // answers.
    CacheAssistData(m_heldMsg);

    if (UIManager_IsInIdle()) {
        AskHeldRequest();
    } else {
        // The idle screen's shown hook asks once the phone is back on it.
        UIManager_ReturnToIdle(false);
    }
    return 0;
}

bool CAccessManager::AskHeldRequest()
{
    // The shown hook runs whether or not something is held, so each condition is tested here and
    // the callers need no check of their own.
    if (m_heldMsg.message == 0 || m_iWaitingAnswer != 0 || !UIManager_IsInIdle()) {
        return false;
    }
    // Set before the popup opens, so that a shown hook running meanwhile finds the question open
    // and does not ask twice.
    m_iWaitingAnswer = 1;
    m_iDelayNotify = 1;
    IdleScreenUI_PopupRemoteControlMessage();
    return true;
}

void CAccessManager::SetPermissions(int allow)
{
    // Permission counts only as the answer to an open question. An allow that comes while none is
    // open takes the other branch, and a request still held is dropped with no setting changed.
    if (m_iWaitingAnswer != 0 && allow != 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: User Allowed Remote Control, Request 0X%x\n",
                m_heldMsg.message);
        if (configParser_GetConfigString("AURILimitIP").empty()) {
            configParser_SetConfigString("AURILimitIP", "any");
        }
        // This has to be 0 before the request is handled again; otherwise ProcessMsg would hold it
        // once more and ask the same question.
        configParser_SetConfigInt("AURIShowMsgBoxEnable", 0);
        // Put back before the post, so that the handler of the repeated call request reads the
        // name that arrived with it.
        RestoreAssistData(m_heldMsg);
        // The text with its NUL: a request without extra data comes back
        // with the NUL alone.
        const int posted = msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), m_heldMsg.message,
                                                m_heldMsg.wParam, m_heldMsg.lParam,
                                                static_cast<int>(m_heldMsg.extraText.size() + 1),
                                                m_heldMsg.extraText.c_str());
        if (posted == 0) {
            app_log(kLogModule, APP_LOG_ERR, "CAccessManager: cannot post the allowed request 0X%x again\n",
                    m_heldMsg.message);
        }
    } else if (m_heldMsg.message != 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Remote Request 0X%x Dropped\n", m_heldMsg.message);
    }
    Clear();
    m_iWaitingAnswer = 0;
}

void CAccessManager::CacheAssistData(ActionURIMsg& msg)
{
    if (usesDisplayNameValue(msg)) {
        msg.displayName = configParser_GetConfigString("DisplayNameValue");
    }
}

void CAccessManager::RestoreAssistData(const ActionURIMsg& msg)
{
    if (usesDisplayNameValue(msg)) {
        configParser_SetConfigString("DisplayNameValue", msg.displayName.c_str());
    }
}

void CAccessManager::Clear()
{
    // A fresh record has message 0, the mark for nothing held. The waiting and delay flags are
    // separate and stay as they are.
    m_heldMsg = ActionURIMsg();
}

bool CAccessManager::IsDelayNotify() const
{
    return m_iDelayNotify == 1;
}

void CAccessManager::ClearDelayNotifyFlag()
{
    // Answering the question does not reset this flag: once ProcessMsg or AskHeldRequest has set
    // it, it stays 1 until this call.
    m_iDelayNotify = 0;
}

bool accessCtr_Process(void* msg)
{
    if (msg == nullptr) {
        return false;
    }
    return CAccessManager::GetInstance()->ProcessMsg(*static_cast<QEL_MsgQueueHelper::msgObject*>(msg)) != 0;
}

bool accessCtr_NeedRequest()
{
    return CAccessManager::GetInstance()->IsDelayNotify();
}

void accessCtr_ClearDelayNotifyFlag()
{
    CAccessManager::GetInstance()->ClearDelayNotifyFlag();
}

void accessCtr_SetPermissions(bool allow)
{
    CAccessManager::GetInstance()->SetPermissions(allow ? 1 : 0);
}
