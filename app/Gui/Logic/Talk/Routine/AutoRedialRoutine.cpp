// Auto-redial: after a failed call the phone offers to call the number again
// (5 s with tone 3); once accepted, the talk screens count down the interval
// and the call is placed again, up to "AutoRedialTimes" attempts. The
// manager keeps the series' state across the attempts.
#include "Talk/Routine/AutoRedialRoutine.h"

#include "Account/Account.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

// The registered routine runs a redial series in two steps, with the process-wide manager holding
// the state that must outlive each routine object. A failed call enters here from
// ProcessAfterCallFinished; an idle manager means a new offer, while a count-down status means the
// series goes on. The first OK or SEND accepts the offer, the next one places the call and hands
// the session to the connecting routine. If that attempt fails too, a fresh routine object is
// created and picks up the status and remaining count from the manager.
ROUTINE_FACTORY_ENTRY(ROUTINE_AUTOREDIAL, CAutoRedialRoutine)

namespace {
// Used both when the offer is created and when it regains the focus, so a refocused offer gets the
// full 5 s again, not the rest of the first period.
const int kOfferMs = 5000;
}  // namespace

// ---------------------------------------------------------------- manager

CAutoRedialManager* GetAutoRedialManagerInstance()
{
    static CAutoRedialManager manager;
    return &manager;
}

// The zeros are replaced at once by Init, so the configuration is first read when the instance is
// first asked for.
CAutoRedialManager::CAutoRedialManager() : m_eStatus(AUTOREDIAL_IDLE), m_iRemainTimes(0), m_iInterval(0)
{
    Init();
}

void CAutoRedialManager::Init()
{
    LoadConfig();
}

// Refills the remaining attempts as well as the interval. Calling it in the middle of a series
// would therefore give the series its full number of attempts again; AfterRoutineCreate calls Init
// just for a new one.
void CAutoRedialManager::LoadConfig()
{
    m_iRemainTimes = configParser_GetConfigInt("AutoRedialTimes");
    m_iInterval = configParser_GetConfigInt("AutoRedialInterval");
}

AUTOREDIAL_STATUS CAutoRedialManager::GetStatus() const
{
    return m_eStatus;
}

void CAutoRedialManager::SetStatus(AUTOREDIAL_STATUS status)
{
    m_eStatus = status;
}

int CAutoRedialManager::GetRemainRedialTimes() const
{
    return m_iRemainTimes;
}

int CAutoRedialManager::GetRedialInterval() const
{
    return m_iInterval;
}

// There is no lower bound here; BeCountDownFinished tests for <= 0, so a count configured as 0
// that drops to -1 still ends the series.
void CAutoRedialManager::DescreaseTimers()
{
    --m_iRemainTimes;
}

// Reads the configuration on each call, so a changed switch counts from the next failed call.
// Values other than 1 mean off.
bool CAutoRedialManager::BeAllowAutoRedial() const
{
    return configParser_GetConfigInt("AutoRedialSwitch") == 1;
}

// Asked after a failed attempt, and not a pure query: a true answer also sets the status back to
// idle, so a second call returns false. With AutoRedialTimes 2, the first attempt leaves 1 and the
// series goes on; the second leaves 0 and its failure gives true here.
bool CAutoRedialManager::BeCountDownFinished()
{
    if (BeAllowAutoRedial() && m_eStatus == AUTOREDIAL_COUNTDOWN && m_iRemainTimes <= 0) {
        m_eStatus = AUTOREDIAL_IDLE;
        return true;
    }
    return false;
}

// Without force, a running count-down survives and an offer is dropped if auto-redial is switched
// on. With force the series ends in whatever state it is.
void CAutoRedialManager::StopAutoRedial(bool force)
{
    if (force || (BeAllowAutoRedial() && m_eStatus != AUTOREDIAL_COUNTDOWN)) {
        m_eStatus = AUTOREDIAL_IDLE;
    }
}

// ---------------------------------------------------------------- routine

CAutoRedialRoutine::CAutoRedialRoutine() : m_iRedialTimeout(-1)
{
    m_eRoutineState = ROUTINE_AUTOREDIAL;
}

CAutoRedialRoutine::~CAutoRedialRoutine()
{
    CancelTimer(m_iRedialTimeout);
}

// The member is both the period and what the timer is identified by in OnTimer and CancelTimer, so
// it must be set before SetTimer.
void CAutoRedialRoutine::SetAutoRedialTimeOut(int ms)
{
    m_iRedialTimeout = ms;
    SetTimer(m_iRedialTimeout);
}

// Runs for the offer and again for each later attempt. The status tells them apart: in a
// count-down neither Init nor the offer timer is touched, which keeps the remaining count. The
// screen data is filled last so that it shows the status and values just set.
void CAutoRedialRoutine::AfterRoutineCreate(void* param)
{
    (void)param;
    CAutoRedialManager* redial = GetAutoRedialManagerInstance();
    if (redial->GetStatus() == AUTOREDIAL_IDLE) {
        // A new series: the offer.
        SetAutoRedialTimeOut(kOfferMs);
        redial->Init();
        redial->SetStatus(AUTOREDIAL_QUESTION);
    }
    m_tData.bAutoRedial = true;
    m_tData.bShowActions = false;
    m_tData.tAutoRedial.eStatus = redial->GetStatus();
    m_tData.tAutoRedial.iInterval = redial->GetRedialInterval();
    m_tData.tAutoRedial.iRemainTimes = redial->GetRemainRedialTimes();
    m_tData.pCallInfo = m_pCallInfo;
    if (CTalklogicManager::GetInstance().GetMuteStatus() &&
        !CSessionManager::GetInstance().IsSessionExist<CTalkRoutine>(nullptr, false) && m_pCallSession != nullptr) {
        m_pCallSession->SetMute(0, true);
    }
}

// An offer that loses the focus stops its timer and tone, so it can't expire while another session
// is in front. A count-down has no timer in this routine; the screen data is reset to the full
// interval when the focus returns.
void CAutoRedialRoutine::OnFocusEvent(bool focused)
{
    CAutoRedialManager* redial = GetAutoRedialManagerInstance();
    const bool offer = redial->GetStatus() == AUTOREDIAL_QUESTION;
    if (!focused) {
        if (offer) {
            CancelTimer(m_iRedialTimeout);
            voice_StopTone(TONE_FINISHED);
        }
        return;
    }
    if (offer) {
        SetAutoRedialTimeOut(kOfferMs);
        voice_PlayTone(TONE_FINISHED, 0, CHANNEL_AUTO, 1);
    } else {
        // The count-down starts again on the screen.
        m_tData.tAutoRedial.eStatus = AUTOREDIAL_COUNTDOWN;
        m_tData.tAutoRedial.iInterval = redial->GetRedialInterval();
    }
}

// The offer ran out unanswered. The series is ended before the session, so that the next failed
// call finds the manager idle and makes a new offer.
bool CAutoRedialRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    (void)refresh;
    if (timerId != TimerId(m_iRedialTimeout)) {
        return false;
    }
    CancelTimer(m_iRedialTimeout);
    GetAutoRedialManagerInstance()->StopAutoRedial(true);
    if (m_pCallSession != nullptr) {
        m_pCallSession->ExitSession(false, true);
    }
    return true;
}

bool CAutoRedialRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    // The session and the call info are held in locals because EnterRoutine and ExitSession can
    // replace this routine.
    CAutoRedialManager* redial = GetAutoRedialManagerInstance();
    CSingleSession* session = m_pCallSession;
    switch (action->eAction) {
    case TALK_ACTION_SEND:
    case TALK_ACTION_OK: {
        const AUTOREDIAL_STATUS status = redial->GetStatus();
        if (status == AUTOREDIAL_QUESTION) {
            // Accepted: the screens count down the interval and send the
            // action again when it has run out.
            CancelTimer(m_iRedialTimeout);
            voice_StopTone(TONE_FINISHED);
            m_tData.tAutoRedial.eStatus = AUTOREDIAL_COUNTDOWN;
            redial->SetStatus(AUTOREDIAL_COUNTDOWN);
        } else if (status == AUTOREDIAL_COUNTDOWN && session != nullptr && m_pCallInfo != nullptr) {
            // Counted before the call is placed, so that a failure reported later already sees the
            // reduced number.
            redial->DescreaseTimers();
            session->SetAutoRedialCallOut(true);
            CCallInfo* info = m_pCallInfo;
            // A password-dial call shows a masked number: the attempt dials
            // the real one.
            const std::string number = info->GetDialNumber();
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] auto-redial [%s], %d left\n", HidePSW(number).c_str(),
                    redial->GetRemainRedialTimes());
            std::string errorText;
            if (CTalklogicManager::GetInstance().CallOut(info, number.c_str(), "", errorText, nullptr)) {
                session->EnterRoutine(ROUTINE_CONNECTING, info, nullptr, true);
            } else {
                // A call-out refused on the spot ends the whole series, even with attempts left:
                // with 3 remaining, the count drops to 2 and the finished screen follows. The
                // error text is a local string, so its pointer is valid just for the duration of
                // EnterRoutine.
                redial->StopAutoRedial(true);
                session->EnterRoutine(ROUTINE_FINISHED, info, const_cast<char*>(errorText.c_str()), true);
            }
        }
        return true;
    }
    case TALK_ACTION_CANCEL:
        redial->StopAutoRedial(true);
        if (session != nullptr) {
            session->ExitSession(false, true);
        }
        return true;
    case TALK_ACTION_NEWCALL:
        return CreateNewDial();
    case TALK_ACTION_SCREEN_FOCUS:
        refresh = false;
        if (session != nullptr && session->IsFocusedSession()) {
            OnFocusEvent(action->wActionParam != 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CAutoRedialRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    return true;
}

bool CAutoRedialRoutine::CanBeSetAsNoFocused()
{
    return true;
}

int CAutoRedialRoutine::GetHostSessionState()
{
    return 20;
}

bool CAutoRedialRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    // Unlike the finished screen, this one is not left first.
    return CallByKey(key, refresh, false);
}

// A line key opens the dial screen on the failed call's account, or with -1 when there is no call
// info. Other keys are reported as not handled, without a refresh.
bool CAutoRedialRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr || !m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    if (key->GetDsskeyType() == DT_LINE) {
        const int lineId = m_pCallInfo != nullptr ? m_pCallInfo->GetAccountID() : -1;
        return CTalklogicManager::GetInstance().EnterDialUI("", lineId, TALK_CALLOUT_NORMAL);
    }
    refresh = false;
    return false;
}

// Unlike the base routine, no channel key hangs up here: lifting the handset or pressing
// hands-free starts a new dial, and putting the handset down is consumed, with at most a channel
// switch.
bool CAutoRedialRoutine::ProcessChannelKey(int key, bool& refresh)
{
    switch (key) {
    case PHONE_KEY_HANDFREE:
        voice_SwitchChannel(CHANNEL_HANDFREE);
        return CreateNewDial();
    case PHONE_KEY_HANDSET_OFF_HOOK:
        return CreateNewDial();
    case PHONE_KEY_HANDSET_ON_HOOK:
        if (IsChannelKeyToExit(PHONE_KEY_HANDSET_ON_HOOK)) {
            voice_SwitchChannel(CHANNEL_AUTO);
        }
        return true;
    default:
        refresh = false;
        return false;
    }
}

// A digit starts a new number on the failed call's account; passOn is cleared because the digit
// has already been given to the predial screen.
bool CAutoRedialRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    (void)text;
    (void)refresh;
    if (!IsDigitKey(key)) {
        return false;
    }
    const int lineId = m_pCallInfo != nullptr ? m_pCallInfo->GetAccountID() : -1;
    talkLogic_EnterPredialUI(key, lineId);
    passOn = false;
    return true;
}

bool CAutoRedialRoutine::CreateNewDial()
{
    // The new dialling routine ends this session and the series.
    return OpenNewDial(false);
}
