// The talk logic manager: start-up, the dispatch of SIP-side messages, timer
// expiries, broadcasts, phone messages and user actions, and the refresh of
// the talk screens.
#include "Talk/Manager/TalklogicManager.h"

#include <climits>
#include <cstring>
#include <string>

#include "CallLog/calllog_api.h"
#include "CallCenter/callcenter_api.h"
#include "CommonUnits/Access/AccessManager.h"
#include "CommonUnits/Access/AutoPCodeParser.h"
#include "CommonUnits/Access/EmergencyManager.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/DialRule/DialRuleController.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Routine/AutoRedialRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_screen_records.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/talkui.h"

namespace {

// Marks that no delayed screen update is pending. m_iDelayUpdateTimer holds either this value or
// the delay in milliseconds, so UINT_MAX can't be used as a real delay.
const unsigned int kDelayIdle = UINT_MAX;

enum {
    MSG_WORK_STATUS = 0x30007,
    MSG_END_FOCUSED_CALL = 0x30011,
    MSG_PHONE_FIRST = 0x30000,
    MSG_PHONE_LAST = 0x3002e,
    MSG_CABLE_CONNECTED = 0x2003,
    MSG_CABLE_DISCONNECTED = 0x2004,
    MSG_PROVISION_UPDATE = 0x1000b,
    MSG_PROVISION_AGENT_UPDATE = 0xb0001,
    MSG_PARK_NOTIFY = 0x9fd,
    MSG_PARK_FAILED = 0xa00,
};

// The extra data as text: up to its first NUL, never past the block.
std::string extraText(const QEL_MsgQueueHelper::msgObject& msg)
{
    // The block need not end in a NUL, so the search is bounded by its size. Five bytes "12", NUL,
    // "xy" give "12"; three bytes "123" without a NUL give "123". A null block or a size of zero
    // or less gives an empty string, which callers test as "no text".
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data == nullptr || size <= 0) {
        return std::string();
    }
    const void* nul = memchr(data, 0, static_cast<size_t>(size));
    return std::string(data, nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - data)
                                            : static_cast<size_t>(size));
}

// Logging only: a message written here as unknown still goes through the dispatch in OnSIPMsg.
void PrintSIPMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // The name of the message is looked up only for a line that is written.
    if (!platform::logLineWanted(TALK_LOG_INFO)) {
        return;
    }
    if (msg.message > PHONE_MSG_FIRST && msg.message <= PHONE_MSG_PBXNSIP_BUTTON_MESSAGE) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[MSG:SIP==>Talklogic] message=[%s] wParam=[%d] lParam=[%d]\n",
                GetSipMessageName(msg.message), static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
    } else {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Unknown SIP Message [0x%x]\n", msg.message);
    }
}

// Whether a session is still in the manager's list (a handler may have ended
// sessions while a walk went on).
bool isListed(CBaseSession* session)
{
    // Compares addresses and never follows the pointer it is given, so it may be asked about a
    // session that has already been deleted. Callers must ask before they touch a session taken
    // from a copied list or kept across a handler call.
    for (CBaseSession* s : CSessionManager::GetInstance().GetSessionList()) {
        if (s == session) {
            return true;
        }
    }
    return false;
}

// One range of message numbers and its handler. A single message has the same number in both
// fields.
struct Registration {
    unsigned int first;
    unsigned int last;
    QEL_MSG_HANDLER handler;
};

}  // namespace

// ---------------------------------------------------------------- registered handlers

int talk_ProcessTimer(QEL_MsgQueueHelper::msgObject& msg)
{
    // The delete manager is asked first; an expiry it claims never reaches the talk logic manager
    // or the sessions.
    if (CDeleteManager::OnTimer(msg.wParam)) {
        return 1;
    }
    return CTalklogicManager::GetInstance().OnTimer(msg.wParam) ? 1 : 0;
}

int talk_ProcessSIPMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    return CTalklogicManager::GetInstance().OnSIPMsg(msg) ? 1 : 0;
}

int talk_GetWorkStatus(QEL_MsgQueueHelper::msgObject& msg)
{
    // Answers 1 when the count of visible sessions is zero and 0 otherwise. The same value goes
    // out as the reply and as the handler's result.
    const int free = CSessionManager::GetInstance().GetSessionListSize(true) == 0 ? 1 : 0;
    msg.ReplyMessage(free);
    return free;
}

int talk_ProcessCableMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    return CTalklogicManager::GetInstance().OnCableMSG(msg) ? 1 : 0;
}

int talk_ConfigChangeMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    return CTalklogicManager::GetInstance().OnConfigChange(msg) ? 1 : 0;
}

int talk_ProcessUpdateMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    return CTalklogicManager::GetInstance().OnUpdateMsg(msg) ? 1 : 0;
}

int talk_ProcessPhoneMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[Talk] Receive phone message[0x%x] wparam[%d] lparam[%d]\n",
            msg.message, static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
    switch (msg.message) {
    // Ends the focused call by the same route as a user action, so the session decides what
    // cancelling means in its current state. Without a focused session nothing happens, yet the
    // message still counts as processed.
    case MSG_END_FOCUSED_CALL: {
        CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
        if (focused != nullptr) {
            DataUI2Logic action;
            action.eAction = TALK_ACTION_CANCEL;
            action.wActionParam = 2;
            bool refresh = true;
            // refresh goes in as true and the session may clear it; the screens are updated only
            // when the action was handled and the flag is still set. The same convention runs
            // through the dispatch methods below.
            if (focused->OnActionEvent(&action, refresh) && refresh) {
                CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
            }
        }
        return 1;
    }
    case MSG_PARK_NOTIFY:
    case MSG_PARK_FAILED:
        return CTalklogicManager::GetInstance().ProcessCallParkNotifyMsg(msg) ? 1 : 0;
    // Redials on the account of the last outgoing call, not on a default one. This case and the
    // next return 0 although they act.
    case TALK_MSG_BT_REDIAL:
        talkLogic_CallOut(CallLog_GetLastOutCall(), "", CallLog_GetLastOutCallAccountID(), nullptr);
        return 0;
    case TALK_MSG_BT_END_CALL:
        talkLogic_ExitFocusSession();
        return 0;
    default:
        return 0;
    }
}

namespace {

// Init and Uninit both walk this table, so a row added here is registered and unregistered alike.
// The park messages, 0x9fd and 0xa00, lie outside the range 0x30000 to 0x3002e and need rows of
// their own to reach talk_ProcessPhoneMsg. MSG_WORK_STATUS, 0x30007, lies inside that range but
// also has its own row and handler.
const Registration kRegistrations[] = {
    {TM_TIMER, TM_TIMER, talk_ProcessTimer},
    {PHONE_MSG_FIRST, PHONE_MSG_SIP_RANGE_LAST, talk_ProcessSIPMsg},
    {MSG_WORK_STATUS, MSG_WORK_STATUS, talk_GetWorkStatus},
    {MSG_CABLE_DISCONNECTED, MSG_CABLE_DISCONNECTED, talk_ProcessCableMSG},
    {MSG_CABLE_CONNECTED, MSG_CABLE_CONNECTED, talk_ProcessCableMSG},
    {CONFIG_MSG_BCAST_CHANGED, CONFIG_MSG_BCAST_CHANGED, talk_ConfigChangeMSG},
    {MSG_PROVISION_UPDATE, MSG_PROVISION_UPDATE, talk_ProcessUpdateMsg},
    {MSG_PARK_NOTIFY, MSG_PARK_NOTIFY, talk_ProcessPhoneMsg},
    {MSG_PARK_FAILED, MSG_PARK_FAILED, talk_ProcessPhoneMsg},
    {MSG_PHONE_FIRST, MSG_PHONE_LAST, talk_ProcessPhoneMsg},
};

}  // namespace

// ---------------------------------------------------------------- life

CTalklogicManager::CTalklogicManager()
    : m_bMuteStatus(false),
      m_iExitAllSessionTimer(-1),
      m_bCallInIntercom(false),
      m_bCableConnected(true),
      m_iDelayUpdateTimer(kDelayIdle)
{
}

// The object is built at the first call and stays at one address, which matters because the
// address of m_iDelayUpdateTimer serves as a timer id.
CTalklogicManager& CTalklogicManager::GetInstance()
{
    static CTalklogicManager manager;
    return manager;
}

void CTalklogicManager::Init()
{
    // The start-up journal of the phone shows where the talk logic starts.
    platform::journal::record("CTalklogicManager::Init()");
    // Uninit has to pass the same range and handler to take each registration back, which is why
    // both loops read the one table.
    for (const Registration& r : kRegistrations) {
        QelMsgHandler_RegisterMsgHandle(r.first, r.last, r.handler);
    }
    platform::ui::setTalkRecordReader(&TalkScreenRecordText);
    platform::ui::setTalkErrorReader(&TalkErrorRecordText);
    // The key guard lets the phone's emergency numbers through.
    platform::ui::setEmergencyNumberCheck(
        [](const std::string& number) { return NS_CU::CEmergencyManager::GetInstance()->IsEmergencyNumber(number, false); });
    CSessionManager::GetInstance().Init();
    CDialRuleController::GetControllerInstance()->LoadDialRule(DIAL_RULE_ALL);
    GetParserInstance()->Init();
    CMulticastPage::InitInfo();
}

void CTalklogicManager::Uninit()
{
    platform::journal::record("CTalklogicManager::Uninit()");
    // The message routes go before the sessions do, so that no message comes in through them once
    // the sessions are being torn down.
    for (const Registration& r : kRegistrations) {
        QelMsgHandler_UnregisterMsgHandle(r.first, r.last, r.handler);
    }
    CSessionManager::GetInstance().Uninit();
    CDialRuleController::GetControllerInstance()->UnLoadDialRule(DIAL_RULE_ALL);
    // Timers of the manager go with it: a delayed screen update left pending
    // would otherwise hold back every update after the next Init.
    CancelExistAllSessionTimer();
    if (IsDelayUpdate()) {
        timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&m_iDelayUpdateTimer));
        m_iDelayUpdateTimer = kDelayIdle;
    }
    GetAutoRedialManagerInstance()->StopAutoRedial(true);
    // An empty check replaces the one installed by Init.
    platform::ui::setEmergencyNumberCheck({});
}

// ---------------------------------------------------------------- SIP side

bool CTalklogicManager::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    PrintSIPMessage(msg);
    // These messages are not simply passed to the session of one call: they may create a call,
    // concern no call, or need a search of their own. They leave here with the result of
    // OnSIPMsgOfItsOwn, which does its own screen update.
    switch (msg.message) {
    case PHONE_MSG_MAKE_CALL:
    case PHONE_MSG_CALL_INCOME:
    case PHONE_MSG_NEW_VOICE_MESSAGE:
    case PHONE_MSG_INSTANCE_MESSAGE:
    case PHONE_MSG_BLA_SEIZE_LINE:
    case PHONE_MSG_CALL_TEXT:
    case PHONE_MSG_CALL_INFORMATION_UPDATE:
        return OnSIPMsgOfItsOwn(msg);
    default:
        break;
    }
    // Every other message goes to the session of its call (the path of
    // nearly every message, kept apart from the cases above).
    if (msg.message < PHONE_MSG_FIRST || msg.message > PHONE_MSG_SIP_RANGE_LAST) {
        // Reached only by a number outside the range registered for talk_ProcessSIPMsg. It is
        // reported and left unhandled rather than looked up as a call.
        char text[64];
        snprintf(text, sizeof(text), "[TALK] not process msg=[0x%x]", msg.message);
        qelWarningMessage(0, __FILE__, __LINE__, text);
        return false;
    }
    bool handled = false;
    bool refresh = true;
    // Click-to-dial gets the first look, but a refusal is not the end: with wParam 5 and lParam 1,
    // ProcessClickToDial returns false and the message goes on to the session of call 5. If no
    // session has that call id, the message stays unhandled and no screen is updated.
    if (msg.message == PHONE_MSG_CLICK_TO_DIAL && ProcessClickToDial(msg.wParam, msg.lParam, refresh)) {
        handled = true;
    } else if (CBaseSession* session = CSessionManager::GetInstance().GetSessionByCallID(static_cast<int>(msg.wParam))) {
        handled = session->OnSIPMsg(msg, refresh);
    }
    if (handled && refresh) {
        UpdateWnd(UPDATE_DEFAULT);
    }
    return handled;
}

// The messages the manager answers itself (after their log line).
bool CTalklogicManager::OnSIPMsgOfItsOwn(QEL_MsgQueueHelper::msgObject& msg)
{
    bool handled = false;
    bool refresh = true;
    CSessionManager& sessions = CSessionManager::GetInstance();
    switch (msg.message) {
    case PHONE_MSG_MAKE_CALL:
        // The key guard comes before access control. When it takes the request, no call is started
        // here and no reply is sent from this method.
        if (keyGuard_ProcessMsg(msg)) {
            return false;
        }
        handled = true;
        // Only a request that passes access control starts the call at once, and the reply then
        // carries the result of ProcessMakeCallMessage. The other branch returns early and so
        // skips the screen update at the end.
        if (accessCtr_Process(&msg)) {
            msg.ReplyMessage(ProcessMakeCallMessage(msg));
        } else {
            // Waits for the user's consent (or is ignored): still answered 1.
            msg.ReplyMessage(1);
            return true;
        }
        break;
    case PHONE_MSG_CALL_INCOME: {
        handled = true;
        const int result = ProcessIncomingCall(msg);
        msg.ReplyMessage(result);
        // The message counts as handled whatever the result, but a result other than 1 leaves the
        // screens as they are.
        if (result != 1) {
            refresh = false;
        }
        break;
    }
    case PHONE_MSG_NEW_VOICE_MESSAGE:
        refresh = false;
        // A count below 1 plays nothing. handled stays false in this case and the next, so both
        // report false even when a tone was set.
        if (msg.lParam >= 1) {
            PlayNewMailTone(TONE_TYPE(9));
        }
        break;
    case PHONE_MSG_INSTANCE_MESSAGE:
        refresh = false;
        PlayNewMailTone(TONE_TYPE(10));
        break;
    case PHONE_MSG_BLA_SEIZE_LINE: {
        refresh = false;
        // The walk runs over a copy because a routine may end sessions while it handles the
        // message, which would invalidate the iterators of the live list. A copied pointer may
        // then be stale, hence the isListed test before each use. The first routine that takes the
        // message ends the walk.
        const std::list<CBaseSession*> list = sessions.GetSessionList();
        for (CBaseSession* session : list) {
            if (!isListed(session)) {
                continue;
            }
            CSingleSession* single = dynamic_cast<CSingleSession*>(session);
            if (single != nullptr && single->GetRoutine() != nullptr && single->GetRoutine()->OnSIPMsg(msg, refresh)) {
                handled = true;
                break;
            }
        }
        break;
    }
    case PHONE_MSG_CALL_TEXT: {
        const std::string text = extraText(msg);
        // Dials only when lParam is 1 and there is text; wParam is the account to call from.
        // handled stays false, so no update is made from here.
        if (msg.lParam == 1 && !text.empty()) {
            talkLogic_CallOut(text, text, static_cast<int>(msg.wParam), nullptr);
        }
        break;
    }
    case PHONE_MSG_CALL_INFORMATION_UPDATE: {
        const std::string text = extraText(msg);
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "PHONE_MSG_CALL_INFORMATION_UPDATE w[%d] l[%d] [%s]\n",
                static_cast<int>(msg.wParam), static_cast<int>(msg.lParam), text.c_str());
        if (msg.lParam == 2) {
            if (CallCenter_IsCallInfoOn()) {
                CBaseRoutine* routine = sessions.FindRoutineByCallID(static_cast<int>(msg.wParam));
                // The state is tested before the cast, so ringing is null when the call has no
                // routine, when it is no longer ringing, and when the routine is of another class.
                // A late update for an answered call is dropped this way.
                CRingingRoutine* ringing = routine != nullptr && routine->GetRoutineState() == ROUTINE_RINGING
                                               ? dynamic_cast<CRingingRoutine*>(routine)
                                               : nullptr;
                if (ringing != nullptr) {
                    // The view opens even when the text does not parse: it
                    // then shows the reset values.
                    std::string info = text;
                    ringing->SetCallCenterInfo(info);
                    // The information and the flag are set before EnterCallInfo, so the view finds
                    // both in place when it opens.
                    ringing->SetShowCallInfo(true);
                    ringing->EnterCallInfo();
                    handled = true;
                }
            }
        } else if (msg.lParam == 3) {
            // Leaves handled false, so this method adds no general screen update after the image.
            UpdateCallerImage(static_cast<int>(msg.wParam), text.c_str());
        }
        break;
    }
    default:
        break;
    }
    if (handled && refresh) {
        UpdateWnd(UPDATE_DEFAULT);
    }
    return handled;
}

bool CTalklogicManager::ProcessClickToDial(QEL_WPARAM wParam, QEL_LPARAM lParam, bool& refresh)
{
    // A wParam of 0 asks to answer the incoming call. The channel moves to hands-free only if a
    // call was really accepted, but the message is taken either way and must not fall through to a
    // lookup of call 0.
    if (wParam == 0) {
        if (talkLogic_AcceptIncomingCall()) {
            voice_SwitchChannel(CHANNEL_HANDFREE);
        }
        refresh = false;
        return true;
    }
    if (lParam == 2) {
        // A conference is started only with exactly two visible sessions. With one or three
        // nothing is started, but the message is still taken and refresh stays true.
        if (CSessionManager::GetInstance().GetSessionListSize(true) == 2) {
            DataUI2Logic action;
            action.eAction = TALK_ACTION_CONF;
            ProcessAction(static_cast<int>(wParam), &action);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- timers

bool CTalklogicManager::OnTimer(QEL_WPARAM timerId)
{
    bool handled = false;
    bool refresh = true;
    // The manager's own two timers are matched before the sessions are asked. Each is recognised
    // by an id tied to its field, not by the delay stored there.
    if (timerId == TimerId(m_iExitAllSessionTimer)) {
        // Cancelled first, so the timer is no longer armed while the sessions are being ended.
        CancelExistAllSessionTimer();
        CSessionManager::GetInstance().ExitAllSession(nullptr);
        handled = true;
    } else if (timerId == reinterpret_cast<QEL_WPARAM>(&m_iDelayUpdateTimer)) {
        // Must be idle before the UpdateWnd at the end of this method. Otherwise UpdateWnd would
        // still see a pending delay, arm the timer again and never draw.
        m_iDelayUpdateTimer = kDelayIdle;
        timerKillThreadTimer(timerId);
        handled = true;
    } else {
        // A copy with an isListed test, as for PHONE_MSG_BLA_SEIZE_LINE: a session may end itself
        // or others on an expiry.
        const std::list<CBaseSession*> list = CSessionManager::GetInstance().GetSessionList();
        for (CBaseSession* session : list) {
            if (isListed(session) && session->OnTimer(timerId, refresh)) {
                handled = true;
                break;
            }
        }
        if (!handled) {
            // Expiries that no session claims go to the key bindings, and these cause no update of
            // the talk screens.
            refresh = false;
            handled = CDsskeyBindManager::GetInstance().OnTimer(timerId);
        }
    }
    if (handled && refresh) {
        UpdateWnd(UPDATE_DEFAULT);
    }
    return handled;
}

// ---------------------------------------------------------------- broadcasts

bool CTalklogicManager::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "OnConfigChange wparam[%d] lparam[%d]\n", static_cast<int>(msg.wParam),
            static_cast<int>(msg.lParam));
    CDialRuleController* rules = CDialRuleController::GetControllerInstance();
    // Each known number reloads one set of rules, not all of them, and the result is that of the
    // load. Other numbers are reported as unhandled.
    switch (msg.wParam) {
    case 4:
        return rules->LoadDialRule(DIAL_RULE_PLAN);
    case 6:
        return rules->LoadDialRule(DIAL_RULE_NOW);
    case 18:
        return rules->LoadDialRule(DIAL_RULE_AREA_CODE);
    case 19:
        return rules->LoadDialRule(DIAL_RULE_BLOCK_OUT);
    default:
        return false;
    }
}

bool CTalklogicManager::OnCableMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == MSG_CABLE_CONNECTED) {
        m_bCableConnected = true;
        // A cable that comes back before the timer expires keeps the calls alive.
        CancelExistAllSessionTimer();
    } else if (msg.message == MSG_CABLE_DISCONNECTED) {
        m_bCableConnected = false;
        // The setting is read at each disconnection, so a change applies from the next one. With a
        // value other than 1 the calls are left alone and only the screens are updated.
        if (configParser_GetConfigInt("InvalidNetEndCall") == 1) {
            SetExistAllSessionTimer();
        }
    } else {
        return false;
    }
    UpdateWnd(UPDATE_DEFAULT);
    return true;
}

bool CTalklogicManager::OnUpdateMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != MSG_PROVISION_UPDATE) {
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "OnUpdateMsg wparam[%d] lparam[%d]\n", static_cast<int>(msg.wParam),
            static_cast<int>(msg.lParam));
    // Passed on to the provisioning thread under another message number, with both parameters
    // unchanged.
    msgPostMsgToThread(msgGetThreadByName("provAgent"), MSG_PROVISION_AGENT_UPDATE, msg.wParam, msg.lParam);
    return true;
}

// ---------------------------------------------------------------- user actions

bool CTalklogicManager::ProcessAction(int sessionId, DataUI2Logic* action)
{
    if (action == nullptr) {
        return false;
    }
    // The result tells only whether a key press was taken: ProcessFuncKey alone can clear this
    // flag. A focus change or another action returns false even when it worked and updated the
    // screens.
    bool notTaken = true;
    bool refresh = false;
    CSessionManager& sessions = CSessionManager::GetInstance();
    if (action->eAction == TALK_ACTION_FOCUS_SESSION) {
        const int id = static_cast<int>(action->wActionParam);
        // Choosing the session that already has the focus does nothing, so
        // ProcessBeforeSwitchSession is not run for it.
        if (!sessions.IsFocusedSession(id)) {
            // The old focus is dealt with before the new one is set. Both results are kept in
            // variables so that both calls always run, and either one being true is enough for an
            // update.
            const bool ended = sessions.ProcessBeforeSwitchSession();
            const bool focused = sessions.SetFocusSessionByID(id);
            refresh = ended || focused;
        }
    } else {
        CBaseSession* session = sessions.GetSession(sessionId);
        if (session == nullptr) {
            return false;
        }
        bool handled = false;
        bool sessionRefresh = true;
        if (action->eAction == TALK_ACTION_KEYPRESS) {
            const int key = static_cast<int>(action->wActionParam);
            const char* text = static_cast<const char*>(action->pData);
            handled = session->ProcessFuncKey(key, text != nullptr ? text : "", sessionRefresh, notTaken);
            if (voice_IsChannelKey(key)) {
                // In call centre mode the two handset hook keys stop here: the session gets no
                // channel key, no update is made, and the key is reported as taken whatever
                // ProcessFuncKey said.
                if (voice_IsCallCenterMode() &&
                    (key == PHONE_KEY_HANDSET_ON_HOOK || key == PHONE_KEY_HANDSET_OFF_HOOK)) {
                    return true;
                }
                // The session may have ended on the key: ask it only while listed.
                if (isListed(session)) {
                    bool channelRefresh = true;
                    // Stored before it is combined with handled, since `handled ||
                    // ProcessChannelKey(...)` would skip the call whenever the function key was
                    // already handled.
                    const bool channel = session->ProcessChannelKey(key, channelRefresh);
                    handled = handled || channel;
                    // Either part can ask for the update. If the function key cleared its flag but
                    // the channel key left its own set, the screens are still updated, provided
                    // one of them handled the key.
                    sessionRefresh = sessionRefresh || channelRefresh;
                }
            }
        } else {
            handled = session->OnActionEvent(action, sessionRefresh);
        }
        refresh = handled && sessionRefresh;
    }
    if (refresh) {
        UpdateWnd(UPDATE_DEFAULT);
    }
    return !notTaken;
}

bool CTalklogicManager::ProcessDsskeyAction(CBaseSession* session, int action, QEL_WPARAM wParam,
                                            QEL_LPARAM lParam, void* data)
{
    // Unlike ProcessAction, this takes the session itself, passes every action straight to it
    // without treating focus changes apart, and returns whether the session handled it.
    if (session == nullptr) {
        return false;
    }
    DataUI2Logic record;
    record.eAction = static_cast<TALK_ACTION_TYPE>(action);
    record.wActionParam = static_cast<unsigned int>(wParam);
    record.lActionParam = static_cast<int>(lParam);
    record.pData = data;
    bool refresh = true;
    const bool handled = session->OnActionEvent(&record, refresh);
    if (handled && refresh) {
        UpdateWnd(UPDATE_DEFAULT);
    }
    return handled;
}

// ---------------------------------------------------------------- screens

void CTalklogicManager::UpdateWnd(UPDATE_REASON reason)
{
    // While a delay is pending nothing is drawn; the timer is set to 50 ms instead. The reason
    // given here is dropped, because the expiry in OnTimer updates with UPDATE_DEFAULT.
    if (IsDelayUpdate()) {
        DelayUpdateUI(50);
        return;
    }
    // The record starts with session id -1 and an empty name. If no visible session has the focus,
    // GetDataToUI leaves it so and the screens still receive it.
    DataLogic2UI data;
    data.eUpdateReason = reason;
    GetDataToUI(data);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[CSessionManager::UpdateWnd] SessionID:%d,UIName:%s\n", data.iSessionID,
            data.strDlgName.c_str());
    talkUI_UpdateWnd(&data);
}

void CTalklogicManager::DelayUpdateUI(unsigned int ms)
{
    // Storing the delay is what marks the update as pending; the field's address is the timer id
    // that OnTimer compares and Uninit kills.
    m_iDelayUpdateTimer = ms;
    timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&m_iDelayUpdateTimer), ms);
}

bool CTalklogicManager::IsDelayUpdate() const
{
    return m_iDelayUpdateTimer != kDelayIdle;
}

void CTalklogicManager::ShowInfo(int errorCode)
{
    Error_Info info;
    info.iErrorCode = errorCode;
    // Only code 0 brings its own text. Other codes are passed on as a number alone.
    if (errorCode == 0) {
        info.strText = "The audio codecs is different, can't set up a conference!";
    }
    talkUI_UpdateErrorInfo(&info);
}

void CTalklogicManager::SetLight(CBaseSession* session)
{
    // A session in the background must not change the lamps. A null session means the request is
    // tied to no session and always goes through.
    if (session != nullptr && session != CSessionManager::GetInstance().GetFocusedSession()) {
        return;
    }
    powerled_FlushPowerLed();
    ledlamp::ledlamp_PostEvent(3, m_bMuteStatus);
}

void CTalklogicManager::PlayNewMailTone(TONE_TYPE tone)
{
    CDialRoutine* dial = GetDialRoutineFromCurrentSession();
    // The tone is handed to the dial routine of the focused session. With no such routine it is
    // dropped, not kept for later.
    if (dial != nullptr) {
        dial->SetMSGTone(tone);
    }
}

void CTalklogicManager::StopAutoRedial()
{
    // Sessions that are already redialling are ended first, then the manager behind them is
    // stopped.
    CSessionManager::GetInstance().ExitSession<CAutoRedialRoutine>();
    GetAutoRedialManagerInstance()->StopAutoRedial(true);
}

void CTalklogicManager::ExitOtherModule()
{
    UIManager_ReturnToIdle(false);
}

void CTalklogicManager::SetExistAllSessionTimer()
{
    // The field must have its value before SetTimer receives it. When no exit is pending it holds
    // -1, set by the constructor and by CancelExistAllSessionTimer.
    m_iExitAllSessionTimer = 100;
    SetTimer(m_iExitAllSessionTimer);
}

void CTalklogicManager::CancelExistAllSessionTimer()
{
    // Also called when no timer was set, as from Uninit or when the cable is connected. The field
    // is reset only after CancelTimer has received it.
    CancelTimer(m_iExitAllSessionTimer);
    m_iExitAllSessionTimer = -1;
}

bool CTalklogicManager::IsNetworkAvailable() const
{
    return netIsNetworkReady();
}

// ---------------------------------------------------------------- forwarders

int CTalklogicManager::GetAmountOfSession(bool onlyVisible) const
{
    return CSessionManager::GetInstance().GetSessionListSize(onlyVisible);
}

bool CTalklogicManager::IsMaxSessionNum() const
{
    return CSessionManager::GetInstance().IsMaxSessionNum();
}

int CTalklogicManager::GetFocusedSessionIndex() const
{
    return CSessionManager::GetInstance().GetFocusedIndexOfUnhideSession();
}

std::list<DataLogic2UI>* CTalklogicManager::GetSessionData(int start, int count)
{
    return CSessionManager::GetInstance().GetSessionData(start, count);
}

void CTalklogicManager::GetDataToUI(DataLogic2UI& data)
{
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    // A hidden session is treated like no focus: data is left untouched, so the caller has to pass
    // a record with usable defaults.
    if (focused != nullptr && !focused->IsHide()) {
        focused->SetDataLogicToUI(data);
    }
}

void CTalklogicManager::GetDataByAccountBlaIndex(int account, int index, DataLogic2UI& data)
{
    CSingleSession* session = CSessionManager::GetInstance().GetSessionByBLAIndex(account, index);
    // Without a matching session data keeps what the caller put in it, and nothing reports the
    // miss.
    if (session != nullptr) {
        session->SetDataLogicToUI(data);
    }
}

CDialRoutine* CTalklogicManager::GetDialRoutineFromCurrentSession()
{
    // The cast gives null both when nothing has the focus and when the focused session is not a
    // single one, so callers need just one null test for these cases and for a routine of another
    // class.
    CSingleSession* focused = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
    return focused != nullptr ? RoutineCast<CDialRoutine>(focused->GetRoutine()) : nullptr;
}

bool CTalklogicManager::BeDialRoutine()
{
    return GetDialRoutineFromCurrentSession() != nullptr;
}
