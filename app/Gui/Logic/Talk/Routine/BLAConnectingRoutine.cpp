// The shared-line connecting routine: a call on a shared line first takes a
// free appearance and seizes it; the call is sent once the SIP side confirms
// the seize, or the finished screen says "Share line unavailable".
#include "Talk/Routine/BLAConnectingRoutine.h"

#include <string>

#include "Account/Account.h"
#include "BroadSoftSCA/sca_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

ROUTINE_FACTORY_ENTRY(ROUTINE_BLA_CONNECT, CBLAConnectingRoutine)

// ---------------------------------------------------------------- the creation record

BLAConnect_Param::BLAConnect_Param() = default;
BLAConnect_Param::~BLAConnect_Param() = default;
BLAConnect_Param::BLAConnect_Param(const BLAConnect_Param& other) = default;

BLAConnect_Param& BLAConnect_Param::operator=(const BLAConnect_Param& other)
{
    if (this != &other) {
        strNumber = other.strNumber;
        strName = other.strName;
        tCallOutParam = other.tCallOutParam;
    }
    return *this;
}

// ---------------------------------------------------------------- routine

CBLAConnectingRoutine::CBLAConnectingRoutine()
{
    m_eRoutineState = ROUTINE_BLA_CONNECT;
}

CBLAConnectingRoutine::~CBLAConnectingRoutine()
{
    CancelInvalidBLATimer();
}

void CBLAConnectingRoutine::AfterRoutineCreate(void* param)
{
    if (param == nullptr) {
        return;
    }
    m_tBLAParam = *static_cast<const BLAConnect_Param*>(param);
    SetRemoteInfo();
    if (!CheckBLA()) {
        return;
    }
    if (BeNeedSeizeLine()) {
        // The call is sent when the seize is answered; a seize the dialling
        // routine requested already is answered here too.
        if (m_pCallInfo != nullptr && !m_pCallInfo->m_bSeized) {
            bsSCA_SeizeLine(m_pCallInfo, true);
        }
        return;
    }
    CallOut(m_tBLAParam.strNumber, m_tBLAParam.strName.c_str(), nullptr);
}

void CBLAConnectingRoutine::SetRemoteInfo()
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    // A password-dial number is shown masked until the call-out, which keeps
    // the real one for the request only.
    const std::string shown = HidePSW(m_tBLAParam.strNumber);
    if (shown != m_tBLAParam.strNumber) {
        platform::addLogSecret(m_tBLAParam.strNumber);
    }
    m_pCallInfo->m_tRemoteInfo.m_strDisplayName = HidePSW(m_tBLAParam.strName);
    m_pCallInfo->m_tRemoteInfo.m_strNumber = shown;
    if (m_tBLAParam.strName.empty()) {
        m_pCallInfo->m_tRemoteInfo.m_strDisplayName =
            CTalklogicManager::GetInstance().GetNameFromContact(m_tBLAParam.strNumber.c_str(), true);
    }
}

bool CBLAConnectingRoutine::CheckBLA()
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr) {
        return false;
    }
    const int kind = info->GetBLAType();
    if ((kind != 1 && kind != 2) || !info->m_bNeedSeize || info->m_bSeized) {
        return true;
    }
    if (kind == 2) {
        bsSCA_SeizeLine(info, true);
        return true;
    }
    info->m_iBLAIndex = bsSCA_GetFirstFreeIndex(info->GetAccountID());
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "first free index (%d)\n", info->m_iBLAIndex);
    if (info->m_iBLAIndex != 0) {
        return true;
    }
    // Every appearance is busy.
    SetInvalidBLATimer();
    return false;
}

bool CBLAConnectingRoutine::BeNeedSeizeLine()
{
    return m_pCallInfo != nullptr && bsSCA_BeNeedToSeizeLine(m_pCallInfo->GetAccountID(), m_pCallInfo->m_iBLAIndex);
}

void CBLAConnectingRoutine::CallOut(const std::string& number, const char* name, CallOut_Param* param)
{
    CSingleSession* session = m_pCallSession;
    CCallInfo* info = m_pCallInfo;
    if (number.empty() || name == nullptr || session == nullptr) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[Warning] CBLAConnectingRoutine::CallOut no number\n");
        return;
    }
    std::string error;
    if (CTalklogicManager::GetInstance().CallOut(info, number.c_str(), name, error, param)) {
        session->EnterRoutine(ROUTINE_CONNECTING, info, nullptr, true);
        return;
    }
    bsSCA_SeizeLine(info, false);
    app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[Warning] CBLAConnectingRoutine::CallOut failed!\n");
    session->EnterRoutine(ROUTINE_FINISHED, info, const_cast<char*>(error.c_str()), true);
}

// ---------------------------------------------------------------- events

bool CBLAConnectingRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    (void)refresh;
    if (timerId != InvalidBLATimerId()) {
        return false;
    }
    ShowInvalidBLA();
    return true;
}

bool CBLAConnectingRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    // Before the seize is answered no call exists: only the answer is ours.
    if (msg.message != PHONE_MSG_BLA_SEIZE_LINE || m_pCallInfo == nullptr || !m_pCallInfo->m_bSeized) {
        return false;
    }
    // The manager offers the answer with the refresh cleared; the call moves
    // on to another screen here, which the user must see.
    refresh = true;
    if (msg.lParam != 0) {
        CallOut(m_tBLAParam.strNumber, m_tBLAParam.strName.c_str(), &m_tBLAParam.tCallOutParam);
    } else {
        ShowInvalidBLA();
    }
    return true;
}
