// Talking routine: hold and resume, the checks of transfer, conference and
// swap, transfers and the transfer-failed alert.
#include "Talk/Routine/TalkRoutine.h"

#include <cstdio>

#include "Account/Account.h"
#include "CommonUnits/commonunits_media.h"
#include "DssKey/dsskey_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Routine/NetworkConfRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {
// Codes handed to SendActionURL. A transfer reports two of them: the general 26 first, then 27 for
// a blind or 28 for an attended one.
enum {
    AU_TRANSFER_CALL = 26,
    AU_BLIND_TRANSFER = 27,
    AU_ATTENDED_TRANSFER = 28,
    AU_HOLD = 31,
    AU_UNHOLD = 32,
};
const unsigned int kSharedLinePublicHold = 0x40017;
const unsigned int kSharedLinePrivateHold = 0x40018;
const int kHoldDelayMs = 300;
// 120000 ms is two minutes, counted from the moment the blind transfer request has gone out and
// the call is hidden.
const int kBlindTranLimitMs = 120000;
const int kTranFailedTones = 12;
const TONE_TYPE kTranFailedTone = static_cast<TONE_TYPE>(11);

CSessionManager& SM()
{
    return CSessionManager::GetInstance();
}
}  // namespace

// ---------------------------------------------------------------- hold and resume

bool CTalkRoutine::HoldRoutine(bool hold, HOLD_TYPE kind, bool conference, bool stopVoice)
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    CSingleSession* session = m_pCallSession;
    // A hold is refused only if the call is held and its media is not merely held in the engine; a
    // resume is refused when there is no hold to undo.
    if ((hold && info->m_bHold && !info->m_bVoiceHeld) || (!hold && !info->m_bHold)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] Current Routine is already hold or unhold!\n");
        return false;
    }
    // Any change of a held call (a resume, or holding a call whose media is
    // only held in the engine) starts the 300 ms guard.
    if (info->m_bHold && !session->InLocalConf()) {
        // A timer id of -1 means that no guard is running. For example, a resume at 0 ms arms it,
        // a new hold at 100 ms passes because the call is then not held, and a second resume at
        // 200 ms is refused here.
        if (m_iHoldDelayTimer != -1) {
            return false;
        }
        ArmTimer(m_iHoldDelayTimer, kHoldDelayMs);
    }
    // The manager's hold pass comes before this call's own resume request, and after the guard, so
    // a refused resume does not disturb the other calls. A conference resume skips it, since its
    // members talk together.
    if (!hold && !conference) {
        SM().HoldAllSession(session);
    }
    // Paging has no signalling request to send, so it branches off before the hold kinds are
    // looked at; kind, conference and stopVoice play no part there.
    if (session->BeMulticastPage()) {
        return HoldPagingTalk(hold);
    }
    // Holding again a call whose media is only held in the engine stops its
    // media; no request goes out again.
    const bool again = hold && info->m_bHold;
    if (!again) {
        CTalklogicManager& talk = CTalklogicManager::GetInstance();
        if (kind == HT_NORMAL) {
            // With the option on, an intercom call in and the far side holding, no request is
            // sent. The flag is cleared at once, so this skips a single request; the local state
            // below still changes.
            if (configParser_GetConfigInt("NotHoldByIntercomCall") != 0 && talk.GetCallInIntercom() && info->m_bHeld) {
                talk.SetCallInIntercom(false);
            } else {
                info->SendHoldMsg(hold);
            }
        } else if (kind == HT_PUBLIC || kind == HT_PRIVATE) {
            if (info->GetBLAType() == 1 && info->m_pSipAccount != nullptr) {
                char text[64];
                // The length passed on includes the terminating zero: index 2 gives
                // "appearance-index=2", 18 characters, so 19 is sent.
                std::snprintf(text, sizeof(text), "appearance-index=%d", info->m_iBLAIndex);
                app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] HoldRoutine:[hold:%d] [str:%s]\n", hold ? 1 : 0, text);
                info->m_pSipAccount->PostSIPClientThreadMsgEx(
                    kind == HT_PUBLIC ? kSharedLinePublicHold : kSharedLinePrivateHold,
                    static_cast<unsigned int>(info->m_iCallID), hold ? 1 : 0,
                    static_cast<int>(std::strlen(text) + 1), text);
            } else {
                info->SendHoldMsg(hold);
            }
        }
    }
    info->m_bHold = hold;
    if (!hold) {
        // The far side may still hold the call when our own hold ends. Then the state becomes
        // TS_HELD and no media is started.
        if (!info->m_bHeld) {
            info->m_iTalkState = TS_TALK;
            if (info->m_iRemoteDeviceType != 1 && info->m_iRemoteDeviceType != 2) {
                // Media is stopped and its parameters rebuilt before it starts again, so the
                // engine gets the current values and not those from before the hold.
                StopTalk(info, false, false);
                info->SetVPMParam();
                // Media starts here only when both SRTP option strings are empty. With either one
                // set, m_bTalkStarted is not set here either.
                if (info->m_tVoiceParam.szAudioSrtpEncOption[0] == '\0' &&
                    info->m_tVoiceParam.szAudioSrtpDecOption[0] == '\0') {
                    voice_StartTalk(info->m_iCallID, &info->m_tVoiceParam, !info->m_bVideoOn, info->GetAccountID());
                    info->m_bTalkStarted = true;
                }
            }
            CTalklogicManager::GetInstance().ProcessBeforeAnswerCall(session);
        } else {
            info->m_iTalkState = TS_HELD;
        }
        CancelHoldAlertTimer();
    } else {
        info->m_iTalkState = TS_HOLD;
        // A call in a local conference only loses its started mark; StopTalk is not called for it.
        if (session->InLocalConf()) {
            info->m_bTalkStarted = false;
        } else {
            StopTalk(info, true, stopVoice);
        }
        // When a whole conference is held, only its first member arms the reminder, so the tone is
        // not scheduled once per member.
        if (!conference || session->IsFirstSubInConf()) {
            SetHoldAlertTimer();
        }
    }
    info->SendActionURL(hold ? AU_HOLD : AU_UNHOLD, session);
    if (!conference) {
        CDsskeyBindManager::GetInstance().ProcessAfterBind(session);
    }
    CTalklogicManager::GetInstance().SetLight(nullptr);
    return true;
}

// The paging counterpart of HoldRoutine: it sends no hold request but switches the page and the
// media directly. It checks session and call itself, so it returns false for anything but a
// multicast page.
bool CTalkRoutine::HoldPagingTalk(bool hold)
{
    CCallInfo* info = m_pCallInfo;
    if (m_pCallSession == nullptr || info == nullptr || !m_pCallSession->BeMulticastPage()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TALK] Not Paging Talking !\n");
        return false;
    }
    info->m_bHold = hold;
    if (!hold) {
        info->m_iTalkState = TS_TALK;
        StopTalk(info, false, false);
        // The page is switched back on before its media starts, and the media starts with the
        // fixed arguments false and 0 where an ordinary call passes its video state and account.
        CMulticastPage::GetInstance().PagingTalkSwitch(info->m_iCallID, true);
        voice_StartTalk(info->m_iCallID, &info->m_tVoiceParam, false, 0);
        info->m_bTalkStarted = true;
        CTalklogicManager::GetInstance().ProcessBeforeAnswerCall(m_pCallSession);
        CancelHoldAlertTimer();
    } else {
        info->m_iTalkState = TS_HOLD;
        // The order matters: StopTalk runs while the field is 1, and 2 is set only once it has
        // returned.
        info->m_eStopPage = 1;
        StopTalk(info, false, false);
        info->m_eStopPage = 2;
        SetHoldAlertTimer();
    }
    info->SendActionURL(hold ? AU_HOLD : AU_UNHOLD, m_pCallSession);
    CDsskeyBindManager::GetInstance().ProcessAfterBind(m_pCallSession);
    return true;
}

// Arms the reminder for a held call. A zero PlayHoldToneSwitch leaves the timer untouched, so
// callers need not check the option themselves.
void CTalkRoutine::SetHoldAlertTimer()
{
    if (configParser_GetConfigInt("PlayHoldToneSwitch") == 0) {
        return;
    }
    int period = platform::secondsToMs(configParser_GetConfigInt("PlayHoldToneDelay"), 1);
    // A missing or zero delay would give a period of at most 1 ms; such values fall back to 30
    // seconds.
    if (period <= 1) {
        period = 30000;
    }
    ArmTimer(m_iHoldAlertTimer, period);
}

void CTalkRoutine::CancelHoldAlertTimer()
{
    KillTimer(m_iHoldAlertTimer);
}

// ---------------------------------------------------------------- permission checks

bool CTalkRoutine::IsAllowTran()
{
    if (m_pCallInfo == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    // A call held by the far side cannot be transferred, nor one already being transferred. A hold
    // of our own is no obstacle, since the transfer paths hold the call themselves.
    if (m_pCallInfo->m_bHeld || m_bTransferring || m_pCallSession->BeMulticastPage()) {
        return false;
    }
    CSingleSession* sponsor = m_pCallSession->GetSponsorSession(ST_TRANSFER);
    CSingleSession* follower = m_pCallSession->GetFollowSession(ST_TRANSFER);
    // Both ends of a transfer link are looked at: if the linked session on either side belongs to
    // a host session, the transfer is refused.
    if ((sponsor != nullptr && sponsor->GetHostSession() != nullptr) ||
        (follower != nullptr && follower->GetHostSession() != nullptr)) {
        return false;
    }
    return true;
}

bool CTalkRoutine::IsAllowAddToConf()
{
    // A call handed on (its transfer request sent, hidden while a blind
    // transfer waits for the result) is not joined to another.
    if (m_pCallSession == nullptr || m_pCallSession->InTransfer() || m_bTransferring ||
        m_pCallSession->BeMulticastPage()) {
        return false;
    }
    // A session without call information passes; with it, the far side must not be holding the
    // call.
    return m_pCallInfo == nullptr || !m_pCallInfo->m_bHeld;
}

// Says whether the conference function may be offered. This call must be in TS_TALK, so a held
// call never qualifies; what else is needed depends on the number of sessions and the conference
// type.
bool CTalkRoutine::IsAllowConf()
{
    if (m_pCallInfo == nullptr || m_pCallSession == nullptr || m_pCallInfo->m_iTalkState != TS_TALK ||
        m_bTransferring || m_pCallSession->BeMulticastPage()) {
        return false;
    }
    const int count = SM().GetSessionListSize(false);
    // With a single call the conference starts by dialling the second party, as EstablishConf
    // does, so there is no other call to check.
    if (count == 1) {
        return true;
    }
    if (!IsAllowAddToConf()) {
        return false;
    }
    // Type 2 is the network conference: exactly two sessions on the same account, and that account
    // must have a conference URI. If both calls have no account they count as equal and the URI is
    // not asked for.
    if (m_pCallInfo->GetConfType() == 2) {
        if (count != 2) {
            return false;
        }
        CSingleSession* other = dynamic_cast<CSingleSession*>(m_pCallSession->GetAnotherSession());
        if (other == nullptr || other->GetCallInfo() == nullptr || !other->IsAllowAddToConf() ||
            other->GetCallInfo()->m_pSipAccount != m_pCallInfo->m_pSipAccount) {
            return false;
        }
        return m_pCallInfo->m_pSipAccount == nullptr || !m_pCallInfo->m_pSipAccount->GetConfURI().empty();
    }
    // For the other types, a running network conference rules out a local one; after that the
    // session manager decides.
    if (SM().IsSessionExist<CNetworkConfRoutine>(nullptr, false)) {
        return false;
    }
    return SM().IsAllowCreateLocalConf();
}

// A swap needs exactly two sessions and the same conditions as a conference of them, so the
// single-call shortcut in IsAllowConf never applies here.
bool CTalkRoutine::IsAllowSwap()
{
    return SM().GetSessionListSize(false) == 2 && m_pCallInfo != nullptr && m_pCallInfo->m_iTalkState == TS_TALK &&
           IsAllowConf();
}

bool CTalkRoutine::BeAllowTransferTo()
{
    return GetHostSessionState() == 11;
}

// Puts this call on hold before another is dialled. The result of the hold is not passed on: true
// is returned in every case, so a refused hold does not stop the new call.
bool CTalkRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    if (m_pCallInfo != nullptr && !m_pCallInfo->m_bHold) {
        HoldRoutine(true, HT_NORMAL, false, false);
    }
    return true;
}

// ---------------------------------------------------------------- swap, new calls, conference

void CTalkRoutine::SwapToAnother()
{
    if (!IsAllowSwap() || m_pCallSession == nullptr) {
        return;
    }
    CSingleSession* other = dynamic_cast<CSingleSession*>(m_pCallSession->GetAnotherSession());
    if (other == nullptr || !IsRoutineOf<CTalkRoutine>(other->GetRoutine())) {
        return;
    }
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(other->GetRoutine());
    // Only the other call is resumed explicitly. Its HoldRoutine runs the manager's hold pass over
    // the sessions first, and that is what takes this call off the line.
    talk->HoldRoutine(false, HT_NORMAL, false, false);
    SM().SetFocusSession(other);
}

// A new call beside this one: a dialling screen on the same line (this call
// its conference sponsor when asked).
void CTalkRoutine::EstablishNewDial(bool confSponsor)
{
    if (m_pCallSession == nullptr || m_pCallSession->BeMulticastPage()) {
        return;
    }
    SM().HoldAllSession(nullptr);
    CSingleSession* session = new CSingleSession();
    if (!SM().AddSession(session, nullptr)) {
        return;  // the manager deleted it
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = m_pCallInfo != nullptr ? m_pCallInfo->m_pSipAccount : nullptr;
    if (confSponsor) {
        session->SetSponsorSession(ST_CONFERENCE, m_pCallSession);
    }
    // When EnterRoutine returns false the call information still belongs to this method and must
    // be deleted; on true it has been taken over.
    if (!session->EnterRoutine(ROUTINE_DIALING, info, nullptr, true)) {
        delete info;
    }
    // Entering the routine may already have ended the session, so it is checked before it gets the
    // focus.
    if (CBaseSession::IsAlive(session)) {
        SM().SetFocusSession(session);
    }
}

// The transfer target is typed on a pre-transfer screen of the same line.
void CTalkRoutine::EnterPreTran()
{
    if (m_pCallSession == nullptr) {
        return;
    }
    SM().HoldAllSession(nullptr);
    CSingleSession* session = new CSingleSession();
    // The transfer link is set before the session is added, so the manager already sees it as part
    // of a transfer.
    session->SetSponsorSession(ST_TRANSFER, m_pCallSession);
    if (!SM().AddSession(session, nullptr)) {
        return;  // the manager deleted it
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = m_pCallInfo != nullptr ? m_pCallInfo->m_pSipAccount : nullptr;
    if (!session->EnterRoutine(ROUTINE_PRETRAN, info, nullptr, true)) {
        delete info;
    }
    if (CBaseSession::IsAlive(session)) {
        SM().SetFocusSession(session);
    }
}

// A consultation call to the number, for an attended transfer.
void CTalkRoutine::EstablishAttendedSession(const std::string& number)
{
    if (m_pCallInfo == nullptr || m_pCallSession == nullptr) {
        return;
    }
    // Account and sponsor are copied before the hold pass, and everything after it works on these
    // locals and the new session, not on the members.
    CAccount* account = m_pCallInfo->m_pSipAccount;
    CSingleSession* sponsor = m_pCallSession;
    SM().HoldAllSession(nullptr);
    CSingleSession* session = new CSingleSession();
    session->SetSponsorSession(ST_TRANSFER, sponsor);
    if (!SM().AddSession(session, nullptr)) {
        return;
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = account;
    SM().SetFocusSession(session);
    CTalklogicManager::GetInstance().ProcessCallOut(session, info, number.c_str(), "", nullptr, true);
    // A call-out that entered no routine with the call leaves nothing behind.
    if (CBaseSession::IsAlive(session) && session->GetCallInfo() != info) {
        delete info;
        if (session->GetRoutine() == nullptr) {
            SM().DeleteSession(session, false);
        }
    }
}

// Starts or extends a conference. One session leads to a dialling screen with this call as
// sponsor, two are joined according to the conference type, and with more nothing happens.
void CTalkRoutine::EstablishConf()
{
    CSingleSession* session = m_pCallSession;
    if (session == nullptr || m_pCallInfo == nullptr) {
        return;
    }
    const int count = SM().GetSessionListSize(false);
    if (count == 1) {
        EstablishNewDial(true);
        return;
    }
    if (count != 2) {
        return;
    }
    CSingleSession* other = dynamic_cast<CSingleSession*>(session->GetAnotherSession());
    if (other == nullptr || !IsRoutineOf<CTalkRoutine>(other->GetRoutine())) {
        return;
    }
    // The state tells a plain talk from a network conference, since both can get past the routine
    // check above.
    const ROUTINE_STATE otherState = other->GetRoutine()->GetRoutineState();
    switch (m_pCallInfo->GetConfType()) {
    case 0:
        if (otherState == ROUTINE_TALKING) {
            SM().EstablishLocalConf(session);
        }
        break;
    case 2:
        // Two plain calls create a network conference. If one side already is one, the other call
        // is added to it, whichever of the two has the focus.
        if (m_eRoutineState == ROUTINE_TALKING && otherState == ROUTINE_TALKING) {
            EstablishNetworkConf(other);
        } else if (m_eRoutineState == ROUTINE_TALKING && otherState == ROUTINE_NETCONF) {
            RoutineCast<CNetworkConfRoutine>(other->GetRoutine())->AddToConf(session);
        } else if (m_eRoutineState == ROUTINE_NETCONF && otherState == ROUTINE_TALKING) {
            RoutineCast<CNetworkConfRoutine>(this)->AddToConf(other);
        }
        break;
    default:
        break;
    }
}

// Serves both steps of a transfer: a call not yet linked to one opens the pre-transfer screen, and
// a call already in one asks its session to carry the transfer out.
void CTalkRoutine::EstablishTran()
{
    if (m_pCallSession != nullptr && m_pCallSession->InTransfer()) {
        m_pCallSession->TranCurrentSession();
        return;
    }
    EnterPreTran();
}

// ---------------------------------------------------------------- transfers

void CTalkRoutine::AttendedTransfer(CSingleSession* target)
{
    CCallInfo* info = m_pCallInfo;
    CCallInfo* targetInfo = target != nullptr ? target->GetCallInfo() : nullptr;
    if (info == nullptr || targetInfo == nullptr || m_pCallSession == nullptr) {
        return;
    }
    const int delay = configParser_GetConfigInt("HoldTranDelay");
    // With a positive HoldTranDelay the target is held first, then this call, with a pause after
    // each: a value of 200 waits 200 twice before the request. With zero or less, the request goes
    // out at once without these holds.
    if (delay > 0) {
        target->HoldSession(true, HT_NORMAL, false);
        platform::sleepFor(static_cast<unsigned int>(delay));
        HoldRoutine(true, HT_NORMAL, false, false);
        platform::sleepFor(static_cast<unsigned int>(delay));
        // The calls may have ended meanwhile.
        if (m_pCallInfo == nullptr || target->GetCallInfo() == nullptr) {
            return;
        }
    }
    RequestAttendedTransfer(target);
}

// Transfers to a target call that need not have been answered. SemiAttendedTranSwitch chooses
// between a request naming both calls and dropping the target for a blind transfer to its number.
void CTalkRoutine::SemiAttendedTransfer(CSingleSession* target)
{
    CCallInfo* targetInfo = target != nullptr ? target->GetCallInfo() : nullptr;
    if (m_pCallInfo == nullptr || targetInfo == nullptr) {
        return;
    }
    if (configParser_GetConfigInt("SemiAttendedTranSwitch") == 0) {
        // The number is copied because ending the target's session can take its call information
        // with it.
        const std::string number = targetInfo->GetDialNumber();
        target->ExitSession(true, true);
        BlindTransfer(number);
        return;
    }
    RequestAttendedTransfer(target);
}

// Shared end of the attended and semi-attended paths. The callers must have checked target, its
// call information and m_pCallInfo, because all three are used here unchecked.
void CTalkRoutine::RequestAttendedTransfer(CSingleSession* target)
{
    CCallInfo* targetInfo = target->GetCallInfo();
    // The address takes the server of the target's account; a target without an account supplies
    // the server from its remote party information.
    const std::string server = targetInfo->m_pSipAccount != nullptr ? targetInfo->m_pSipAccount->GetServerName()
                                                                     : targetInfo->m_tRemoteInfo.m_strServer;
    const std::string address = FormatSIPNumber(targetInfo->GetDialNumber(), server);
    if (m_pCallInfo->m_pSipAccount != nullptr) {
        m_pCallInfo->m_pSipAccount->RequestTransfer(m_pCallInfo->m_iCallID, targetInfo->m_iCallID, address.c_str());
    }
    m_pCallInfo->SendActionURL(AU_TRANSFER_CALL, m_pCallSession);
    m_pCallInfo->SendActionURL(AU_ATTENDED_TRANSFER, m_pCallSession);
    m_bTransferring = true;
    // The target's session ends last, because its call information is still needed for the address
    // and the call id above.
    target->ExitSession(false, true);
}

// Holds the call, sends the transfer request to a bare number and then hides the call while the
// result is awaited. It blocks for one second on the way; an empty number is ignored.
void CTalkRoutine::BlindTransfer(const std::string& number)
{
    CCallInfo* info = m_pCallInfo;
    if (number.empty() || info == nullptr || m_pCallSession == nullptr) {
        return;
    }
    if (!info->m_bHold) {
        HoldRoutine(true, HT_NORMAL, false, true);
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "BlindTransfer strNumber=%s\n", HidePSW(number).c_str());
    CAccount* account = info->m_pSipAccount;
    if (account == nullptr) {
        // Without a line nothing can be sent: the call stays where it is and
        // the user is told that the transfer failed.
        m_bTransferring = true;
        AlertForTransFailed(false);
        return;
    }
    platform::sleepFor(1000);
    // The call can end during the pause, so it is checked again before the request is built.
    if (m_pCallInfo == nullptr) {
        return;
    }
    const std::string address = FormatSIPNumber(number, account->GetServerName());
    // An attended transfer passes the target's call id here; -1 stands for no second call.
    account->RequestTransfer(info->m_iCallID, -1, address.c_str());
    info->SendActionURL(AU_TRANSFER_CALL, m_pCallSession);
    info->SendActionURL(AU_BLIND_TRANSFER, m_pCallSession);
    m_bTransferring = true;
    // From here on the call waits out of sight: hidden, without key binding or focus, and limited
    // by the two-minute timer. EnterRecall undoes the hiding and the binding.
    m_pCallSession->SetHide(true);
    CDsskeyBindManager::GetInstance().DeleteBindBySession(m_pCallSession);
    SM().ResetFocusedSession(m_pCallSession);
    ArmTimer(m_iBlindTranTimer, kBlindTranLimitMs);
}

// False means only that no session has this id. For this call's own session, or one that is not a
// single session, true is returned although nothing is transferred.
bool CTalkRoutine::TransferToSession(int sessionId)
{
    CBaseSession* session = SM().GetSession(sessionId);
    if (session == nullptr) {
        return false;
    }
    CSingleSession* single = dynamic_cast<CSingleSession*>(session);
    if (single != nullptr && single != m_pCallSession) {
        AttendedTransfer(single);
    }
    return true;
}

// Uses a key's value as the transfer target. TransferModeViaDsskey selects 1 for a consultation
// call, 2 for a blind transfer and 0 for an ordinary new call; with other values the call is just
// held.
bool CTalkRoutine::TransferViaDSSkey(CDssKey* key)
{
    if (key == nullptr || m_pCallSession == nullptr || m_pCallSession->InTransfer()) {
        return false;
    }
    const int mode = configParser_GetConfigInt("TransferModeViaDsskey");
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[TransferViaDSSkey %d]\n", mode);
    std::string number;
    dsskey_GetDsskeyValue(key, number);
    // The result is ignored on purpose of the flow: a call already on hold returns false here and
    // the transfer still goes on.
    HoldRoutine(true, HT_NORMAL, false, true);
    switch (mode) {
    case 1:
        EstablishAttendedSession(number);
        break;
    case 2:
        // This pause adds to the second that BlindTransfer waits, so the request leaves about 1.5
        // seconds after the hold.
        platform::sleepFor(500);
        BlindTransfer(number);
        break;
    case 0: {
        CTalklogicManager& manager = CTalklogicManager::GetInstance();
        CDssKeyBindSession* bindable = dynamic_cast<CDssKeyBindSession*>(key);
        // A key that can be bound to a session dials through the key itself; other keys dial their
        // number on this call's account, or with -1 when the call is gone.
        if (bindable != nullptr) {
            return manager.CallOutByDsskey(bindable, false, "");
        }
        const int accountId = m_pCallInfo != nullptr ? m_pCallInfo->GetAccountID() : -1;
        return manager.EnterCallOut(number, "", accountId, false, nullptr);
    }
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------- transfer-failed alert

void CTalkRoutine::AlertForTransFailed(bool shortAlert)
{
    m_bShortTranFailedAlert = shortAlert;
    // The alert is given only to the user looking at this call and never over a ringing one.
    // Otherwise the transfer is just marked as finished.
    if (SM().IsSessionExist<CRingingRoutine>(nullptr, false) || m_pCallSession == nullptr ||
        !m_pCallSession->IsFocusedSession()) {
        m_bTransferring = false;
        return;
    }
    int step = 5;
    m_iTranFailedToneCount = 0;
    // With the hands-free channel current and no one talking, the configured ring file is played
    // and gets 60 seconds; otherwise tones follow in steps of 5 seconds.
    if (voice_GetCurrentChannel() == CHANNEL_HANDFREE && !SM().IsTalkingSessionExist()) {
        std::string ring = "Resource:" + configParser_GetConfigString("RingForTranFailed");
        CommonUnits_Hide2Real(ring, PHFILE_RING);
        voice_PlayRing(ring);
        step = 60;
    } else {
        voice_PlayTone(kTranFailedTone, 300, CHANNEL_AUTO, 1);
    }
    // The short form overrides either length: 3 seconds, for the ring as well.
    if (shortAlert) {
        step = 3;
    }
    ArmTimer(m_iTranFailedTimer, step * 1000);
}

// One step of the failed-transfer alert, returning true once it is over. A ring ends at its first
// step, a tone series after twelve.
bool CTalkRoutine::TranFailedStep()
{
    bool end = false;
    if (voice_GetCurrentChannel() == CHANNEL_RING) {
        voice_StopRing();
        end = true;
    } else {
        // The opening tone from AlertForTransFailed is not counted, so a full series has 13 tones:
        // that one and twelve from here.
        voice_PlayTone(kTranFailedTone, 300, CHANNEL_AUTO, 1);
        ++m_iTranFailedToneCount;
        s_iTranFailedToneCount = m_iTranFailedToneCount;
        if (m_iTranFailedToneCount >= kTranFailedTones) {
            m_iTranFailedToneCount = 0;
            s_iTranFailedToneCount = 0;
            end = true;
        }
    }
    if (m_bShortTranFailedAlert) {
        end = true;
    }
    if (end) {
        ExitTransFailedAlert();
    }
    return end;
}

// Ends the alert early or at its natural end. Clearing m_bTransferring lets the permission checks
// accept the call again; outside the alert it changes nothing, so a transfer still waiting keeps
// its mark.
void CTalkRoutine::ExitTransFailedAlert()
{
    if (!IsTranFailed()) {
        return;
    }
    KillTimer(m_iTranFailedTimer);
    if (voice_IsPlayingRing()) {
        voice_StopRing();
    }
    m_bTransferring = false;
}

// Brings a blind-transferred call back as a recall. The limit timer and the transfer mark go
// first, even without a session; then the key binding returns, and the call is shown again if it
// survives the change of routine.
void CTalkRoutine::EnterRecall()
{
    KillTimer(m_iBlindTranTimer);
    m_bTransferring = false;
    CSingleSession* session = m_pCallSession;
    CCallInfo* info = m_pCallInfo;
    if (session == nullptr) {
        return;
    }
    CDsskeyBindManager::GetInstance().AddBinder(session, GetBindAccount());
    // This routine is replaced here: only locals from now on.
    session->EnterRoutine(ROUTINE_RECALL, info, nullptr, true);
    if (!CBaseSession::IsAlive(session)) {
        return;
    }
    session->SetHide(false);
    // The recalled call takes the focus only when it is the sole session, so it does not push
    // aside another one.
    if (SM().GetSessionListSize(true) == 1) {
        SM().SetFocusSession(session);
    }
}
