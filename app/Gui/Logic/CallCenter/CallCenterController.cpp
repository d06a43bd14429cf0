// The call-center controller: agent model choice, combined login and
// logout, the feature's messages and timers.
#include "CallCenter/CallCenterController.h"

#include <cstring>
#include <string>

#include "Account/AccountManager.h"
#include "CallCenter/ACDModel.h"
#include "CallCenter/ACDModelCosmocom.h"
#include "CallCenter/callcenter_api.h"
#include "CallCenter/callcenter_testing.h"
#include "Talk/Common/SipMessageDefine.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/talkui.h"

namespace {

// Runs agent and hoteling logins as a chain of requests and later reports: a request is only
// posted, and the state changes when ProcessMessage routes the report to its handler. A combined
// login sends the hoteling request first and sets m_bAcdLoginFollowsHoteling; the agent login goes
// out later, from a feature-key result or a timer. Logout runs the other way, with
// m_bHotelingLogoutWaits holding back the hoteling part. RegistMsg must be called apart from
// GetInstance, or no report arrives here.
const int kLog = 17;
const int kAcdLoginTimeoutMs = 5000;
const int kHotelingLoginTimeoutMs = 5000;
// Grace after the hoteling login is reported: a feature-key result within this second triggers the
// agent login at once, else the timer does.
const int kAcdAfterHotelingMs = 1000;

enum : unsigned int {
    MSG_LINE_STATE = 0x10006,
    MSG_AGENT_STATE = CALLCENTER_MSG_AGENT_STATE,
    MSG_FEATURE_KEY_SUBSCRIBE_RESULT = PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT,
    MSG_ACD_STATUS_UPDATE = PHONE_MSG_ACD_STATUS_UPDATE,
    MSG_ACD_REPORT = PHONE_MSG_CALL_CENTER_NOTICE_1,
    MSG_HOTELING_REPORT = PHONE_MSG_CALL_CENTER_NOTICE_2,
    MSG_QUEUE_STATUS = PHONE_MSG_CALL_CENTER_NOTICE_3,
};
// In order of registration.
const unsigned int kMessages[] = {MSG_LINE_STATE,        MSG_AGENT_STATE, MSG_FEATURE_KEY_SUBSCRIBE_RESULT,
                                  MSG_ACD_STATUS_UPDATE, MSG_ACD_REPORT,  MSG_HOTELING_REPORT,
                                  MSG_QUEUE_STATUS};

CallCenterController* g_pInstance = nullptr;

int callback(QEL_MsgQueueHelper::msgObject& msg)
{
    CallCenterController::GetInstance()->ProcessMessage(msg);
    return 0;
}

int LineOf(QEL_WPARAM wParam)
{
    return static_cast<int>(static_cast<intptr_t>(wParam));
}

// The text of an extra-data block: up to its first NUL, never past its end.
std::string ExtraText(const QEL_MsgQueueHelper::msgObject& msg)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return std::string();
    }
    // A block of 5 bytes holding 42, a NUL and two more bytes gives "42"; a block of 3 bytes
    // without a NUL gives all 3.
    return std::string(data, strnlen(data, static_cast<size_t>(size)));
}

// Notification with a text sent without its NUL.
void NotifyText(unsigned int id, int wParam, int lParam, const std::string& text)
{
    QelMsgHandler_NotifyAppEx(false, id, static_cast<QEL_WPARAM>(wParam), lParam, static_cast<int>(text.size()),
                              text.empty() ? nullptr : text.data());
}

void Notify(unsigned int id, int wParam, int lParam)
{
    QelMsgHandler_NotifyApp(false, id, static_cast<QEL_WPARAM>(wParam), lParam);
}

void PostToMain(unsigned int id, int wParam, int lParam)
{
    // Posted to the queue, not notified on the spot, so the receivers run after the line handling
    // that caused it has finished.
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), id, static_cast<QEL_WPARAM>(wParam), lParam);
}

bool IsUsableState(QEL_LPARAM state)
{
    return state == LS_REGISTERED || state == LS_DEFAULT;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

CallCenterController* CallCenterController::GetInstance()
{
    if (g_pInstance == nullptr) {
        // The pointer is set before MyInit runs, so a GetInstance call made during the
        // initialisation finds this object and does not start a second one.
        g_pInstance = new CallCenterController();
        g_pInstance->MyInit();
    }
    return g_pInstance;
}

void CallCenterController::DestroyInstance()
{
    if (g_pInstance != nullptr) {
        CallCenterController* instance = g_pInstance;
        // Cleared before the teardown: no caller can fetch the dying object, and the next
        // GetInstance builds a new one.
        g_pInstance = nullptr;
        instance->MyFinal();
        delete instance;
    }
}

namespace callcenter_testing {
void Reset()
{
    CallCenterController::DestroyInstance();
}
}  // namespace callcenter_testing

CallCenterController::CallCenterController() = default;

CallCenterController::~CallCenterController()
{
    m_timerAcdLogin.KillTimer();
    m_timerHotelingLogin.KillTimer();
    m_timerAcdAfterHoteling.KillTimer();
    delete m_pAcdModel;
    delete m_pHotelingModel;
}

void CallCenterController::MyInit()
{
    m_bAcdLoginFollowsHoteling = false;
    if (m_pAcdModel == nullptr) {
        SetACDModelByAccID(CAccountManager::GetInstance()->GetACDAccountId());
    }
    if (m_pHotelingModel == nullptr) {
        m_pHotelingModel = new HotelingModel();
    }
}

void CallCenterController::MyFinal()
{
    m_timerAcdLogin.KillTimer();
    m_timerHotelingLogin.KillTimer();
    m_timerAcdAfterHoteling.KillTimer();
    delete m_pAcdModel;
    m_pAcdModel = nullptr;
    delete m_pHotelingModel;
    m_pHotelingModel = nullptr;
    if (m_bRegistered) {
        // The callback reaches the controller through GetInstance, so a handler left registered
        // would create a new controller on the next message.
        for (unsigned int id : kMessages) {
            QelMsgHandler_UnregisterMsgHandle(id, id, callback);
        }
        m_bRegistered = false;
    }
}

void CallCenterController::RegistMsg()
{
    if (m_bRegistered) {
        return;
    }
    for (unsigned int id : kMessages) {
        QelMsgHandler_RegisterMsgHandle(id, id, callback);
    }
    m_bRegistered = true;
}

// ---------------------------------------------------------------- agent model

ACDModel* CallCenterController::GetCstaModel() const
{
    if (m_pAcdModel == nullptr || m_pAcdModel->Get_ACDType() != AT_CSTA) {
        return nullptr;
    }
    // The cast rests on the type value alone, so AT_CSTA may only be set on a real ACDModel.
    return static_cast<ACDModel*>(m_pAcdModel);
}

// Deletes the current model and builds another, even for the same line, so the old agent state is
// gone and pointers taken earlier from GetAcdModel or GetCstaModel are dead. Callers must fetch
// the model again afterwards.
void CallCenterController::SetACDModelByAccID(int line)
{
    delete m_pAcdModel;
    m_pAcdModel = nullptr;
    ACD_TYPE type = AT_NONE;
    if (CAccountManager::GetInstance()->GetAccountByAccountId(line) != nullptr) {
        // CSTA needs both settings: server type 2 with BSFTActive 0 still gives the plain model,
        // as does BSFTActive 1 with another server type.
        const bool csta =
            configParser_GetConfigInt(configParser_GetAccountConfigName("AccountSIPServerType", line).c_str()) == 2 &&
            configParser_GetConfigInt("BSFTActive") != 0;
        type = csta ? AT_CSTA : AT_PLAIN;
    }
    switch (type) {
    case AT_CSTA:
        m_pAcdModel = new ACDModel();
        break;
    case AT_PLAIN:
        m_pAcdModel = new CACDModelCosmocom();
        break;
    case AT_NONE:
        m_pAcdModel = new CACDModelBase();
        break;
    }
    m_pAcdModel->SetAccountId(line);
    app_log(kLog, APP_LOG_INFO, "ACD model of type %d on line %d\n", static_cast<int>(type), line);
}

// ---------------------------------------------------------------- login and logout

bool CallCenterController::Login(ACDLogin& login)
{
    // True means that a request was posted; the outcome is told later by a notification. Without
    // bACDOnly the hoteling login goes first and the agent login waits for its report.
    if (!login.bACDOnly) {
        if (m_pHotelingModel == nullptr) {
            return false;
        }
        hoteling_Request request;
        request.strUserId = login.strUser;
        request.strPassword = login.strPassword;
        request.iLogin = 1;
        request.bAutoLogin = login.bAutoLogin;
        if (!m_pHotelingModel->ReqChangeHotelingStatus(request)) {
            return false;
        }
        m_timerHotelingLogin.SetTimer(kHotelingLoginTimeoutMs, 0, this, &CallCenterController::OnHotelingLoginTimer);
        const int line = m_pHotelingModel->GetAccountId();
        CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(line);
        if (line != -1 && account != nullptr && account->GetACDSwitch() && m_pAcdModel != nullptr) {
            // The agent is to log in on the hoteling line, so the model moves there now and later
            // requests address that line. With the line's ACD switch off, no agent login is
            // scheduled here.
            SetACDModelByAccID(line);
            m_bAcdLoginFollowsHoteling = true;
        }
        return true;
    }
    if (m_pAcdModel == nullptr) {
        return false;
    }
    switch (m_pAcdModel->Get_ACDType()) {
    case AT_CSTA:
        return m_pAcdModel->ReqLogin(nullptr);
    case AT_PLAIN: {
        acd_accout record;
        sipua_FillTextField(record.user, sizeof(record.user), login.strUser.c_str());
        sipua_FillTextField(record.password, sizeof(record.password), login.strPassword.c_str());
        if (!m_pAcdModel->ReqLogin(&record)) {
            return false;
        }
        m_timerAcdLogin.SetTimer(kAcdLoginTimeoutMs, 0, this, &CallCenterController::OnAcdLoginTimer);
        return true;
    }
    case AT_NONE:
        break;
    }
    return false;
}

bool CallCenterController::SendHotelingLogout()
{
    if (m_pHotelingModel == nullptr) {
        return false;
    }
    // User and password stay empty: ReqChangeHotelingStatus then fills the record from the values
    // the model holds.
    hoteling_Request request;
    request.iLogin = 0;
    return m_pHotelingModel->ReqChangeHotelingStatus(request);
}

bool CallCenterController::Logout()
{
    // Logs off the agent first and the hoteling user after it. With the log-off posted and the
    // agent in a state other than AS_IDLE, only the flag is set, and OnAgentState sends the
    // hoteling logout later. With the agent already at AS_IDLE no change is due, so the hoteling
    // logout goes out in the same call.
    bool agentLogoffPosted = false;
    ACD_STATUS state = AS_IDLE;
    if (m_pAcdModel != nullptr) {
        agentLogoffPosted = m_pAcdModel->ReqChangeACDStatus(AA_LOGOUT);
        state = m_pAcdModel->GetAcdStatus();
    }
    bool hotelingPosted = false;
    if (m_pHotelingModel != nullptr) {
        if (agentLogoffPosted && state != AS_IDLE) {
            // Sent once the server reports the agent logged off.
            m_bHotelingLogoutWaits = true;
        } else {
            // No log-off went out, so no logged-off state will come to wait for.
            m_bHotelingLogoutWaits = false;
            hotelingPosted = SendHotelingLogout();
        }
    }
    if (!agentLogoffPosted && !hotelingPosted) {
        app_log(kLog, APP_LOG_INFO, "call center: nothing to log out\n");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- state and switches

bool CallCenterController::IsACDOn() const
{
    return m_pAcdModel != nullptr && m_pAcdModel->GetAccountId() != -1;
}

bool CallCenterController::IsHotelingOn() const
{
    return m_pHotelingModel != nullptr && m_pHotelingModel->GetAccountId() != -1 &&
           configParser_GetConfigInt("BSFTActive") != 0;
}

int CallCenterController::GetHotelingStatus() const
{
    return m_pHotelingModel != nullptr ? m_pHotelingModel->GetHotelingStatus() : -1;
}

bool CallCenterController::AcdLineSwitch(const char* key) const
{
    if (!IsACDOn()) {
        return false;
    }
    return configParser_GetConfigInt(configParser_GetAccountConfigName(key, m_pAcdModel->GetAccountId()).c_str()) == 1;
}

bool CallCenterController::IsQueueStatusOn() const
{
    return AcdLineSwitch("AccountEnableQueueStatus");
}

bool CallCenterController::IsEnableQueueStatusLightOn() const
{
    return AcdLineSwitch("AccountEnableQueueStatusLight");
}

bool CallCenterController::IsCallInfoOn() const
{
    return AcdLineSwitch("AccountEnableCallInfo");
}

int CallCenterController::GetCallInfoShowTime() const
{
    if (!IsACDOn()) {
        return 0;
    }
    return configParser_GetConfigInt(
        configParser_GetAccountConfigName("AccountShowCallInfoTime", m_pAcdModel->GetAccountId()).c_str());
}

bool CallCenterController::IsEmergencyEscalationOn() const
{
    return AcdLineSwitch("AccountEnableEmergencyEscalation");
}

bool CallCenterController::IsDispCodeOn() const
{
    return AcdLineSwitch("AccountEnableDiapositionCode");
}

bool CallCenterController::IsTraceOn() const
{
    return AcdLineSwitch("AccountEnableOriginatedTrace");
}

// ---------------------------------------------------------------- messages

int CallCenterController::ProcessMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (msg.message) {
    case MSG_LINE_STATE:
        OnLineState(msg);
        break;
    case MSG_AGENT_STATE:
        OnAgentState(msg);
        break;
    case MSG_FEATURE_KEY_SUBSCRIBE_RESULT:
        OnFeatureKeySubscribe(msg);
        break;
    case MSG_ACD_STATUS_UPDATE:
        OnPlainStatus(msg);
        break;
    case MSG_ACD_REPORT:
        OnPlainReport(msg);
        break;
    case MSG_HOTELING_REPORT:
        OnHotelingReport(msg);
        break;
    case MSG_QUEUE_STATUS:
        OnQueueStatus(msg);
        break;
    default:
        return 0;
    }
    return 1;
}

void CallCenterController::OnLineState(QEL_MsgQueueHelper::msgObject& msg)
{
    const int line = LineOf(msg.wParam);
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(line);
    if (account == nullptr) {
        return;
    }
    const bool usable = IsUsableState(msg.lParam);
    // A lost ACD line is logged off while the model still addresses it, then replaced. The AS_IDLE
    // notice is sent from here because OnAgentState drops events of a line that is no longer the
    // model's.
    if (m_pAcdModel != nullptr && m_pAcdModel->GetAccountId() == line && !usable) {
        app_log(kLog, APP_LOG_INFO, "ACD line %d lost\n", line);
        m_pAcdModel->ReqChangeACDStatus(AA_LOGOUT);
        Notify(CALLCENTER_MSG_ACD_STATUS, line, AS_IDLE);
        SetACDModelByAccID(-1);
    }
    // Only when no ACD line is set does a usable line become one, so a second line coming up does
    // not displace the first. With the switch off the post carries -1.
    if (m_pAcdModel != nullptr && m_pAcdModel->GetAccountId() == -1 && usable) {
        if (account->GetACDSwitch()) {
            SetACDModelByAccID(line);
        }
        PostToMain(CALLCENTER_MSG_ACD_STATUS, m_pAcdModel->GetAccountId(), AS_IDLE);
    }
    // (The model may have been replaced: the account is looked up again.)
    account = CAccountManager::GetInstance()->GetAccountByAccountId(line);
    ProcessSubscibeResult(usable && account != nullptr && account->GetHotelingSwitch(), line);
}

void CallCenterController::OnAgentState(QEL_MsgQueueHelper::msgObject& msg)
{
    if (m_pAcdModel == nullptr) {
        return;
    }
    m_timerAcdLogin.KillTimer();
    const int line = LineOf(msg.wParam);
    if (line != m_pAcdModel->GetAccountId()) {
        return;
    }
    const ACD_STATUS state = static_cast<ACD_STATUS>(msg.lParam);
    m_pAcdModel->SetStatus(state);
    std::string reason = ExtraText(msg);
    ACDModel* csta = GetCstaModel();
    if (csta != nullptr) {
        // The event carries a reason code; the CSTA model keeps the code and the notification gets
        // its name. A code not in the map gives an empty text, and the other models pass the text
        // on as received.
        csta->SetCurReason(reason);
        reason = csta->GetReasonCodeNameByCode(reason);
    }
    NotifyText(CALLCENTER_MSG_ACD_STATUS, line, state, reason);
    // The handlers of the notification may have replaced the model.
    if (m_pAcdModel == nullptr || m_pAcdModel->GetAccountId() != line) {
        return;
    }
    // Completes the logout that Logout put off. The model is asked again, as a receiver may have
    // changed its state, and the flag is cleared first so that one hoteling logout goes out.
    if (m_bHotelingLogoutWaits && m_pAcdModel->GetAcdStatus() == AS_IDLE) {
        m_bHotelingLogoutWaits = false;
        SendHotelingLogout();
    }
    csta = GetCstaModel();
    if (csta == nullptr) {
        return;
    }
    const bool queueOn = IsQueueStatusOn();
    // Subscribes if that was asked for after login, or if the agent is active, the line's switch
    // is 1 and the record is still at STATUS_NONE. Once the record holds another status, further
    // state events do not subscribe again by the second rule.
    if (csta->IsQueueStatusAfterLogin() ||
        (csta->GetQueueStatus().iStatus == CallCenterQueueStatus::STATUS_NONE && state != AS_IDLE && queueOn)) {
        csta->ReqQueueStatus(true);
        csta->SetQueueStatusAfterLogin(false);
    }
    // The subscription ends with the agent's session; the false request resets the record, so the
    // LED is flushed after it.
    if (state == AS_IDLE && queueOn) {
        csta->ReqQueueStatus(false);
        powerled_FlushPowerLed();
    }
}

void CallCenterController::OnFeatureKeySubscribe(QEL_MsgQueueHelper::msgObject& msg)
{
    // Acts only for a result of 1 while an agent login is pending. The flag is cleared before the
    // login is sent, so the 1000 ms timer cannot send a second one when this result came first.
    if (msg.lParam != 1 || !m_bAcdLoginFollowsHoteling) {
        return;
    }
    m_bAcdLoginFollowsHoteling = false;
    if (m_pAcdModel != nullptr && m_pAcdModel->GetAccountId() == LineOf(msg.wParam)) {
        m_timerAcdAfterHoteling.KillTimer();
        m_pAcdModel->ReqLogin(nullptr);
    }
}

void CallCenterController::OnPlainStatus(QEL_MsgQueueHelper::msgObject& msg)
{
    m_timerAcdLogin.KillTimer();
    if (m_pAcdModel == nullptr || m_pAcdModel->Get_ACDType() != AT_PLAIN) {
        return;
    }
    const int line = m_pAcdModel->GetAccountId();
    const int state = static_cast<int>(msg.lParam);
    // A repeated state gets its own message: at state 2 a report of 2 sends
    // CALLCENTER_MSG_ACD_UNCHANGED and leaves the model alone, while a report of 3 stores 3 and
    // sends CALLCENTER_MSG_ACD_CHANGED.
    if (state == m_pAcdModel->GetAcdStatus()) {
        Notify(CALLCENTER_MSG_ACD_UNCHANGED, line, state);
        return;
    }
    m_pAcdModel->SetStatus(static_cast<ACD_STATUS>(state));
    Notify(CALLCENTER_MSG_ACD_CHANGED, line, state);
}

void CallCenterController::OnPlainReport(QEL_MsgQueueHelper::msgObject& msg)
{
    m_timerAcdLogin.KillTimer();
    if (m_pAcdModel == nullptr || m_pAcdModel->Get_ACDType() != AT_PLAIN) {
        return;
    }
    Notify(CALLCENTER_MSG_ACD_REPORT, m_pAcdModel->GetAccountId(), static_cast<int>(msg.lParam));
}

void CallCenterController::OnHotelingReport(QEL_MsgQueueHelper::msgObject& msg)
{
    // wParam selects the report: 2 is a subscription result for a line, 0 and 1 are a hoteling
    // state, and larger values are dropped.
    if (msg.wParam > 2) {
        return;
    }
    if (msg.wParam == 2) {
        int32_t line = 0;
        if (m_pHotelingModel == nullptr || msg.GetExtraData() == nullptr) {
            return;
        }
        // The block must hold a whole int32_t, so 3 bytes are refused. The bytes are copied
        // because the block's alignment is not known here.
        if (msg.GetExtraSize() < static_cast<int>(sizeof(line))) {
            app_log(kLog, APP_LOG_WARNING, "hoteling subscription result with %d bytes: no line number\n",
                    msg.GetExtraSize());
            return;
        }
        memcpy(&line, msg.GetExtraData(), sizeof(line));
        ProcessSubscibeResult(msg.lParam == 0, line);
        return;
    }
    m_timerHotelingLogin.KillTimer();
    const int hotelingLine = m_pHotelingModel != nullptr ? m_pHotelingModel->GetAccountId() : -1;
    if (msg.lParam == 1) {
        Notify(CALLCENTER_MSG_HOTELING_REFUSED, hotelingLine, -1);
        return;
    }
    if (m_pHotelingModel == nullptr) {
        return;
    }
    const int state = static_cast<int>(msg.wParam);
    // A report of the state already held is told as CALLCENTER_MSG_HOTELING_REFUSED too, but with
    // the state itself, so receivers can tell it from the -1 of a refusal.
    if (m_pHotelingModel->GetHotelingStatus() == state) {
        Notify(CALLCENTER_MSG_HOTELING_REFUSED, hotelingLine, state);
        return;
    }
    m_pHotelingModel->SetStatus(static_cast<HOTELING_STATUS>(state));
    const std::string name = ExtraText(msg);
    m_pHotelingModel->SetDisPlayName(name);
    NotifyText(CALLCENTER_MSG_HOTELING_STATUS, hotelingLine, state, name);
    if (m_bAcdLoginFollowsHoteling && state == HS_LOGGED_IN) {
        m_timerAcdAfterHoteling.SetTimer(kAcdAfterHotelingMs, 0, this, &CallCenterController::OnAcdAfterHotelingTimer);
    }
}

void CallCenterController::OnQueueStatus(QEL_MsgQueueHelper::msgObject& msg)
{
    ACDModel* csta = GetCstaModel();
    // Documents that arrive while the agent is logged off, or without a CSTA model, are dropped
    // and do not refill a record that was reset at log-off.
    if (csta == nullptr || csta->GetAcdStatus() == AS_IDLE) {
        return;
    }
    std::string text = ExtraText(msg);
    if (!csta->ProcessQueueStatusXml(text)) {
        return;
    }
    QelMsgHandler_NotifyApp(false, CALLCENTER_MSG_QUEUE_STATUS, msg.wParam, csta->GetQueueStatus().iStatus);
    powerled_FlushPowerLed();
}

void CallCenterController::ProcessSubscibeResult(bool ok, int line)
{
    if (m_pHotelingModel == nullptr) {
        return;
    }
    m_pHotelingModel->UpdateHotelingSubscibeResult(line, ok);
    const int hotelingLine = m_pHotelingModel->GetAccountId();
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(line);
    if (ok && hotelingLine == -1) {
        if (account != nullptr && account->GetHotelingSwitch() && account->IsAccountUsable()) {
            m_pHotelingModel->SetAccountId(line);
        }
    } else if (!ok && line == hotelingLine) {
        if (account != nullptr && !account->IsAccountUsable()) {
            // Sent before SetAccountId, since the request goes to the model's current line;
            // afterwards it would reach the replacement.
            SendHotelingLogout();
        }
        m_pHotelingModel->SetAccountId(m_pHotelingModel->GetFirstHotelingOn());
    } else {
        return;
    }
    PostToMain(CALLCENTER_MSG_HOTELING_STATUS, m_pHotelingModel->GetAccountId(), 0);
}

// ---------------------------------------------------------------- timers

bool CallCenterController::OnAcdLoginTimer(QEL_MsgQueueHelper::msgObject&)
{
    m_timerAcdLogin.KillTimer();
    app_log(kLog, APP_LOG_INFO, "ACD login timed out\n");
    Notify(CALLCENTER_MSG_ACD_TIMEOUT, 0, 0);
    return true;
}

bool CallCenterController::OnHotelingLoginTimer(QEL_MsgQueueHelper::msgObject&)
{
    m_timerHotelingLogin.KillTimer();
    // A hoteling login without an answer also cancels the agent login that was to follow; a late
    // report then starts no timer.
    m_bAcdLoginFollowsHoteling = false;
    app_log(kLog, APP_LOG_INFO, "hoteling login timed out\n");
    Notify(CALLCENTER_MSG_HOTELING_TIMEOUT, 0, 0);
    return true;
}

bool CallCenterController::OnAcdAfterHotelingTimer(QEL_MsgQueueHelper::msgObject&)
{
    m_timerAcdAfterHoteling.KillTimer();
    // The feature-key result may have used up the flag already, and then no second agent login is
    // sent.
    if (m_bAcdLoginFollowsHoteling) {
        m_bAcdLoginFollowsHoteling = false;
        if (m_pAcdModel != nullptr) {
            m_pAcdModel->ReqLogin(nullptr);
        }
    }
    return true;
}
