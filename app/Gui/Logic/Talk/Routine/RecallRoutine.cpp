// The recall: a held call whose blind transfer failed rings again at this
// phone. Taking it back resumes the call; dropping it hangs it up.
#include "Talk/Routine/RecallRoutine.h"

#include "Talk/Common/CallInfo.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

ROUTINE_FACTORY_ENTRY(ROUTINE_RECALL, CRecallRoutine)

CRecallRoutine::CRecallRoutine()
{
    m_eRoutineState = ROUTINE_RECALL;
}

CRecallRoutine::~CRecallRoutine() {}

void CRecallRoutine::AfterRoutineCreate(void* param)
{
    (void)param;
    CSessionManager& manager = CSessionManager::GetInstance();
    if (manager.IsAllSessionRinging()) {
        voice_StopTone(static_cast<TONE_TYPE>(-1));
        voice_SwitchChannel(CHANNEL_RING);
    }
    // No caller record: the line ring, the current ring or the default one,
    // and the plain call-waiting tone. No timer, no auto answer: the call is
    // this phone's own already.
    GetIncomingCallRing(nullptr);
    GetCallWaitingToneType(nullptr);
    if (manager.IsNeedPlayCallWaitingTone()) {
        PlayCallWaitingTone();
    }
}

void CRecallRoutine::EndCall()
{
    CBaseRoutine::EndCall();
}

bool CRecallRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    (void)refresh;
    if (msg.message == PHONE_MSG_CALL_FINISHED && m_pCallSession != nullptr) {
        m_pCallSession->ExitSession(false, true);
        return true;
    }
    return false;
}

bool CRecallRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    if (action->eAction == TALK_ACTION_CANCEL) {
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(true, true);
        }
        return true;
    }
    return CRingingRoutine::OnActionEvent(action, refresh);
}

int CRecallRoutine::GetHostSessionState()
{
    return 21;
}

void CRecallRoutine::RefuseIncomingCall(bool keepLog)
{
    (void)keepLog;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ExitSession(true, true);
    }
}

bool CRecallRoutine::AnswerIncomingCall(bool switchChannel, int avType)
{
    (void)avType;
    voice_StopRing();
    CSessionManager& manager = CSessionManager::GetInstance();
    if (switchChannel && manager.IsAllSessionRinging()) {
        voice_SwitchChannel(m_eAnswerChannel);
    }
    CSingleSession* session = m_pCallSession;
    CCallInfo* info = m_pCallInfo;
    if (session == nullptr) {
        return true;
    }
    CTalklogicManager::GetInstance().ProcessBeforeAnswerCall(session);
    // This routine is replaced here: only locals from now on.
    session->EnterRoutine(ROUTINE_TALKING, info, nullptr, true);
    if (CBaseSession::IsAlive(session)) {
        session->HoldSession(false, HT_NORMAL, false);
    }
    return true;
}
