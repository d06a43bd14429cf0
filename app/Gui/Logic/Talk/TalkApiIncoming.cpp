// Exported talk functions that reach ringing calls.
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"

namespace {

// The ringing routine of the focused session, or null.
CRingingRoutine* FocusedRinging()
{
    CSingleSession* session = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
    // Null covers three cases alike: no focused session, a focused session that is not a
    // single-call one, and a routine other than ringing.
    return session != nullptr ? RoutineCast<CRingingRoutine>(session->GetRoutine()) : nullptr;
}

}  // namespace

bool talkLogic_AcceptIncomingCall()
{
    CRingingRoutine* ringing = FocusedRinging();
    if (ringing == nullptr) {
        return false;
    }
    ringing->AnswerIncomingCall(true, -1);
    return true;
}

bool talkLogic_IsSessionPlayingRing()
{
    CRingingRoutine* ringing = FocusedRinging();
    return ringing != nullptr && ringing->IsPlayingRing();
}

bool talkLogic_AnswerCall(int callId)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    CSingleSession* session = dynamic_cast<CSingleSession*>(manager.GetSessionByCallID(callId));
    // Unlike talkLogic_AcceptIncomingCall, this finds the call by id, so it may ring in a session
    // without the focus.
    CRingingRoutine* ringing = session != nullptr ? RoutineCast<CRingingRoutine>(session->GetRoutine()) : nullptr;
    if (ringing == nullptr) {
        return false;
    }
    ringing->AnswerIncomingCall(true, -1);
    // The focus is compared after answering, so the switch steps are skipped if the answered
    // session already holds it by then.
    if (manager.GetFocusedSession() != session) {
        manager.ProcessBeforeSwitchSession();
        manager.SetFocusSession(session);
    }
    return true;
}

bool talkLogic_DeflectCall(int callId, const std::string& number)
{
    CSingleSession* session = dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSessionByCallID(callId));
    CRingingRoutine* ringing = session != nullptr ? RoutineCast<CRingingRoutine>(session->GetRoutine()) : nullptr;
    if (ringing == nullptr) {
        return false;
    }
    // The number is passed on unchecked, even when empty. True means that a ringing call was
    // found, not that the deflection succeeded.
    ringing->ForwardIncomingCall(number.c_str());
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    return true;
}
