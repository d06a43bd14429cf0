// The base of the routines: the shared media, DTMF, hang-up and end-of-call
// operations, and the deferred deletion.
#include "Talk/Routine/BaseRoutine.h"

#include <algorithm>
#include <cstring>

#include "Account/Account.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Routine/AutoRedialRoutine.h"
#include "Talk/Session/BeTransferredSession.h"
#include "Talk/Session/SingleSession.h"
#include "BroadSoftSCA/sca_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

// ---------------------------------------------------------------- deferred deletion

namespace {
// Period of the deletion timer; its address is the timer's id.
int s_iDeleteTimer = 1;
}  // namespace

CBaseDeleteLater::~CBaseDeleteLater() = default;

// The object stays valid until the timer expires, so a method may ask for the deletion of its own
// object and still return normally.
void CBaseDeleteLater::deleteLater()
{
    CDeleteManager::deleteLater(this);
}

// Holds the objects by raw pointer and owns them from here on: nobody else may delete an object
// once it is queued.
std::list<CBaseDeleteLater*>& CDeleteManager::GetDeleteList()
{
    static std::list<CBaseDeleteLater*> list;
    return list;
}

const std::list<CBaseDeleteLater*>& CDeleteManager::Pending()
{
    return GetDeleteList();
}

QEL_WPARAM CDeleteManager::TimerId()
{
    return reinterpret_cast<QEL_WPARAM>(&s_iDeleteTimer);
}

void CDeleteManager::deleteLater(CBaseDeleteLater* target)
{
    if (target == nullptr) {
        return;
    }
    std::list<CBaseDeleteLater*>& list = GetDeleteList();
    // A pointer queued twice would be deleted twice in the same pass, so the second request is
    // logged and dropped.
    if (std::find(list.begin(), list.end(), target) != list.end()) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[deleteLater:Error] target already exist!!!\n");
        return;
    }
    list.push_back(target);
    timerSetThreadTimer(TimerId(), static_cast<unsigned int>(s_iDeleteTimer));
}

bool CDeleteManager::OnTimer(QEL_WPARAM timerId)
{
    if (timerId != TimerId()) {
        return false;
    }
    // The timer must be killed before the pass: DeleteTraget may arm the same timer again for
    // newly queued objects, and a later kill would leave them waiting.
    timerKillThreadTimer(TimerId());
    DeleteTraget();
    return true;
}

void CDeleteManager::DeleteTraget()
{
    std::list<CBaseDeleteLater*> pass;
    // The list is emptied into a local one first, since a destructor may call deleteLater and
    // would otherwise change the list being walked.
    pass.swap(GetDeleteList());
    for (CBaseDeleteLater* target : pass) {
        delete target;
    }
    // Objects queued by the destructors above wait for the next expiry.
    if (!GetDeleteList().empty()) {
        timerSetThreadTimer(TimerId(), static_cast<unsigned int>(s_iDeleteTimer));
    }
}

// ---------------------------------------------------------------- names and factory

namespace {

struct RoutineStateInfo {
    const char* name;
    const char* dialog;
};

// Indexed directly by the state value, so the rows must stay in the order of ROUTINE_STATE. The
// assertion below catches a missing or extra row but not two swapped ones.
const RoutineStateInfo kStateInfo[] = {
    {"Unknown", ""},
    {"Predial", "CDlgDialingUI"},
    {"Dialing", "CDlgDialingUI"},
    {"PreTran", "CDlgDialingUI"},
    {"Connecting", "CDlgConnectUI"},
    {"Ringback", "CDlgConnectUI"},
    {"Ringing", "CDlgRingingUI"},
    {"Talking", "CDlgTalkingUI"},
    {"Finished", "CDlgFinishedUI"},
    {"Connect-Conf", ""},
    {"NetworkConf", "CDlgConnectUI"},
    {"ATSConf", "CDlgTalkingUI"},
    {"BLAConnect", "CDlgConnectUI"},
    {"AutoRedial", "CDlgFinishedUI"},
    {"Recall", "CDlgRingingUI"},
    {"RetrievePark", "CDlgDialingUI"},
    {"ParkNotify", "CDlgParkNotifyUI"},
};
const int kStateCount = static_cast<int>(sizeof(kStateInfo) / sizeof(kStateInfo[0]));
static_assert(sizeof(kStateInfo) / sizeof(kStateInfo[0]) == 17, "one entry per routine state");

// Creators by state, filled by the routines' source files.
RoutineCreator* CreatorTable()
{
    // A local static, so a source file that registers its creator early in start-up still finds a
    // table of null entries.
    static RoutineCreator table[17] = {};
    return table;
}

// The range check for every access to the creator table. ROUTINE_CONNECT_CONF lies inside the
// range but has no routine of its own.
bool HasClass(ROUTINE_STATE state)
{
    return state >= ROUTINE_PREDIAL && state <= ROUTINE_PARK_NOTIFY && state != ROUTINE_CONNECT_CONF;
}

}  // namespace

// Returns the replaced creator so that a caller can put it back. Null means either an empty slot
// or a refused state; RegisterRoutineCreator gives a bool that tells these apart.
RoutineCreator SetRoutineCreator(ROUTINE_STATE state, RoutineCreator creator)
{
    if (!HasClass(state)) {
        return nullptr;
    }
    RoutineCreator previous = CreatorTable()[state];
    CreatorTable()[state] = creator;
    return previous;
}

bool RegisterRoutineCreator(ROUTINE_STATE state, RoutineCreator creator)
{
    if (!HasClass(state)) {
        return false;
    }
    SetRoutineCreator(state, creator);
    return true;
}

// Calls the creator on each request instead of looking up an existing routine. Null when the state
// has no class or nothing was registered for it, so callers must check.
CBaseRoutine* GetRoutineByState(ROUTINE_STATE state)
{
    if (!HasClass(state) || CreatorTable()[state] == nullptr) {
        return nullptr;
    }
    return CreatorTable()[state]();
}

const char* GetRoutineName(ROUTINE_STATE state)
{
    if (state < 0 || state >= kStateCount) {
        return "";
    }
    return kStateInfo[state].name;
}

const char* GetDlgNameByRoutineState(ROUTINE_STATE state)
{
    // State 18 lies beyond the 17 rows (0 to 16), so it has to be answered before the range check,
    // which would return an empty name.
    if (state == 18) {
        return "CDlgDialingUI";
    }
    if (state < 0 || state >= kStateCount) {
        return "";
    }
    return kStateInfo[state].dialog;
}

// ---------------------------------------------------------------- routine base

CBaseRoutine::CBaseRoutine()
    : m_pCallSession(nullptr), m_pCallInfo(nullptr), m_eRoutineState(ROUTINE_UNKNOWN), m_iInvalidBLATimer(-1)
{
}

// A timer left running would fire for an object that no longer exists. A derived destructor may
// have cancelled it already; the second call then does nothing.
CBaseRoutine::~CBaseRoutine()
{
    CancelInvalidBLATimer();
}

void CBaseRoutine::deleteLater()
{
    CDeleteManager::deleteLater(this);
}

void CBaseRoutine::BeforeRoutineDestroy(bool replaced)
{
    (void)replaced;
}

void CBaseRoutine::BeforeExit() {}

// A call id of -1 stands for no call yet, so there is nothing to hang up. The call info and the
// session stay as they are; ending them is up to the caller.
void CBaseRoutine::EndCall()
{
    if (m_pCallInfo != nullptr && m_pCallInfo->m_pSipAccount != nullptr && m_pCallInfo->m_iCallID != -1) {
        m_pCallInfo->m_pSipAccount->CallHangUp(m_pCallInfo->m_iCallID);
    }
}

void CBaseRoutine::RefreshRoutine() {}

void* CBaseRoutine::GetDataToUI()
{
    return m_pCallInfo;
}

bool CBaseRoutine::CanBeSetAsNoFocused()
{
    return true;
}

bool CBaseRoutine::DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId)
{
    (void)number;
    (void)name;
    (void)accountId;
    return false;
}

// The seized line is given back while the call info still exists, because the release needs it.
// With AutoReleaseLineBySrv set, no release is made here. The pointer is cleared afterwards, so a
// repeated call is harmless.
void CBaseRoutine::DestroyCallInfo()
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    if (configParser_GetConfigInt("AutoReleaseLineBySrv") == 0) {
        bsSCA_SeizeLine(m_pCallInfo, false);
    }
    delete m_pCallInfo;
    m_pCallInfo = nullptr;
}

bool CBaseRoutine::BeAllowTransferTo()
{
    return false;
}

bool CBaseRoutine::ProcessChannelKey(int key, bool& refresh)
{
    if (IsChannelKeyToExit(key)) {
        HangUpByChannelKey(false);
        return true;
    }
    // In call-centre mode the hands-free key picks a headset channel, depending on the handset
    // status. The key still counts as not handled, so the caller may go on with it.
    if (voice_IsCallCenterMode() && key == PHONE_KEY_HANDFREE && !voice_GetHandfreeStatus()) {
        voice_SwitchChannel(voice_GetHandsetStatus() ? CHANNEL_2HEADSET : CHANNEL_HEADSET);
    }
    refresh = false;
    return false;
}

void CBaseRoutine::HangUpByChannelKey(bool transfer)
{
    if (m_pCallSession != nullptr) {
        if (transfer && configParser_GetConfigInt("OnhookAttendTranSwitch") != 0) {
            m_pCallSession->TranCurrentSession();
        } else {
            m_pCallSession->ExitSession(true, true);
        }
    }
    // This routine may be gone now: nothing of it is used below.
    if (CSessionManager::GetInstance().GetSessionListSize(true) > 0) {
        voice_SwitchChannel(CHANNEL_AUTO);
    }
}

bool CBaseRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    (void)key;
    (void)text;
    (void)refresh;
    (void)passOn;
    return false;
}

bool CBaseRoutine::IsInPreTalkPark()
{
    return false;
}

// Stamps the routine's state into the call info, so that the info tells which routine holds it.
// The previous info is not deleted; a caller that replaces one must have passed it on or destroyed
// it.
void CBaseRoutine::SetCallInfo(CCallInfo* info)
{
    m_pCallInfo = info;
    if (info != nullptr) {
        info->m_eRoutineState = m_eRoutineState;
    }
}

bool CBaseRoutine::BeHaveThisCallID(int callId) const
{
    return m_pCallInfo != nullptr && m_pCallInfo->m_iCallID == callId;
}

CAccount* CBaseRoutine::GetBindAccount() const
{
    return m_pCallInfo != nullptr ? m_pCallInfo->m_pSipAccount : nullptr;
}

// ---------------------------------------------------------------- DTMF

void CBaseRoutine::SendDTMF(int key, bool flag)
{
    (void)flag;
    // Digits are sent for audio (0) and video (1) calls alone, and they need an account even where
    // the voice channel sends them.
    if (!IsDigitKey(key) || m_pCallInfo == nullptr || (m_pCallInfo->m_eAVType != 0 && m_pCallInfo->m_eAVType != 1) ||
        m_pCallInfo->m_pSipAccount == nullptr) {
        return;
    }
    CAccount* account = m_pCallInfo->m_pSipAccount;
    const DTMF_DIR direction = configParser_GetConfigInt("LocalDtmfTone") != 0 ? DTMF_DIR_BOTH : DTMF_DIR_REMOTE;
    const int type = account->GetDTMFType();
    const int callId = m_pCallInfo->m_iCallID;
    // The remote device type is tested before DTMF type 3, so a type 3 account facing device type
    // 1 or 2 sends through the account without the local tone. For the remaining types a held call
    // just plays the digit, and an active one sends it by the voice channel; with LocalDtmfTone 1
    // that goes in both directions.
    if (type == 2 || m_pCallInfo->m_iRemoteDeviceType == 1 || m_pCallInfo->m_iRemoteDeviceType == 2) {
        account->SendDTMF(callId, static_cast<char>(key));
    } else if (type == 3) {
        voice_SendRemoteDTMF(-1, key, DTMF_DIR_LOCAL);
        account->SendDTMF(callId, static_cast<char>(key));
    } else if (m_pCallInfo->m_bHold || m_pCallInfo->m_bHeld) {
        voice_PlayDTMF(key, true);
    } else {
        voice_SendRemoteDTMF(callId, key, direction);
    }
}

void CBaseRoutine::SendDTMF(const std::string& digits, bool flag)
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    CAccount* account = m_pCallInfo->m_pSipAccount;
    // The thread sleeps after each valid digit, the last one included: "1234" takes about 800 ms
    // with DTMF type 0 or no account, and about 40 ms with another type.
    const unsigned int pauseMs = (account != nullptr && account->GetDTMFType() != 0) ? 10 : 200;
    for (char c : digits) {
        // Lower-case letters are refused as well. A bad character is skipped without a pause and
        // the rest of the string is still sent.
        const bool valid = c == '*' || c == '#' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D');
        if (!valid) {
            // The digits may be a secret (a conference PIN): the log shows
            // them masked.
            app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CTalkRoutine::SendPreDTMF strPreDTMF Error(%s)\n",
                    std::string(digits.size(), '*').c_str());
            continue;
        }
        SendDTMF(static_cast<int>(c), flag);
        platform::sleepFor(pauseMs);
        // The call may have ended while the digits were sent.
        if (m_pCallInfo == nullptr) {
            return;
        }
    }
}

// ---------------------------------------------------------------- shared line unusable

void CBaseRoutine::SetInvalidBLATimer()
{
    // The value 1 marks the timer as armed and -1 as idle. The error goes through a timer because
    // CheckBLA runs inside AfterRoutineCreate, where the session is still being given this routine
    // and should not be moved to another one.
    m_iInvalidBLATimer = 1;
    timerSetThreadTimer(InvalidBLATimerId(), 1);
}

void CBaseRoutine::CancelInvalidBLATimer()
{
    if (m_iInvalidBLATimer != -1) {
        m_iInvalidBLATimer = -1;
        timerKillThreadTimer(InvalidBLATimerId());
    }
}

void CBaseRoutine::ShowInvalidBLA()
{
    // Cancelled first, since EnterRoutine replaces this routine. When the refusal comes as a SIP
    // answer instead of the timer, nothing is armed and this does nothing.
    CancelInvalidBLATimer();
    if (m_pCallSession != nullptr) {
        // Static and writable because EnterRoutine takes its argument as a non-const pointer, and
        // the text then stays valid however long it is used.
        static char text[] = "Share line unavailable";
        m_pCallSession->EnterRoutine(ROUTINE_FINISHED, m_pCallInfo, text, true);
    }
}

// ---------------------------------------------------------------- remote party

bool CBaseRoutine::ReplaceRemoteInfo(CCallInfo* info, sipua_user_info_t* user)
{
    if (info == nullptr || user == nullptr) {
        return false;
    }
    return info->SetRemoteInfo(user, false);
}

// Opens a second session for the new call, whose id comes in lParam, and leaves the current call
// running beside it. Each step can fail or end a session, so ownership of the new call info has to
// be settled on every way out.
void CBaseRoutine::BeTransferred(QEL_MsgQueueHelper::msgObject& msg)
{
    if (m_pCallSession == nullptr || m_pCallInfo == nullptr) {
        return;
    }
    CSessionManager& manager = CSessionManager::GetInstance();
    CSingleSession* ringback = new CSingleSession();
    if (!manager.AddSession(ringback, m_pCallSession)) {
        // Refused: the session manager has deleted it.
        return;
    }
    CCallInfo* info = new CCallInfo();
    info->m_pSipAccount = m_pCallInfo->m_pSipAccount;
    info->m_bHold = m_pCallInfo->m_bHold;
    info->m_bVideoOn = m_pCallInfo->m_bVideoOn;
    info->m_iCallID = static_cast<int>(msg.lParam);
    // The new call is kept out of the call log.
    info->m_bSaveCallLog = false;
    sipua_user_info_t user;
    if (ReadSipUserInfo(msg, user)) {
        info->SetRemoteInfo(&user, false);
    }
    // Entering the routine can end sessions, and this routine with them, so the session is copied
    // and no member is read from here on.
    CSingleSession* talk = m_pCallSession;
    if (!ringback->EnterRoutine(ROUTINE_CONNECTING, info, nullptr, false)) {
        // No routine took the new call: it is dropped, the old one goes on.
        if (CBaseSession::IsAlive(ringback)) {
            // If the session already holds the info, deleting the session takes care of it;
            // otherwise it still belongs to this method and must be freed here.
            if (ringback->GetCallInfo() != info) {
                delete info;
            }
            manager.DeleteSession(ringback, false);
        }
        return;
    }
    // A pointer is not enough after EnterRoutine: both sessions must still exist before they are
    // grouped.
    if (!CBaseSession::IsAlive(ringback) || !CBaseSession::IsAlive(talk)) {
        return;
    }
    // The transferred-call session groups the two calls and takes over the
    // key binding.
    GroupBeTransferredSessions(talk, ringback);
}

// ---------------------------------------------------------------- media

void CBaseRoutine::StopTalk(int callId)
{
    CMulticastPage::GetInstance().PagingTalkSwitch(callId, false);
    voice_StopTalk(callId);
}

// Starts, restarts or updates the stream, depending on what the call info says about it. The
// stored voice parameters must be set before; StartTalkBySIPMsgParam does so from a message.
void CBaseRoutine::StartTalk(CCallInfo* info)
{
    if (info == nullptr) {
        return;
    }
    CSessionManager::GetInstance().HoldAllSession(m_pCallSession);
    const bool inConf = m_pCallSession != nullptr && m_pCallSession->InLocalConf();
    // A one-time request: the flag is cleared after use, and the audio or video type is not worked
    // out again on this path.
    if (info->m_bResetTalk) {
        voice_ResetTalk(&info->m_tVoiceParam, info->m_iCallID);
        info->m_bResetTalk = false;
    } else {
        // One video port is enough: local 0 with a remote port set gives type 1, both 0 give type
        // 0.
        info->m_eAVType =
            (info->m_tVoiceParam.iVideoLocalPort != 0 || info->m_tVoiceParam.iVideoRemotePort != 0) ? 1 : 0;
        if (!info->m_bTalkStarted) {
            voice_StartTalk(info->m_iCallID, &info->m_tVoiceParam, !info->m_bVideoOn, info->GetAccountID());
        } else if (inConf) {
            voice_StopTalk(info->m_iCallID);
            voice_StartTalk(info->m_iCallID, &info->m_tVoiceParam, !info->m_bVideoOn, info->GetAccountID());
        } else {
            voice_ResetTalk(&info->m_tVoiceParam, info->m_iCallID);
        }
    }
    info->m_bTalkStarted = true;
    // Far mute lasts as long as the conference. There it is applied again to the stream just set
    // up; outside, the flag is dropped so that it can't come back later.
    if (info->m_bFarMute) {
        if (inConf) {
            voice_SetFarMute(info->m_iCallID, &info->m_tVoiceParam, true);
        } else {
            info->m_bFarMute = false;
        }
    }
    CTalklogicManager::GetInstance().ProcessBeforeAnswerCall(m_pCallSession);
}

void CBaseRoutine::StartTalkBySIPMsgParam(QEL_MsgQueueHelper::msgObject& msg, CCallInfo* info)
{
    if (info == nullptr || msg.GetExtraData() == nullptr) {
        return;
    }
    // A block shorter than the media parameters is refused (logged by the
    // reader); the stored parameters stay as they were.
    VOICE_PARAM received;
    if (!ReadVoiceParam(msg, received)) {
        return;
    }
    info->m_tVoiceParam = received;
    StartTalk(info);
}

// Either holds the stream or ends it. A call whose media never started is left alone, so it may be
// called more than once.
void CBaseRoutine::StopTalk(CCallInfo* info, bool keepHeld, bool force)
{
    if (info == nullptr || !info->m_bTalkStarted) {
        return;
    }
    info->m_bResetTalk = false;
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "void CBaseRoutine::StopTalk [%d]\n", keepHeld ? 1 : 0);
    CMulticastPage::GetInstance().PagingTalkSwitch(info->m_iCallID, false);
    const bool page = m_pCallSession != nullptr && m_pCallSession->BeMulticastPage();
    // The voice hold needs keepHeld without force, a single session, no multicast page and a
    // stream that is not on voice hold yet. m_bTalkStarted stays true in that case; in all others
    // the stream is stopped for good and both flags are cleared.
    if (keepHeld && !force && !info->m_bVoiceHeld && CSessionManager::GetInstance().GetSessionListSize(false) == 1 &&
        !page) {
        info->m_bVoiceHeld = true;
        voice_Hold(info->m_iCallID);
        return;
    }
    info->m_bVoiceHeld = false;
    info->m_bTalkStarted = false;
    voice_StopTalk(info->m_iCallID);
}

void CBaseRoutine::StopTalkBeforeDelete()
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    // Set down separately, because the network may have been prepared for a call whose talk never
    // started. The flag is cleared first, so this happens once.
    if (m_pCallInfo->m_bNetworkSetup) {
        m_pCallInfo->m_bNetworkSetup = false;
        voice_SetdownNetwork(m_pCallInfo->m_iCallID);
    }
    if (m_pCallInfo->m_bTalkStarted) {
        StopTalk(m_pCallInfo, false, false);
    }
}

// Switches between the local ringback tone and media from the far end. m_bColorRingback records
// which one is running: lParam 0 and 2 ask for the local tone, other values for the far end's
// media.
void CBaseRoutine::ProcessRingbackSIPMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    CCallInfo* info = m_pCallInfo;
    if (info == nullptr) {
        return;
    }
    if (msg.lParam != 0 && msg.lParam != 2) {
        // With BeChangeSec183to180 set, a further media message while early media runs goes back
        // to the local tone instead of updating the stream.
        if (info->m_bColorRingback && configParser_GetConfigInt("BeChangeSec183to180") != 0) {
            StopTalk(info, false, false);
            info->m_bColorRingback = false;
            voice_PlayTone(TONE_RINGBACK, 0, CHANNEL_AUTO, 1);
            return;
        }
        VOICE_PARAM received;
        const bool complete = ReadVoiceParam(msg, received);
        if (!info->m_bColorRingback && !complete) {
            // A missing or short media block cannot start the far end's media:
            // the local ringback tone goes on and no early media is claimed.
            return;
        }
        bool equal = false;
        if (info->m_bColorRingback) {
            // A repeated message with the same parameters must not disturb the running stream. An
            // incomplete block counts as different, but StartTalkBySIPMsgParam refuses it, so the
            // stream goes on unchanged as well.
            equal = complete && VoiceParamCompare(&received, &info->m_tVoiceParam);
        } else {
            voice_StopTone(static_cast<TONE_TYPE>(-1));
        }
        info->m_bColorRingback = true;
        if (!equal) {
            StartTalkBySIPMsgParam(msg, info);
        }
        return;
    }
    // lParam 2 selects the alternative tone. The flag is updated even when the early media below
    // is kept and no tone is played.
    info->m_bSpecialRingback = msg.lParam == 2;
    const TONE_TYPE tone = info->m_bSpecialRingback ? TONE_RINGBACK_ALT : TONE_RINGBACK;
    if (info->m_bColorRingback) {
        // With Deal180After183 at 0, early media that is already running wins over the later
        // request for a local tone.
        if (configParser_GetConfigInt("Deal180After183") == 0) {
            return;
        }
        StopTalk(info, false, false);
        info->m_bColorRingback = false;
    }
    voice_PlayTone(tone, 0, CHANNEL_AUTO, 1);
}

// ---------------------------------------------------------------- end of a call

void CBaseRoutine::ProcessAfterCallFinished(void* text, bool allowAutoRedial, bool busyTone, bool endCall)
{
    CSingleSession* session = m_pCallSession;
    CCallInfo* info = m_pCallInfo;
    if (session == nullptr) {
        return;
    }
    // With BusytoneDelay 0 the session leaves at once, unless ForceToPlayBusytone is set and this
    // end has a busy tone: 0, 1 and true show the finished screen, 0, 1 and false exit.
    bool exitNow = configParser_GetConfigInt("BusytoneDelay") == 0 &&
                   !(configParser_GetConfigInt("ForceToPlayBusytone") != 0 && busyTone);
    if (info != nullptr && (info->m_bSilentAutoAnswer || info->m_bInNetworkConf)) {
        exitNow = true;
    }
    // A session that belongs to a host session never stays on a finished screen of its own.
    if (session->GetHostSession() != nullptr) {
        exitNow = true;
    }
    session->CancelSponsor(ST_ALL);
    // Stopped before the call info is handed to the next routine, which then finds the talk marked
    // as not started.
    if (info != nullptr && info->m_bTalkStarted) {
        StopTalk(info, false, false);
    }
    CAutoRedialManager* redial = GetAutoRedialManagerInstance();
    // Tested before exitNow, so a redial is offered even when the finished screen would be
    // skipped. A second session in the list rules it out.
    if (allowAutoRedial && redial != nullptr && redial->BeAllowAutoRedial() &&
        CSessionManager::GetInstance().GetSessionListSize(true) < 2) {
        // Called once, as a true answer resets the series. False covers both a new offer and a
        // count-down with attempts left; the auto-redial routine tells them apart by the manager's
        // status.
        if (redial->BeCountDownFinished()) {
            session->ExitSession(endCall, true);
        } else {
            session->EnterRoutine(ROUTINE_AUTOREDIAL, info, text, true);
        }
    } else if (exitNow) {
        session->ExitSession(endCall, true);
    } else {
        session->EnterRoutine(ROUTINE_FINISHED, info, text, true);
    }
}
