// Talk API: what the voice channel and the other libraries ask about calls in
// talk, and the transfers they start.
#include "Talk/Common/CallInfo.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"

namespace {
CSessionManager& SM()
{
    return CSessionManager::GetInstance();
}

CSingleSession* singleOfCall(int callId)
{
    return dynamic_cast<CSingleSession*>(SM().GetSessionByCallID(callId));
}

CTalkRoutine* talkOfCall(int callId)
{
    CSingleSession* session = singleOfCall(callId);
    // Null means no such call, a session of another kind, or a call that is not in its talking
    // routine, so the transfers below need one check.
    return session != nullptr ? RoutineCast<CTalkRoutine>(session->GetRoutine()) : nullptr;
}
}  // namespace

bool talkLogic_IsSessionInTalking()
{
    if (SM().GetSessionListSize(true) == 0) {
        return false;
    }
    CSingleSession* focused = dynamic_cast<CSingleSession*>(SM().GetFocusedSession());
    // The cast is null for another session kind and also when nothing is focused. Either way the
    // answer is true as long as a visible session exists.
    if (focused == nullptr) {
        return true;
    }
    return IsRoutineOf<CTalkRoutine>(focused->GetRoutine());
}

bool talkLogic_GetMuteStatus()
{
    return CTalklogicManager::GetInstance().GetMuteStatus();
}

void talkLogic_GetTalkAndColorRingbackStatus(bool& talking, bool& colorRingback)
{
    CBaseSession* focused = SM().GetFocusedSession();
    if (focused == nullptr) {
        // Only this path clears both values. Elsewhere colorRingback is never reset, and a caller
        // that passes in true may get it back unchanged.
        talking = false;
        colorRingback = false;
        return;
    }
    if (focused->IsTalkSession()) {
        talking = true;
        // A call this phone is transferred to shows its new call while that
        // rings back: no talk yet, and its early media counts.
        CBeTransferredSession* grouping = dynamic_cast<CBeTransferredSession*>(focused);
        // Takes back the true set just above, so the order of the two assignments matters.
        if (grouping != nullptr && !grouping->IsCurrentTalk()) {
            talking = false;
            CCallInfo* info = grouping->GetCallInfoAsSub();
            if (info != nullptr && info->m_bColorRingback) {
                colorRingback = true;
            }
        }
    } else {
        CSingleSession* single = dynamic_cast<CSingleSession*>(focused);
        // A ringing call in focus does not hide a talk: if some session is in its talking routine,
        // talking is still set.
        if (single != nullptr && IsRoutineOf<CRingingRoutine>(single->GetRoutine()) &&
            SM().IsSessionExist<CTalkRoutine>(nullptr, false)) {
            talking = true;
        }
    }
    CSingleSession* single = dynamic_cast<CSingleSession*>(focused);
    // Checked after both branches, so a single-call session with early media sets colorRingback
    // whether or not it counts as a talk session.
    if (single != nullptr && single->GetRoutine() != nullptr && single->GetCallInfo() != nullptr &&
        single->GetCallInfo()->m_bColorRingback) {
        colorRingback = true;
    }
}

bool talkLogic_BlindTransfer(int callId, const char* number)
{
    CTalkRoutine* talk = talkOfCall(callId);
    if (talk == nullptr) {
        return false;
    }
    // Null becomes an empty text, because a std::string must not be built from a null pointer. An
    // empty number is passed on here, while the focused form refuses it.
    talk->BlindTransfer(number != nullptr ? number : "");
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    return true;
}

void talkLogic_BlindTransfer(const std::string& number)
{
    CSingleSession* focused = dynamic_cast<CSingleSession*>(SM().GetFocusedSession());
    CTalkRoutine* talk = focused != nullptr ? RoutineCast<CTalkRoutine>(focused->GetRoutine()) : nullptr;
    // Both conditions are tested before HoldAllSession, so a refused transfer leaves the calls as
    // they were.
    if (number.empty() || talk == nullptr) {
        return;
    }
    SM().HoldAllSession(nullptr);
    talk->BlindTransfer(number);
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
}

bool talkLogic_AttendedTransfer(int callId, const std::string& number)
{
    CTalkRoutine* talk = talkOfCall(callId);
    if (talk == nullptr || number.empty()) {
        return false;
    }
    // The result of setting up the consultation call is not looked at; true means only that a
    // talking call and a number were present.
    talk->EstablishAttendedSession(number);
    return true;
}

void talkLogic_AttendedTransfer(const std::string& number)
{
    CSingleSession* focused = dynamic_cast<CSingleSession*>(SM().GetFocusedSession());
    CTalkRoutine* talk = focused != nullptr ? RoutineCast<CTalkRoutine>(focused->GetRoutine()) : nullptr;
    // Applies the same conditions as the form with a call id, but a refusal is silent since
    // nothing is returned.
    if (talk != nullptr && !number.empty()) {
        talk->EstablishAttendedSession(number);
    }
}
