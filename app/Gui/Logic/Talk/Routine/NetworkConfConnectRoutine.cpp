// The conference call being set up on the server: it talks once the server
// answers; a failure shows the joined calls again.
#include "Talk/Routine/NetworkConfConnectRoutine.h"

#include "Talk/Common/CallInfo.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Session/SingleSession.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

ROUTINE_FACTORY_ENTRY(ROUTINE_NETCONF_CONNECT, CNetworkConfConnectRoutine)

CNetworkConfConnectRoutine::CNetworkConfConnectRoutine()
{
    m_eRoutineState = ROUTINE_NETCONF_CONNECT;
}

CNetworkConfConnectRoutine::~CNetworkConfConnectRoutine() {}

void CNetworkConfConnectRoutine::AfterRoutineCreate(void* param)
{
    (void)param;
    // The conference call itself is never logged; the joined calls are.
    if (m_pCallInfo != nullptr) {
        m_pCallInfo->m_bSaveCallLog = false;
    }
}

void CNetworkConfConnectRoutine::OnFocusEvent(bool focused)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[CNetworkConfConnectRoutine::OnFocusEvent] bFocused=%d\n", focused ? 1 : 0);
}

int CNetworkConfConnectRoutine::GetHostSessionState()
{
    return 14;
}

bool CNetworkConfConnectRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    switch (msg.message) {
    case PHONE_MSG_CALL_RINGBACK:
    case PHONE_MSG_CALLEE_ID:
        refresh = false;
        return true;
    case PHONE_MSG_CALL_ESTABLISHED:
    case PHONE_MSG_CALL_SESSION_PROGRESS: {
        CSingleSession* session = m_pCallSession;
        CCallInfo* info = m_pCallInfo;
        ProcessBeforeEnterTalk();
        StartTalkBySIPMsgParam(msg, info);
        if (CBaseSession::IsAlive(session) && session->GetRoutine() == this && info != nullptr &&
            info->GetConfType() == 2) {
            // This routine is replaced here: only locals from now on.
            session->EnterRoutine(ROUTINE_NETCONF, info, nullptr, true);
        }
        return true;
    }
    case PHONE_MSG_CALL_FAIL: {
        const bool handled = CConnectingRoutine::OnSIPMsg(msg, refresh);
        // The routine may be replaced or its session ended by now.
        if (handled) {
            CSessionManager& manager = CSessionManager::GetInstance();
            manager.ShowSessionAddToConf();
            CBaseSession* focused = manager.GetFocusedSession();
            CSingleSession* previous =
                focused != nullptr ? dynamic_cast<CSingleSession*>(manager.GetSession(focused->GetLastSessionID()))
                                   : nullptr;
            if (previous != nullptr && previous->GetRoutine() != nullptr) {
                previous->GetRoutine()->StartTalk(previous->GetCallInfo());
            }
        }
        return handled;
    }
    default:
        return CConnectingRoutine::OnSIPMsg(msg, refresh);
    }
}
