// Park notify routine: a call parked against this phone's line is shown, a
// reminder tone plays every 15 s while it has the focus (when configured), and
// the parked call is retrieved on request.
#include "Talk/Routine/ParkNotifyRoutine.h"

#include "Account/Account.h"
#include "CallPark/callpark_api.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/device.h"

// Shows who is parked, repeats a reminder tone while the notice is focused and fetches the parked
// call back. The constructor decides whether the reminder timer runs, and AfterRoutineCreate
// copies the name and number for the UI. The retrieve action and the retrieve key meet in
// RetrievePark, which either dials a configured code or asks the call park module. Other keys open
// the dial screen, place a call, leave the notice or bring it to the front, depending on their
// type and on the focus.
ROUTINE_FACTORY_ENTRY(ROUTINE_PARK_NOTIFY, CParkNotifyRoutine)

namespace {

const int kNotifyAlertPeriod = 15000;

bool reminderConfigured()
{
    // Both settings must be non-zero. They are read afresh on each call, so a focus change follows
    // a new setting, while the timer keeps the choice made at construction.
    return configParser_GetConfigInt("CallParkRingNotifyType") != 0 && configParser_GetConfigInt("BSFTActive") != 0;
}

// Keys that belong to a call session.
bool isSessionKind(int type)
{
    // Line keys are left out because the handlers treat them apart: they open the dial screen
    // instead of placing or leaving a call.
    return type != DT_LINE && IsCallKeyType(type);
}

}  // namespace

CParkNotifyRoutine::CParkNotifyRoutine() : m_iNotifyAlertTimer(kNotifyAlertPeriod)
{
    m_eRoutineState = ROUTINE_PARK_NOTIFY;
    if (reminderConfigured()) {
        // OnTimer recognises the timer by the address of this member, which also holds the period;
        // -1 marks that no reminder runs.
        SetTimer(m_iNotifyAlertTimer);
    } else {
        m_iNotifyAlertTimer = -1;
    }
}

CParkNotifyRoutine::~CParkNotifyRoutine()
{
    // The timer id points into this object, so the timer must not outlive it.
    CancelNotifyAlertTimer();
}

void CParkNotifyRoutine::AfterRoutineCreate(void* param)
{
    const DataParkNotify* record = static_cast<const DataParkNotify*>(param);
    // The strings are copied, so the caller's record is not needed afterwards. A null record
    // leaves the name and number as they were constructed.
    if (record != nullptr) {
        m_dataParkNotify.strDisplayName = record->strDisplayName;
        m_dataParkNotify.strNumber = record->strNumber;
    }
}

void CParkNotifyRoutine::BeforeRoutineDestroy(bool replaced)
{
    CBaseRoutine::BeforeRoutineDestroy(replaced);
}

void CParkNotifyRoutine::EndCall() {}

void CParkNotifyRoutine::OnFocusEvent(bool focused)
{
    (void)focused;
    if (reminderConfigured()) {
        // Gaining and losing the focus both come here, since PalyNotifyAlert asks the session
        // itself whether it is focused. A notice that gains the focus thus sounds at once instead
        // of waiting up to 15 seconds.
        PalyNotifyAlert();
    }
}

bool CParkNotifyRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    (void)refresh;
    if (timerId != reinterpret_cast<QEL_WPARAM>(&m_iNotifyAlertTimer)) {
        return false;
    }
    // The timer is neither cancelled nor armed again here; it keeps running at its period until
    // the destructor cancels it.
    PalyNotifyAlert();
    return true;
}

bool CParkNotifyRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    (void)msg;
    (void)refresh;
    return false;
}

void CParkNotifyRoutine::RefreshRoutine() {}

bool CParkNotifyRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    (void)refresh;
    if (action == nullptr) {
        return false;
    }
    if (action->eAction == TALK_ACTION_CANCEL) {
        if (m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(true, true);
        }
    } else if (action->eAction == TALK_ACTION_RETRIEVE_PARK) {
        RetrievePark();
    }
    // Every non-null action counts as handled, including those that match neither branch.
    return true;
}

bool CParkNotifyRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    return true;
}

void* CParkNotifyRoutine::GetDataToUI()
{
    return &m_dataParkNotify;
}

int CParkNotifyRoutine::GetHostSessionState()
{
    return SESSION_PARK_NOTIFY;
}

bool CParkNotifyRoutine::BeAllowTransferTo()
{
    return false;
}

bool CParkNotifyRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr || !m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    CTalklogicManager& manager = CTalklogicManager::GetInstance();
    CDssKeyBindSession* callKey = dynamic_cast<CDssKeyBindSession*>(key);
    const int type = key->GetDsskeyType();
    // The result of the call is not looked at: the key is used up even when no call comes about. A
    // key of these types that is not a CDssKeyBindSession falls through to the unhandled end.
    if ((isSessionKind(type) || type == DT_MEET_ME) && callKey != nullptr) {
        manager.CallOutByDsskey(callKey, false, "");
        return true;
    }
    if (type == DT_LINE && callKey != nullptr) {
        manager.EnterDialUI(callKey, "");
        return true;
    }
    if (type == DT_PREFIX) {
        // The key's value is put into the dial screen as the start of the number, with -1 for no
        // particular line.
        manager.EnterDialUI(key->GetValue(), -1, TALK_CALLOUT_NORMAL);
        return true;
    }
    if (type == DT_RETRIEVE_PARK) {
        RetrievePark();
        return true;
    }
    refresh = false;
    return false;
}

bool CParkNotifyRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr || !m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    const int type = key->GetDsskeyType();
    // The dial screen opens on the account of this notice's call, or with -1 when there is no call
    // information.
    if (type == DT_LINE) {
        CTalklogicManager::GetInstance().EnterDialUI("", m_pCallInfo != nullptr ? m_pCallInfo->GetAccountID() : -1,
                                                     TALK_CALLOUT_NORMAL);
        return true;
    }
    if (isSessionKind(type)) {
        m_pCallSession->ExitSession(true, true);
        return true;
    }
    if (type == DT_MEET_ME) {
        CTalklogicManager::GetInstance().CallOutByDsskey(key, false, "");
        return true;
    }
    refresh = false;
    return false;
}

bool CParkNotifyRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    const int type = key->GetDsskeyType();
    // Line keys count here too, unlike in isSessionKind. The press only moves the focus and
    // neither retrieves the call nor closes the notice.
    if (IsCallKeyType(type)) {
        CSessionManager::GetInstance().SetFocusSession(m_pCallSession);
        return true;
    }
    refresh = false;
    return false;
}

bool CParkNotifyRoutine::ProcessChannelKey(int key, bool& refresh)
{
    (void)refresh;
    if (key == PHONE_KEY_HANDSET_OFF_HOOK || key == PHONE_KEY_EHS_OPEN || key == PHONE_KEY_HANDFREE) {
        talkLogic_EnterDialUI("", -1, TALK_CALLOUT_NORMAL);
    }
    // False is returned even after the dial screen was opened, so the key stays unhandled for the
    // caller.
    return false;
}

void CParkNotifyRoutine::PalyNotifyAlert()
{
    // This check keeps notices in the background silent, and both callers rely on it. It asks for
    // this session's own focus, while the key handlers also accept a focused topmost host.
    if (m_pCallSession == nullptr || !m_pCallSession->IsFocusedSession()) {
        return;
    }
    voice_PlayTone(static_cast<TONE_TYPE>(12), 300, static_cast<CHANNEL_MODE>(5), 1);
}

void CParkNotifyRoutine::SetNotifyAlertTimer()
{
    m_iNotifyAlertTimer = kNotifyAlertPeriod;
    SetTimer(m_iNotifyAlertTimer);
}

void CParkNotifyRoutine::CancelNotifyAlertTimer()
{
    CancelTimer(m_iNotifyAlertTimer);
}

void CParkNotifyRoutine::RetrievePark()
{
    if (m_pCallSession == nullptr) {
        return;
    }
    if (!netIsNetworkReady()) {
        static char kNoNetwork[] = "Network Unavailable";
        // The session moves to the finished screen, which replaces this routine, so the method
        // returns without touching a member again.
        m_pCallSession->EnterRoutine(ROUTINE_FINISHED, m_pCallInfo, kNoNetwork, true);
        return;
    }
    CAccount* line = GetBindAccount();
    const int lineId = line != nullptr ? line->GetAccountId() : -1;
    // In mode 1 retrieving is an ordinary outgoing call to the code, and this method leaves the
    // notice open. With an empty code nothing is dialled, and the other way is not tried.
    if (configParser_GetConfigInt("CallParkMode") == 1) {
        const std::string code = configParser_GetConfigString("RetriveParkCode");
        if (!code.empty()) {
            talkLogic_CallOut(code, "", lineId, nullptr);
        }
        return;
    }
    // Without a bound account the request goes out with an empty name and line -1. The exit comes
    // last because it can end this routine.
    callPark_RetrieveCallPark(line != nullptr ? line->GetRegisterName() : std::string(), lineId);
    m_pCallSession->ExitSession(true, true);
}
