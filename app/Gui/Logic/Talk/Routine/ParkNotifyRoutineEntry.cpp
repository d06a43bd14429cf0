// The talk logic manager's entry of a call-park notice (0x9fd with lParam 1)
// into a park-notify session.
#include <cstring>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "CallPark/callpark_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/ParkNotifyRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

bool CTalklogicManager::IsParkManagersNotice(const QEL_MsgQueueHelper::msgObject& msg)
{
    // The record holds two string handles of this process: only one the park
    // manager keeps is read. A short block, or one that is no such record (a
    // notice posted by anyone else), is ignored; its handles are never
    // followed.
    if (msg.GetExtraData() == nullptr || msg.GetExtraSize() < static_cast<int>(sizeof(DataParkNotify))) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "Call park notice with a short record (%d), Ignor.\n",
                msg.GetExtraData() == nullptr ? 0 : msg.GetExtraSize());
        return false;
    }
    if (!callPark_IsParkNotifyRecord(msg.GetExtraData(), msg.GetExtraSize())) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN,
                "Call park notice of line %d whose record is none the park manager keeps, Ignor.\n",
                static_cast<int>(msg.wParam));
        return false;
    }
    return true;
}

int CTalklogicManager::EnterCallParkNotify(QEL_MsgQueueHelper::msgObject& msg)
{
    if (!IsParkManagersNotice(msg)) {
        return 0;
    }
    const int lineId = static_cast<int>(msg.wParam);
    CAccount* line = CAccountManager::GetInstance()->GetAccountByAccountId(lineId);
    if (line == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Call income with invalid lineid(%d), Ignor.\n", lineId);
        return 404;
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    manager.ExitSession<CFinishedRoutine>();
    StopAutoRedial();
    CCallInfo* info = new CCallInfo();
    info->m_eCallType = CT_PARK_NOTIFY;
    info->m_tStartTime = static_cast<int>(GetCurrentTick());
    info->m_iCallID = lineId;
    info->m_pSipAccount = line;
    info->m_bIntercom = false;
    CSingleSession* session = new CSingleSession();
    if (!manager.AddSession(session, nullptr)) {
        delete info;
        return configParser_GetConfigInt("NormalRefuseCode");
    }
    if (!session->EnterRoutine(ROUTINE_PARK_NOTIFY, info, msg.GetExtraData(), true)) {
        delete info;
        manager.DeleteSession(session, true);
        return configParser_GetConfigInt("NormalRefuseCode");
    }
    SetCallInIntercom(false);
    if (manager.GetSessionListSize(true) == 1) {
        manager.SetFocusSession(session);
    }
    ExitOtherModule();
    return 1;
}
