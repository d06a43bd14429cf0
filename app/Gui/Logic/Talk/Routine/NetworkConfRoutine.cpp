// Server conferences: the talking routine starts one from two talking calls,
// and the conference call talks in this routine while the joined calls stay
// hidden.
#include "Talk/Routine/NetworkConfRoutine.h"

#include <cstdint>
#include <cstring>

#include "Account/Account.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "qel/trace.h"

// Turns two talking calls into one conference on the server and runs the call that carries it.
// EstablishNetworkConf, a step of the talking routine, creates a third session, posts both call
// ids to the account's SIP client thread and enters the connecting routine there; when the server
// answers, that routine is replaced by CNetworkConfRoutine. The joined calls keep their own
// sessions, hidden and marked m_bInNetworkConf, and are shown again when the conference routine is
// destroyed. AddToConf brings in a further talking call later.
ROUTINE_FACTORY_ENTRY(ROUTINE_NETCONF, CNetworkConfRoutine)

namespace {
const unsigned int kSipServerConference = 0x4000f;
const unsigned int kSipAddToConference = 0x40010;
const char kConferenceName[] = "Conference";

// A random call id that no live call and no pending feature-code call has.
int NewConferenceCallId()
{
    int callId = GetRand();
    for (int tries = 0; tries < 64 && (talkLogic_IsCallIdInUse(callId) ||
                                       CFeatureCode::GetInstance()->IsCodeCallId(callId));
         ++tries) {
        callId = GetRand();
    }
    // After 64 failed random tries the search counts upwards instead, so it does not depend on
    // luck: with 500 and 501 taken, a last draw of 500 ends at 502.
    while (talkLogic_IsCallIdInUse(callId) || CFeatureCode::GetInstance()->IsCodeCallId(callId)) {
        ++callId;
    }
    return callId;
}
}  // namespace

// ---------------------------------------------------------------- starting one

void CTalkRoutine::EstablishNetworkConf(CSingleSession* other)
{
    // The pointers are kept in locals because entering a routine below can end sessions; after
    // that they are checked with IsAlive before use.
    CCallInfo* otherInfo = other != nullptr ? other->GetCallInfo() : nullptr;
    CCallInfo* info = m_pCallInfo;
    CSingleSession* session = m_pCallSession;
    if (otherInfo == nullptr || info == nullptr || session == nullptr) {
        return;
    }
    StopTalk(info, false, false);
    CSessionManager& manager = CSessionManager::GetInstance();
    CSingleSession* conference = new CSingleSession();
    if (!manager.AddSession(conference, nullptr)) {
        // Refused (the session manager deleted it): nothing is asked.
        return;
    }
    CCallInfo* confInfo = new CCallInfo();
    confInfo->m_pSipAccount = info->m_pSipAccount;
    // A call id no live call has.
    confInfo->m_iCallID = NewConferenceCallId();
    confInfo->m_tRemoteInfo.m_strNumber = kConferenceName;
    confInfo->m_tRemoteInfo.m_strDisplayName = kConferenceName;
    confInfo->m_bSaveCallLog = false;
    info->m_bInNetworkConf = true;
    otherInfo->m_bInNetworkConf = true;
    // The other call first, then the call that asked for the conference.
    int32_t ids[2] = {static_cast<int32_t>(otherInfo->m_iCallID), static_cast<int32_t>(info->m_iCallID)};
    static_assert(sizeof(ids) == 8, "two 32-bit call ids");
    // The ids are narrowed to 32 bits, so the block is 8 bytes in the machine's byte order: with
    // other call 7 and this call 9 it holds 7, then 9.
    unsigned char block[sizeof(ids)];
    std::memcpy(block, ids, sizeof(ids));
    if (confInfo->m_pSipAccount != nullptr) {
        confInfo->m_pSipAccount->PostSIPClientThreadMsgEx(kSipServerConference,
                                                          static_cast<unsigned int>(confInfo->m_iCallID), 2,
                                                          static_cast<int>(sizeof(block)), block);
    }
    if (!conference->EnterRoutine(ROUTINE_NETCONF_CONNECT, confInfo, nullptr, true)) {
        // No routine for the conference call: both calls stay as they were.
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] the server conference call could not be set up\n");
        if (CBaseSession::IsAlive(conference)) {
            // The call information belongs to the session once a routine has taken it; it is freed
            // here only if the session does not hold it, which avoids a double delete.
            if (conference->GetCallInfo() != confInfo) {
                delete confInfo;
            }
            manager.DeleteSession(conference, false);
        }
        // This call's media was stopped at the top, so it is started again. The other call was not
        // stopped here and only gets its mark removed.
        if (CBaseSession::IsAlive(session) && session->GetCallInfo() == info) {
            info->m_bInNetworkConf = false;
            StartTalk(info);
        }
        if (CBaseSession::IsAlive(other) && other->GetCallInfo() == otherInfo) {
            otherInfo->m_bInNetworkConf = false;
        }
        return;
    }
    if (CBaseSession::IsAlive(session)) {
        session->SetHide(true);
    }
    if (CBaseSession::IsAlive(other)) {
        other->SetHide(true);
    }
    if (CBaseSession::IsAlive(conference)) {
        manager.SetFocusSession(conference);
    }
}

// ---------------------------------------------------------------- the conference call

CNetworkConfRoutine::CNetworkConfRoutine()
{
    m_eRoutineState = ROUTINE_NETCONF;
}

CNetworkConfRoutine::~CNetworkConfRoutine() {}

void CNetworkConfRoutine::AfterRoutineCreate(void* param)
{
    (void)param;
    // The connecting routine already started the media with StartTalkBySIPMsgParam before entering
    // this one, so only the state is set.
    SetTalkState();
}

void CNetworkConfRoutine::BeforeRoutineDestroy(bool replaced)
{
    // The joined calls are shown again; the media is not stopped here.
    CSessionManager::GetInstance().ShowSessionAddToConf();
    // This names CBaseRoutine, not the direct base CTalkRoutine, so no teardown of the talking
    // routine runs for the conference call.
    CBaseRoutine::BeforeRoutineDestroy(replaced);
}

void CNetworkConfRoutine::OnFocusEvent(bool focused)
{
    (void)focused;
}

void* CNetworkConfRoutine::GetDataToUI()
{
    m_dataTalking.nTalkType = 4;
    m_dataTalking.bAllowTran = IsAllowTran();
    m_dataTalking.bAllowConf = IsAllowConf();
    m_dataTalking.bAllowSwap = IsAllowSwap();
    m_dataTalking.bTranFailed = IsTranFailed();
    m_dataTalking.pCallInfo = m_pCallInfo;
    m_dataTalking.bEncrypt = m_pCallInfo != nullptr && m_pCallInfo->IsSRTPEncrypt();
    return &m_dataTalking;
}

int CNetworkConfRoutine::GetHostSessionState()
{
    return 15;
}

bool CNetworkConfRoutine::IsAllowTran()
{
    return false;
}

void CNetworkConfRoutine::AddToConf(CSingleSession* session)
{
    // The state is compared exactly, so a conference call is not accepted here even though its
    // class derives from CTalkRoutine.
    if (session == nullptr || session->GetRoutine() == nullptr ||
        session->GetRoutine()->GetRoutineState() != ROUTINE_TALKING) {
        return;
    }
    CCallInfo* added = session->GetCallInfo();
    if (added == nullptr || m_pCallInfo == nullptr) {
        return;
    }
    added->m_bInNetworkConf = true;
    // The request goes out on the conference's account, not the added call's: for conference call
    // 40 and added call 12 it carries 40, then 12.
    if (m_pCallInfo->m_pSipAccount != nullptr) {
        m_pCallInfo->m_pSipAccount->PostSIPClientThreadMsg(kSipAddToConference,
                                                           static_cast<unsigned int>(m_pCallInfo->m_iCallID),
                                                           added->m_iCallID);
    }
}
