// Finished routine: the screen after a call ended or failed, the busy tone
// while it has the focus, and the leave timer.
#include "Talk/Routine/FinishedRoutine.h"

#include <cstdio>

#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "qel/trace.h"

// Runs the screen that closes a call: it shows a talk time or a failure reason, sounds the busy
// tone while focused and leaves by itself when a timer fires. AfterRoutineCreate fills the record
// the UI reads through GetDataToUI and arms that timer; OnTimer, the cancel action, an exit
// channel key or a focused call key then ends the session. A new call goes through OpenNewDial,
// which builds a fresh dialling session, or through CallByKey, which hands the key on. Leaving the
// session can destroy this object, so its members are not touched afterwards.
ROUTINE_FACTORY_ENTRY(ROUTINE_FINISHED, CFinishedRoutine)

namespace {

const TONE_TYPE kBusyTone = TONE_TYPE(3);

}  // namespace

CFinishedRoutine::CFinishedRoutine() : m_iToneDelay(-1)
{
    m_eRoutineState = ROUTINE_FINISHED;
}

CFinishedRoutine::~CFinishedRoutine()
{
    // The leave timer is known by the address of m_iToneDelay, so it has to be cancelled before
    // that member goes away.
    CancelToneDelay();
    voice_StopTone(kBusyTone);
}

void CFinishedRoutine::AfterRoutineCreate(void* param)
{
    CSessionManager& sessions = CSessionManager::GetInstance();
    const char* text = static_cast<const char*>(param);
    // Without a text the record keeps its defaults: no call information, actions shown. The steps
    // after this block run either way.
    if (text != nullptr) {
        m_tData.strText = text;
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        // Three fields read mean a talk time: "01:02:03" gives 3 and a duration of 3600 + 120 + 3
        // = 3723 seconds. "Network Unavailable" gives 0, so it is a reason and the call is marked
        // as failed.
        const int read = sscanf(text, "%2d:%2d:%2d", &hours, &minutes, &seconds);
        m_tData.bReasonText = read < 3;
        if (m_pCallInfo != nullptr) {
            if (m_tData.bReasonText) {
                m_pCallInfo->m_bCallFailed = true;
            } else {
                m_pCallInfo->SetCallDuration(hours * 3600 + minutes * 60 + seconds);
            }
        }
        m_tData.pCallInfo = m_pCallInfo;
        m_tData.bInvalidAccount = m_tData.strText == "Invalid account";
        // A connecting or ringing session, or a shared line that could not be had, hides the
        // actions; nothing in this routine shows them again.
        if (sessions.IsSessionExist<CConnectingRoutine>(nullptr, false) ||
            sessions.IsSessionExist<CRingingRoutine>(nullptr, false) || m_tData.strText == "Share line unavailable") {
            m_tData.bShowActions = false;
        }
    }
    // The setting is in seconds; 0 falls back to 3000 ms, so the screen stays long enough to be
    // read.
    const int delay = platform::secondsToMs(configParser_GetConfigInt("BusytoneDelay"));
    SetToneDelay(delay != 0 ? delay : 3000);
    if (CTalklogicManager::GetInstance().GetMuteStatus() && !sessions.IsSessionExist<CTalkRoutine>(nullptr, false) &&
        m_pCallSession != nullptr) {
        m_pCallSession->SetMute(0, true);
    }
    if (m_pCallInfo != nullptr) {
        StopTalk(m_pCallInfo, false, false);
        m_pCallInfo->m_bSpecialRingback = false;
    }
}

void CFinishedRoutine::BeforeRoutineDestroy(bool replaced)
{
    CBaseRoutine::BeforeRoutineDestroy(replaced);
    voice_StopTone(kBusyTone);
}

void CFinishedRoutine::OnFocusEvent(bool focused)
{
    if (focused) {
        // The tone is held back while a talking session exists, since it would sound over that
        // conversation. Losing the focus stops it without any check.
        if (!CSessionManager::GetInstance().IsTalkingSessionExist()) {
            voice_PlayTone(kBusyTone, 0, CHANNEL_AUTO, 1);
        }
    } else {
        voice_StopTone(kBusyTone);
    }
}

bool CFinishedRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    (void)refresh;
    if (timerId != ToneDelayTimerId()) {
        return false;
    }
    // Cancelled before the exit so that the timer cannot fire again while the session waits to be
    // deleted.
    CancelToneDelay();
    if (m_pCallSession != nullptr) {
        // Deletes the session; this routine goes with the deferred deletion.
        m_pCallSession->ExitSession(false, true);
    }
    return true;
}

bool CFinishedRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    (void)msg;
    (void)refresh;
    return false;
}

bool CFinishedRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    (void)refresh;
    if (action == nullptr) {
        return false;
    }
    switch (action->eAction) {
    case TALK_ACTION_CANCEL:
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(false, true);
        }
        return true;
    case TALK_ACTION_NEWCALL:
        return CreateNewDial();
    default:
        return false;
    }
}

bool CFinishedRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    return true;
}

void* CFinishedRoutine::GetDataToUI()
{
    return &m_tData;
}

bool CFinishedRoutine::CanBeSetAsNoFocused()
{
    return false;
}

int CFinishedRoutine::GetHostSessionState()
{
    return SESSION_FINISHED;
}

bool CFinishedRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    // Leave this screen first, without ending a call or resetting the phone.
    return CallByKey(key, refresh, true);
}

bool CFinishedRoutine::CallByKey(CDssKey* key, bool& refresh, bool leaveFirst)
{
    if (key == nullptr) {
        return false;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    CDssKeyBindSession* callKey = dynamic_cast<CDssKeyBindSession*>(key);
    const int type = key->GetDsskeyType();
    if (callKey == nullptr || !IsCallKeyType(type)) {
        refresh = false;
        return false;
    }
    if (type == DT_PAGING) {
        // A page goes out beside this screen, which stays until its timer or
        // the focus moves to the page.
        return CMulticastPage::GetInstance().CallPageOut(key->GetLabel(), callKey->GetCallOutNumber(), callKey);
    }
    if (leaveFirst && m_pCallSession != nullptr) {
        m_pCallSession->ExitSession(false, false);
    }
    // Only the manager, the key and the type read earlier are used from here on, because the exit
    // above may have taken this routine with it.
    switch (type) {
    case DT_PICKUP:
        return manager.DialByDsskey(callKey, false);
    case DT_LINE:
        return manager.EnterDialUI(callKey, "");
    default:
        return manager.CallOutByDsskey(callKey, false, "");
    }
}

bool CFinishedRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    (void)refresh;
    if (key == nullptr || m_pCallSession == nullptr || !IsCallKeyType(key->GetDsskeyType())) {
        return false;
    }
    if (!m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    m_pCallSession->ExitSession(false, true);
    return true;
}

bool CFinishedRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    (void)refresh;
    if (key == nullptr || m_pCallSession == nullptr || !IsCallKeyType(key->GetDsskeyType())) {
        return false;
    }
    // The key must be bound to this very session. The press only brings the screen to the front;
    // leaving it is the job of ProcessFocusSessionInDsskey.
    if (CDsskeyBindManager::GetInstance().GetSessionByDsskey(key) != m_pCallSession) {
        return false;
    }
    CSessionManager::GetInstance().SetFocusSession(m_pCallSession);
    return true;
}

bool CFinishedRoutine::ProcessChannelKey(int key, bool& refresh)
{
    if (IsChannelKeyToExit(key)) {
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(false, true);
        }
        if (CSessionManager::GetInstance().GetSessionListSize(true) > 0) {
            voice_SwitchChannel(CHANNEL_AUTO);
        }
        return true;
    }
    return CBaseRoutine::ProcessChannelKey(key, refresh);
}

void CFinishedRoutine::SetToneDelay(int ms)
{
    // SetTimer gets the member rather than ms, because OnTimer recognises the timer by the
    // member's address.
    m_iToneDelay = ms;
    SetTimer(m_iToneDelay);
}

void CFinishedRoutine::CancelToneDelay()
{
    CancelTimer(m_iToneDelay);
}

bool CFinishedRoutine::CreateNewDial()
{
    return OpenNewDial(true);
}

bool CFinishedRoutine::OpenNewDial(bool exitThis)
{
    if (m_tData.bInvalidAccount) {
        return false;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    sessions.HoldAllSession(nullptr);
    CSingleSession* session = new CSingleSession();
    if (!sessions.AddSession(session, nullptr)) {
        return false;  // the manager deleted it
    }
    CCallInfo* info = new CCallInfo();
    // The new call keeps the ended call's account, so it starts on the same line.
    if (m_pCallInfo != nullptr) {
        info->m_pSipAccount = m_pCallInfo->m_pSipAccount;
    }
    // Without a network the new session opens on this same finished screen, whose
    // AfterRoutineCreate copies the text and, finding no time in it, shows it as a reason. The
    // array is not const because the routine parameter is a plain void pointer.
    static char kNoNetwork[] = "Network Unavailable";
    const bool entered = CTalklogicManager::GetInstance().IsNetworkAvailable()
                             ? session->EnterRoutine(ROUTINE_DIALING, info, nullptr, true)
                             : session->EnterRoutine(ROUTINE_FINISHED, info, kNoNetwork, true);
    if (!entered) {
        delete info;  // no routine took the call information
    }
    CSingleSession* self = m_pCallSession;
    if (exitThis && self != nullptr) {
        self->ExitSession(false, true);
    }
    // The focus is set last, so the new session ends up in front whatever the exit did to the
    // focus.
    sessions.SetFocusSession(session);
    return true;
}
