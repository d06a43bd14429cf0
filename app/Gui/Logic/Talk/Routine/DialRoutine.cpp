// Dial routine: the screen where the user types the number of a new call. It
// owns the typed number, decides when it is sent (send keys, channel keys,
// the pause and dial-now timers, the hotline), plays the dial and
// message-waiting tones, quits after 15 s without input and hands the number
// to the manager's call-out.
#include "Talk/Routine/DialRoutine.h"

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "BroadSoftSCA/sca_api.h"
#include "CallPark/callpark_api.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/Keys/DssKeyLine.h"
#include "Setting/setting_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/DialRule/DialRuleController.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "XmlBrowser/xmlbrowser_api.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/framework.h"
#include "ui/talkui.h"

// Turns key presses, typed text, screen actions and timer events into one outgoing call or into
// the end of dialling. The number gathered in m_strDialedNumber also decides whether a dial tone
// is due, so it has to be up to date before PlayDialTone runs. Ways of sending a number from this
// screen meet in CallOut, while most programmable keys end the session first and let the manager
// start the next call. Both CallOut and ExitSession can end this routine, so values needed
// afterwards are copied to locals beforehand and members are left alone. A timer member is given
// its period before SetTimer, is matched through TimerId in OnTimer, and is -1 once cancelled.
ROUTINE_FACTORY_ENTRY(ROUTINE_DIALING, CDialRoutine)

namespace {

const int kAutoQuitMs = 15000;
const int kMsgToneMs = 300;
// The wait between the last text change and the dial-now rule check, so that the rules are tried
// on a settled number and not on each digit of a fast typist.
const int kDialNowCheckMs = 500;
// Just long enough to move the start of the dial tone out of OnFocusEvent and into OnTimer.
const int kFocusToneMs = 1;

const int kKeyDelete = 0x1000003;
const int kKeyOk = 0x1000004;
// The four soft keys lie in one unbroken range, 0x1000030 to 0x1000033, which PlaySoftkeyDTMF
// tests with two comparisons.
const int kSoftKeyFirst = 0x1000030;
const int kSoftKeyLast = 0x1000033;

}  // namespace

// The line counts as still to be seized until OnSIPMsg reports success; CallOut passes that flag
// on to the manager.
CDialRoutine::CDialRoutine()
    : m_bNeedSeizeLine(true),
      m_iAutoQuitTimer(-1),
      m_iAutoDialTimer(-1),
      m_iHotlineTimer(-1),
      m_iMsgToneTimer(-1),
      m_bDirectedPickup(false),
      m_iDialNowTimer(kDialNowCheckMs),
      m_iFocusToneTimer(kFocusToneMs)
{
    m_eRoutineState = ROUTINE_DIALING;
}

CDialRoutine::~CDialRoutine()
{
    // Each timer this routine can arm is cancelled here, so none is left to fire for a deleted
    // object. The message tone goes through CancelMSGTone because its sound has to stop along with
    // its timer.
    CancelTimer(m_iFocusToneTimer);
    CancelTimer(m_iAutoQuitTimer);
    CancelTimer(m_iAutoDialTimer);
    CancelTimer(m_iHotlineTimer);
    CancelMSGTone();
    CancelTimer(m_iDialNowTimer);
    CancelInvalidBLATimer();
}

// ---------------------------------------------------------------- life cycle

void CDialRoutine::AfterRoutineCreate(void* param)
{
    xmlbrowser_HideXmlBrowser(true);
    if (param != nullptr) {
        // The optional parameter is a C string with a number to start from. It is stored before
        // SetHotLine and SetMSGTone run, as both do nothing once a number is present.
        m_strDialedNumber = static_cast<const char*>(param);
    }
    voice_SwitchEHSStatus();
    // Without a call, or without a free appearance on the shared line, setup ends here: no
    // hotline, no message tone, no directed pickup mode, and a pending auto redial is not stopped.
    if (!CheckBLA()) {
        return;
    }
    SetHotLine();
    SetMSGTone(static_cast<TONE_TYPE>(-1));
    CTalklogicManager::GetInstance().StopAutoRedial();
    SetPickupDialAfterCreate();
}

void CDialRoutine::BeforeRoutineDestroy(bool replaced)
{
    CBaseRoutine::BeforeRoutineDestroy(replaced);
    StopDialTone();
}

void CDialRoutine::BeforeExit()
{
    // An abandoned dialling leaves no call-log entry.
    if (m_pCallInfo != nullptr) {
        m_pCallInfo->m_bSaveCallLog = false;
    }
}

void CDialRoutine::OnFocusEvent(bool focused)
{
    if (focused) {
        // The period is written again on each focus gain, since the member no longer holds it
        // after the timer has been used. The tone itself starts when OnTimer sees this timer.
        m_iFocusToneTimer = kFocusToneMs;
        SetTimer(m_iFocusToneTimer);
        SetAutoDialAndQuitTimer();
    } else {
        // A screen in the background must neither send a half-typed number nor quit by itself;
        // both timers start afresh when focus returns.
        CancelAutoDial();
        CancelAutoQuit();
        StopDialTone();
    }
}

void CDialRoutine::RefreshRoutine()
{
    PlayDialTone();
}

void CDialRoutine::DestroyCallInfo()
{
    if (m_pCallInfo != nullptr) {
        // The line is released while the call record still exists, because the release takes that
        // record as its argument. Clearing the pointer afterwards turns a second call of this
        // method into a no-op.
        bsSCA_SeizeLine(m_pCallInfo, false);
        delete m_pCallInfo;
        m_pCallInfo = nullptr;
    }
}

int CDialRoutine::GetHostSessionState()
{
    return 2;
}

bool CDialRoutine::CanBeSetAsNoFocused()
{
    return false;
}

bool CDialRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    return true;
}

void* CDialRoutine::GetDataToUI()
{
    // The kind is worked out anew on each request, and a conference in preparation wins over
    // directed pickup. The returned pointer refers to a member, so it is valid only as long as
    // this routine.
    if (m_pCallSession != nullptr && m_pCallSession->InPreConf()) {
        m_dataDial.nDialType = DIAL_UI_CONFERENCE;
    } else if (m_bDirectedPickup) {
        m_dataDial.nDialType = DIAL_UI_DPICKUP;
    } else {
        m_dataDial.nDialType = DIAL_UI_DIALING;
    }
    FillDataDial();
    return &m_dataDial;
}

void CDialRoutine::FillDataDial()
{
    m_dataDial.strNumber = m_strDialedNumber;
    m_dataDial.pCallInfo = m_pCallInfo;
    // Without a call bTLS keeps its previous value; the number and the call pointer are
    // overwritten either way.
    if (m_pCallInfo != nullptr) {
        m_dataDial.bTLS = m_pCallInfo->IsTLSEncrypt();
    }
}

bool CDialRoutine::IsFocused() const
{
    return m_pCallSession != nullptr && m_pCallSession->IsThisOrTopestHostSesssionFocused();
}

int CDialRoutine::LineId() const
{
    CAccount* line = GetBindAccount();
    // -1 stands for "no line bound"; callers pass it on as it is.
    return line != nullptr ? line->GetAccountId() : -1;
}

// ---------------------------------------------------------------- shared line, hotline, pickup

bool CDialRoutine::CheckBLA()
{
    if (m_pCallInfo == nullptr) {
        return false;
    }
    const int kind = m_pCallInfo->GetBLAType();
    // Just kinds 1 and 2 that still need seizing go further; other calls pass the check with
    // nothing to do.
    if ((kind != 1 && kind != 2) || !m_pCallInfo->m_bNeedSeize) {
        return true;
    }
    if (kind == 1) {
        // Kind 1 needs a free appearance index before it can seize. Index 0 means none is free:
        // the invalid-line timer is started, which also silences the dial tone through
        // IsNeedToPlayDialTone. Kind 2 goes straight to the seizure with the index it has.
        m_pCallInfo->m_iBLAIndex = bsSCA_GetFirstFreeIndex(LineId());
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CheckBLA first free index (%d)\n", m_pCallInfo->m_iBLAIndex);
        if (m_pCallInfo->m_iBLAIndex == 0) {
            SetInvalidBLATimer();
            return false;
        }
    }
    bsSCA_SeizeLine(m_pCallInfo, true);
    return true;
}

void CDialRoutine::SetHotLine()
{
    // The hotline is armed only if a number is configured, nothing is typed yet and this is the
    // sole session, so a second call opened during a talk does not dial it.
    if (configParser_GetConfigString("HotlineNumber").empty() || !m_strDialedNumber.empty() ||
        CSessionManager::GetInstance().GetSessionListSize(true) != 1) {
        return;
    }
    m_iHotlineTimer = platform::secondsToMs(configParser_GetConfigInt("HotlineDelay"), 1);
    SetTimer(m_iHotlineTimer);
}

void CDialRoutine::SetPickupDialAfterCreate()
{
    // Pickup mode comes either from a pickup key bound to the session or from a call record
    // already marked as pickup. CallOut later reads the flag to put the pickup code before the
    // number.
    CDssKeyBindSession* key = CDsskeyBindManager::GetInstance().GetDsskeyBySession(m_pCallSession, false);
    const bool pickupKey = key != nullptr && key->GetDsskeyType() == DT_PICKUP;
    if (pickupKey || (m_pCallInfo != nullptr && m_pCallInfo->m_eCallOutType == TALK_CALLOUT_PICKUP)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, " Directed Pickup Call \n");
        m_bDirectedPickup = true;
    }
}

// ---------------------------------------------------------------- timers

void CDialRoutine::SetAutoQuit()
{
    m_iAutoQuitTimer = kAutoQuitMs;
    SetTimer(m_iAutoQuitTimer);
}

void CDialRoutine::CancelAutoQuit()
{
    CancelTimer(m_iAutoQuitTimer);
}

void CDialRoutine::SetAutoDial(bool dialNow)
{
    // A dial-now match uses its own delay instead of InterDigitTime, the pause allowed between
    // digits. A non-zero IsHalden cuts that delay to the smallest period, 1.
    if (dialNow) {
        m_iAutoDialTimer = configParser_GetConfigInt("IsHalden") != 0
                               ? 1
                               : platform::secondsToMs(configParser_GetConfigInt("DialNowDelay"), -499);
    } else {
        m_iAutoDialTimer = platform::secondsToMs(configParser_GetConfigInt("InterDigitTime"), 1);
    }
    SetTimer(m_iAutoDialTimer);
}

void CDialRoutine::CancelAutoDial()
{
    CancelTimer(m_iAutoDialTimer);
}

void CDialRoutine::DialNowDelay()
{
    // The member is -1 after a cancel: every arming writes the period again.
    m_iDialNowTimer = kDialNowCheckMs;
    SetTimer(m_iDialNowTimer);
}

bool CDialRoutine::DialNow()
{
    // A match does not dial at once: it arms the auto-dial timer with the dial-now delay, and a
    // further key or text change arms it with the ordinary pause again. The rules are looked up
    // for the bound line.
    CDialRuleController* rules = CDialRuleController::GetControllerInstance();
    if (rules == nullptr || m_strDialedNumber.empty() || !rules->IsDialNowNumber(m_strDialedNumber, LineId())) {
        return false;
    }
    SetAutoDial(true);
    return true;
}

bool CDialRoutine::PreOnPhoneKeyPress(int key)
{
    (void)key;
    // Any key shows that the user is active: the hotline is dropped for good, and the pause and
    // quit periods start over. The result is false because the key itself is still to be handled.
    CancelTimer(m_iHotlineTimer);
    SetAutoDial(false);
    SetAutoQuit();
    return false;
}

void CDialRoutine::SetAutoDialAndQuitTimer()
{
    SetAutoDial(false);
    SetAutoQuit();
}

bool CDialRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    if (timerId == TimerId(m_iAutoQuitTimer)) {
        // The timer is cancelled before its action in each branch, since leaving the session or
        // calling out may end this routine and its members with it.
        CancelTimer(m_iAutoQuitTimer);
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(false, true);
        }
        return true;
    }
    if (timerId == TimerId(m_iDialNowTimer)) {
        CancelTimer(m_iDialNowTimer);
        DialNow();
        return true;
    }
    if (timerId == TimerId(m_iAutoDialTimer)) {
        CancelTimer(m_iAutoDialTimer);
        // The input field is read again because it may be ahead of the last text change received.
        // If it is empty nothing is sent, and the auto-quit timer is left to end the dialling.
        m_strDialedNumber = talkUI_GetInputContent();
        if (!m_strDialedNumber.empty()) {
            CallOut(m_strDialedNumber, "", false);
        } else {
            refresh = false;
        }
        return true;
    }
    if (timerId == TimerId(m_iHotlineTimer)) {
        CancelTimer(m_iHotlineTimer);
        const std::string hotline = configParser_GetConfigString("HotlineNumber");
        // The conditions of SetHotLine are tested again because they may have changed during the
        // delay. SetDialedNumber, for one, fills in a number without cancelling this timer.
        if (!hotline.empty() && m_strDialedNumber.empty() &&
            CSessionManager::GetInstance().GetSessionListSize(true) == 1) {
            CallOut(hotline, "", false);
        }
        return true;
    }
    if (timerId == InvalidBLATimerId()) {
        ShowInvalidBLA();
        return true;
    }
    if (timerId == TimerId(m_iMsgToneTimer)) {
        refresh = false;
        // The cancel has to come first: PlayDialTone returns at once while the message-tone timer
        // is not -1, and the dial tone would not follow.
        CancelMSGTone();
        PlayDialTone();
        return true;
    }
    if (timerId == TimerId(m_iFocusToneTimer)) {
        refresh = false;
        CancelTimer(m_iFocusToneTimer);
        PlayDialTone();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- tones

bool CDialRoutine::IsNeedToPlayDialTone()
{
    // While the warning about an unavailable shared line is pending, no dial tone may suggest that
    // the line can be used.
    if (m_iInvalidBLATimer != -1) {
        return false;
    }
    // ReDialtoneNumber brings the tone back after an outside-line prefix. If it is "9", the tone
    // sounds on an empty field, goes on at "9" and stops at "95".
    return m_strDialedNumber.empty() || m_strDialedNumber == configParser_GetConfigString("ReDialtoneNumber");
}

void CDialRoutine::PlayDialTone()
{
    // The message tone has priority for its 300 ms; its timer calls this method again when it
    // ends.
    if (m_iMsgToneTimer != -1) {
        return;
    }
    if (!IsNeedToPlayDialTone()) {
        StopDialTone();
        return;
    }
    voice_StopRing();
    CAccount* line = GetBindAccount();
    TONE_TYPE tone = TONE_DIAL;
    // A plain line has a usable account that is not for direct IP calls. Anything else, including
    // no line at all, gets the partition tone if that is enabled, and the normal dial tone
    // otherwise.
    const bool plainLine = line != nullptr && line->IsAccountUsable() && !line->IsDirectIPAccount();
    if (!plainLine && configParser_GetConfigInt("EnablePartitionTone") != 0) {
        tone = TONE_PARTITION_DIAL;
    }
    voice_PlayTone(tone, 0, CHANNEL_AUTO, 1);
}

void CDialRoutine::StopDialTone()
{
    voice_StopTone(TONE_DIAL);
    voice_StopTone(TONE_PARTITION_DIAL);
}

void CDialRoutine::SetMSGTone(TONE_TYPE tone)
{
    // -1 asks the method to choose the tone itself: voice mail comes before text messages, and
    // with neither unread it leaves without arming the timer. A tone given by the caller skips
    // these checks, even if a number is typed.
    if (static_cast<int>(tone) == -1) {
        if (!m_strDialedNumber.empty()) {
            return;
        }
        CAccount* line = GetBindAccount();
        if (line != nullptr && line->GetUnReadVoiceMailCount() != 0) {
            tone = TONE_VOICE_MAIL;
        } else if (line != nullptr && Setting_GetAccountUnRead(line->GetAccountId()) > 0) {
            tone = TONE_TEXT_MESSAGE;
        } else {
            return;
        }
    }
    m_iMsgToneTimer = kMsgToneMs;
    SetTimer(m_iMsgToneTimer);
    voice_PlayTone(tone, 0, CHANNEL_AUTO, 1);
}

void CDialRoutine::CancelMSGTone()
{
    // The stop is sent only if the timer was running, so calling this with no message tone active
    // does not cut off another tone.
    if (CancelTimer(m_iMsgToneTimer)) {
        voice_StopTone(static_cast<TONE_TYPE>(-1));
    }
}

void CDialRoutine::PlaySoftkeyDTMF(int key, const std::string& label)
{
    // Restricted to a soft key labelled exactly "Send" with a number present. PlayDialTone
    // afterwards brings the tone back in line with that number, which usually means stopping it.
    if (!m_strDialedNumber.empty() && key >= kSoftKeyFirst && key <= kSoftKeyLast && label == "Send" &&
        configParser_GetConfigInt("VolumeSendKeySoundOn") == 1) {
        voice_PlayDTMF(key, true);
        PlayDialTone();
    }
}

// ---------------------------------------------------------------- typing and keys

std::string CDialRoutine::GetDialedNumber() const
{
    return m_strDialedNumber;
}

void CDialRoutine::SetDialedNumber(const std::string& number)
{
    SetAutoQuit();
    SetAutoDial(false);
    // The number is stored before PlayDialTone, which looks at it to decide between starting and
    // stopping the tone. No dial-now check is armed here, unlike in OnTextChange.
    m_strDialedNumber = number;
    PlayDialTone();
}

bool CDialRoutine::OnTextChange(const char* text)
{
    // Text equal to the stored number is ignored, so a repeated notice from the screen does not
    // extend the pause or put off the automatic quit.
    if (text == nullptr || m_strDialedNumber == text) {
        return false;
    }
    SetAutoQuit();
    SetAutoDial(false);
    CancelTimer(m_iHotlineTimer);
    m_strDialedNumber = text;
    PlayDialTone();
    DialNowDelay();
    return false;
}

bool CDialRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    if (!text.empty()) {
        PlaySoftkeyDTMF(key, text);
    } else if (key == kKeyDelete && !IsNeedToPlayDialTone()) {
        voice_PlayDTMF(key, true);
    }
    // The result is kept in a local because OnKeyPress may have called out. A key that was not
    // taken is passed on, which lets ordinary digits reach the input field.
    const bool taken = OnKeyPress(key);
    refresh = taken;
    passOn = !taken;
    return taken;
}

bool CDialRoutine::OnKeyPress(int key)
{
    // Runs before the send-key test so that digits and function keys restart the timers too.
    PreOnPhoneKeyPress(key);
    if (!IsSendDigitKey(key)) {
        return false;
    }
    m_strDialedNumber = talkUI_GetInputContent();
    // A send key on an empty field is not taken, so a first '#' or '*' can still be typed as part
    // of the number.
    if (m_strDialedNumber.empty()) {
        return false;
    }
    CallOut(m_strDialedNumber, "", false);
    return true;
}

bool CDialRoutine::IsSendDigitKey(int key)
{
    const int mode = configParser_GetConfigInt("KeyAsSendSwitch");
    if (key == '#' && mode == 1) {
        // With EnableSendPoundKey at 1, a second '#' after a lone "#" is not a send key. So '#' on
        // "123" sends "123", while '#' on "#" is passed on as input.
        return !(configParser_GetConfigInt("EnableSendPoundKey") == 1 && m_strDialedNumber == "#");
    }
    return key == '*' && mode == 2;
}

bool CDialRoutine::IsPlayKeyDTMF(int key)
{
    // Once a number is present, the OK and send keys follow the VolumeSendKeySoundOn setting; in
    // other cases the sound depends on whether the key is a digit.
    if (!m_strDialedNumber.empty() && (key == kKeyOk || IsSendDigitKey(key))) {
        return configParser_GetConfigInt("VolumeSendKeySoundOn") == 1;
    }
    return IsDigitKey(key);
}

bool CDialRoutine::ProcessChannelKey(int key, bool& refresh)
{
    // Lifting the handset or opening the headset sends what has been typed. The hands-free key
    // does so only in the pre-dial state; elsewhere, and with an empty field, the base class
    // handles the key.
    const bool dialKey = key == PHONE_KEY_HANDSET_OFF_HOOK || key == PHONE_KEY_EHS_OPEN ||
                         (m_eRoutineState == ROUTINE_PREDIAL && key == PHONE_KEY_HANDFREE);
    if (dialKey) {
        m_strDialedNumber = talkUI_GetInputContent();
        if (!m_strDialedNumber.empty()) {
            if (key == PHONE_KEY_HANDFREE) {
                // The audio path is switched before the call-out, as the routine may be gone once
                // CallOut returns.
                voice_SwitchChannel(CHANNEL_HANDFREE);
            }
            refresh = true;
            CallOut(m_strDialedNumber, "", false);
            return true;
        }
    }
    return CBaseRoutine::ProcessChannelKey(key, refresh);
}

// ---------------------------------------------------------------- SIP side

bool CDialRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    (void)refresh;
    if (msg.message != PHONE_MSG_BLA_SEIZE_LINE) {
        return false;
    }
    // A zero lParam means the seizure failed and the user is told; otherwise the line is held and
    // CallOut will no longer ask for it.
    if (msg.lParam == 0) {
        ShowInvalidBLA();
    } else {
        m_bNeedSeizeLine = false;
    }
    return true;
}

// ---------------------------------------------------------------- screen actions

bool CDialRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    // The payload type depends on the action, so this pointer may be read only in branches whose
    // action carries a number and a name. The text-change branch casts the same data to a string
    // instead.
    const TalkDialData* dial = static_cast<const TalkDialData*>(action->pData);
    CSingleSession* session = m_pCallSession;
    switch (action->eAction) {
    case TALK_ACTION_TEXT_CHANGE: {
        const std::string* text = static_cast<const std::string*>(action->pData);
        return text != nullptr ? OnTextChange(text->c_str()) : false;
    }
    case TALK_ACTION_SEND:
        if (dial != nullptr) {
            CallOut(dial->first, dial->second, false);
        } else {
            CallOut(m_strDialedNumber, "", false);
        }
        return true;
    case TALK_ACTION_DPICKUP:
        if (dial == nullptr) {
            return false;
        }
        if (m_pCallInfo != nullptr) {
            m_pCallInfo->m_tRemoteInfo.m_strNumber = dial->first;
            m_pCallInfo->m_tRemoteInfo.m_strDisplayName = dial->second;
        }
        m_strDialedNumber = dial->first;
        if (!dial->first.empty()) {
            return CallOut(dial->first, dial->second, false);
        }
        // Without a number the action just switches the screen to pickup entry, and the number
        // typed next is sent with the pickup code. If that mode is already on, nothing changes and
        // the action is reported as not handled.
        if (!m_bDirectedPickup) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Change to Directed Pickup Mode for Dial Routine!\n");
            m_bDirectedPickup = true;
            return true;
        }
        return false;
    case TALK_ACTION_PICKUP: {
        CAccount* line = GetBindAccount();
        if (line == nullptr || m_pCallInfo == nullptr) {
            return false;
        }
        // Code type 0 is dialled alone, with no extension behind it, whereas CallOut uses type 1
        // as a prefix for a typed extension.
        const std::string code = acc_GetPickupCodeByType(line->GetAccountId(), 0);
        m_pCallInfo->m_eCallOutType = TALK_CALLOUT_PICKUP;
        return CallOut(code, "", false);
    }
    case TALK_ACTION_CANCEL:
        if (session != nullptr) {
            session->ExitSession(false, true);
        }
        return true;
    case TALK_ACTION_CONF:
        if (session == nullptr || !session->InPreConf()) {
            return false;
        }
        if (dial != nullptr) {
            CallOut(dial->first, dial->second, false);
        } else {
            CallOut(m_strDialedNumber, "", false);
        }
        return true;
    case TALK_ACTION_PRE_KEYPRESS: {
        const bool result = PreOnPhoneKeyPress(static_cast<int>(action->wActionParam));
        refresh = false;
        return result;
    }
    case TALK_ACTION_REDIAL: {
        const bool result = Redial();
        refresh = result;
        return result;
    }
    case TALK_ACTION_SCREEN_FOCUS:
        refresh = false;
        // Losing the screen cancels the hotline as well, and regaining it restarts only the pause
        // and quit timers, so an interrupted hotline does not come back.
        if (session != nullptr && session->IsFocusedSession()) {
            if (action->wActionParam != 0) {
                SetAutoDialAndQuitTimer();
            } else {
                CancelAutoDial();
                CancelAutoQuit();
                CancelTimer(m_iHotlineTimer);
            }
        }
        return false;
    case TALK_ACTION_ACCOUNT_CHANGE:
        ChangeAccount(static_cast<int>(action->wActionParam));
        return true;
    case TALK_ACTION_RETRIEVE_PARK:
        // In mode 1 the parked call is fetched by dialling a code, and an empty code does nothing.
        // In other modes the request goes out by account name and line, and the dial session ends
        // without a call.
        if (configParser_GetConfigInt("CallParkMode") == 1) {
            const std::string code = configParser_GetConfigString("RetriveParkCode");
            if (!code.empty()) {
                CallOut(code, "", false);
            }
        } else {
            CAccount* line = GetBindAccount();
            const int lineId = LineId();
            callPark_RetrieveCallPark(line != nullptr ? line->GetRegisterName() : std::string(), lineId);
            if (session != nullptr) {
                session->ExitSession(false, true);
            }
        }
        return true;
    case TALK_ACTION_VOICE_MAIL: {
        // The line is read while the session still exists, because it is needed after the exit.
        const int lineId = LineId();
        if (session != nullptr) {
            session->ExitSession(false, true);
        }
        SettingUI_VoiceMailCallOut(lineId);
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- redial and line change

bool CDialRoutine::Redial()
{
    const std::string redial = configParser_GetConfigString("RedialNumber");
    if (redial.empty()) {
        return false;
    }
    // A different typed number is replaced on the screen first and sent by a second press. With
    // "200" stored and "12" typed, the first redial shows "200" and the next one calls it; on an
    // empty field the first press calls.
    if (!m_strDialedNumber.empty() && m_strDialedNumber != redial) {
        SetDialedNumber(redial);
    } else {
        CallOut(redial, configParser_GetConfigString("RedialName"), false);
    }
    return true;
}

void CDialRoutine::ChangeAccount(int lineId)
{
    // Lines 0 to 5 can be chosen on the dial screen.
    if (lineId < 0 || lineId > 5) {
        return;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "ChangeAccount[%d]\n", lineId);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (line != nullptr && m_pCallInfo != nullptr && m_pCallSession != nullptr && line != m_pCallInfo->m_pSipAccount) {
        CDsskeyBindManager& binds = CDsskeyBindManager::GetInstance();
        // The old key has to be looked up before the binding is deleted, or it could no longer be
        // found for ReBindLineDsskey. The cast gives null if it was not a line key.
        CDssKeyBindSession* oldKey = binds.GetDsskeyBySession(m_pCallSession, true);
        binds.DeleteBindBySession(m_pCallSession);
        if (m_pCallInfo->GetBLAType() == 1) {
            // The seizure on the old line is given up while the call record still points to that
            // account.
            bsSCA_SeizeLine(m_pCallInfo, false);
        }
        m_pCallInfo->m_pSipAccount = line;
        binds.AddBinder(m_pCallSession, line);
        binds.ProcessAfterBind(m_pCallSession);
        CSessionManager::GetInstance().ReBindLineDsskey(dynamic_cast<CDssKeyLine*>(oldKey));
    }
    // Choosing a line also sends what is typed, even if the line was already the current one.
    // DialByCurrentRoutine empties the number beforehand to avoid this.
    if (!m_strDialedNumber.empty()) {
        CallOut(m_strDialedNumber, "", false);
    }
}

bool CDialRoutine::DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId)
{
    if (number.empty()) {
        return false;
    }
    if (accountId != -1) {
        // Move to the line without dialling what is typed.
        const std::string typed = m_strDialedNumber;
        m_strDialedNumber.clear();
        // An id outside the selectable range leaves the line as it is, and the number is then
        // dialled on the current one.
        ChangeAccount(accountId);
        m_strDialedNumber = typed;
    }
    CallOut(number, name, false);
    return true;
}

// ---------------------------------------------------------------- keys pressed while dialling

bool CDialRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    // IsFocused also proves that the session exists, which is why it is used below without a null
    // check.
    if (key == nullptr || !IsFocused()) {
        return false;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    CDssKeyBindSession* callKey = dynamic_cast<CDssKeyBindSession*>(key);
    CSingleSession* session = m_pCallSession;
    const int type = key->GetDsskeyType();
    switch (type) {
    case DT_CONF: {
        const std::string value = key->GetValue();
        if (!session->InPreConf() || value.empty()) {
            return false;
        }
        // The key's value and the line are saved before the exit, then used to start the new
        // conference party.
        const int lineId = LineId();
        session->ExitSession(false, false);
        manager.EnterCallOut(value, "", lineId, true, nullptr);
        return true;
    }
    case DT_PICKUP:
        if (callKey == nullptr) {
            return false;
        }
        session->ExitSession(false, false);
        return manager.DialByDsskey(callKey, true);
    case DT_CALLPARK:
    case DT_VOICEMAIL:
    case DT_SPEEDDIAL:
    case DT_INTERCOM:
    case DT_BLF:
    case DT_GROUPPICKUP:
    case DT_BLFLIST:
    case DT_MEET_ME: {
        if (callKey == nullptr) {
            return false;
        }
        std::string number;
        if (type == DT_SPEEDDIAL || type == DT_BLF) {
            // Typed digits become a prefix for speed-dial and BLF keys: "9" typed and "201" on the
            // key give "9201". For the other types the number stays empty.
            number = m_strDialedNumber + callKey->GetCallOutNumber();
        }
        session->ExitSession(false, false);
        manager.CallOutByDsskey(callKey, true, number);
        return true;
    }
    case DT_LINE: {
        if (callKey == nullptr) {
            return false;
        }
        // The typed digits are carried over to the dial screen opened on the other line, so they
        // need not be entered again.
        const std::string typed = m_strDialedNumber;
        session->ExitSession(false, false);
        manager.EnterDialUI(callKey, typed);
        return true;
    }
    case DT_PAGING:
        if (callKey == nullptr) {
            return false;
        }
        return CMulticastPage::GetInstance().CallPageOut(key->GetLabel(), callKey->GetCallOutNumber(), callKey);
    case DT_PREFIX:
        SetDialedNumber(key->GetValue());
        return true;
    default:
        refresh = false;
        return false;
    }
}

bool CDialRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || !IsFocused()) {
        return false;
    }
    const int type = key->GetDsskeyType();
    // Pressing the key that belongs to this dialling a second time abandons it.
    if (IsCallKeyType(type) || type == DT_MEET_ME) {
        m_pCallSession->ExitSession(false, true);
        return true;
    }
    refresh = false;
    return false;
}

bool CDialRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    if (key->GetDsskeyType() == DT_LINE) {
        CSessionManager::GetInstance().SetFocusSession(m_pCallSession);
        return true;
    }
    refresh = false;
    return false;
}

// ---------------------------------------------------------------- the call-out

bool CDialRoutine::CallOut(const std::string& number, std::string name, bool asDialled)
{
    if (number.empty()) {
        return false;
    }
    // A locked key guard lets only emergency numbers through.
    if (keyGuard_IsEnable() && keyGuard_IsLock() && keyGuard_GetKeyGuardType() == 0 &&
        !keyGuard_IsEmergencyNumber(number)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] key guard locked: [%s] not dialled\n", HidePSW(number).c_str());
        return true;
    }
    // A local copy is needed because number often refers to m_strDialedNumber, which goes away
    // with this routine while the call-out is still using the text.
    std::string dial = number;
    if (m_bDirectedPickup && m_pCallInfo != nullptr) {
        m_pCallInfo->m_eCallOutType = TALK_CALLOUT_PICKUP;
        CAccount* line = GetBindAccount();
        if (line != nullptr) {
            // The code goes in front of what was typed: code "*97" and extension "201" are sent as
            // "*97201". Without a line the number goes out unchanged, though the call is still
            // marked as pickup.
            dial = acc_GetPickupCodeByType(line->GetAccountId(), 1) + number;
        }
    }
    CallOut_Param param;
    param.m_bFormatNumber = !asDialled;
    // The call-out replaces this routine: nothing of it is used afterwards.
    CTalklogicManager::GetInstance().ProcessCallOut(m_pCallSession, m_pCallInfo, dial.c_str(), name, &param,
                                                    m_bNeedSeizeLine);
    return true;
}
