// The ringback routine: the far end rings. The local ringback tone plays, or
// the far end's early media (colour ringback), over which keys go as DTMF; a
// consultation call completes its transfer when the user hangs up.
#include "Talk/Routine/RingbackRoutine.h"

#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

ROUTINE_FACTORY_ENTRY(ROUTINE_RINGBACK, CRingbackRoutine)

CRingbackRoutine::CRingbackRoutine()
{
    m_eRoutineState = ROUTINE_RINGBACK;
}

CRingbackRoutine::~CRingbackRoutine() = default;

void CRingbackRoutine::AfterRoutineCreate(void* param)
{
    // The tone starts with the focus event the session gives next.
    (void)param;
}

void CRingbackRoutine::BeforeRoutineDestroy(bool replaced)
{
    CConnectingRoutine::BeforeRoutineDestroy(replaced);
    StopRingbackTone();
    if (m_pCallInfo != nullptr) {
        m_pCallInfo->m_bSpecialRingback = false;
        m_pCallInfo->m_bColorRingback = false;
    }
}

void CRingbackRoutine::BeforeExit()
{
    StopRingbackTone();
}

void CRingbackRoutine::ProcessBeforeEnterTalk()
{
    StopRingbackTone();
}

// ---------------------------------------------------------------- tone and early media

void CRingbackRoutine::PlayRingbackTone()
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr) {
        return;
    }
    if (info->m_bColorRingback) {
        // The far end's media is heard.
        StartTalk(info);
        return;
    }
    const TONE_TYPE tone = info->m_bSpecialRingback ? TONE_RINGBACK_ALT : TONE_RINGBACK;
    int strategy = 1;
    if (info->m_bResetTalk) {
        // After an early-media preview the voice engine chooses how the tone
        // follows the media.
        strategy = configParser_GetConfigInt("ToneStrategy");
        if (strategy < 1 || strategy > 3) {
            strategy = 1;
        }
    }
    voice_PlayTone(tone, 0, CHANNEL_AUTO, strategy);
}

void CRingbackRoutine::StopRingbackTone()
{
    if (m_pCallInfo != nullptr && !m_pCallInfo->m_bColorRingback) {
        voice_StopTone(static_cast<TONE_TYPE>(-1));
    }
}

void CRingbackRoutine::OnFocusEvent(bool focused)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CRingbackRoutine::OnFocusEvent[%d]\n", focused ? 1 : 0);
    if (focused) {
        PlayRingbackTone();
    } else {
        StopRingbackTone();
    }
}

// ---------------------------------------------------------------- messages and actions

bool CRingbackRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    if (msg.message == PHONE_MSG_CALL_RINGBACK) {
        // Another ringing notice: between the local tone and early media.
        refresh = false;
        ProcessRingbackSIPMsg(msg);
        return true;
    }
    return CConnectingRoutine::OnSIPMsg(msg, refresh);
}

bool CRingbackRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action != nullptr && action->eAction == TALK_ACTION_TRAN) {
        if (!HasTransferSponsor()) {
            return false;
        }
        m_pCallSession->TranCurrentSession();
        return true;
    }
    return CConnectingRoutine::OnActionEvent(action, refresh);
}

bool CRingbackRoutine::CanBeSetAsNoFocused()
{
    // An incoming call may take the focus from the ringing-back call.
    CSessionManager& manager = CSessionManager::GetInstance();
    return manager.GetSessionListSize(true) == 2 && manager.IsSessionExist<CRingingRoutine>(nullptr, false);
}

int CRingbackRoutine::GetHostSessionState()
{
    return HasTransferSponsor() ? SESSION_RINGBACK_TRAN : SESSION_RINGBACK;
}

// ---------------------------------------------------------------- keys

bool CRingbackRoutine::ProcessChannelKey(int key, bool& refresh)
{
    if (!IsChannelKeyToExit(key)) {
        return CConnectingRoutine::ProcessChannelKey(key, refresh);
    }
    // Hanging up may hand the held call to the one ringing here.
    HangUpByChannelKey(HasTransferSponsor());
    return true;
}

bool CRingbackRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    (void)text;
    (void)passOn;
    if (m_pCallInfo != nullptr && m_pCallInfo->m_bColorRingback) {
        // Early media runs: the far end may be a menu waiting for digits.
        SendDTMF(key, true);
    }
    refresh = false;
    return true;
}
