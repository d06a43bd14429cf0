// Remote-control confirmation.
//
// Consent is given per request: "allow" lets the held request run once (it is
// posted again to the main thread and passes the check a single time). It does
// not switch the question off for later requests, and it never opens remote
// control to every sender: when no sender limit is configured, the limit
// becomes the address of the sender the user allowed, and only when that
// address is known and valid.
#include "CommonUnits/Access/AccessManager.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/thread.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

const int kLogModule = 22;
// How long the request the user allowed may take to come back through the
// main queue (it is handled right after the current message).
const unsigned long long kApprovalLifetimeMs = 10000;
// Action-URI texts are read up to this length by their handler.
const size_t kActionUriTextMax = 260;

bool isControlled(unsigned int id)
{
    return id == ACCESS_MSG_MAKE_CALL || id == ACCESS_MSG_ACTION_URI || id == ACCESS_MSG_ACTION_URI_NOTIFY ||
           id == ACCESS_MSG_ACTION_URI_EXT;
}

bool isActionUri(unsigned int id)
{
    return id == ACCESS_MSG_ACTION_URI || id == ACCESS_MSG_ACTION_URI_NOTIFY || id == ACCESS_MSG_ACTION_URI_EXT;
}

// Call requests whose display name comes from "DisplayNameValue".
bool usesDisplayNameValue(const ActionURIMsg& msg)
{
    if (msg.message != ACCESS_MSG_MAKE_CALL) {
        return false;
    }
    return (msg.wParam >= 91 && msg.wParam <= 999) || (msg.wParam >= 1001 && msg.wParam <= 1999);
}

// The sender's address of an action-URI command ("...&RIP=<address>"), empty
// when the text carries none or it is not a valid IPv4 or IPv6 address.
std::string senderAddress(const ActionURIMsg& msg)
{
    if (!isActionUri(msg.message) || !msg.hasExtraData) {
        return std::string();
    }
    std::string text = msg.extraData.substr(0, std::min(kActionUriTextMax, msg.extraData.size()));
    size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    size_t rip = text.find("&RIP=");
    if (rip == std::string::npos) {
        return std::string();
    }
    std::string address = text.substr(rip + 5);
    unsigned char buf[sizeof(struct in6_addr)];
    if (inet_pton(AF_INET, address.c_str(), buf) == 1 || inet_pton(AF_INET6, address.c_str(), buf) == 1) {
        return address;
    }
    return std::string();
}

}  // namespace

CAccessManager* CAccessManager::GetInstance()
{
    static CAccessManager manager;
    return &manager;
}

CAccessManager::CAccessManager() : m_iWaitingAnswer(0), m_iDelayNotify(0)
{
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

    if (configParser_GetConfigInt("ShowActionURIOption") == 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Always Allow to Remote Control !\n");
        return 1;
    }
    if (ConsumeApproval(msg)) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Allowed By User, Run Request Once !\n");
        return 1;
    }
    if (configParser_GetConfigInt("AURIShowMsgBoxEnable") == 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Allow to Remote Control !\n");
        return 1;
    }
    if (m_iWaitingAnswer != 0 || talkLogic_SessionExist(false)) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Ignore Request On Waiting Authorization !\n");
        return 0;
    }

    m_iDelayNotify = 1;
    Clear();
    m_heldMsg.message = msg.message;
    m_heldMsg.wParam = msg.wParam;
    m_heldMsg.lParam = msg.lParam;
    const void* data = msg.GetExtraData();
    if (data != nullptr) {
        m_heldMsg.extraData.assign(static_cast<const char*>(data), static_cast<size_t>(msg.GetExtraSize()));
        m_heldMsg.hasExtraData = true;
    }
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
    if (m_heldMsg.message == 0 || m_iWaitingAnswer != 0 || !UIManager_IsInIdle()) {
        return false;
    }
    m_iWaitingAnswer = 1;
    m_iDelayNotify = 1;
    IdleScreenUI_PopupRemoteControlMessage(senderAddress(m_heldMsg));
    return true;
}

void CAccessManager::SetPermissions(int allow)
{
    if (m_iWaitingAnswer != 0 && allow != 0 && m_heldMsg.message != 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: User Allowed Remote Request 0X%x\n", m_heldMsg.message);
        if (configParser_GetConfigString("AURILimitIP").empty()) {
            std::string sender = senderAddress(m_heldMsg);
            if (!sender.empty()) {
                configParser_SetConfigString("AURILimitIP", sender.c_str());
                app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Remote control limited to %s\n", sender.c_str());
            }
        }
        RestoreAssistData(m_heldMsg);

        m_approval.valid = true;
        m_approval.message = m_heldMsg.message;
        m_approval.wParam = m_heldMsg.wParam;
        m_approval.lParam = m_heldMsg.lParam;
        m_approval.extraData = m_heldMsg.extraData;
        m_approval.hasExtraData = m_heldMsg.hasExtraData;
        m_approval.expiresAt = qelGetTickCount() + kApprovalLifetimeMs;

        int posted = msgPostMsgToThreadEx(
            msgGetThreadByName("app_phoneCore"), m_heldMsg.message, m_heldMsg.wParam, m_heldMsg.lParam,
            m_heldMsg.hasExtraData ? static_cast<int>(m_heldMsg.extraData.size()) : 0,
            m_heldMsg.hasExtraData ? m_heldMsg.extraData.data() : nullptr);
        if (posted == 0) {
            app_log(kLogModule, APP_LOG_ERR, "CAccessManager: cannot post the allowed request 0X%x again\n",
                    m_heldMsg.message);
            m_approval = Approval();
        }
    } else if (m_heldMsg.message != 0) {
        app_log(kLogModule, APP_LOG_INFO, "CAccessManager: Remote Request 0X%x Dropped\n", m_heldMsg.message);
    }
    Clear();
    m_iWaitingAnswer = 0;
}

bool CAccessManager::ConsumeApproval(const QEL_MsgQueueHelper::msgObject& msg)
{
    if (!m_approval.valid) {
        return false;
    }
    if (qelGetTickCount() > m_approval.expiresAt) {
        m_approval = Approval();
        return false;
    }
    const void* data = msg.GetExtraData();
    bool hasData = data != nullptr;
    if (msg.message != m_approval.message || msg.wParam != m_approval.wParam || msg.lParam != m_approval.lParam ||
        hasData != m_approval.hasExtraData) {
        return false;
    }
    if (hasData && (static_cast<size_t>(msg.GetExtraSize()) != m_approval.extraData.size() ||
                    memcmp(data, m_approval.extraData.data(), m_approval.extraData.size()) != 0)) {
        return false;
    }
    m_approval = Approval();
    return true;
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
    m_heldMsg = ActionURIMsg();
}

bool CAccessManager::IsDelayNotify() const
{
    return m_iDelayNotify == 1;
}

void CAccessManager::ClearDelayNotifyFlag()
{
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
