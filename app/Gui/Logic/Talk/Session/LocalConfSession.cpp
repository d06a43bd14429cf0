// The local conference: two calls mixed on the phone. The parties are the
// sessions it hosts; the conference turns the user's actions into actions on
// both of them and asks the voice engine to mix their media.
#include "Talk/Session/LocalConfSession.h"

#include <algorithm>

#include "Account/Account.h"
#include "DssKey/DssKey.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/sleep.h"
#include "qel/trace.h"

namespace {
// Event codes handed to CCallInfo::SendActionURL. SetMute sends 33 after muting and 34 after
// unmuting; a transfer made as the conference ends sends 26 and then 28.
enum {
    AU_TRANSFER_CALL = 26,
    AU_ATTENDED_TRANSFER = 28,
    AU_MUTE = 33,
    AU_UNMUTE = 34,
};
const int kResumeGuardMs = 300;

CSessionManager& SM()
{
    return CSessionManager::GetInstance();
}

CTalklogicManager& TM()
{
    return CTalklogicManager::GetInstance();
}

// Gives null both for a null session and for one that has no call info to offer, so callers test
// the result before reading a field.
CCallInfo* CallInfoOf(CBaseSession* session)
{
    return session != nullptr ? session->GetCallInfoAsSub() : nullptr;
}
}  // namespace

CLocalConfSession::CLocalConfSession() : m_iBindDsskeySessionID(-1), m_iResumeGuard(-1)
{
    m_iSessionState = SESSION_LOCALCONF;
    m_strDlgName = "CDlgConferenceUI";
}

CLocalConfSession::~CLocalConfSession()
{
    // The phone's mute status lives in the talk logic manager and would outlast the conference. It
    // is cleared here when neither lookup finds a talk routine or a local conference that could
    // still need it. The force flag gets past SetMute's hold, held and configuration checks, which
    // could otherwise refuse.
    if (TM().GetMuteStatus() && !SM().IsSessionExist<CTalkRoutine>(this, false) && !SM().IsLocalConfExist(this)) {
        SetMute(0, true);
    }
    CancelTimer(m_iResumeGuard);
    m_dataLocalConf.listCallInfo.clear();
}

// ---------------------------------------------------------------- parties

std::vector<CBaseSession*> CLocalConfSession::GetParties() const
{
    // There is no list of parties to keep in step: membership is just a session whose host is this
    // conference, so SetHostSession alone adds or removes one. The order is that of the session
    // list, and the result is a copy, so a caller may change hosts or delete sessions while
    // walking it. The pointers in it can still go stale.
    std::vector<CBaseSession*> parties;
    for (CBaseSession* session : SM().GetSessionList()) {
        if (session->GetHostSession() == this) {
            parties.push_back(session);
        }
    }
    return parties;
}

CBaseSession* CLocalConfSession::GetFirstSub() const
{
    for (CBaseSession* session : SM().GetSessionList()) {
        if (session->GetHostSession() == this) {
            return session;
        }
    }
    return nullptr;
}

int CLocalConfSession::GetCountOfConfParty() const
{
    return static_cast<int>(GetParties().size());
}

// Answers only for a conference of exactly two parties, one of which is the argument. With one
// party left, or with a session from elsewhere, the result is null, so callers that need the
// counterpart must ask before any host is cleared.
CBaseSession* CLocalConfSession::GetAnother(CBaseSession* party) const
{
    const std::vector<CBaseSession*> parties = GetParties();
    if (parties.size() != 2) {
        return nullptr;
    }
    if (parties[0] == party) {
        return parties[1];
    }
    if (parties[1] == party) {
        return parties[0];
    }
    return nullptr;
}

CCallInfo* CLocalConfSession::GetCallInfo(int index) const
{
    const std::vector<CBaseSession*> parties = GetParties();
    if (index < 0 || index >= static_cast<int>(parties.size())) {
        return nullptr;
    }
    return CallInfoOf(parties[static_cast<size_t>(index)]);
}

// Returns the direct party, not the inner session that owns the call. For a transferred-call
// group, an id belonging to either side that the group recognises yields the group itself, which
// then routes the request further.
CBaseSession* CLocalConfSession::MyPartyOfCallID(int callId) const
{
    for (CBaseSession* party : GetParties()) {
        if (party->GetSessionByCallID(callId) != nullptr) {
            return party;
        }
    }
    return nullptr;
}

// True when no party with call info is found that is not held. One party held and one not gives
// false; no parties at all gives true, which makes an unforced SetMute refuse.
bool CLocalConfSession::GetHeldStatus() const
{
    for (CBaseSession* party : GetParties()) {
        CCallInfo* info = CallInfoOf(party);
        if (info != nullptr && !info->m_bHeld) {
            return false;
        }
    }
    return true;
}

bool CLocalConfSession::IsOneSessionTalkingAtLeast() const
{
    for (CBaseSession* party : GetParties()) {
        CCallInfo* info = CallInfoOf(party);
        if (info != nullptr && info->m_iTalkState == TS_TALK) {
            return true;
        }
    }
    return false;
}

// A transferred-call group counts as talking while its talk side is current, and a single session
// while its routine is a CTalkRoutine. Any other kind of non-null session counts as talking. The
// static_cast relies on SESSION_BETRANSFERRED being set by CBeTransferredSession objects alone.
bool CLocalConfSession::IsSessionInTalking(CBaseSession* session) const
{
    if (session == nullptr) {
        return false;
    }
    if (session->GetSessionState() == SESSION_BETRANSFERRED) {
        if (!static_cast<CBeTransferredSession*>(session)->IsCurrentTalk()) {
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "the session is in ringback\n");
            return false;
        }
        return true;
    }
    CSingleSession* single = dynamic_cast<CSingleSession*>(session);
    if (single != nullptr && !IsRoutineOf<CTalkRoutine>(single->GetRoutine())) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "the session is not talkroutine\n");
        return false;
    }
    return true;
}

// Needs two parties that both pass IsSessionInTalking. GetAnother yields null for any other number
// of parties, so a conference of one gives false without a separate count.
bool CLocalConfSession::IsNeedNegotiationParamCodec() const
{
    CBaseSession* first = GetFirstSub();
    CBaseSession* other = GetAnother(first);
    if (first != nullptr && other != nullptr && IsSessionInTalking(first) && IsSessionInTalking(other)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "the two session need negotiation\n");
        return true;
    }
    return false;
}

void CLocalConfSession::SetBindDsskeySession(int id)
{
    m_iBindDsskeySessionID = id;
}

int CLocalConfSession::GetBindDsskeySessionID() const
{
    return m_iBindDsskeySessionID;
}

// ---------------------------------------------------------------- mixing

void CLocalConfSession::ChangeConfState(bool start)
{
    // The array holds two ids, so the walk stops after two parties. A party without call info or
    // with id -1 abandons the whole request, and the engine is not asked to start or stop with a
    // partial set.
    int callIds[2];
    int count = 0;
    for (CBaseSession* party : GetParties()) {
        if (count == 2) {
            break;
        }
        CCallInfo* info = CallInfoOf(party);
        if (info == nullptr || info->m_iCallID == -1) {
            return;
        }
        callIds[count++] = info->m_iCallID;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CLocalConfSession::ChangeConfState--bStart=%d Conf size=%d\n",
            start ? 1 : 0, count);
    if (start) {
        voice_StartConf(count, callIds, -1, false);
    } else {
        voice_StopConf(count, callIds, -1);
    }
}

// Stops and starts the mix so that it is built from the call ids the parties have now, then
// restarts the talk of each single session that has a routine. The session given as except is left
// out of that second step; null leaves out none. On hold there is no mix running to renew, so
// nothing happens.
void CLocalConfSession::ReStartConf(CBaseSession* except)
{
    if (IsInHold()) {
        return;
    }
    ChangeConfState(false);
    ChangeConfState(true);
    for (CBaseSession* party : GetParties()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(party);
        if (party == except || single == nullptr || single->GetRoutine() == nullptr) {
            continue;
        }
        CCallInfo* info = single->GetCallInfo();
        single->GetRoutine()->StopTalk(info, false, false);
        single->GetRoutine()->StartTalk(info);
    }
}

// Uses the resume path to set the new conference going: the mix starts, other sessions are held,
// both parties are resumed and the key binding is processed. It also arms the resume guard, so
// another resume right after creation has no effect.
void CLocalConfSession::AfterSessionCreate()
{
    HoldSession(false, HT_NORMAL, false);
}

// ---------------------------------------------------------------- interface operations

void CLocalConfSession::OnFocusEvent(bool focused)
{
    m_bFocused = focused;
    CBaseSession* first = GetFirstSub();
    if (first != nullptr) {
        first->OnFocusEvent(focused);
    }
}

void* CLocalConfSession::GetDataToUI()
{
    m_dataLocalConf.listCallInfo.clear();
    // Starts as true and is cleared by the first listed call without SRTP. Two encrypted calls
    // leave it true, one of two gives false, and an empty list also leaves it true. Parties
    // without a valid call id are skipped and do not affect it.
    m_dataLocalConf.bAllEncrypt = true;
    for (CBaseSession* party : GetParties()) {
        CCallInfo* info = CallInfoOf(party);
        if (info == nullptr || info->m_iCallID == -1) {
            continue;
        }
        m_dataLocalConf.listCallInfo.push_back(info);
        if (!info->IsSRTPEncrypt()) {
            m_dataLocalConf.bAllEncrypt = false;
        }
    }
    m_dataLocalConf.iReserved = 0;
    // The pointer refers to a member that the next call refills, so it must not be used after the
    // conference is deleted.
    return &m_dataLocalConf;
}

// Ends the conference object but not the calls, whatever endCall says; a caller that wants the
// calls ended must do that first, as ExitSessionAndSub does. Parties are detached before the
// deletion so that none keeps a host pointer to a deleted session. Callers must not touch members
// afterwards.
void CLocalConfSession::ExitSession(bool endCall, bool resetPhone)
{
    (void)endCall;
    // The parties' calls go on as top-level sessions.
    for (CBaseSession* party : GetParties()) {
        party->SetHostSession(nullptr);
    }
    SM().DeleteSession(this, resetPhone);
}

bool CLocalConfSession::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    // The guard's own timer is consumed here and not offered to the parties. Cancelling it is what
    // lets HoldSession accept a resume again.
    if (timerId == ResumeGuardTimerId()) {
        refresh = false;
        CancelTimer(m_iResumeGuard);
        return true;
    }
    for (CBaseSession* party : GetParties()) {
        // The walk uses a copied list, and a timer handled by one party may delete another, so
        // each pointer is checked before use.
        if (!CBaseSession::IsAlive(party)) {
            continue;
        }
        if (party->OnTimer(timerId, refresh)) {
            return true;
        }
    }
    return false;
}

bool CLocalConfSession::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    // The message's wParam carries the call id that selects the party. An id that belongs to no
    // party returns false and leaves the message unhandled.
    CBaseSession* party = MyPartyOfCallID(static_cast<int>(msg.wParam));
    return party != nullptr && party->OnSIPMsg(msg, refresh);
}

CBaseSession* CLocalConfSession::GetSessionByCallID(int callId)
{
    return MyPartyOfCallID(callId);
}

// Runs while the leaving party is still hosted here: both the mix stop and GetAnother need the
// full pair. The remaining party then loses its far-mute mark, has its talk restarted if it had
// started, and takes over focus and key binding. ExitSession comes last because it detaches both
// parties and deletes the conference.
void CLocalConfSession::OnSubSessionExit(CBaseSession* party)
{
    if (party == nullptr || party->GetHostSession() != this) {
        return;
    }
    if (!IsInHold()) {
        ChangeConfState(false);
    }
    CBaseSession* other = GetAnother(party);
    if (other != nullptr) {
        CCallInfo* otherInfo = CallInfoOf(other);
        if (otherInfo != nullptr) {
            otherInfo->m_bFarMute = false;
            if (otherInfo->m_bTalkStarted) {
                // An ordinary two-way call again.
                other->ReStartTalk();
            }
        }
        // Focus moves on only when the conference is itself top-level and has the focus; otherwise
        // the user is looking at another session and should stay there.
        if (m_pHostSession == nullptr && IsFocusedSession()) {
            SM().SetFocusSession(other);
        }
        CCallInfo* partyInfo = CallInfoOf(party);
        if (partyInfo != nullptr && otherInfo != nullptr) {
            // The conference's binding came from one party. If that party is the one leaving and
            // the accounts differ, the binding would tie the remaining call to the wrong account,
            // so it gets a new one from its own account. With the same account, or when the other
            // party leaves, the existing binding is simply passed on.
            if (party->GetSessionID() == m_iBindDsskeySessionID &&
                partyInfo->GetAccountID() != otherInfo->GetAccountID()) {
                ReBindDsskeyForSession(other);
            } else {
                CDsskeyBindManager::GetInstance().ModifySession(this, other);
            }
        }
    }
    // The conference ends; the remaining party is a top-level call again.
    ExitSession(false, true);
}

void CLocalConfSession::OnSubSessionChanged(CBaseSession* party)
{
    if (party != nullptr) {
        ReStartConf(nullptr);
    }
}

CCallInfo* CLocalConfSession::GetCallInfoAsSub()
{
    return GetCallInfo(0);
}

// Holding stops the mix before the parties are held. Resuming starts the mix, holds the other
// sessions, with this one passed as the exception, and then resumes the parties. The parties are
// told true for conference, whatever the caller passed.
void CLocalConfSession::HoldSession(bool hold, HOLD_TYPE kind, bool conference)
{
    (void)conference;
    if (!hold) {
        // A second resume within 300 ms of the first does nothing.
        if (m_iResumeGuard != -1) {
            // The guard applies to resumes alone. After a resume at 0 ms, a hold at 100 ms goes
            // through, while a resume at 200 ms is dropped with the guard still armed.
            return;
        }
        m_iResumeGuard = kResumeGuardMs;
        SetTimer(m_iResumeGuard);
    }
    ChangeConfState(!hold);
    if (!hold) {
        SM().HoldAllSession(this);
    }
    for (CBaseSession* party : GetParties()) {
        party->HoldSession(hold, kind, true);
    }
    CDsskeyBindManager::GetInstance().ProcessAfterBind(this);
}

// Handles a key not tied to any session. Each listed type needs the key to be a CDssKeyBindSession
// as well; if the cast fails, or the type is not listed, the key is reported as not handled and no
// refresh is asked for.
bool CLocalConfSession::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    CDssKeyBindSession* bindable = dynamic_cast<CDssKeyBindSession*>(key);
    switch (key->GetDsskeyType()) {
    case DT_PICKUP:
        if (bindable != nullptr) {
            return TM().DialByDsskey(bindable, false);
        }
        break;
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
    default:
        break;
    }
    refresh = false;
    return false;
}

bool CLocalConfSession::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    const int type = key->GetDsskeyType();
    switch (type) {
    case DT_LINE:
        // A line key toggles hold, and the state is then read again to see the outcome. Going from
        // talking to held opens the dial screen on the key's account; going from held to talking
        // opens nothing.
        HoldSession(!IsInHold(), HT_NORMAL, false);
        if (IsInHold()) {
            TM().EnterDialUI("", key->GetRealAccount(), TALK_CALLOUT_TYPE(0));
        }
        return true;
    default:
        if (IsCallKeyType(type)) {
            // This deletes the conference, so the only thing left to do is return.
            ExitSessionAndSub();
            return true;
        }
        refresh = false;
        return false;
    }
}

bool CLocalConfSession::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    return FocusOnCallKey(key, refresh);
}

bool CLocalConfSession::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    // The conference is put on hold first so that its mix is stopped before the new call goes out.
    HoldSession(true, HT_NORMAL, false);
    return true;
}

bool CLocalConfSession::IsTalkSession()
{
    return true;
}

bool CLocalConfSession::IsInTalking()
{
    CCallInfo* info = GetCallInfo(0);
    return info != nullptr && info->m_bTalkStarted;
}

// The conference keeps no hold flag of its own. This and the talking and held queries read the
// first party's call info, and all three answer false when there is no party. Code that changes
// hold must therefore apply it to the parties, as HoldSession does.
bool CLocalConfSession::IsInHold()
{
    CCallInfo* info = GetCallInfo(0);
    return info != nullptr && info->m_bHold;
}

bool CLocalConfSession::IsInHeld()
{
    CCallInfo* info = GetCallInfo(0);
    return info != nullptr && info->m_bHeld;
}

void CLocalConfSession::SetRecord(int action, DssKey_Type keyType)
{
    if (action < 0) {
        return;
    }
    CBaseSession* first = GetFirstSub();
    if (first != nullptr) {
        first->SetRecord(action, keyType);
    }
    TM().UpdateWnd(UPDATE_DEFAULT);
}

bool CLocalConfSession::ProcessURLRecord(int callId, bool success, const char* text)
{
    CBaseSession* party = MyPartyOfCallID(callId);
    return party != nullptr && party->ProcessURLRecord(callId, success, text);
}

// Mode -1 toggles, 0 unmutes and any other value mutes. Asking for the state already in force
// returns false with nothing sent: mode 1 while muted does nothing, whereas mode -1 while muted
// unmutes. Without force, a first party on hold, all parties held, or AllowMute other than 1
// refuses the change.
bool CLocalConfSession::SetMute(int mode, bool force)
{
    if (!force && (IsInHold() || GetHeldStatus() || configParser_GetConfigInt("AllowMute") != 1)) {
        return false;
    }
    bool mute;
    if (mode == -1) {
        mute = !TM().GetMuteStatus();
    } else {
        mute = mode != 0;
        if (TM().GetMuteStatus() == mute) {
            return false;
        }
    }
    TM().SetMuteStatus(mute);
    // Every party's call is muted, not one fixed id.
    for (CBaseSession* party : GetParties()) {
        CCallInfo* info = CallInfoOf(party);
        if (info != nullptr && info->m_iCallID != -1) {
            voice_SetMuteVoice(info->m_iCallID, mute);
        }
    }
    TM().SetLight(nullptr);
    CCallInfo* first = GetCallInfo(0);
    if (first != nullptr) {
        // One event is sent for the whole conference, through the first party's call info, even
        // though each party's call was muted.
        first->SendActionURL(mute ? AU_MUTE : AU_UNMUTE, this);
    }
    return true;
}

bool CLocalConfSession::ControlSessionVideo(bool on)
{
    bool any = false;
    for (CBaseSession* party : GetParties()) {
        // The call stands before the "or" so that it runs for each party; the other way round, the
        // first success would skip the remaining ones.
        any = party->ControlSessionVideo(on) || any;
    }
    return any;
}

bool CLocalConfSession::ReseizeVideo(std::list<QEL_BaseHelper::chRect> partyRects, QEL_BaseHelper::chRect local)
{
    bool any = false;
    // Rectangles are matched to parties by position in the session list. With two parties and one
    // rectangle, the first party is resized and the second is left as it is.
    auto rect = partyRects.begin();
    for (CBaseSession* party : GetParties()) {
        if (rect == partyRects.end()) {
            break;
        }
        any = party->ReseizeVideo(*rect, local) || any;
        ++rect;
    }
    return any;
}

bool CLocalConfSession::ProcessChannelKey(int key, bool& refresh)
{
    // With the switch at 0 and the headset status set, the key is swallowed: true marks it as
    // handled although nothing was done.
    if (configParser_GetConfigInt("HeadSetKeyInTalkSwitch") == 0 && voice_GetHeadsetStatus()) {
        return true;
    }
    // An exit key ends the conference and its calls only while talking. On hold, the same key
    // falls through to the first party.
    if (IsChannelKeyToExit(key) && !IsInHold()) {
        ExitSessionAndSub();
        return true;
    }
    CBaseSession* first = GetFirstSub();
    if (first == nullptr) {
        refresh = false;
        return false;
    }
    return first->ProcessChannelKey(key, refresh);
}

bool CLocalConfSession::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    CBaseSession* first = GetFirstSub();
    return first != nullptr && first->ProcessFuncKey(key, text, refresh, passOn);
}

bool CLocalConfSession::IsAllowPlayRingTone()
{
    return true;
}

bool CLocalConfSession::IsAllowSubsessionEstablishTalk()
{
    return true;
}

bool CLocalConfSession::IsAllowAddToConf()
{
    return true;
}

bool CLocalConfSession::FarMute(int callId, bool farMute)
{
    CBaseSession* party = MyPartyOfCallID(callId);
    return party != nullptr && party->FarMute(callId, farMute);
}

// ---------------------------------------------------------------- user actions

bool CLocalConfSession::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    switch (action->eAction) {
    case TALK_ACTION_CANCEL:
        // A cancel with parameter 2 is declined while on hold, so the held conference survives it.
        // Any other cancel ends the conference with its calls, after which no member may be used.
        if (action->wActionParam == 2 && IsInHold()) {
            return false;
        }
        ExitSessionAndSub();
        return true;
    case TALK_ACTION_NEWCALL:
        EstablishNewDial();
        return true;
    case TALK_ACTION_ANSWER:
        ProcessIncomingCall(true);
        refresh = false;
        return true;
    case TALK_ACTION_REFUSE:
        ProcessIncomingCall(false);
        return true;
    case TALK_ACTION_HOLD:
    case TALK_ACTION_UNHOLD:
        // Both actions share this call, with the comparison giving true for hold. The screen is
        // updated through UpdateWnd with a reason, so the caller's own refresh is switched off.
        HoldSession(action->eAction == TALK_ACTION_HOLD, HT_NORMAL, false);
        refresh = false;
        TM().UpdateWnd(UPDATE_REASON(2));
        return true;
    case TALK_ACTION_MUTE: {
        const bool result = SetMute(-1, false);
        refresh = false;
        TM().UpdateWnd(UPDATE_REASON(1));
        return result;
    }
    case TALK_ACTION_CONF:
        ChangeUI("CDlgConferenceUI");
        return SM().EstablishLocalConf(this);
    case TALK_ACTION_SPLIT:
        SplitConf();
        return true;
    case TALK_ACTION_VIDEO_RESIZE: {
        refresh = false;
        if (action->pData == nullptr) {
            return true;
        }
        const DataConfVideoLayout* layout = static_cast<const DataConfVideoLayout*>(action->pData);
        return ReseizeVideo(layout->listPartyRect, layout->rectLocal);
    }
    case TALK_ACTION_VIDEO_OFF:
    case TALK_ACTION_VIDEO_ON: {
        const bool result = ControlSessionVideo(action->eAction == TALK_ACTION_VIDEO_OFF);
        refresh = false;
        TM().UpdateWnd(UPDATE_REASON(3));
        return result;
    }
    case TALK_ACTION_GROUP_LISTEN:
        if (IsInHold()) {
            refresh = false;
            return false;
        }
        voice_SwitchChannel(CHANNEL_GROUP);
        return true;
    case TALK_ACTION_PUBLIC_HOLD:
    case TALK_ACTION_PRIVATE_HOLD:
    case TALK_ACTION_HOLD_SWITCH:
        // These three actions behave as a toggle based on the first party's hold flag, unlike the
        // plain hold and unhold actions, which name the state they want.
        HoldSession(!IsInHold(), HT_NORMAL, false);
        refresh = false;
        TM().UpdateWnd(UPDATE_REASON(2));
        return true;
    case TALK_ACTION_REMOVE_PARTY:
        return RemoveConfParty(static_cast<int>(action->wActionParam));
    case TALK_ACTION_FAR_MUTE:
        refresh = false;
        // The first parameter is the call id. A second parameter of 1 mutes that party, and any
        // other value unmutes it.
        return FarMute(static_cast<int>(action->wActionParam), action->lActionParam == 1);
    case TALK_ACTION_CONF_MANAGER:
        ChangeUI("CDlgConfManagerUI");
        refresh = true;
        TM().UpdateWnd(UPDATE_REASON(0));
        return true;
    case TALK_ACTION_CONF_SCREEN:
        ChangeUI("CDlgConferenceUI");
        refresh = true;
        TM().UpdateWnd(UPDATE_REASON(0));
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- party leaves, split, end

bool CLocalConfSession::RemoveConfParty(int callId)
{
    CBaseSession* party = MyPartyOfCallID(callId);
    if (party == nullptr) {
        return false;
    }
    if (party->GetSessionState() == SESSION_BETRANSFERRED) {
        // A transferred party is two calls: both end, and the conference
        // ends as when any party leaves.
        if (!IsInHold()) {
            ChangeConfState(false);
        }
        static_cast<CBeTransferredSession*>(party)->ExitSessionAndSub();
        return true;
    }
    // A plain party ends its own call here.
    party->ExitSession(true, false);
    return true;
}

// Binds the session to its own call's account and then lets the binder process it. Without a
// session or call info there is no account to bind to, and nothing changes.
void CLocalConfSession::ReBindDsskeyForSession(CBaseSession* session)
{
    CCallInfo* info = CallInfoOf(session);
    if (session == nullptr || info == nullptr) {
        return;
    }
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    binder.AddBinder(session, info->m_pSipAccount);
    binder.ProcessAfterBind(session);
}

// Turns the conference back into separate calls, all on hold, so that the user picks which one to
// resume. The focus state and the first party are copied to locals before ExitSession, since they
// cannot be read from the conference afterwards.
void CLocalConfSession::SplitConf()
{
    if (GetFirstSub() == nullptr) {
        return;
    }
    HoldSession(true, HT_NORMAL, false);
    const bool focused = IsFocusedSession();
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    const std::vector<CBaseSession*> parties = GetParties();
    for (CBaseSession* party : parties) {
        CCallInfo* info = CallInfoOf(party);
        if (info != nullptr) {
            info->m_bFarMute = false;
        }
        // The party whose binding the conference took over gets that binding back. The other one
        // is bound anew from its own account.
        if (party->GetSessionID() == m_iBindDsskeySessionID) {
            binder.ModifySession(this, party);
            binder.ProcessAfterBind(party);
        } else {
            ReBindDsskeyForSession(party);
        }
    }
    CBaseSession* first = parties.front();
    ExitSession(false, true);
    // Only locals from here: the conference is gone.
    if (focused && CBaseSession::IsAlive(first)) {
        SM().SetFocusSession(first);
    }
}

// Requires the configuration switch and exactly two parties, because GetAnother gives null
// otherwise. Both must be single sessions: a transferred-call group holds two calls and fails the
// cast.
bool CLocalConfSession::IsAllowTranOthersAfterExit() const
{
    if (configParser_GetConfigInt("TranAfterConfExitSwitch") == 0) {
        return false;
    }
    CBaseSession* first = GetFirstSub();
    CBaseSession* other = GetAnother(first);
    return dynamic_cast<CSingleSession*>(first) != nullptr && dynamic_cast<CSingleSession*>(other) != nullptr;
}

// Joins the two remote sides by transferring the first call to the second party's number, then
// hangs up the first call. Both calls must use the same non-null account, since one account issues
// the request naming both ids. True means the transfer was requested, not that the remote side
// accepted it.
bool CLocalConfSession::TranAfterConfExit()
{
    const std::vector<CBaseSession*> parties = GetParties();
    if (parties.size() != 2) {
        return false;
    }
    CBaseSession* firstParty = parties[0];
    CCallInfo* first = CallInfoOf(parties[0]);
    CCallInfo* second = CallInfoOf(parties[1]);
    if (first == nullptr || second == nullptr || first->m_pSipAccount == nullptr ||
        first->m_pSipAccount != second->m_pSipAccount) {
        return false;
    }
    if (first->m_bHold && second->m_bHold) {
        platform::sleepFor(100);
    }
    const std::string number = second->GetDialNumber();
    const std::string target = FormatSIPNumber(number, second->m_tRemoteInfo.m_strServer);
    CAccount* account = first->m_pSipAccount;
    const int firstCallId = first->m_iCallID;
    account->RequestTransfer(firstCallId, second->m_iCallID, target.c_str());
    platform::sleepFor(1000);
    account->CallHangUp(firstCallId);
    // The session may have ended or changed its call info during the wait and the hang-up, so both
    // are checked before the old pointer is used. For the same reason the account and call id were
    // copied beforehand.
    if (CBaseSession::IsAlive(firstParty) && CallInfoOf(firstParty) == first) {
        first->SendActionURL(AU_TRANSFER_CALL, this);
        first->SendActionURL(AU_ATTENDED_TRANSFER, this);
    }
    return true;
}

void CLocalConfSession::ExitSessionAndSub()
{
    bool endCalls = true;
    if (IsAllowTranOthersAfterExit()) {
        // After a transfer request, the sessions are closed without asking them to end their
        // calls. If no transfer was allowed or it could not be made, endCalls stays true.
        endCalls = !TranAfterConfExit();
    }
    ChangeConfState(false);
    // Every session under the conference ends (sides of a transferred call
    // included); the list changes with each, so the walk starts again.
    bool found = true;
    while (found) {
        found = false;
        for (CBaseSession* session : SM().GetSessionList()) {
            if (session != this && session->GetTopestHostSession() == this) {
                session->ResetRecordStatus();
                // Detaching comes before the exit so that the session no longer leads to this
                // conference: OnSubSessionExit ignores a session with another host, and the
                // restarted walk does not pick the same one again.
                session->SetHostSession(nullptr);
                session->ExitSession(endCalls, true);
                found = true;
                break;
            }
        }
    }
    ExitSession(false, true);
}

// ---------------------------------------------------------------- new call

bool CLocalConfSession::EstablishNewDial()
{
    CCallInfo* firstInfo = GetCallInfo(0);
    CAccount* account = firstInfo != nullptr ? firstInfo->m_pSipAccount : nullptr;
    // Null is passed where HoldSession passes the conference itself, so no session is named as an
    // exception and the conference is held too. The account was read from the first party and may
    // be null.
    SM().HoldAllSession(nullptr);
    CSingleSession* session = new CSingleSession();
    if (!SM().AddSession(session, nullptr)) {
        // Refused: the session manager deleted it.
        return false;
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = account;
    if (!session->EnterRoutine(ROUTINE_DIALING, info, nullptr, true)) {
        // No dialling screen to enter: the new call is dropped at once.
        if (CBaseSession::IsAlive(session) && session->GetCallInfo() != info) {
            delete info;
        }
        if (CBaseSession::IsAlive(session)) {
            SM().DeleteSession(session, false);
        }
        return false;
    }
    if (CBaseSession::IsAlive(session)) {
        SM().SetFocusSession(session);
    }
    return true;
}
