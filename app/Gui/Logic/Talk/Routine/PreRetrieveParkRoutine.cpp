// Pre-retrieve-park routine: the dialling screen of the park slot of a parked
// call to retrieve, by dialling the retrieve code ("CallParkMode" 1) or
// through the call park service.
#include "Talk/Routine/PreRetrieveParkRoutine.h"

#include "Account/Account.h"
#include "CallPark/callpark_api.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/talkui.h"

// Collects a park slot number on a dial screen and retrieves the call parked there. The slot comes
// from the creation parameter, from the input field or from a UI action, and is kept in the
// inherited m_strDialedNumber. The send key, going off hook, the auto-dial timer and the UI
// actions lead to the two-argument CallOut, which either dials a prefixed code or asks the park
// service and leaves the session. Gaining focus starts the dial tone and the dial and quit timers;
// losing it stops them.
ROUTINE_FACTORY_ENTRY(ROUTINE_RETRIEVE_PARK, CPreRetrieveParkRoutine)

namespace {
// Loaded into m_iParkFocusTimer before SetTimer; the same field then identifies the timer in
// OnTimer.
const int kParkFocusToneMs = 100;
}  // namespace

CPreRetrieveParkRoutine::CPreRetrieveParkRoutine() : m_iParkFocusTimer(kParkFocusToneMs)
{
    m_eRoutineState = ROUTINE_RETRIEVE_PARK;
    m_strDialedNumber.clear();
    // These inherited timers start out as -1; m_iDialNowTimer is left as the base constructor set
    // it.
    m_iAutoQuitTimer = -1;
    m_iAutoDialTimer = -1;
    m_iHotlineTimer = -1;
    m_iMsgToneTimer = -1;
    // The retrieve seizes no shared-line appearance.
    m_bNeedSeizeLine = false;
}

CPreRetrieveParkRoutine::~CPreRetrieveParkRoutine()
{
    // A focus timer still pending would otherwise outlive the routine it belongs to.
    CancelTimer(m_iParkFocusTimer);
}

void CPreRetrieveParkRoutine::AfterRoutineCreate(void* param)
{
    // The untyped parameter is read as a zero-terminated string with the slot typed so far. Null
    // leaves the number empty.
    if (param != nullptr) {
        m_strDialedNumber = static_cast<const char*>(param);
    }
    voice_SwitchEHSStatus();
    // The dial and quit timers are not armed at this point; OnFocusEvent does that once the
    // session has the focus.
    if (CheckBLA()) {
        SetMSGTone(static_cast<TONE_TYPE>(-1));
        CTalklogicManager::GetInstance().StopAutoRedial();
    }
}

// Separate from the three-argument CallOut of CDialRoutine, which is why that one is called with
// its class name below. The name is ignored. The result is true in both modes, so it does not tell
// a caller whether the parked call was really retrieved.
bool CPreRetrieveParkRoutine::CallOut(const std::string& number, std::string name)
{
    (void)name;
    // In mode 1 the retrieve is an ordinary call to code plus slot: with "*12" configured and slot
    // "70" it dials "*1270". The session stays, because that call runs in it.
    if (configParser_GetConfigInt("CallParkMode") == 1) {
        CDialRoutine::CallOut(configParser_GetConfigString("RetriveParkCode") + number, "", false);
        return true;
    }
    CAccount* line = GetBindAccount();
    // Taken into a local before the service is called. ExitSession comes last, and no member is
    // read after it, since leaving the session can end this routine.
    CSingleSession* session = m_pCallSession;
    callPark_RetrieveCallPark(number, line != nullptr ? line->GetAccountId() : -1);
    if (session != nullptr) {
        session->ExitSession(false, true);
    }
    return true;
}

bool CPreRetrieveParkRoutine::OnKeyPress(int key)
{
    // Runs for each key, send key or not, and its result is not used. The slot is then read from
    // the input field, so what is on the screen counts and not an older stored text.
    PreOnPhoneKeyPress(key);
    if (!IsSendDigitKey(key)) {
        return false;
    }
    m_strDialedNumber = talkUI_GetInputContent();
    if (m_strDialedNumber.empty()) {
        return false;
    }
    CallOut(m_strDialedNumber, "");
    return true;
}

bool CPreRetrieveParkRoutine::ProcessChannelKey(int key, bool& refresh)
{
    // Going off hook with a slot typed retrieves it, as the send key does
    // (the plain dial screen's keys would dial the slot as a number).
    if (key == PHONE_KEY_HANDSET_OFF_HOOK || key == PHONE_KEY_EHS_OPEN) {
        m_strDialedNumber = talkUI_GetInputContent();
        if (!m_strDialedNumber.empty()) {
            refresh = true;
            CallOut(m_strDialedNumber, "");
            return true;
        }
    }
    // Also reached when the phone goes off hook with an empty input field; m_strDialedNumber has
    // then just been emptied to match.
    return CDialRoutine::ProcessChannelKey(key, refresh);
}

bool CPreRetrieveParkRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    // The action decides what pData points to: a std::string for a text change, a TalkDialData
    // pair for send and retrieve. A new case must use the type its sender puts there.
    switch (action->eAction) {
    case TALK_ACTION_TEXT_CHANGE: {
        const std::string* text = static_cast<const std::string*>(action->pData);
        return text != nullptr ? OnTextChange(text->c_str()) : false;
    }
    case TALK_ACTION_SEND:
    case TALK_ACTION_RETRIEVE_PARK: {
        const TalkDialData* dial = static_cast<const TalkDialData*>(action->pData);
        // Without dial data the stored slot is used. The name only reaches the log line, as
        // CallOut drops it.
        const std::string number = dial != nullptr ? dial->first : m_strDialedNumber;
        const std::string name = dial != nullptr ? dial->second : std::string();
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TalkLogic] TALK_ACTION_RETRIEVE_PARK[%s][%s]\n",
                HidePSW(number).c_str(), HidePSW(name).c_str());
        CallOut(number, name);
        return true;
    }
    case TALK_ACTION_CANCEL:
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(false, true);
        }
        return true;
    case TALK_ACTION_PRE_KEYPRESS: {
        const bool result = PreOnPhoneKeyPress(static_cast<int>(action->wActionParam));
        refresh = false;
        return result;
    }
    // A non-zero parameter arms the timers and zero stops them, but only for the focused session,
    // so a background screen does not dial or quit by itself. False is returned either way.
    case TALK_ACTION_SCREEN_FOCUS:
        if (m_pCallSession != nullptr && m_pCallSession->IsFocusedSession()) {
            if (action->wActionParam != 0) {
                SetAutoDialAndQuitTimer();
            } else {
                CancelAutoDial();
                CancelAutoQuit();
            }
        }
        return false;
    default:
        return false;
    }
}

bool CPreRetrieveParkRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    // The timer is cancelled before the session exits, because the member must not be touched once
    // the routine may be gone. The auto-dial branch keeps the same order.
    if (timerId == TimerId(m_iAutoQuitTimer)) {
        CancelTimer(m_iAutoQuitTimer);
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(false, true);
        }
        return true;
    }
    if (timerId == TimerId(m_iAutoDialTimer)) {
        CancelTimer(m_iAutoDialTimer);
        // A pause with nothing typed retrieves nothing and leaves the screen unchanged.
        if (m_strDialedNumber.empty()) {
            refresh = false;
        } else {
            CallOut(m_strDialedNumber, "");
        }
        return true;
    }
    // The hotline timer is used up here without placing a call.
    if (timerId == TimerId(m_iHotlineTimer)) {
        CancelTimer(m_iHotlineTimer);
        return true;
    }
    if (timerId == TimerId(m_iDialNowTimer)) {
        // Dial-now rules do not apply to a park slot: the check armed by a
        // text change only ends.
        CancelTimer(m_iDialNowTimer);
        refresh = false;
        return true;
    }
    if (timerId == InvalidBLATimerId()) {
        ShowInvalidBLA();
        return true;
    }
    if (timerId == TimerId(m_iMsgToneTimer)) {
        refresh = false;
        CancelMSGTone();
        PlayDialTone();
        return true;
    }
    if (timerId == TimerId(m_iParkFocusTimer)) {
        refresh = false;
        CancelTimer(m_iParkFocusTimer);
        PlayDialTone();
        return true;
    }
    // Other timers are not passed on to CDialRoutine::OnTimer, so a timer added to the base class
    // needs its own branch here.
    return false;
}

void CPreRetrieveParkRoutine::OnFocusEvent(bool focused)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[CPreCallParkRoutine] bFocused=%d\n", focused ? 1 : 0);
    if (focused) {
        // Reloaded on each focus, so a later focus also waits the full 100 ms before the tone.
        m_iParkFocusTimer = kParkFocusToneMs;
        SetTimer(m_iParkFocusTimer);
        SetAutoDialAndQuitTimer();
    } else {
        CancelAutoDial();
        CancelAutoQuit();
        voice_StopTone(TONE_DIAL);
    }
}

bool CPreRetrieveParkRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    return CDialRoutine::OnSIPMsg(msg, refresh);
}

void CPreRetrieveParkRoutine::RefreshRoutine()
{
    PlayDialTone();
}

void* CPreRetrieveParkRoutine::GetDataToUI()
{
    // The pointer returned leads to a member: it is valid only while the routine lives, and the
    // next call overwrites the data.
    m_dataDial.nDialType = DIAL_UI_RETRIEVE_PARK;
    FillDataDial();
    return &m_dataDial;
}

int CPreRetrieveParkRoutine::GetHostSessionState()
{
    return 5;
}

bool CPreRetrieveParkRoutine::DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId)
{
    (void)accountId;
    // An empty number is refused here because CallOut does not check it. The account id is
    // ignored; the service path uses the bound account.
    if (number.empty()) {
        return false;
    }
    CallOut(number, name);
    return true;
}

bool CPreRetrieveParkRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr || !IsFocused()) {
        return false;
    }
    const int type = key->GetDsskeyType();
    switch (type) {
    case DT_PREFIX:
        SetDialedNumber(key->GetValue());
        return true;
    case DT_LINE: {
        CDssKeyBindSession* lineKey = dynamic_cast<CDssKeyBindSession*>(key);
        if (lineKey == nullptr) {
            return false;
        }
        // Copied before the exit, since the routine and its m_strDialedNumber may be gone when
        // EnterDialUI carries the typed text over to the line's dial screen.
        const std::string typed = m_strDialedNumber;
        m_pCallSession->ExitSession(false, false);
        CTalklogicManager::GetInstance().EnterDialUI(lineKey, typed);
        return true;
    }
    default:
        if (IsCallKeyType(type)) {
            // Keys that would place another call do nothing while retrieving.
            return true;
        }
        refresh = false;
        return false;
    }
}

bool CPreRetrieveParkRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || !IsFocused()) {
        return false;
    }
    // A call key tied to this focused session closes the retrieve screen; other keys are reported
    // as not handled.
    if (IsCallKeyType(key->GetDsskeyType())) {
        m_pCallSession->ExitSession(false, true);
        return true;
    }
    refresh = false;
    return false;
}

bool CPreRetrieveParkRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    return CDialRoutine::ProcessUnFocusSessionInDsskey(key, refresh);
}
