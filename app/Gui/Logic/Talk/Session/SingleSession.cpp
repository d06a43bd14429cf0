// The session of one call: forwards to its routine, swaps routines, keeps the
// sponsors and runs the end-of-call steps.
#include "Talk/Session/SingleSession.h"

#include "Account/Account.h"
#include "CommonUnits/Bluetooth_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/LocalConfSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Whether session is still one of the session manager's sessions.
bool IsLiveSession(const CBaseSession* session)
{
    // Compares addresses and never dereferences the argument, so it may be asked about a pointer
    // whose session has already been deleted; ExitSession relies on this for its saved sponsors.
    if (session == nullptr) {
        return false;
    }
    for (CBaseSession* entry : CSessionManager::GetInstance().GetSessionList()) {
        if (entry == session) {
            return true;
        }
    }
    return false;
}

}  // namespace

CSingleSession::CSingleSession()
    : m_pRoutine(nullptr),
      m_pTranSponsor(nullptr),
      m_pConfSponsor(nullptr),
      m_bAutoRedialCallOut(false),
      m_iCauseType(0)
{
    // AsSingleSession tests this mark and then uses static_cast, so it must be true only for
    // objects that really are of this class.
    m_bSingleSession = true;
}

CSingleSession::~CSingleSession()
{
    CSessionManager& manager = CSessionManager::GetInstance();
    // Must come before the routine is released: SetMute reaches the call information through
    // m_pRoutine and gives up with false when either is absent.
    if (CTalklogicManager::GetInstance().GetMuteStatus() && !manager.IsSessionExist<CTalkRoutine>(this, false) &&
        !manager.IsLocalConfExist(this)) {
        SetMute(0, true);
    }
    if (m_pRoutine != nullptr) {
        // Passes false here, where EnterRoutine passes true: no later routine takes over the call
        // information, so it is destroyed as well. It is reached through the routine and therefore
        // has to go before the routine's Delete.
        m_pRoutine->BeforeRoutineDestroy(false);
        m_pRoutine->DestroyCallInfo();
        m_pRoutine->Delete();
        m_pRoutine = nullptr;
    }
    // The base destructor drops the key bindings.
}

// ---------------------------------------------------------------- routines

bool CSingleSession::EnterRoutine(ROUTINE_STATE state, CCallInfo* callInfo, void* data, bool bindKey)
{
    // Taken before m_pRoutine changes, because it later decides whether key bindings are added and
    // whether the focus is replayed. A first routine binds keys; a swap keeps the bindings made
    // earlier.
    const bool first = m_pRoutine == nullptr;
    CBaseRoutine* previous = m_pRoutine;
    if (!first) {
        m_pRoutine->BeforeRoutineDestroy(true);
        m_pRoutine->Delete();
        m_pRoutine = nullptr;
    } else if (bindKey && callInfo != nullptr) {
        CDsskeyBindManager::GetInstance().AddBinder(this, callInfo->m_pSipAccount);
    }
    // From here until the new routine is stored, m_pRoutine is null after a swap, so a failed
    // lookup leaves the session without a routine and the forwarding methods answer with their
    // defaults.
    CBaseRoutine* routine = GetRoutineByState(state);
    if (routine == nullptr) {
        qelWarningMessage(0, __FILE__, __LINE__, "no routine class for the state");
        // The replaced routine is still queued: the call information it held
        // goes with it rather than being lost.
        if (previous != nullptr && previous->GetCallInfo() == callInfo) {
            previous->DestroyCallInfo();
        }
        return false;
    }
    m_strDlgName = GetDlgNameByRoutineState(state);
    m_pRoutine = routine;
    // Session and call information are attached before AfterRoutineCreate runs, since that step
    // can already act on the call and may even end the session.
    routine->SetSession(this);
    routine->SetCallInfo(callInfo);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, " before CSingleSession EnterRoutine [%s]\n", GetRoutineName(state));
    routine->AfterRoutineCreate(data);
    // The routine may have ended the session or moved the call on already:
    // the later steps then ran (or have no session to run for).
    if (!CBaseSession::IsAlive(this)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "after CSingleSession EnterRoutine [%s]\n", GetRoutineName(state));
        return true;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "after CSingleSession EnterRoutine [%s]\n", GetRoutineName(state));
    // A nested EnterRoutine has put another routine in place and done its own binding, focus and
    // status steps; repeating them here would report the newer phase twice.
    if (m_pRoutine != routine) {
        return true;
    }
    CDsskeyBindManager::GetInstance().ProcessAfterBind(this);
    // Hands the remembered focus state to the replacement routine, which has not seen the earlier
    // focus event. The session and routine are checked again afterwards because the focus handling
    // may also end or replace them.
    if (!first) {
        OnFocusEvent(m_bFocused);
        if (!CBaseSession::IsAlive(this) || m_pRoutine != routine) {
            return true;
        }
    }
    CSessionManager::GetInstance().SendSessionStatusChangeURL(GetCallInfo());
    CTalklogicManager::GetInstance().SetLight(nullptr);
    return true;
}

// ---------------------------------------------------------------- forwarded to the routine

void CSingleSession::OnFocusEvent(bool focused)
{
    // Stored even without a routine, so that EnterRoutine can pass the current value to the next
    // one.
    m_bFocused = focused;
    if (m_pRoutine != nullptr) {
        m_pRoutine->OnFocusEvent(focused);
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    CBaseSession* focusedSession = manager.GetFocusedSession();
    // When a session without a host gets a focus event while another session holds the focus, that
    // other session is told again that it is focused. The comparison with this stops the repeat
    // once the focused session itself arrives here.
    if (m_pHostSession == nullptr && focusedSession != this && focusedSession != nullptr) {
        focusedSession->OnFocusEvent(true);
    }
}

bool CSingleSession::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (m_pRoutine == nullptr || action == nullptr) {
        return false;
    }
    return m_pRoutine->OnActionEvent(action, refresh);
}

void* CSingleSession::GetDataToUI()
{
    return m_pRoutine != nullptr ? m_pRoutine->GetDataToUI() : nullptr;
}

void CSingleSession::RefreshSession()
{
    if (m_pRoutine != nullptr) {
        m_pRoutine->RefreshRoutine();
    }
}

bool CSingleSession::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    return m_pRoutine != nullptr && m_pRoutine->OnTimer(timerId, refresh);
}

bool CSingleSession::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    return m_pRoutine != nullptr && m_pRoutine->OnSIPMsg(msg, refresh);
}

CBaseSession* CSingleSession::GetSessionByCallID(int callId)
{
    return HoldsOwnCallID(callId) ? this : nullptr;
}


void CSingleSession::OnSubSessionExit(CBaseSession* sub)
{
    (void)sub;
}

CCallInfo* CSingleSession::GetCallInfoAsSub()
{
    return GetCallInfo();
}

bool CSingleSession::CanBeSetAsNoFocused()
{
    // Without a routine nothing objects to losing the focus, so the answer is true, unlike the
    // false that most forwarders give in that case.
    return m_pRoutine == nullptr || m_pRoutine->CanBeSetAsNoFocused();
}

bool CSingleSession::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    // A hosted or hidden session declines programmable keys, so the routine of a conference party
    // does not act on a key by itself. The two methods below apply the same condition.
    if (m_pRoutine == nullptr || m_pHostSession != nullptr || m_bHide) {
        return false;
    }
    return m_pRoutine->ProcessNoBindDsskey(key, refresh);
}

bool CSingleSession::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (m_pRoutine == nullptr || m_pHostSession != nullptr || m_bHide) {
        return false;
    }
    return m_pRoutine->ProcessFocusSessionInDsskey(key, refresh);
}

bool CSingleSession::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (m_pRoutine == nullptr || m_pHostSession != nullptr || m_bHide) {
        return false;
    }
    return m_pRoutine->ProcessUnFocusSessionInDsskey(key, refresh);
}

bool CSingleSession::DialByCurrentSession(const std::string& number, const std::string& name, int accountId)
{
    return m_pRoutine != nullptr && m_pRoutine->DialByCurrentRoutine(number, name, accountId);
}

bool CSingleSession::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    return m_pRoutine != nullptr && m_pRoutine->ProcessBeforeCallOut(number, account);
}

bool CSingleSession::BeAllowTransferTo()
{
    return m_pRoutine != nullptr && m_pRoutine->BeAllowTransferTo();
}

int CSingleSession::GetSessionState()
{
    return m_pRoutine != nullptr ? m_pRoutine->GetHostSessionState() : CBaseSession::GetSessionState();
}

bool CSingleSession::ProcessChannelKey(int key, bool& refresh)
{
    return m_pRoutine != nullptr && m_pRoutine->ProcessChannelKey(key, refresh);
}

bool CSingleSession::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    return m_pRoutine != nullptr && m_pRoutine->ProcessFuncKey(key, text, refresh, passOn);
}

// ---------------------------------------------------------------- talking routine operations

void CSingleSession::HoldSession(bool hold, HOLD_TYPE kind, bool conference)
{
    // RoutineCast gives null unless the current routine is a talking one, so holding a call that
    // is still dialing or ringing does nothing. The other talk operations below use the same
    // pattern.
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    if (talk != nullptr) {
        talk->HoldRoutine(hold, kind, conference, false);
    }
}

bool CSingleSession::IsTalkSession()
{
    return IsRoutineOf<CTalkRoutine>(m_pRoutine);
}

void CSingleSession::SetRecord(int action, DssKey_Type keyType)
{
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    if (talk != nullptr) {
        talk->SetRecord(action, keyType);
        CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    }
}

bool CSingleSession::ProcessURLRecord(int callId, bool success, const char* text)
{
    (void)callId;
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    return talk != nullptr && talk->ProcessURLRecord(success, text, true);
}

bool CSingleSession::ReseizeVideo(QEL_BaseHelper::chRect local, QEL_BaseHelper::chRect remote)
{
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    return talk != nullptr && talk->ReseizeVideo(local, remote);
}

bool CSingleSession::ControlSessionVideo(bool on)
{
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    return talk != nullptr && talk->ControlLocalVideo(on);
}

bool CSingleSession::IsAllowAddToConf()
{
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    return talk != nullptr && talk->IsAllowAddToConf();
}

bool CSingleSession::FarMute(int callId, bool farMute)
{
    (void)callId;
    // True means that the flag really changed. Asking for far mute twice in a row gives true, then
    // false without touching the voice channel.
    CCallInfo* info = GetCallInfo();
    if (!IsRoutineOf<CTalkRoutine>(m_pRoutine) || info == nullptr) {
        return false;
    }
    if (info->m_bFarMute == farMute) {
        return false;
    }
    info->m_bFarMute = farMute;
    // Before the media has started only the flag is stored; there is no running talk to adjust
    // yet.
    if (info->m_bTalkStarted) {
        voice_SetFarMute(info->m_iCallID, &info->m_tVoiceParam, farMute);
    }
    return true;
}

// ---------------------------------------------------------------- call information

bool CSingleSession::IsInTalking()
{
    // Being in the talking routine is not enough: the media must have been started as well, so a
    // talk routine whose m_bTalkStarted is false does not count.
    CCallInfo* info = GetCallInfo();
    return IsTalkSession() && info != nullptr && info->m_bTalkStarted;
}

bool CSingleSession::IsInHold()
{
    CCallInfo* info = GetCallInfo();
    return info != nullptr && info->m_bHold;
}

bool CSingleSession::IsInHeld()
{
    CCallInfo* info = GetCallInfo();
    return info != nullptr && info->m_bHeld;
}

void CSingleSession::ReStartTalk()
{
    CCallInfo* info = GetCallInfo();
    if (info == nullptr) {
        return;
    }
    // Stops before starting under the same call id, so the talk comes up again with whatever
    // m_tVoiceParam holds at this moment.
    voice_StopTalk(info->m_iCallID);
    voice_StartTalk(info->m_iCallID, &info->m_tVoiceParam, false, 0);
}

bool CSingleSession::BeMulticastPage() const
{
    CCallInfo* info = GetCallInfo();
    return info != nullptr && info->m_eCallType == CT_MULTICAST;
}

bool CSingleSession::BePageOut() const
{
    // Among multicast calls, id 0 marks the page sent from this phone. The type test is needed
    // too, because the id alone says nothing about multicast.
    CCallInfo* info = GetCallInfo();
    return info != nullptr && info->m_eCallType == CT_MULTICAST && info->m_iCallID == 0;
}

int CSingleSession::GetMulticastPriority() const
{
    // For a multicast call the call id field doubles as the priority. The type is not checked
    // here, so an ordinary call would return its plain call id; ask BeMulticastPage first. A
    // result of 0 can mean a missing call or an outgoing page.
    CCallInfo* info = GetCallInfo();
    return info != nullptr ? info->m_iCallID : 0;
}

bool CSingleSession::BeHaveThisCallID(int callId) const
{
    return m_pRoutine != nullptr && m_pRoutine->BeHaveThisCallID(callId);
}

// ---------------------------------------------------------------- other operations

bool CSingleSession::IsAllowPlayRingTone()
{
    // Phases other than ringing and talking, and a session without a routine, refuse the tone.
    const bool allow = IsRoutineOf<CRingingRoutine>(m_pRoutine) || IsRoutineOf<CTalkRoutine>(m_pRoutine);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, allow ? "IsAllowPlayRingTone = true\n" : "IsAllowPlayRingTone = false\n");
    return allow;
}

void CSingleSession::ResetRecordStatus()
{
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(m_pRoutine);
    if (talk == nullptr) {
        return;
    }
    // The record status is refreshed when this session has the focus, when its topmost host has
    // it, or when no session has it. A call in the background leaves the status of the focused one
    // alone.
    CBaseSession* focused = CSessionManager::GetInstance().GetFocusedSession();
    if (IsFocusedSession() || (GetTopestHostSession() != nullptr && GetTopestHostSession() == focused) ||
        focused == nullptr) {
        talk->UpdateRecordStatus(0);
    }
}

bool CSingleSession::InLocalConf() const
{
    return m_pHostSession != nullptr && m_pHostSession->GetSessionState() == SESSION_LOCALCONF;
}

bool CSingleSession::IsFirstSubInConf() const
{
    // The static_cast depends on the left side being evaluated first: InLocalConf has then found a
    // host and confirmed the conference state.
    return InLocalConf() && static_cast<CLocalConfSession*>(m_pHostSession)->GetFirstSub() == this;
}

bool CSingleSession::SetMute(int mode, bool force)
{
    // The call information supplies the id for the voice channel and the event, so muting is
    // refused without it even when force is set.
    CCallInfo* info = GetCallInfo();
    if (m_pRoutine == nullptr || info == nullptr) {
        return false;
    }
    // An unforced request is refused while the call is on hold from either flag or when
    // "AllowMute" is not 1. The destructor forces the change so that these conditions cannot leave
    // the phone muted.
    if (!force && (info->m_bHold || info->m_bHeld || configParser_GetConfigInt("AllowMute") != 1)) {
        return false;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    bool mute;
    // Mode -1 toggles, 0 unmutes and any other value mutes. With the phone already muted, mode 1
    // returns false and sends no event, while mode -1 unmutes and returns true.
    if (mode == -1) {
        mute = !manager.GetMuteStatus();
    } else {
        mute = mode != 0;
        if (manager.GetMuteStatus() == mute) {
            return false;
        }
    }
    // The status is kept in the manager, shared by all sessions, whereas the voice call below
    // applies to this call's id. The status is set before SetLight so that the light can reflect
    // the new value.
    manager.SetMuteStatus(mute);
    voice_SetMuteVoice(info->m_iCallID, mute);
    manager.SetLight(nullptr);
    info->SendActionURL(mute ? 33 : 34, this);
    return true;
}

// ---------------------------------------------------------------- sponsors

CSingleSession* CSingleSession::GetSponsorSession(SPONSOR_TYPE type) const
{
    // ST_ALL has no single answer and falls through to null; it is meant for CancelSponsor.
    if (type == ST_TRANSFER) {
        return m_pTranSponsor;
    }
    if (type == ST_CONFERENCE) {
        return m_pConfSponsor;
    }
    return nullptr;
}

void CSingleSession::SetSponsorSession(SPONSOR_TYPE type, CSingleSession* session)
{
    if (type == ST_TRANSFER) {
        m_pTranSponsor = session;
    } else if (type == ST_CONFERENCE) {
        m_pConfSponsor = session;
    }
}

void CSingleSession::SetFollowSession(SPONSOR_TYPE type, CSingleSession* session)
{
    // The link is stored on the follower alone, as a pointer to its sponsor. GetFollowSession
    // finds the opposite direction by searching, so there is no second pointer to keep in step.
    if (session != nullptr) {
        session->SetSponsorSession(type, this);
    }
}

void CSingleSession::FwdSponsorOrFollow(SPONSOR_TYPE type, CSingleSession* other)
{
    if (other == nullptr) {
        return;
    }
    // Inserts other between this session and its present sponsor. If B is sponsored by A,
    // forwarding to C makes A the sponsor of C and C the sponsor of B. The old sponsor must be
    // read before the next line overwrites it.
    other->SetSponsorSession(type, GetSponsorSession(type));
    SetSponsorSession(type, other);
}

CSingleSession* CSingleSession::GetFollowSession(SPONSOR_TYPE type) const
{
    // Returns the first single session in list order whose sponsor is this one. Conferences fail
    // the cast and are skipped, and a session no longer in the manager's list is not found.
    for (CBaseSession* session : CSessionManager::GetInstance().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(session);
        if (single != nullptr && single->GetSponsorSession(type) == this) {
            return single;
        }
    }
    return nullptr;
}

bool CSingleSession::InTransfer() const
{
    // True at both ends of the link: for the consultation call, which holds the sponsor pointer,
    // and for the call it was started from.
    return m_pTranSponsor != nullptr || GetFollowSession(ST_TRANSFER) != nullptr;
}

bool CSingleSession::InPreConf() const
{
    return m_pConfSponsor != nullptr || GetFollowSession(ST_CONFERENCE) != nullptr;
}

void CSingleSession::CancelSponsor(SPONSOR_TYPE type)
{
    if (type == ST_ALL) {
        CancelSponsor(ST_TRANSFER);
        CancelSponsor(ST_CONFERENCE);
        return;
    }
    // Clears the follower's pointer to this session; this session's own sponsor pointers stay as
    // they are. The follower is refreshed after the change so that it no longer shows the link.
    CSingleSession* follower = GetFollowSession(type);
    if (follower != nullptr) {
        follower->SetSponsorSession(type, nullptr);
        follower->RefreshSession();
    }
}

void CSingleSession::TranCurrentSession()
{
    if (!InTransfer()) {
        return;
    }
    CSingleSession* transferred;
    CSingleSession* target;
    // Works from either end with the same outcome. If B was started from A, a call on B picks its
    // sponsor A as the transferred call, and a call on A finds B as the follower; both transfer A
    // to B.
    if (m_pTranSponsor != nullptr) {
        transferred = m_pTranSponsor;
        target = this;
    } else {
        transferred = this;
        target = GetFollowSession(ST_TRANSFER);
    }
    if (transferred == nullptr || target == nullptr) {
        return;
    }
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(transferred->GetRoutine());
    if (talk == nullptr) {
        return;
    }
    // A target that is already talking gets an attended transfer; one in another phase, such as
    // ringing, gets the semi-attended form. The request is made through the transferred call's
    // talk routine in both cases.
    if (target->GetRoutine() != nullptr && target->GetRoutine()->GetRoutineState() == ROUTINE_TALKING) {
        talk->AttendedTransfer(target);
    } else {
        talk->SemiAttendedTransfer(target);
    }
}

void CSingleSession::StopHoldButUnstopSession()
{
    CCallInfo* info = GetCallInfo();
    // Stops the talk only when m_bVoiceHeld is set, and leaves the session and its routine in
    // place.
    if (m_pRoutine != nullptr && info != nullptr && info->m_bVoiceHeld) {
        m_pRoutine->StopTalk(info, false, false);
    }
}

// ---------------------------------------------------------------- ending

void CSingleSession::ExitSession(bool endCall, bool resetPhone)
{
    // Runs first, while the routine, host and focus still exist; after the deletion below none of
    // them can be asked.
    ResetRecordStatus();
    if (m_pRoutine != nullptr) {
        m_pRoutine->BeforeExit();
    }
    bool terminated = false;
    if (endCall) {
        if (m_pRoutine != nullptr) {
            m_pRoutine->EndCall();
        }
        terminated = true;
    } else {
        // Without endCall, the call counts as terminated only if its routine has already reached
        // the finished phase. Leaving a call that is still running therefore sends no event 17.
        terminated = m_pRoutine != nullptr && m_pRoutine->GetRoutineState() == ROUTINE_FINISHED;
    }
    // Read after EndCall so that the event carries the state the call was left in, and before
    // DeleteSession, which ends the use of this session's members.
    CCallInfo* info = GetCallInfo();
    if (terminated && info != nullptr) {
        info->SendActionURL(17, this);
    }
    CSingleSession* tranSponsor = nullptr;
    CSingleSession* confSponsor = nullptr;
    // The sponsors are copied to locals because the members disappear with the session. With the
    // setting at 0 both stay null and nothing is resumed.
    if (configParser_GetConfigInt("ResumeAfterTran") != 0) {
        tranSponsor = m_pTranSponsor;
        confSponsor = m_pConfSponsor;
    }
    // Followers must forget this session before it is deleted, otherwise their sponsor pointers
    // would refer to freed memory.
    CancelSponsor(ST_ALL);
    // The session is deleted here: only locals from now on.
    CSessionManager::GetInstance().DeleteSession(this, resetPhone);
    if (configParser_GetConfigInt("ResumeAfterTran") != 0) {
        for (CSingleSession* sponsor : {tranSponsor, confSponsor}) {
            // Deleting this session or resuming the first sponsor may have removed a sponsor, so
            // each is looked up again just before use. IsLiveSession also filters out null.
            if (IsLiveSession(sponsor)) {
                sponsor->HoldSession(false, HT_NORMAL, false);
            }
        }
    }
}

void CSingleSession::BeforeDelSession()
{
    CCallInfo* info = GetCallInfo();
    if (info != nullptr && info->m_bSaveCallLog) {
        // The duration goes in before SaveCallLog, which copies m_iDuration into the log record.
        // The forward name and number are empty because no forward target is known here.
        info->SetCallDuration(GetTalkDurationSec());
        SaveCallLog(info, std::string(), std::string());
    }
    if (m_pRoutine != nullptr) {
        m_pRoutine->StopTalkBeforeDelete();
        // The headset is not told about an end while the call is still in the dialing phase. The
        // state has to be read here, while the routine still exists.
        if (m_pRoutine->GetRoutineState() != ROUTINE_DIALING) {
            Bluetooth_EndCall();
        }
    }
    // Comes last so that the log entry and the media stop are finished before the base class does
    // its part of the removal.
    CBaseSession::BeforeDelSession();
}
