// The talk logic's exported functions: the screens' user actions and the
// queries and actions of the other libraries over the sessions.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/DialRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/sleep.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {

CSessionManager& SM()
{
    return CSessionManager::GetInstance();
}

void redraw()
{
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
}

// The result is null both for an unknown id and for a session of another kind, since the cast of
// either gives null. One null check in the callers covers both.
CSingleSession* singleById(int sessionId)
{
    return dynamic_cast<CSingleSession*>(SM().GetSession(sessionId));
}

// Takes a call id where singleById takes a session id. The exported functions use one or the other
// according to their parameter, so the two must not be swapped.
CSingleSession* singleByCallId(int callId)
{
    return dynamic_cast<CSingleSession*>(SM().GetSessionByCallID(callId));
}

}  // namespace

bool talkLogic_UIEvent(int sessionId, TALK_ACTION_TYPE action, unsigned int wParam, int lParam, void* data)
{
    // The record lives on this stack frame and pData is passed on uncopied, so both are good only
    // until ProcessAction returns.
    DataUI2Logic record;
    record.eAction = action;
    record.wActionParam = wParam;
    record.lActionParam = lParam;
    record.pData = data;
    return CTalklogicManager::GetInstance().ProcessAction(sessionId, &record);
}

int talkLogic_GetFocusSessionID()
{
    return SM().GetFocusedSessionID();
}

int talkLogic_GetFocusedSessionID()
{
    return SM().GetFocusedSessionID();
}

int talkLogic_GetSessionStateBySessionID(int sessionId)
{
    CBaseSession* session = SM().GetSession(sessionId);
    return session != nullptr ? session->GetSessionState() : 0;
}

bool talkLogic_SetSessionCauseType(int sessionId, int cause)
{
    CSingleSession* session = singleById(sessionId);
    if (session == nullptr) {
        return false;
    }
    session->SetCauseType(cause);
    return true;
}

bool talkLogic_HoldLogSecret(int sessionId, const std::string& secret)
{
    CSingleSession* session = singleById(sessionId);
    CCallInfo* info = session != nullptr ? session->GetCallInfo() : nullptr;
    if (info == nullptr || secret.empty()) {
        return false;
    }
    // The entry is added empty and then filled in place, so this function never copies a filled
    // one. Repeated calls add further entries, even for the same text.
    info->m_listDialledSecrets.emplace_back();
    info->m_listDialledSecrets.back().set(secret);
    return true;
}

int talkLogic_GetSessionCauseType(int sessionId)
{
    CSingleSession* session = singleById(sessionId);
    // Here -1 stands for "no single-call session", unlike the state query above, which gives 0 for
    // a missing session.
    return session != nullptr ? session->GetCauseType() : -1;
}

bool talkLogic_IsSessionInPrePark(int sessionId)
{
    CSingleSession* session = singleById(sessionId);
    // The routine is tested apart from the session, because a session without a routine must give
    // false and not a null call.
    return session != nullptr && session->GetRoutine() != nullptr && session->GetRoutine()->IsInPreTalkPark();
}

bool talklogic_IsCurrentSessionInPrePark()
{
    CSingleSession* session = dynamic_cast<CSingleSession*>(SM().GetFocusedSession());
    return session != nullptr && session->GetRoutine() != nullptr && session->GetRoutine()->IsInPreTalkPark();
}

bool talklogic_IsRingSessionExist()
{
    return SM().IsSessionExist<CRingingRoutine>(nullptr, false);
}

bool talkLogic_SessionExist(bool ignoreAutoRedial)
{
    const int visible = SM().GetSessionListSize(true);
    if (visible == 0) {
        return false;
    }
    // With ignoreAutoRedial the answer is false only when the two counts are equal: 3 visible with
    // 3 auto-redial gives false, 3 with 2 gives true.
    return !ignoreAutoRedial || SM().GetAutoRedialSessionNum() != visible;
}

void talkLogic_CallReturn()
{
    const std::string number = configParser_GetConfigString("CallReturnNumber");
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "call return number = %s\n", number.c_str());
    if (number.empty()) {
        return;
    }
    // The line the last caller called: every line id is looked at, whether
    // or not the lines before it are usable.
    const std::string user = configParser_GetConfigString("CallReturnUser");
    const std::string server = configParser_GetConfigString("CallReturnServer");
    // Stays -1 when no line matches, which the call-out takes as the default line, so the call is
    // still tried.
    int accountId = -1;
    for (int id = 0; id <= 6; ++id) {
        CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(id);
        // User name and server must both match, as the same user name can exist on two servers.
        // The first match wins: if ids 2 and 4 both fit, 2 is used.
        if (line != nullptr && line->GetUserName() == user && line->GetServerName() == server) {
            accountId = id;
            break;
        }
    }
    talkLogic_CallOut(number, "", accountId, nullptr);
}

bool talkLogic_IsAllSessionRinging()
{
    return SM().IsAllSessionRinging();
}

bool talkLogic_IsCallIdInUse(int callId)
{
    return SM().FindRoutineByCallID(callId) != nullptr;
}

bool talkLogic_IsSessionCallIncoming()
{
    CSingleSession* session = dynamic_cast<CSingleSession*>(SM().GetFocusedSession());
    // Only the focused session counts. A call ringing in another session gives false here.
    return session != nullptr && IsRoutineOf<CRingingRoutine>(session->GetRoutine());
}

bool talkLogic_IsInTalk()
{
    return SM().IsSessionExist<CTalkRoutine>(nullptr, false);
}

// Blocks the caller for the pause after each digit, the last one included: five digits at interval
// 100 wait 5 x 1000 microseconds, about 5 ms in all.
bool talklogic_SendDtmf(int sessionId, const std::string& digits, bool flag, int interval)
{
    CSingleSession* session = singleById(sessionId);
    if (session == nullptr || session->GetRoutine() == nullptr || digits.empty()) {
        return false;
    }
    const int pause = interval < 1 ? 100 : interval;
    for (char digit : digits) {
        // The session may end while the digits go out.
        CSingleSession* current = singleById(sessionId);
        // The session is looked up by id for each digit, so no pointer is kept across a pause.
        // False at this point can follow digits that were already sent.
        if (current == nullptr || current->GetRoutine() == nullptr) {
            return false;
        }
        // The cast keeps a byte above 127 from being passed as a negative value where char is
        // signed.
        current->GetRoutine()->SendDTMF(static_cast<unsigned char>(digit), flag);
        // interval x 10 microseconds (a huge interval stops at the longest
        // pause the wait takes).
        const unsigned long long micros = static_cast<unsigned long long>(pause) * 10u;
        // The product is formed in 64 bits so that it cannot wrap before the comparison. With
        // 32-bit ints, interval 429496729 gives 4294967290 and passes unchanged, while 429496730
        // gives 4294967300 and is cut to UINT_MAX.
        platform::sleepForMicroseconds(micros > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(micros));
    }
    return true;
}

bool talklogic_BeHaveHoldSession()
{
    return SM().BeHaveSessionHold();
}

bool talkLogic_ReconnectCall(int callA, int callB)
{
    // Both calls are checked before either is touched: a missing second call
    // must not cost the first one.
    CSingleSession* a = singleByCallId(callA);
    CSingleSession* b = singleByCallId(callB);
    // The same call given twice is refused too, since ending it would leave nothing to resume.
    if (a == nullptr || b == nullptr || a == b) {
        return false;
    }
    a->ExitSession(true, true);
    // Ending the first call can change the session list, so the earlier pointer is not reused. If
    // the second call has gone by now, the result is false although the first has already been
    // ended.
    b = singleByCallId(callB);
    if (b == nullptr) {
        return false;
    }
    b->HoldSession(false, HT_NORMAL, false);
    redraw();
    return true;
}

bool talkLogic_ExitSession(int callId)
{
    // Uses the base session, so a session of any kind found for the call id is ended, not just a
    // single-call one.
    CBaseSession* session = SM().GetSessionByCallID(callId);
    if (session == nullptr) {
        return false;
    }
    session->ExitSession(true, true);
    redraw();
    return true;
}

bool talkLogic_UnHoldSession(int callId)
{
    CBaseSession* session = SM().GetSessionByCallID(callId);
    if (session == nullptr) {
        return false;
    }
    // The outcome of the resume is not checked. True tells the caller only that a session was
    // found for the call id; talkLogic_HoldSession answers in the same way.
    session->HoldSession(false, HT_NORMAL, false);
    redraw();
    return true;
}

bool talkLogic_HoldSession(int callId)
{
    CBaseSession* session = SM().GetSessionByCallID(callId);
    if (session == nullptr) {
        return false;
    }
    session->HoldSession(true, HT_NORMAL, false);
    redraw();
    return true;
}

void talkLogic_ExitFocusSession()
{
    CBaseSession* session = SM().GetFocusedSession();
    if (session == nullptr) {
        return;
    }
    session->ExitSession(true, true);
    redraw();
}

bool talkLogic_AlternateCall(int callA, int callB)
{
    CSingleSession* a = singleByCallId(callA);
    CSingleSession* b = singleByCallId(callB);
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // The second call is held before the first is resumed, so the two are not asked to be active
    // together.
    b->HoldSession(true, HT_NORMAL, false);
    a->HoldSession(false, HT_NORMAL, false);
    // The switch steps run only when the focus really has to move, with ProcessBeforeSwitchSession
    // ahead of the new focus, as in the other focus changes here.
    if (SM().GetFocusedSession() != a) {
        SM().ProcessBeforeSwitchSession();
        SM().SetFocusSession(a);
    }
    redraw();
    return true;
}

bool talkLogic_IsExistThisCall(int callId)
{
    return SM().FindRoutineByCallID(callId) != nullptr;
}

int talklogic_GetNumberOfAllowTranTo()
{
    return SM().GetNumberOfAllowTranTo();
}

void talkLogic_SwitchFocusSession(bool next)
{
    std::vector<int> ids;
    int i = SM().GetAllSessionID(ids);
    const int count = static_cast<int>(ids.size());
    // With fewer than two sessions there is nowhere to move, and the early return also keeps the
    // index below within the list.
    if (count < 2) {
        return;
    }
    // The value returned with the ids serves as the starting position. With three ids, next goes
    // from 2 to 0 and previous from 0 to 2; a start of -1 gives 0 for next and 2 for previous.
    if (next) {
        i = i + 1 >= count ? 0 : i + 1;
    } else {
        i = i <= 0 ? count - 1 : i - 1;
    }
    // The target was chosen before this call and is focused by id, not by pointer. The result is
    // kept so that a change made here is redrawn even if the focus then fails to move.
    const bool ended = SM().ProcessBeforeSwitchSession();
    const bool focused = SM().SetFocusSessionByID(ids[static_cast<size_t>(i)]);
    if (ended || focused) {
        redraw();
    }
}

bool talkLogic_SetFocusSessionByID(int sessionId)
{
    // Tested before ProcessBeforeSwitchSession, so a request that changes nothing does not set off
    // its effects.
    if (SM().GetSessionListSize(true) < 2 || SM().IsFocusedSession(sessionId)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "Not need set focus session !\n");
        return false;
    }
    const bool ended = SM().ProcessBeforeSwitchSession();
    const bool focused = SM().SetFocusSessionByID(sessionId);
    if (ended || focused) {
        redraw();
        return true;
    }
    return false;
}

void talkLogic_GetDataByAccountBlaIndex(int accountId, int blaIndex, DataLogic2UI& data)
{
    CTalklogicManager::GetInstance().GetDataByAccountBlaIndex(accountId, blaIndex, data);
}

CCallInfo* talkLogic_GetIncomingCallInfo()
{
    return SM().GetIncomingCallInfo();
}

bool talkLogic_GetIncomingCallNum(std::string& text)
{
    CCallInfo* info = SM().GetIncomingCallInfo();
    if (info == nullptr) {
        return false;
    }
    // The number is used when there is no display name or when ShowNumFirst is not 0; otherwise
    // the name is. If no incoming call exists, text is left untouched.
    if (info->m_tRemoteInfo.m_strDisplayName.empty() || configParser_GetConfigInt("ShowNumFirst") != 0) {
        text = info->m_tRemoteInfo.m_strNumber;
    } else {
        text = info->m_tRemoteInfo.m_strDisplayName;
    }
    return true;
}

bool talkLogic_GetRemoteInfoByCallID(int callId, std::string& number, std::string& server)
{
    CSingleSession* session = singleByCallId(callId);
    CCallInfo* info = session != nullptr ? session->GetCallInfo() : nullptr;
    // On false both output strings keep what the caller had in them.
    if (info == nullptr) {
        return false;
    }
    number = info->m_tRemoteInfo.m_strNumber;
    server = info->m_tRemoteInfo.m_strServer;
    return true;
}

bool talkLogic_OnKeyPress(int key)
{
    const bool handset = key == PHONE_KEY_HANDSET_ON_HOOK || key == PHONE_KEY_HANDSET_OFF_HOOK;
    if (SM().GetSessionListSize(true) == 0) {
        if (voice_IsCallCenterMode() && handset) {
            return false;
        }
        if (handset || key == PHONE_KEY_HANDFREE || key == PHONE_KEY_EHS_OPEN) {
            // The key alone is not enough: with handset and handsfree status both false, nothing
            // opens. PHONE_KEY_EHS_OPEN is exempt and opens the dial screen without either.
            if (voice_GetHandsetStatus() || voice_GetHandfreeStatus() || key == PHONE_KEY_EHS_OPEN) {
                talkLogic_EnterDialUI("", -1, TALK_CALLOUT_NORMAL);
                return true;
            }
        }
        return false;
    }
    // With sessions present the result is false even after ExitOtherModule has run; true is
    // returned only when the dial screen was opened above.
    if ((handset || key == PHONE_KEY_HANDFREE) && !UIManager_IsInTalk()) {
        CTalklogicManager::GetInstance().ExitOtherModule();
    }
    return false;
}
