// The ringing routine: an incoming call rings until it is answered, refused,
// cancelled by the caller or left to its timers.
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/TalkRoutine.h"

#include <algorithm>
#include <cstring>

#include "Account/Account.h"
#include "CommonUnits/Bluetooth_api.h"
#include "Directory/directory_api.h"
#include "DssKey/dsskey_api.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "TaskAction/taskaction_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/period.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

ROUTINE_FACTORY_ENTRY(ROUTINE_RINGING, CRingingRoutine)

namespace {

// The caller record handed to the routine: its texts are read within their
// fields, as far as the received block goes (the admission hands over a copy
// of at least the known size).
CSipCallerRecord RecordView(void* record)
{
    return CSipCallerRecord(record, record != nullptr ? SIPUA_EXT_KNOWN_SIZE : 0);
}

}  // namespace

CRingingRoutine::CRingingRoutine()
    : m_bInFWD(false),
      m_bRingDownloading(false),
      m_eAnswerChannel(CHANNEL_AUTO),
      m_bSilence(false),
      m_bAnswered(false),
      m_iAutoAnswerTimer(-1),
      m_iRefuseCallTimer(-1),
      m_iAutoRefuseCallTimer(-1),
      m_iFWDTimer(-1),
      m_iIntercomToneTimer(-1),
      m_eCallWaitingTone(TONE_XMLBROWSER_BEEP),
      m_bPlayingRing(false),
      m_bAllowClickAnswer(true),
      m_iAnswerTimer(-1),
      m_pRingFileAction(nullptr),
      m_bInCallInfo(false),
      m_iRingVolume(voice_GetVolume(VOLUME_RING)),
      m_bRefuseSent(false)
{
    m_eRoutineState = ROUTINE_RINGING;
    // "AutoRefuseTime" 0 (or missing) switches the automatic refusal off; a
    // positive number of seconds refuses the call 1 ms after that time.
    const int seconds = configParser_GetConfigInt("AutoRefuseTime");
    m_iAutoRefuseCallTimer = seconds > 0 ? platform::secondsToMs(seconds, 1) : -1;
}

CRingingRoutine::~CRingingRoutine()
{
    if (m_iAutoRefuseCallTimer > 0) {
        CancelAutoRefuseCallTimer();
    }
    CancelFWDTimer();
    CancelAutoAnswerTimer();
    CancelRefuseCallTimer();
    if (m_iIntercomToneTimer != -1) {
        CancelIntercomToneTimer();
    }
    CancelTimer(m_iAnswerTimer);
    if (m_pRingFileAction != nullptr) {
        m_pRingFileAction->SetCallback(nullptr);
        TaskAction_DestroyRingFileAction(m_pRingFileAction);
        m_pRingFileAction = nullptr;
    }
}

// ---------------------------------------------------------------- entry and exit

void CRingingRoutine::AfterRoutineCreate(void* param)
{
    CSessionManager& manager = CSessionManager::GetInstance();
    if (manager.IsAllSessionRinging()) {
        voice_StopTone(static_cast<TONE_TYPE>(-1));
        voice_SwitchChannel(CHANNEL_RING);
    }
    SetAutoRefuseCallTimer();
    GetFWDDisplay(static_cast<sipua_ext_user_info_t*>(param));
    m_bSilence = voice_GetVolume(VOLUME_RING) == 0;
    GetIncomingCallPic(param);
    if (ProcessAutoAnswer(param)) {
        return;
    }
    SetIntercomToneTimer();
    GetIncomingCallRing(param);
    GetCallWaitingToneType(param);
    if (manager.IsNeedPlayCallWaitingTone()) {
        PlayCallWaitingTone();
    }
    SetFWDTimer();
    if (param != nullptr) {
        Bluetooth_CallIn(RecordView(param).GetUserName().c_str());
    }
}

void CRingingRoutine::BeforeRoutineDestroy(bool replaced)
{
    CBaseRoutine::BeforeRoutineDestroy(replaced);
    voice_StopRing();
    CSessionManager& manager = CSessionManager::GetInstance();
    if (!(manager.IsSessionExist<CRingingRoutine>(m_pCallSession, false) && manager.IsNeedPlayCallWaitingTone())) {
        StopCallWaitingTone();
    }
    if (m_pRingFileAction != nullptr) {
        m_pRingFileAction->SetCallback(nullptr);
        TaskAction_DestroyRingFileAction(m_pRingFileAction);
        m_pRingFileAction = nullptr;
        m_bRingDownloading = false;
    }
}

void CRingingRoutine::EndCall()
{
    if (m_bAnswered) {
        CBaseRoutine::EndCall();
        return;
    }
    if (!m_bRefuseSent && m_pCallInfo != nullptr && m_pCallInfo->m_pSipAccount != nullptr) {
        m_bRefuseSent = true;
        m_pCallInfo->m_pSipAccount->PostSIPClientThreadMsg(SIP_REQ_CALL_REFUSE,
                                                           static_cast<unsigned int>(m_pCallInfo->m_iCallID),
                                                           configParser_GetConfigInt("NormalRefuseCode"));
    }
}

int CRingingRoutine::GetHostSessionState()
{
    return SESSION_RINGING;
}

void CRingingRoutine::RefreshRoutine()
{
    PlayRing();
}

// ---------------------------------------------------------------- timers

void CRingingRoutine::SetAutoAnswerTimer(int ms, bool tone)
{
    m_iAutoAnswerTimer = ms;
    SetTimer(m_iAutoAnswerTimer);
    if (m_pCallInfo != nullptr && m_pCallInfo->m_bIntercom && configParser_GetConfigInt("IntercomToneSwitch") == 0) {
        return;
    }
    if (tone) {
        voice_PlayToneInTalk(TONE_INTERCOM_ALERT, 0, CHANNEL_AUTO);
    }
}

void CRingingRoutine::SetRefuseCallTimer()
{
    m_iRefuseCallTimer = 100;
    SetTimer(m_iRefuseCallTimer);
}

void CRingingRoutine::SetAutoRefuseCallTimer()
{
    if (m_iAutoRefuseCallTimer > 0) {
        SetTimer(m_iAutoRefuseCallTimer);
    }
}

void CRingingRoutine::SetIntercomToneTimer()
{
    if (m_pCallInfo == nullptr || !m_pCallInfo->m_bIntercom || configParser_GetConfigInt("IntercomToneSwitch") == 0 ||
        configParser_GetConfigInt("IntercomBargeSwitch") != 0) {
        return;
    }
    m_iIntercomToneTimer = 300;
    SetTimer(m_iIntercomToneTimer);
    voice_PlayToneInTalk(TONE_INTERCOM_ALERT, 0, CHANNEL_AUTO);
}

void CRingingRoutine::CancelAutoAnswerTimer()
{
    if (CancelTimer(m_iAutoAnswerTimer)) {
        voice_StopToneInTalk(TONE_INTERCOM_ALERT);
    }
}

void CRingingRoutine::CancelRefuseCallTimer()
{
    CancelTimer(m_iRefuseCallTimer);
}

void CRingingRoutine::CancelAutoRefuseCallTimer()
{
    CancelTimer(m_iAutoRefuseCallTimer);
}

void CRingingRoutine::CancelIntercomToneTimer()
{
    voice_StopTone(TONE_INTERCOM_ALERT);
    CancelTimer(m_iIntercomToneTimer);
}

bool CRingingRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    if (timerId == TimerId(m_iAutoRefuseCallTimer)) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "TalkLogic: Refuse incoming call(timeout %d).\n",
                m_iAutoRefuseCallTimer);
        CancelAutoRefuseCallTimer();
        RefuseIncomingCall(false);
        return true;
    }
    if (timerId == TimerId(m_iFWDTimer)) {
        CancelFWDTimer();
        if (m_pCallInfo != nullptr) {
            fwd_GetCallForwardTarget(m_pCallInfo->GetAccountID(), 4, m_strFWDTarget);
        }
        ForwardIncomingCall(nullptr);
        return true;
    }
    if (timerId == TimerId(m_iAutoAnswerTimer)) {
        CancelAutoAnswerTimer();
        CSingleSession* session = m_pCallSession;
        CCallInfo* info = m_pCallInfo;
        AnswerIncomingCall(true, -1);
        if (info != nullptr && info->m_bIntercom && configParser_GetConfigInt("IntercomMuteSwitch") != 0 &&
            session != nullptr) {
            session->SetMute(1, false);
        }
        if (session != nullptr) {
            CSessionManager::GetInstance().SetFocusSession(session);
        }
        return true;
    }
    if (timerId == TimerId(m_iRefuseCallTimer)) {
        CancelRefuseCallTimer();
        RefuseIncomingCall(true);
        return true;
    }
    if (timerId == TimerId(m_iIntercomToneTimer)) {
        refresh = false;
        CancelIntercomToneTimer();
        PlayRing();
        return true;
    }
    if (timerId == TimerId(m_iAnswerTimer)) {
        CancelTimer(m_iAnswerTimer);
        voice_StopTone(static_cast<TONE_TYPE>(-1));
        voice_StopRing();
        if (m_pCallSession != nullptr) {
            m_pCallSession->EnterRoutine(ROUTINE_TALKING, m_pCallInfo, nullptr, true);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- answer and refuse

bool CRingingRoutine::AnswerIncomingCall(bool switchChannel, int avType)
{
    if (m_bAnswered) {
        return false;
    }
    voice_StopRing();
    CSessionManager& manager = CSessionManager::GetInstance();
    if (switchChannel && manager.IsAllSessionRinging()) {
        voice_SwitchChannel(m_eAnswerChannel);
    }
    if (m_pCallInfo != nullptr && m_pCallInfo->m_pSipAccount != nullptr) {
        m_pCallInfo->SendActionURL(11, m_pCallSession);
        m_bAnswered = true;
        manager.HoldAllSession(m_pCallSession);
        CTalklogicManager::GetInstance().ProcessBeforeAnswerCall(m_pCallSession);
        CAccount* account = m_pCallInfo->m_pSipAccount;
        if (avType == -1) {
            avType = account->GetDefaultCallMode();
        }
        account->AcceptCall(m_pCallInfo->m_iCallID, avType);
    }
    m_iAnswerTimer = 500;
    SetTimer(m_iAnswerTimer);
    return false;
}

void CRingingRoutine::RefuseIncomingCall(bool keepLog)
{
    CSingleSession* session = m_pCallSession;
    CCallInfo* info = m_pCallInfo;
    if (info != nullptr && info->m_pSipAccount != nullptr) {
        CAccount* account = info->m_pSipAccount;
        CTalklogicManager& talk = CTalklogicManager::GetInstance();
        if (talk.ProcessCallForward(account, info->m_iCallID, 2)) {
            info->m_eCallType = CT_FORWARDCALL;
            std::string target;
            fwd_GetCallForwardTarget(account->GetAccountId(), 2, target);
            const std::string name = talk.GetNameFromContact(target.c_str(), true);
            if (session != nullptr) {
                session->SaveCallLog(info, name, target);
            }
            info->m_bSaveCallLog = false;
        } else {
            const bool talking = CSessionManager::GetInstance().IsSessionExist<CTalkRoutine>(nullptr, false);
            info->SendActionURL(talking ? 12 : 8, session);
            account->PostSIPClientThreadMsg(SIP_REQ_CALL_REFUSE, static_cast<unsigned int>(info->m_iCallID),
                                            configParser_GetConfigInt("NormalRefuseCode"));
        }
    }
    if (!keepLog && info != nullptr) {
        info->m_bSaveCallLog = false;
    }
    if (session != nullptr) {
        // The refusal or the forward went out above: ending the call sends
        // no second answer for it.
        m_bRefuseSent = true;
        session->ExitSession(true, true);
    }
}

// ---------------------------------------------------------------- SIP side

void CRingingRoutine::Established(QEL_MsgQueueHelper::msgObject& msg)
{
    voice_StopTone(static_cast<TONE_TYPE>(-1));
    voice_StopRing();
    StartTalkBySIPMsgParam(msg, m_pCallInfo);
    if (m_pCallSession != nullptr) {
        m_pCallSession->EnterRoutine(ROUTINE_TALKING, m_pCallInfo, nullptr, true);
    }
}

bool CRingingRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    CCallInfo* info = m_pCallInfo;
    CSingleSession* session = m_pCallSession;
    switch (msg.message) {
    case PHONE_MSG_CALL_ESTABLISHED_PREVIEW:
    case PHONE_MSG_CALL_ESTABLISHED:
    case PHONE_MSG_CALL_SESSION_PROGRESS: {
        const unsigned int id = msg.message;
        Established(msg);
        if (info != nullptr) {
            info->SendActionURL(16, session);
            // The talk it entered must not report the answer a second time.
            CTalkRoutine* talk = session != nullptr ? dynamic_cast<CTalkRoutine*>(session->GetRoutine()) : nullptr;
            if (talk != nullptr) {
                talk->SetAnswerReported();
            }
        }
        if (id == PHONE_MSG_CALL_ESTABLISHED) {
            refresh = false;
            CTalklogicManager::GetInstance().DelayUpdateUI(50);
        }
        return true;
    }
    case PHONE_MSG_CALL_RINGBACK:
        if (msg.lParam == 1) {
            Established(msg);
        } else {
            if (info != nullptr) {
                info->m_bColorRingback = false;
            }
            if (session != nullptr) {
                session->EnterRoutine(ROUTINE_RINGBACK, info, nullptr, true);
            }
        }
        return true;
    case PHONE_MSG_CALL_FAIL: {
        std::string text = GetCodeShowInfo(msg);
        ProcessAfterCallFinished(const_cast<char*>(text.c_str()), true, false, false);
        return true;
    }
    case PHONE_MSG_CALL_FORWARDED: {
        sipua_user_info_t user;
        bool changed = false;
        if (ReadSipUserInfo(msg, user)) {
            changed = ReplaceRemoteInfo(info, &user);
        }
        refresh = changed;
        if (info != nullptr) {
            info->SendActionURL(39, session);
        }
        return changed;
    }
    case PHONE_MSG_CALL_BE_TRANSFERED:
        BeTransferred(msg);
        return true;
    case PHONE_MSG_CALL_REPLACED: {
        if (info != nullptr) {
            info->m_iCallID = static_cast<int>(msg.lParam);
        }
        // A copy of the received record at its known size: nothing is read
        // past the block, and the diverter's name is written into the copy.
        void* record = nullptr;
        CSipCallerRecordCopy copy(msg.GetExtraData(), msg.GetExtraData() != nullptr ? msg.GetExtraSize() : 0);
        if (msg.GetExtraData() != nullptr) {
            record = const_cast<void*>(copy.GetData());
            sipua_user_info_t user;
            if (copy.View().GetUserInfo(user) && info != nullptr) {
                info->SetRemoteInfo(&user, false);
            }
        }
        GetFWDDisplay(static_cast<sipua_ext_user_info_t*>(record));
        ProcessAutoAnswer(record);
        return true;
    }
    case PHONE_MSG_CALL_FINISHED:
        if (info != nullptr) {
            if (msg.lParam == -1) {
                info->m_bSaveCallLog = false;
            }
            info->SendActionURL(10, session);
            // Answered here but gone before the call was established: the
            // call was taken, so it is logged as received.
            info->m_eCallType = m_bAnswered ? CT_INCOMING : CT_MISSCALL;
        }
        if (session != nullptr) {
            session->ExitSession(false, true);
        }
        return true;
    case PHONE_MSG_CALLEE_ID: {
        sipua_user_info_t user;
        return ReadSipUserInfo(msg, user) && ReplaceRemoteInfo(info, &user);
    }
    case PHONE_MSG_CLICK_TO_DIAL:
        if (m_bAllowClickAnswer && msg.lParam == 0 && !m_bAnswered) {
            ExitPreFWD();
            AnswerIncomingCall(true, -1);
        }
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- ring and tones

bool CRingingRoutine::IsNeedToPlayRing()
{
    m_bPlayingRing = false;
    if (m_iAutoAnswerTimer != -1 || m_iIntercomToneTimer != -1 || m_bRingDownloading || m_bAnswered) {
        return false;
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    const int id = m_pCallSession != nullptr ? m_pCallSession->GetSessionID() : -1;
    if (!manager.IsAllSessionRinging() && !manager.IsAllOtherSessionHold(id) && !manager.IsAnotherSessionParkNotify(id)) {
        return false;
    }
    m_bPlayingRing = true;
    return true;
}

bool CRingingRoutine::IsPlayingRing() const
{
    return m_bPlayingRing;
}

void CRingingRoutine::PlayRing()
{
    if (IsNeedToPlayRing() && !m_bSilence) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CRingingRoutine::PlayRing: %s\n", m_strRingPath.c_str());
        voice_PlayRing(m_strRingPath);
    }
}

void CRingingRoutine::StopRing()
{
    CSessionManager& manager = CSessionManager::GetInstance();
    if (!m_bSilence && manager.GetSessionListSize(true) > 1 && manager.IsAllSessionRinging()) {
        return;  // the ring belongs to the other ringing calls too
    }
    voice_StopRing();
}

void CRingingRoutine::IgnoreCurrentSession()
{
    if (CSessionManager::GetInstance().IsAllSessionRinging() || m_bPlayingRing) {
        m_bSilence = true;
        voice_StopRing();
    }
}

bool CRingingRoutine::BeShowSilence()
{
    return m_bSilence || voice_GetVolume(VOLUME_RING) == 0;
}

bool CRingingRoutine::OnVolumeChange(int volume)
{
    const int previous = m_iRingVolume;
    m_iRingVolume = volume;
    if (!IsNeedToPlayRing()) {
        return false;
    }
    if (m_bSilence) {
        m_bSilence = false;
        PlayRing();
        return true;
    }
    return (previous == 0 && volume == 1) || (previous == 1 && volume == 0);
}

void CRingingRoutine::PlayCallWaitingTone()
{
    voice_StopToneInTalk(static_cast<TONE_TYPE>(-1));
    voice_PlayToneInTalk(m_eCallWaitingTone, 0, CHANNEL_AUTO);
}

void CRingingRoutine::StopCallWaitingTone()
{
    for (TONE_TYPE tone : {TONE_XMLBROWSER_BEEP, TONE_PAGING_START, TONE_6, TONE_7, TONE_15}) {
        voice_StopToneInTalk(tone);
    }
}

void CRingingRoutine::OnFocusEvent(bool focused)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CRingingRoutine::OnFocusEvent[%d]\n", focused ? 1 : 0);
    if (focused) {
        StopCallWaitingTone();
        if (m_bSilence) {
            StopRing();
        } else {
            PlayRing();
        }
    } else {
        if (m_bInFWD) {
            ExitPreFWD();
        }
        StopRing();
    }
}

// ---------------------------------------------------------------- actions and keys

bool CRingingRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    switch (action->eAction) {
    case TALK_ACTION_TEXT_CHANGE: {
        bool result = true;
        if (action->pData != nullptr) {
            result = OnTextChange(static_cast<std::string*>(action->pData)->c_str());
        }
        refresh = false;
        return result;
    }
    case TALK_ACTION_SEND:
        ForwardIncomingCall(action->pData != nullptr ? static_cast<std::string*>(action->pData)->c_str() : nullptr);
        return true;
    case TALK_ACTION_CANCEL:
        if (m_bInFWD) {
            ExitPreFWD();
        } else if (m_bInCallInfo) {
            ExitrCallInfo();
        } else {
            RefuseIncomingCall(true);
        }
        return true;
    case TALK_ACTION_ANSWER:
        refresh = AnswerIncomingCall(true, -1);
        return true;
    case TALK_ACTION_REFUSE:
        RefuseIncomingCall(true);
        return true;
    case TALK_ACTION_IGNORE:
        IgnoreCurrentSession();
        return true;
    case TALK_ACTION_FWD_TO:
        EnterPreFWD();
        return true;
    case TALK_ACTION_PRE_KEYPRESS:
        refresh = false;
        return true;
    case TALK_ACTION_VOLUME_CHANGE: {
        const bool changed = OnVolumeChange(static_cast<int>(action->wActionParam));
        refresh = changed;
        return changed;
    }
    case TALK_ACTION_RESUME_RING:
        if (m_bSilence && voice_GetVolume(VOLUME_RING) > 0) {
            m_bSilence = false;
            PlayRing();
        } else {
            refresh = false;
        }
        return true;
    case TALK_ACTION_CALL_INFO:
        EnterCallInfo();
        return true;
    default:
        return false;
    }
}

bool CRingingRoutine::ProcessChannelKey(int key, bool& refresh)
{
    switch (key) {
    case PHONE_KEY_HANDSET_ON_HOOK:
        if (m_bAnswered) {
            RefuseIncomingCall(true);
            if (CSessionManager::GetInstance().GetSessionListSize(true) > 0) {
                voice_SwitchChannel(CHANNEL_AUTO);
            }
        } else {
            voice_SwitchChannel(CHANNEL_AUTO);
        }
        return true;
    case PHONE_KEY_HANDFREE:
    case PHONE_KEY_HANDSET_OFF_HOOK:
    case PHONE_KEY_EHS_OPEN:
        refresh = false;
        AnswerIncomingCall(false, -1);
        return true;
    case PHONE_KEY_HEADSET:
        refresh = false;
        voice_SwitchChannel(voice_IsCallCenterMode() && voice_GetHandsetStatus() ? CHANNEL_2HEADSET : CHANNEL_HEADSET);
        AnswerIncomingCall(false, -1);
        return true;
    default:
        refresh = false;
        return false;
    }
}

bool CRingingRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    if (key->GetDsskeyType() == DT_LINE) {
        refresh = AnswerIncomingCall(true, -1);
        return true;
    }
    refresh = false;
    return false;
}

bool CRingingRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    if (key->GetDsskeyType() == DT_LINE) {
        CSingleSession* session = m_pCallSession;
        AnswerIncomingCall(true, -1);
        if (session != nullptr) {
            CSessionManager::GetInstance().SetFocusSession(session);
        }
        return true;
    }
    refresh = false;
    return false;
}

// ---------------------------------------------------------------- screen data

void* CRingingRoutine::GetDataToUI()
{
    if (m_bInFWD) {
        m_dataDial.nDialType = DIAL_UI_FORWARD;
        m_dataDial.strNumber = m_strFWDTarget;
        m_dataDial.pCallInfo = m_pCallInfo;
        return &m_dataDial;
    }
    if (m_bInCallInfo) {
        return &m_callCenterInfo;
    }
    m_dataRing.bRecall = m_eRoutineState == ROUTINE_RECALL;
    m_dataRing.bSilence = BeShowSilence();
    m_dataRing.pCallInfo = m_pCallInfo;
    return &m_dataRing;
}

void CRingingRoutine::GetFWDDisplay(sipua_ext_user_info_t* record)
{
    m_dataRing.strFWDDisplay.clear();
    if (record == nullptr) {
        return;
    }
    const CSipCallerRecord view = RecordView(record);
    const std::string number = view.GetDiverterNumber();
    std::string name = Directory_GetContactNameByNumber(number.c_str());
    if (name.empty() && configParser_GetConfigInt("BSFTActive") != 0) {
        name = Directory_GetBstContactNameByNumber(number);
    }
    if (!name.empty()) {
        // The record is the routine's own copy of at least the known size.
        char* field = reinterpret_cast<char*>(record) + SIPUA_EXT_DIVERTER_NAME;
        const size_t length = std::min(name.size(), static_cast<size_t>(SIPUA_EXT_TEXT_WIDTH - 1));
        std::memcpy(field, name.data(), length);
        std::memset(field + length, 0, SIPUA_EXT_TEXT_WIDTH - length);
    }
    const std::string diverter = RecordView(record).GetDiverterName();
    m_dataRing.strFWDDisplay = diverter.empty() ? number : diverter;
    m_dataRing.strFWDNumber = number;
}
