// Talking routine: the routine of a connected call. Creation and leaving,
// media restarts on new parameters, the SIP side's messages during a talk,
// the timers and the talking screen's record.
#include "Talk/Routine/TalkRoutine.h"

#include <cstring>

#include "Account/Account.h"
#include "Account/acc_api.h"
#include "CommonUnits/Bluetooth_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/NetworkConfRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

// Runs a connected call between its creation and its end. AfterRoutineCreate derives the talk
// state and arms the delayed digits, OnSIPMsg turns the SIP side's messages into changes of media,
// hold state, call id or session end, and OnTimer finishes what was delayed. All of them work on
// the shared call record and session, which may be null and are tested before use. New media
// parameters go through ReStartTalk, which leaves running media alone when nothing relevant
// changed. GetDataToUI fills the screen's record from the same state each time it is asked.
ROUTINE_FACTORY_ENTRY(ROUTINE_TALKING, CTalkRoutine)

int CTalkRoutine::s_iTranFailedToneCount = 0;

namespace {
// Action-URL events of a talk.
enum {
    AU_ESTABLISHED = 16,
    AU_TRANSFER_FINISHED = 29,
    AU_REMOTE_FORWARD = 39,
    AU_REMOTE_HOLD = 41,
    AU_REMOTE_UNHOLD = 42,
};
// Wait between entering the talk and sending the digits stored for automatic dialling.
const int kPreDTMFDelayMs = 200;
}  // namespace

// The timer members must start at -1: KillTimer takes that value for idle, and IsTranFailed would
// otherwise report a running alert on a new call.
CTalkRoutine::CTalkRoutine()
    : m_iRecordStatusTimer(-1),
      m_iHoldAlertTimer(-1),
      m_iHoldDelayTimer(-1),
      m_bTransferring(false),
      m_iTranFailedTimer(-1),
      m_iBlindTranTimer(-1),
      m_iPreDTMFDelayTimer(-1),
      m_bInPreTalkPark(false),
      m_bShortTranFailedAlert(false),
      m_iTranFailedToneCount(0),
      m_bAnswerUnconfirmed(false)
{
    m_eRoutineState = ROUTINE_TALKING;
}

CTalkRoutine::~CTalkRoutine()
{
    KillTimer(m_iRecordStatusTimer);
    KillTimer(m_iHoldAlertTimer);
    KillTimer(m_iHoldDelayTimer);
    KillTimer(m_iBlindTranTimer);
    KillTimer(m_iTranFailedTimer);
    KillTimer(m_iPreDTMFDelayTimer);
}

// The member plays two parts: its address is the timer's id and its value tells whether it is
// armed. For the digit delay, 200 is stored and &m_iPreDTMFDelayTimer is the id. A period of -1
// would read as idle, and the object must stay at one address while a timer runs.
void CTalkRoutine::ArmTimer(int& timer, int periodMs)
{
    timer = periodMs;
    timerSetThreadTimer(reinterpret_cast<QEL_WPARAM>(&timer), static_cast<unsigned int>(periodMs));
}

// Does nothing on an idle timer, so callers need not check first. Clearing the value before the
// kill is harmless, because the id is the member's address and not its value.
void CTalkRoutine::KillTimer(int& timer)
{
    if (timer != -1) {
        timer = -1;
        timerKillThreadTimer(reinterpret_cast<QEL_WPARAM>(&timer));
    }
}

// ---------------------------------------------------------------- life

void CTalkRoutine::AfterRoutineCreate(void* param)
{
    (void)param;
    if (m_pCallInfo != nullptr) {
        acc_SetBalanceID(m_pCallInfo->GetAccountID());
    }
    voice_SwitchEHSStatus();
    // Must follow the hold flags the call brings along; a call that is already held enters the
    // talk as held rather than as TS_TALK.
    SetTalkState();
    if (m_pCallInfo != nullptr) {
        m_pCallInfo->SetOriginalRemoteInfo();
        // The ringing routine reports the answer when the far end confirms it
        // there; an answered call that the answer timer brought here without
        // media reports it at its first confirmation.
        m_bAnswerUnconfirmed = m_pCallInfo->m_eCallType == CT_INCOMING && !m_pCallInfo->m_bTalkStarted &&
                               !m_pCallInfo->m_bHold && m_pCallSession != nullptr &&
                               !m_pCallSession->BeMulticastPage();
    }
    CTalklogicManager::GetInstance().StopAutoRedial();
    SetPreDTMFDelayTimer();
    if (m_pCallInfo != nullptr && m_pCallInfo->m_bConfAfterTalk) {
        // Cleared before the conference is tried, so the wish is used up once even when
        // IsAllowConf refuses it.
        m_pCallInfo->m_bConfAfterTalk = false;
        if (IsAllowConf()) {
            EstablishConf();
        }
    }
    Bluetooth_AnswerCall();
}

// The media are stopped here only for a call in TS_TALK or TS_HELD; one in TS_HOLD is left as it
// is. A hidden session does not touch the balance id.
void CTalkRoutine::BeforeRoutineDestroy(bool replaced)
{
    if (m_pCallInfo != nullptr && m_pCallSession != nullptr && !m_pCallSession->IsHide()) {
        acc_SetBalanceID(m_pCallInfo->GetAccountID());
    }
    CBaseRoutine::BeforeRoutineDestroy(replaced);
    if (m_pCallInfo != nullptr && (m_pCallInfo->m_iTalkState == TS_TALK || m_pCallInfo->m_iTalkState == TS_HELD)) {
        StopTalk(m_pCallInfo, false, false);
    }
    ExitTransFailedAlert();
}

void CTalkRoutine::BeforeExit()
{
    CBaseRoutine::BeforeExit();
}

void CTalkRoutine::EndCall()
{
    CBaseRoutine::EndCall();
}

void CTalkRoutine::OnFocusEvent(bool focused)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[CTalkRoutine::OnFocusEvent] bFocused=%d\n", focused ? 1 : 0);
    UpdateRecordStatus(focused ? 1 : 0);
}

void CTalkRoutine::RefreshRoutine() {}

bool CTalkRoutine::CanBeSetAsNoFocused()
{
    return CBaseRoutine::CanBeSetAsNoFocused();
}

int CTalkRoutine::GetHostSessionState()
{
    return m_bTransferring ? 12 : 11;
}

bool CTalkRoutine::IsInPreTalkPark()
{
    return m_bInPreTalkPark;
}

// The armed state of the timer is itself the flag of the alert, so whoever ends the alert has to
// go through KillTimer.
bool CTalkRoutine::IsTranFailed() const
{
    return m_iTranFailedTimer != -1;
}

// This phone's own hold outranks the far end's: with both flags set the state is TS_HOLD, and
// TS_HELD shows only once the own hold is gone.
void CTalkRoutine::SetTalkState()
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    m_pCallInfo->m_iTalkState = m_pCallInfo->m_bHold ? TS_HOLD : (m_pCallInfo->m_bHeld ? TS_HELD : TS_TALK);
}

void* CTalkRoutine::GetDataToUI()
{
    // During park number entry the screen is the dialling one and needs a DataDial record. Both
    // records are members, so the returned pointer is not owned by the caller and its content
    // changes with the next request.
    if (m_bInPreTalkPark) {
        m_dataDial.nDialType = DIAL_UI_PARK;
        m_dataDial.strNumber = m_strParkNumber;
        m_dataDial.pCallInfo = m_pCallInfo;
        return &m_dataDial;
    }
    // A transfer being set up wins over a request already sent: if both hold, nTalkType is 2, not
    // 1.
    const bool inTransfer = m_pCallSession != nullptr && m_pCallSession->InTransfer();
    m_dataTalking.nTalkType = inTransfer ? 2 : (m_bTransferring ? 1 : 0);
    m_dataTalking.bAllowTran = IsAllowTran();
    m_dataTalking.bAllowConf = IsAllowConf();
    m_dataTalking.bAllowSwap = IsAllowSwap();
    m_dataTalking.bTranFailed = IsTranFailed();
    m_dataTalking.pCallInfo = m_pCallInfo;
    if (m_pCallInfo != nullptr) {
        m_dataTalking.bEncrypt = m_pCallInfo->IsSRTPEncrypt();
    }
    return &m_dataTalking;
}

// ---------------------------------------------------------------- media

bool CTalkRoutine::ReStartTalk(void* voiceParam)
{
    if (voiceParam == nullptr || m_pCallInfo == nullptr) {
        return false;
    }
    VOICE_PARAM* received = static_cast<VOICE_PARAM*>(voiceParam);
    VOICE_PARAM& stored = m_pCallInfo->m_tVoiceParam;
    // A change of the video windows alone is no change of the media.
    std::memcpy(stored.aVideoRemoteRect, received->aVideoRemoteRect, sizeof(stored.aVideoRemoteRect));
    // With the windows copied into the stored block first, the comparison below sees them as
    // equal. A moved window with the same codec data therefore updates the record, returns false
    // and leaves the media running.
    std::memcpy(stored.aVideoLocalRect, received->aVideoLocalRect, sizeof(stored.aVideoLocalRect));
    // Equal parameters are skipped only while the media really run. A talk not yet started, or one
    // held in the voice engine, is started even if nothing differs.
    if (m_pCallInfo->m_bTalkStarted && !m_pCallInfo->m_bVoiceHeld && VoiceParamCompare(received, &stored)) {
        return false;
    }
    stored = *received;
    // For these two device types the network is set up before StartTalk, and the flag is set only
    // when that succeeded; the talk starts either way.
    if (m_pCallInfo->m_iRemoteDeviceType == 1 || m_pCallInfo->m_iRemoteDeviceType == 2) {
        if (voice_SetupNetwork(m_pCallInfo->m_iCallID, &stored)) {
            m_pCallInfo->m_bNetworkSetup = true;
        }
    }
    StartTalk(m_pCallInfo);
    return true;
}

void CTalkRoutine::SetPreDTMFDelayTimer()
{
    ArmTimer(m_iPreDTMFDelayTimer, kPreDTMFDelayMs);
}

void CTalkRoutine::CancelPreDTMFDelayTimer()
{
    KillTimer(m_iPreDTMFDelayTimer);
}

// Called when the digit delay ends. It stops the timer itself, which is why OnTimer has no
// KillTimer for this case.
void CTalkRoutine::SendAutoDTMF()
{
    CancelPreDTMFDelayTimer();
    if (m_pCallInfo == nullptr || m_pCallInfo->m_strAutoDTMF.empty()) {
        return;
    }
    // The digits may be a conference PIN: the log shows them masked.
    const std::string digits = m_pCallInfo->m_strAutoDTMF;
    // Emptied before sending, so that a second call finds nothing and the digits go out once.
    m_pCallInfo->m_strAutoDTMF.clear();
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "SendPreDTMF(%s)\n", std::string(digits.size(), '*').c_str());
    SendDTMF(digits, true);
}

// A session that is not focused may still sound the alert if its host session is focused and
// visible, since the user is then looking at the call it belongs to.
bool CTalkRoutine::IsPlayHoldAlert()
{
    if (m_pCallSession == nullptr) {
        return false;
    }
    if (m_pCallSession->IsFocusedSession() && !m_pCallSession->IsHide()) {
        return true;
    }
    CBaseSession* host = m_pCallSession->GetHostSession();
    return host != nullptr && host->IsFocusedSession() && !host->IsHide();
}

// ---------------------------------------------------------------- SIP side

bool CTalkRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    bool handled = false;
    // Any message except a transfer result ends a running transfer-failed alert. The variable
    // handled remembers this, so branches that otherwise did nothing, such as the I-frame request,
    // still return true.
    if (msg.message != PHONE_MSG_TRANSFER_RESULT && IsTranFailed()) {
        ExitTransFailedAlert();
        handled = true;
    }
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr || m_pCallSession == nullptr) {
        return handled;
    }
    CSingleSession* session = m_pCallSession;
    const bool established = msg.message == PHONE_MSG_CALL_ESTABLISHED_PREVIEW ||
                             msg.message == PHONE_MSG_CALL_ESTABLISHED || msg.message == PHONE_MSG_CALL_SESSION_PROGRESS;
    if (m_bAnswerUnconfirmed && established) {
        // Cleared before sending, so a preview followed by the final confirmation reports the
        // answer once.
        m_bAnswerUnconfirmed = false;
        info->SendActionURL(AU_ESTABLISHED, session);
    }
    VOICE_PARAM block;
    const bool hasBlock = msg.GetExtraData() != nullptr && msg.GetExtraSize() > 0;
    // Only the confirmations and the far end's hold carry media parameters here; extra data of
    // other messages is read by their own branches.
    if (hasBlock && (established || msg.message == PHONE_MSG_CALL_REMOTE_HOLD) && !ReadVoiceParam(msg, block)) {
        // A media block shorter than its layout (the reader logs it) is not
        // used: the media and the stored parameters stay as they are.
        refresh = false;
        return handled;
    }
    switch (msg.message) {
    case PHONE_MSG_CALL_ESTABLISHED_PREVIEW:
        refresh = false;
        return hasBlock ? ReStartTalk(&block) : handled;
    case PHONE_MSG_CALL_RINGBACK:
        ProcessRingbackSIPMsg(msg);
        refresh = false;
        return true;
    case PHONE_MSG_CALL_ESTABLISHED:
    case PHONE_MSG_CALL_SESSION_PROGRESS: {
        refresh = false;
        // While the call is held by either side the new parameters are only stored; restarting the
        // media now would break the hold.
        if (info->m_iTalkState != TS_TALK) {
            if (hasBlock) {
                info->m_tVoiceParam = block;
            }
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "reveived PHONE_MSG_CALL_ESTABLISHED, but not in TS_TALK!\n");
            return false;
        }
        voice_StopTone(static_cast<TONE_TYPE>(-1));
        if (!hasBlock) {
            return handled;
        }
        // Taken before ReStartTalk overwrites the stored parameters. Comparing afterwards limits
        // the refresh to a changed audio/video type or encryption state.
        const int avType = info->m_eAVType;
        const bool encrypted = info->IsSRTPEncrypt() || info->IsTLSEncrypt();
        const bool result = ReStartTalk(&block);
        refresh = avType != info->m_eAVType || encrypted != (info->IsSRTPEncrypt() || info->IsTLSEncrypt());
        return result;
    }
    case PHONE_MSG_CALL_REMOTE_HOLD: {
        const bool held = msg.lParam != 0;
        // A repeated hold or unhold message changes nothing and sends no second event.
        if (held != info->m_bHeld) {
            info->m_bHeld = held;
            info->SendActionURL(held ? AU_REMOTE_HOLD : AU_REMOTE_UNHOLD, session);
            CTalklogicManager::GetInstance().SetLight(nullptr);
            // While this phone holds the call, only the far end's flag is noted; the state stays
            // TS_HOLD, in line with SetTalkState.
            if (!info->m_bHold) {
                if (!held) {
                    info->m_iTalkState = TS_TALK;
                } else {
                    info->m_iTalkState = TS_HELD;
                    // In a local conference the media are not restarted for one party's hold; the
                    // block is kept in the record.
                    if (session->InLocalConf()) {
                        if (hasBlock) {
                            info->m_tVoiceParam = block;
                        }
                    } else if (hasBlock) {
                        ReStartTalk(&block);
                    } else {
                        // Without a block, the stored parameters are reused with another
                        // send/receive mode. It has to be a copy: ReStartTalk compares its
                        // argument with the stored block, and that block passed in would always
                        // equal itself.
                        VOICE_PARAM copy = info->m_tVoiceParam;
                        copy.iAudioSendRecvMode = 2;
                        ReStartTalk(&copy);
                    }
                }
            }
        }
        return true;
    }
    case PHONE_MSG_CALL_FAIL: {
        std::string text = GetCodeShowInfo(msg);
        ProcessAfterCallFinished(const_cast<char*>(text.c_str()), true, true, true);
        return true;
    }
    case PHONE_MSG_CALL_FORWARDED:
    case PHONE_MSG_CALLEE_ID: {
        refresh = false;
        sipua_user_info_t user;
        const bool read = ReadSipUserInfo(msg, user);
        // An unreadable user record makes the result false, yet the delayed screen update and the
        // forward event still follow.
        const bool result = read && ReplaceRemoteInfo(info, &user);
        CTalklogicManager::GetInstance().DelayUpdateUI(200);
        if (msg.message == PHONE_MSG_CALL_FORWARDED) {
            info->SendActionURL(AU_REMOTE_FORWARD, session);
        }
        return result;
    }
    case PHONE_MSG_CALL_BE_TRANSFERED:
        BeTransferred(msg);
        return true;
    case PHONE_MSG_CALL_REPLACED: {
        sipua_user_info_t user;
        if (ReadSipUserInfo(msg, user)) {
            info->SetRemoteInfo(&user, false);
        } else {
            refresh = false;
        }
        const int newId = static_cast<int>(msg.lParam);
        if (newId != info->m_iCallID) {
            info->m_bHeld = false;
            // The old media are stopped while the record still carries the old call id; the new id
            // is set only afterwards.
            StopTalk(info, false, false);
            info->m_iCallID = newId;
            // A call on hold here takes over the new id but starts no media.
            if (!info->m_bHold) {
                session->OnSubSessionChanged(session);
                info->m_iTalkState = TS_TALK;
                StartTalk(info);
            }
        }
        return true;
    }
    case PHONE_MSG_CALL_FINISHED:
        // An end that arrives while a transfer request is open counts as the transfer's
        // completion, so the session leaves without the call-finished handling.
        if (m_bTransferring) {
            info->SendActionURL(AU_TRANSFER_FINISHED, session);
            session->ExitSession(true, true);
            return true;
        } else {
            // Duration and conference flag are read before ProcessAfterCallFinished ends the call.
            std::string duration = session->GetTalkDuration();
            const bool endCall = !info->m_bInNetworkConf;
            ProcessAfterCallFinished(const_cast<char*>(duration.c_str()), false, false, endCall);
            CSingleSession* focused = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
            // If the focus has passed to a session in a network conference, that session is taken
            // off hold.
            if (focused != nullptr && IsRoutineOf<CNetworkConfRoutine>(focused->GetRoutine())) {
                focused->HoldSession(false, HT_NORMAL, false);
            }
            return true;
        }
    case PHONE_MSG_CLICK_TO_DIAL:
        // A non-zero lParam asks for hold and zero for resume. A request for the state the call
        // already has falls through to the last return.
        if (msg.lParam != 0 && info->m_iTalkState != TS_HOLD) {
            HoldRoutine(true, HT_NORMAL, false, false);
            return true;
        }
        if (msg.lParam == 0 && info->m_iTalkState == TS_HOLD) {
            HoldRoutine(false, HT_NORMAL, false, false);
            return true;
        }
        return handled;
    case PHONE_MSG_I_FRAME_SYNC_REQUEST:
        voice_ResendIFrame(info->m_iCallID);
        return handled;
    case PHONE_MSG_TRANSFER_RESULT:
        // A result without an open request is ignored.
        if (!m_bTransferring) {
            return false;
        }
        // Zero means success. The configuration then decides the first argument of ExitSession.
        if (msg.lParam == 0) {
            if (session->IsHide()) {
                refresh = false;
            }
            info->SendActionURL(AU_TRANSFER_FINISHED, session);
            session->ExitSession(configParser_GetConfigInt("HangUpAfterSuccessTrans") != 0, true);
        } else {
            info->SendActionURL(30, session);
            // An alert on a hidden session would not be seen, so a failure there leads to the
            // recall instead.
            if (session->IsHide()) {
                EnterRecall();
            } else {
                AlertForTransFailed(false);
            }
        }
        return true;
    default:
        return handled;
    }
}

// ---------------------------------------------------------------- timers

bool CTalkRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    // Timer ids are member addresses, so each comparison finds its own timer. The one-shot cases
    // kill theirs in the branch, while the hold alert leaves its timer armed.
    if (timerId == RecordStatusTimerId()) {
        KillTimer(m_iRecordStatusTimer);
        if (m_pCallInfo != nullptr) {
            m_pCallInfo->m_iURLRecordStatus = 0;
        }
        return true;
    }
    if (timerId == HoldAlertTimerId()) {
        refresh = false;
        // The transfer-failed alert has priority: the hold alert is cancelled instead of sounding
        // into it.
        if (IsTranFailed()) {
            CancelHoldAlertTimer();
        } else if (IsPlayHoldAlert()) {
            voice_PlayToneInTalk(static_cast<TONE_TYPE>(12), 300, CHANNEL_HANDFREE);
        }
        return true;
    }
    if (timerId == HoldDelayTimerId()) {
        KillTimer(m_iHoldDelayTimer);
        refresh = false;
        return true;
    }
    if (timerId == TranFailedTimerId()) {
        refresh = TranFailedStep();
        return true;
    }
    if (timerId == BlindTranTimerId()) {
        // Killed before ExitSession, and nothing of the routine is used after that call.
        KillTimer(m_iBlindTranTimer);
        refresh = false;
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(true, true);
        }
        return true;
    }
    if (timerId == PreDTMFTimerId()) {
        SendAutoDTMF();
        return true;
    }
    return false;
}
