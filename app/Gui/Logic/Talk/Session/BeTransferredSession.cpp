// A call the far end transfers to a third party: the existing call (talk
// side) and the new call to the target (ringback side) shown as one session
// until one of them ends.
#include "Talk/Session/BeTransferredSession.h"

#include "DssKey/DssKey.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

CSessionManager& SM()
{
    return CSessionManager::GetInstance();
}

CTalklogicManager& TM()
{
    return CTalklogicManager::GetInstance();
}

// A side is used only while it is a live session.
CSingleSession* Live(CSingleSession* side)
{
    // The sides are plain pointers that can outlive their sessions, so they are checked here
    // before use. The result holds only until a call that may delete a session; after such a call
    // the side has to be looked up again.
    return CBaseSession::IsAlive(side) ? side : nullptr;
}
}  // namespace

// Puts a new grouping in the place of the talk session: it takes over that session's host, its
// focus and its key bindings, and both sessions become hidden sides of it. If either session is no
// longer alive, nothing is created.
bool GroupBeTransferredSessions(CSingleSession* talk, CSingleSession* ringback)
{
    if (!CBaseSession::IsAlive(talk) || !CBaseSession::IsAlive(ringback)) {
        return false;
    }
    CBeTransferredSession* grouping = new CBeTransferredSession();
    if (!SM().AddSession(grouping, ringback)) {
        return false;
    }
    grouping->AddTalkSession(talk);
    grouping->AddRingbackSession(ringback);
    // The host must be read before talk is hosted by the grouping. Read afterwards it would be the
    // grouping itself, which would then be its own host, and GetTopestHostSession would never end.
    CBaseSession* host = talk->GetHostSession();
    grouping->SetHostSession(host);
    // Noted before hosting hides the talk session. A talk session inside a conference does not
    // have the focus itself, so the grouping does not ask for it either.
    const bool focused = talk->IsFocusedSession();
    talk->SetHostSession(grouping);
    ringback->SetHostSession(grouping);
    if (focused) {
        SM().SetFocusSession(grouping);
    }
    // Keys bound to the talk session now lead to the grouping, so a key press reaches the session
    // the user sees instead of a hidden side.
    CDsskeyBindManager::GetInstance().ModifySession(talk, grouping);
    CDsskeyBindManager::GetInstance().ProcessAfterBind(grouping);
    return true;
}

// The new call is the current side at first, because m_bCurrentTalk starts false. The talk side
// becomes current only through ChangeCurrentSession(true).
CBeTransferredSession::CBeTransferredSession()
    : m_pTalkSession(nullptr), m_pRingbackSession(nullptr), m_bCurrentTalk(false)
{
    m_iSessionState = SESSION_BETRANSFERRED;
    m_strDlgName = "CDlgTalkingUI";
}

CBeTransferredSession::~CBeTransferredSession() {}

void CBeTransferredSession::AddTalkSession(CSingleSession* session)
{
    m_pTalkSession = session;
}

void CBeTransferredSession::AddRingbackSession(CSingleSession* session)
{
    m_pRingbackSession = session;
}

bool CBeTransferredSession::IsCurrentTalk() const
{
    return m_bCurrentTalk;
}

// Gives the side whose call is shown, or null once that side is gone; it does not fall back to the
// other side. Hold state, call info and function keys all go through it.
CSingleSession* CBeTransferredSession::MyCurrentSession() const
{
    return Live(m_bCurrentTalk ? m_pTalkSession : m_pRingbackSession);
}

// ---------------------------------------------------------------- sides

void CBeTransferredSession::ChangeCurrentSession(bool toTalk)
{
    // Repeated requests for the same side end here, so the sides get no second focus event and the
    // focus is not asked for again.
    if (m_bCurrentTalk == toTalk) {
        return;
    }
    // Must be set before the tests below, because IsInTalking reads it. A switch to the new call
    // therefore never pulls the focus to an unfocused grouping; only a return to a started talk
    // does.
    m_bCurrentTalk = toTalk;
    CSingleSession* talk = Live(m_pTalkSession);
    CSingleSession* ringback = Live(m_pRingbackSession);
    if (IsFocusedSession()) {
        if (talk != nullptr && ringback != nullptr) {
            // The two sides get opposite events, so just one of them acts as focused. If either
            // side is gone, neither is told.
            talk->OnFocusEvent(toTalk);
            ringback->OnFocusEvent(!toTalk);
        }
    } else if (m_pHostSession == nullptr && IsInTalking()) {
        SM().SetFocusSession(this);
    }
}

void CBeTransferredSession::SetFocusedAfterExit(CSingleSession* session)
{
    // Whether the grouping has the focus can only be asked while it exists, so the focus is handed
    // on before ExitSession deletes it. A hosted grouping leaves the focus alone.
    if (session != nullptr && m_pHostSession == nullptr && IsFocusedSession()) {
        SM().SetFocusSession(session);
    }
    ExitSession(false, true);
}

void CBeTransferredSession::ExitSessionAndSub()
{
    // Has to come before the loop, which clears the talk pointer this call needs.
    ResetRecordStatus();
    for (CSingleSession** side : {&m_pTalkSession, &m_pRingbackSession}) {
        CSingleSession* session = Live(*side);
        *side = nullptr;
        if (session != nullptr) {
            // Each side is unlinked before it is ended. Otherwise its BeforeDelSession would call
            // OnSubSessionExit here, which would delete this grouping in the middle of the loop.
            session->SetHostSession(nullptr);
            session->ExitSession(true, true);
        }
    }
    // Both pointers are null by now, so ExitSession finds no remaining side and keeps the host
    // link. A hosting conference is then told that this party has left.
    ExitSession(false, true);
}

void CBeTransferredSession::OnSubSessionExit(CBaseSession* side)
{
    // Ignores sessions that are not hosted here, including a side that has already been unlinked.
    if (side == nullptr || side->GetHostSession() != this) {
        return;
    }
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    CSingleSession* talk = Live(m_pTalkSession);
    CSingleSession* ringback = Live(m_pRingbackSession);
    if (side == talk) {
        // Called while both sides are still linked to the grouping; ringback may be null here.
        talk->FwdSponsorOrFollow(ST_TRANSFER, ringback);
        if (ringback != nullptr) {
            // The bindings move to the remaining side before the grouping is deleted, since the
            // base destructor drops whatever is still bound to it.
            binder.ModifySession(this, ringback);
        }
        // The leaving session still counts as alive at this point, so only the cleared pointer
        // keeps ExitSession from taking it for the remaining side.
        m_pTalkSession = nullptr;
        SetFocusedAfterExit(ringback);
    } else if (side == ringback) {
        if (talk != nullptr) {
            binder.ModifySession(this, talk);
        }
        m_pRingbackSession = nullptr;
        SetFocusedAfterExit(talk);
    }
}

// ---------------------------------------------------------------- interface operations

void CBeTransferredSession::OnFocusEvent(bool focused)
{
    m_bFocused = focused;
    // Only the current side hears of the focus. The other side gets its event when
    // ChangeCurrentSession swaps them.
    CSingleSession* current = MyCurrentSession();
    if (current != nullptr) {
        current->OnFocusEvent(focused);
    }
}

// Fills a member and returns its address, so the next call overwrites the data and it ends with
// the session. pCallInfo is null when the current side is gone.
void* CBeTransferredSession::GetDataToUI()
{
    CSingleSession* current = MyCurrentSession();
    CCallInfo* info = current != nullptr ? current->GetCallInfo() : nullptr;
    m_dataTalking.nTalkType = 3;
    m_dataTalking.bAllowTran = false;
    m_dataTalking.bAllowConf = false;
    m_dataTalking.pCallInfo = info;
    m_dataTalking.bEncrypt = false;
    if (info != nullptr) {
        // The talk is judged by the encryption of its media (SRTP), the new call by that of its
        // signalling (TLS).
        m_dataTalking.bEncrypt = m_bCurrentTalk ? info->IsSRTPEncrypt() : info->IsTLSEncrypt();
    }
    return &m_dataTalking;
}

void CBeTransferredSession::ExitSession(bool endCall, bool resetPhone)
{
    (void)endCall;
    // Copied because the host is needed after DeleteSession, when members can no longer be read.
    CBaseSession* host = m_pHostSession;
    for (CSingleSession* side : {Live(m_pTalkSession), Live(m_pRingbackSession)}) {
        if (side != nullptr) {
            // The sides move up one level: into the conference that hosted the grouping, or, with
            // a null host, back to being visible sessions of their own.
            side->SetHostSession(host);
        }
    }
    // If both sides are still alive, the talk side is the one reported to the host.
    CSingleSession* remaining = Live(m_pTalkSession) != nullptr ? m_pTalkSession : Live(m_pRingbackSession);
    // The remaining side takes this session's place: the host is not told
    // that a party left. With both calls gone it is.
    if (remaining != nullptr) {
        m_pHostSession = nullptr;
    }
    SM().DeleteSession(this, resetPhone);
    // Only locals from here. A hosting conference mixes the remaining call
    // in place of this one.
    if (CBaseSession::IsAlive(host) && CBaseSession::IsAlive(remaining) && remaining->GetHostSession() == host) {
        // Without a host this is not reached, because IsAlive is false for null. Both sessions are
        // checked again above, since the deletion may have changed more than this grouping.
        host->OnSubSessionChanged(remaining);
    }
}

bool CBeTransferredSession::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    CSingleSession* talk = Live(m_pTalkSession);
    // The talk side is asked first, and the new call sees the timer only if the talk side did not
    // take it.
    if (talk != nullptr && talk->OnTimer(timerId, refresh)) {
        return true;
    }
    CSingleSession* ringback = Live(m_pRingbackSession);
    return ringback != nullptr && ringback->OnTimer(timerId, refresh);
}

bool CBeTransferredSession::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    // wParam carries the call id, which decides the side that gets the message. A message for any
    // other call is left unhandled and refresh stays as it was.
    const int callId = static_cast<int>(msg.wParam);
    CSingleSession* talk = Live(m_pTalkSession);
    if (talk != nullptr && talk->GetSessionByCallID(callId) != nullptr) {
        return OnSIPMsgTalkSession(msg, refresh);
    }
    CSingleSession* ringback = Live(m_pRingbackSession);
    if (ringback != nullptr && ringback->GetSessionByCallID(callId) != nullptr) {
        return OnSIPMsgRingbackSession(msg, refresh);
    }
    return false;
}

bool CBeTransferredSession::OnSIPMsgTalkSession(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    CSingleSession* talk = Live(m_pTalkSession);
    if (talk == nullptr) {
        return false;
    }
    if (msg.message == PHONE_MSG_CALL_BE_TRANSFERED) {
        // One transfer at a time.
        refresh = false;
        return false;
    }
    const bool handled = talk->OnSIPMsg(msg, refresh);
    // Handling the message may have ended the talk side and this grouping with it. IsAlive(this)
    // therefore has to be tested before m_pTalkSession is read again.
    if (handled && msg.message == PHONE_MSG_CALL_REMOTE_HOLD && CBaseSession::IsAlive(this) &&
        Live(m_pTalkSession) == talk && talk->GetCallInfo() != nullptr) {
        // A held talk side shows the new call; a resumed one itself again.
        ChangeCurrentSession(!talk->GetCallInfo()->m_bHeld);
    }
    return handled;
}

bool CBeTransferredSession::OnSIPMsgRingbackSession(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    CSingleSession* ringback = Live(m_pRingbackSession);
    if (ringback == nullptr) {
        return false;
    }
    if (msg.message == PHONE_MSG_CALL_BE_TRANSFERED) {
        // One transfer at a time on this side too: a grouping inside this
        // one would hold a call no message reaches.
        refresh = false;
        return false;
    }
    // A ringback message with another lParam still reaches the new call below, but it neither
    // stops the talk nor changes the current side.
    const bool progress = msg.message == PHONE_MSG_CALL_ESTABLISHED || msg.message == PHONE_MSG_CALL_SESSION_PROGRESS ||
                          (msg.message == PHONE_MSG_CALL_RINGBACK && msg.lParam == 1);
    if (progress) {
        // The talk side's media stops before the new call's starts.
        CSingleSession* talk = Live(m_pTalkSession);
        if (talk != nullptr && talk->GetRoutine() != nullptr) {
            talk->GetRoutine()->StopTalk(talk->GetCallInfo(), false, false);
        }
        // Switched before the message is passed on, so the new call already is the current side
        // when it handles it.
        ChangeCurrentSession(false);
    }
    // Comes last because the message may end the side and delete this grouping; no member is read
    // afterwards.
    return ringback->OnSIPMsg(msg, refresh);
}

// Returns the side that owns the call, not the grouping, so a caller gets the session that really
// handles that id.
CBaseSession* CBeTransferredSession::GetSessionByCallID(int callId)
{
    CSingleSession* talk = Live(m_pTalkSession);
    if (talk != nullptr && talk->GetSessionByCallID(callId) != nullptr) {
        return talk;
    }
    CSingleSession* ringback = Live(m_pRingbackSession);
    if (ringback != nullptr && ringback->GetSessionByCallID(callId) != nullptr) {
        return ringback;
    }
    return nullptr;
}

CCallInfo* CBeTransferredSession::GetCallInfoAsSub()
{
    CSingleSession* current = MyCurrentSession();
    return current != nullptr ? current->GetCallInfo() : nullptr;
}

void CBeTransferredSession::HoldSession(bool hold, HOLD_TYPE kind, bool conference)
{
    (void)conference;
    // On a resume, HoldAllSession runs before either side changes.
    if (!hold) {
        SM().HoldAllSession(this);
    }
    CSingleSession* talk = Live(m_pTalkSession);
    if (talk != nullptr) {
        // Passes true for the conference argument, whatever this method was given.
        talk->HoldSession(hold, kind, true);
    }
    CSingleSession* ringback = Live(m_pRingbackSession);
    if (ringback != nullptr) {
        // Applies only if the new call is what the user has in front; with the talk side current
        // or the focus elsewhere, the tone is left alone.
        if (hold && !m_bCurrentTalk && IsFocusedSession()) {
            voice_StopTone(static_cast<TONE_TYPE>(1));
            ringback->OnFocusEvent(true);
        }
        CCallInfo* talkInfo = talk != nullptr ? talk->GetCallInfo() : nullptr;
        CCallInfo* ringbackInfo = ringback->GetCallInfo();
        // The new call is not held by itself; its info copies the flag the talk side ended up
        // with. IsInHold reads the current side, so it gives the same answer whichever side is
        // shown. Without a talk side the flag stays as it was.
        if (talkInfo != nullptr && ringbackInfo != nullptr) {
            ringbackInfo->m_bHold = talkInfo->m_bHold;
            ringbackInfo->m_iTalkState = hold ? TS_HOLD : TS_TALK;
        }
    }
    // Comes last, so the keys are processed with the final hold flags of both sides.
    CDsskeyBindManager::GetInstance().ProcessAfterBind(this);
}

bool CBeTransferredSession::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    // Null for a key that cannot be bound to a session. Cases that need a bindable key then break
    // out and end as not handled with refresh cleared; the prefix case needs only the key's value.
    CDssKeyBindSession* bindable = dynamic_cast<CDssKeyBindSession*>(key);
    switch (key->GetDsskeyType()) {
    case DT_PICKUP:
    case DT_CALLPARK:
    case DT_VOICEMAIL:
    case DT_SPEEDDIAL:
    case DT_INTERCOM:
    case DT_BLF:
    case DT_GROUPPICKUP:
    case DT_BLFLIST:
        if (bindable != nullptr) {
            return TM().CallOutByDsskey(bindable, false, "");
        }
        break;
    case DT_LINE:
        if (bindable != nullptr) {
            return TM().EnterDialUI(bindable, "");
        }
        break;
    case DT_PAGING:
        if (bindable != nullptr) {
            return CMulticastPage::GetInstance().CallPageOut(key->GetLabel(), key->GetValue(), bindable);
        }
        break;
    case DT_PREFIX:
        return TM().EnterDialUI(key->GetValue(), -1, TALK_CALLOUT_TYPE(0));
    default:
        break;
    }
    refresh = false;
    return false;
}

bool CBeTransferredSession::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    // Also accepts a grouping inside a conference that has the focus, not just one that has the
    // focus itself.
    if (key == nullptr || !IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    const int type = key->GetDsskeyType();
    switch (type) {
    case DT_LINE: {
        // Each press toggles the hold. The state is read again afterwards: only if the call is now
        // held does EnterDialUI follow, with that call's account. A second press resumes the call
        // and opens nothing.
        HoldSession(!IsInHold(), HT_NORMAL, false);
        CCallInfo* info = GetCallInfoAsSub();
        if (IsInHold() && info != nullptr) {
            TM().EnterDialUI("", info->GetAccountID(), TALK_CALLOUT_TYPE(0));
        }
        return true;
    }
    default:
        if (IsCallKeyType(type)) {
            // A call key of the focused session ends both calls, not just the current side.
            ExitSessionAndSub();
            return true;
        }
        refresh = false;
        return false;
    }
}

bool CBeTransferredSession::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    return FocusOnCallKey(key, refresh);
}

bool CBeTransferredSession::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    // The grouping is held first and the call-out is then always allowed.
    HoldSession(true, HT_NORMAL, false);
    return true;
}

bool CBeTransferredSession::IsTalkSession()
{
    return true;
}

bool CBeTransferredSession::IsInTalking()
{
    CCallInfo* info = GetCallInfoAsSub();
    // False while the new call is current, even if the talk call is still up.
    return m_bCurrentTalk && info != nullptr && info->m_bTalkStarted;
}

bool CBeTransferredSession::IsInHold()
{
    CCallInfo* info = GetCallInfoAsSub();
    return info != nullptr && info->m_bHold;
}

bool CBeTransferredSession::IsInHeld()
{
    CCallInfo* info = GetCallInfoAsSub();
    return info != nullptr && info->m_bHeld;
}

void CBeTransferredSession::SetRecord(int action, DssKey_Type keyType)
{
    CSingleSession* talk = Live(m_pTalkSession);
    // Recording belongs to the talk side, whichever side is current; negative actions are dropped.
    if (action >= 0 && talk != nullptr) {
        talk->SetRecord(action, keyType);
    }
}

bool CBeTransferredSession::ProcessURLRecord(int callId, bool success, const char* text)
{
    CSingleSession* talk = Live(m_pTalkSession);
    return talk != nullptr && talk->ProcessURLRecord(callId, success, text);
}

bool CBeTransferredSession::SetMute(int mode, bool force)
{
    CSingleSession* talk = Live(m_pTalkSession);
    // Goes to the talk side even while the new call is current, unlike FarMute and the mute action
    // in OnActionEvent.
    return talk != nullptr && talk->SetMute(mode, force);
}

void CBeTransferredSession::ReStartTalk()
{
    CSingleSession* talk = Live(m_pTalkSession);
    // The talk side's media is stopped when the new call makes progress. Restarting it while the
    // new call is current would bring it back over that call.
    if (m_bCurrentTalk && talk != nullptr) {
        talk->ReStartTalk();
    }
}

void CBeTransferredSession::ResetRecordStatus()
{
    CSingleSession* talk = Live(m_pTalkSession);
    if (talk != nullptr) {
        talk->ResetRecordStatus();
    }
}

bool CBeTransferredSession::ControlSessionVideo(bool on)
{
    CSingleSession* talk = Live(m_pTalkSession);
    return talk != nullptr && talk->ControlSessionVideo(on);
}

bool CBeTransferredSession::ProcessChannelKey(int key, bool& refresh)
{
    // With the switch at 0 and the headset status on, the key is reported as handled and does
    // nothing.
    if (configParser_GetConfigInt("HeadSetKeyInTalkSwitch") == 0 && voice_GetHeadsetStatus()) {
        return true;
    }
    // On hold an exit key does not end the calls; it goes on to the talk side like any other
    // channel key.
    if (IsChannelKeyToExit(key) && !IsInHold()) {
        ExitSessionAndSub();
        return true;
    }
    CSingleSession* talk = Live(m_pTalkSession);
    if (talk == nullptr) {
        refresh = false;
        return false;
    }
    return talk->ProcessChannelKey(key, refresh);
}

bool CBeTransferredSession::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    CSingleSession* side = MyCurrentSession();
    return side != nullptr && side->ProcessFuncKey(key, text, refresh, passOn);
}

bool CBeTransferredSession::IsAllowPlayRingTone()
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CBeTransferredSession::IsAllowPlayRingTone = %d\n", m_bCurrentTalk ? 1 : 0);
    return m_bCurrentTalk;
}

// Agrees with GetDataToUI, which reports bAllowConf as false.
bool CBeTransferredSession::IsAllowAddToConf()
{
    return false;
}

bool CBeTransferredSession::FarMute(int callId, bool farMute)
{
    CSingleSession* talk = Live(m_pTalkSession);
    return m_bCurrentTalk && talk != nullptr && talk->FarMute(callId, farMute);
}

// ---------------------------------------------------------------- user actions

bool CBeTransferredSession::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    CSingleSession* talk = Live(m_pTalkSession);
    switch (action->eAction) {
    case TALK_ACTION_CANCEL:
        // A cancel with parameter 2 is turned down while on hold; any other cancel ends both
        // calls.
        if (action->wActionParam == 2 && IsInHold()) {
            return false;
        }
        ExitSessionAndSub();
        return true;
    case TALK_ACTION_NEWCALL:
    case TALK_ACTION_VIDEO_RESIZE:
    case TALK_ACTION_DOOR_OPTION:
    case TALK_ACTION_MOBOTIX_CTRL:
    case TALK_ACTION_OPEN_DOOR:
        // Without a talk side these actions count as handled, so nobody else acts on them.
        return talk != nullptr ? talk->OnActionEvent(action, refresh) : true;
    case TALK_ACTION_HOLD:
    case TALK_ACTION_UNHOLD:
        HoldSession(action->eAction == TALK_ACTION_HOLD, HT_NORMAL, false);
        // The window is updated directly on the next line, so the caller need not refresh as well.
        refresh = false;
        TM().UpdateWnd(UPDATE_REASON(2));
        return true;
    case TALK_ACTION_HOLD_SWITCH:
        HoldSession(!IsInHold(), HT_NORMAL, false);
        refresh = false;
        TM().UpdateWnd(UPDATE_REASON(2));
        return true;
    case TALK_ACTION_MUTE:
        // Mute applies only to a talk that is current. During the new call the action is swallowed
        // without a refresh.
        if (m_bCurrentTalk && talk != nullptr) {
            return talk->OnActionEvent(action, refresh);
        }
        refresh = false;
        return true;
    case TALK_ACTION_VIDEO_OFF:
    case TALK_ACTION_VIDEO_ON:
        if (m_bCurrentTalk && talk != nullptr) {
            const bool result = talk->OnActionEvent(action, refresh);
            CSingleSession* ringback = Live(m_pRingbackSession);
            // Looked up again because the action may have ended either side.
            CCallInfo* talkInfo = Live(m_pTalkSession) != nullptr ? m_pTalkSession->GetCallInfo() : nullptr;
            CCallInfo* ringbackInfo = ringback != nullptr ? ringback->GetCallInfo() : nullptr;
            if (talkInfo != nullptr && ringbackInfo != nullptr) {
                // Copied so that the new call's info shows the same video state if that side
                // becomes current.
                ringbackInfo->m_bVideoOn = talkInfo->m_bVideoOn;
            }
            return result;
        }
        refresh = false;
        return true;
    default:
        return false;
    }
}
