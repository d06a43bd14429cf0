// The connecting routine: an outgoing call has been sent and waits for the far
// end to ring, answer or refuse. Progress messages of the call move it on to
// the ringback, talking or finished routine; early media may start here.
#include "Talk/Routine/ConnectingRoutine.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Account/Account.h"
#include "BroadSoftSCA/sca_api.h"
#include "CallCompletion/callcompletion_api.h"
#include "DssKey/dsskey_api.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Common/SipMessageDefine.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

// Registers the class for its state, then turns each input of the waiting call into a phase change
// through EnterRoutine, an end through ProcessAfterCallFinished or ExitSession, or an update of
// the call information while the phase stays. OnSIPMsg takes the line's messages; the action and
// key handlers at the end take the user's. m_bColorRingback and m_tVoiceParam carry early media
// between steps: the ringback message writes them and ProcessAnswer compares them with the answer
// to decide whether media must be started. The next routine receives the same CCallInfo, so its
// fields are set before EnterRoutine is called.
ROUTINE_FACTORY_ENTRY(ROUTINE_CONNECTING, CConnectingRoutine)

namespace {

// Action-URL events of an outgoing call.
enum {
    AU_ESTABLISHED = 16,
    AU_CALL_CANCELLED = 14,
    AU_CALL_BUSY = 15,
    AU_CALL_FORWARDED = 39,
};

bool hasText(const char* field)
{
    return field[0] != '\0';
}

// Text of a fixed field, never past its end.
std::string fieldText(const char* field, size_t size)
{
    // A field filled to its last byte has no NUL; memchr then gives null and the full size is
    // taken, so "abcd" in a 4-byte field yields four characters.
    const void* nul = memchr(field, 0, size);
    return std::string(field, nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - field) : size);
}

// The extra data as text, up to its first NUL and never past the block.
std::string extraText(const QEL_MsgQueueHelper::msgObject& msg)
{
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    // The size is signed, so zero and negative values are turned away before the cast to size_t
    // would make a negative one huge.
    if (data == nullptr || size <= 0) {
        return std::string();
    }
    return fieldText(data, static_cast<size_t>(size));
}

// Writes text into a fixed field, bounded and terminated.
void setField(char* field, size_t size, const std::string& text)
{
    // The text goes through "%s", so a percent sign in a name is not read as a format. A longer
    // text is cut: a 5-byte field keeps four characters and the NUL.
    std::snprintf(field, size, "%s", text.c_str());
}

// The far end of a password call may report the real number back as the
// callee: the identity then carries the masked form for the screens and the
// call log. True when it did (the call keeps its real number).
bool maskPasswordIdentity(const CCallInfo* info, sipua_user_info_t& user)
{
    if (info == nullptr || info->m_strHidedSipNum.empty()) {
        return false;
    }
    const std::string& real = info->m_strHidedSipNum;
    // HidePSW leaves a number without a password part unchanged, so equality with the real number
    // tells an ordinary call from a password call.
    const std::string shown = HidePSW(real);
    if (shown == real) {
        return false;  // not a password call
    }
    const std::string number = fieldText(user.user_name, sizeof(user.user_name));
    // Two reports count as this call: exactly the real number, or a different one that HidePSW
    // would still alter. A different number that masking leaves as it is belongs to someone else
    // and stays untouched.
    if (number != real && HidePSW(number) == number) {
        return false;  // another party
    }
    setField(user.user_name, sizeof(user.user_name), HidePSW(number));
    std::string display = fieldText(user.display_name, sizeof(user.display_name));
    // The search resumes behind the inserted mask, not at its start, so the loop ends even if the
    // mask contained the real number. With a 3-character mask placed at 4, the next search begins
    // at 7.
    for (size_t at = display.find(real); at != std::string::npos; at = display.find(real, at + shown.size())) {
        display.replace(at, real.size(), shown);
    }
    // The name may also hold a maskable number other than the real one. It is tested without its
    // surrounding quotes and tabs, and only if masking changes it does the trimmed, masked form
    // replace the name.
    const std::string bare = CommonAPI_TrimString(display, "\"\t", 3);
    if (HidePSW(bare) != bare) {
        display = HidePSW(bare);
    }
    setField(user.display_name, sizeof(user.display_name), display);
    return true;
}

}  // namespace

CConnectingRoutine::CConnectingRoutine()
{
    m_eRoutineState = ROUTINE_CONNECTING;
    // The record is compared as raw bytes in ProcessCalleeID, so it must start from a defined
    // content.
    std::memset(&m_tCalleeInfo, 0, sizeof(m_tCalleeInfo));
}

CConnectingRoutine::~CConnectingRoutine()
{
    std::memset(&m_tCalleeInfo, 0, sizeof(m_tCalleeInfo));
}

// ---------------------------------------------------------------- entry and exit

void CConnectingRoutine::AfterRoutineCreate(void* param)
{
    (void)param;
    // The ring channel can still be active when this call begins; the ring is stopped before the
    // channel goes back to automatic. On other channels only the EHS status is switched.
    if (voice_GetCurrentChannel() == CHANNEL_RING) {
        voice_StopRing();
        voice_SwitchChannel(CHANNEL_AUTO);
    } else {
        voice_SwitchEHSStatus();
    }
    if (m_pCallInfo == nullptr) {
        return;
    }
    // Taken on entry, before the directory search below or a later callee message can change the
    // remote identity.
    m_pCallInfo->SetOriginalRemoteInfo();
    const SipUserInfo& remote = m_pCallInfo->m_tRemoteInfo;
    // A name that merely repeats the number counts as no name: "200" for number 200 goes on to the
    // LDAP search, "Bob" for 200 returns here.
    if (!remote.m_strDisplayName.empty() && remote.m_strDisplayName != remote.m_strNumber) {
        return;
    }
    if (configParser_GetConfigInt("LDAPCallOutLookup") == 1) {
        CTalklogicManager::GetInstance().SearchFromLDAP(m_pCallSession);
    }
}

void CConnectingRoutine::BeforeRoutineDestroy(bool replaced)
{
    CBaseRoutine::BeforeRoutineDestroy(replaced);
}

void CConnectingRoutine::OnFocusEvent(bool focused)
{
    (void)focused;
}

bool CConnectingRoutine::OnTimer(QEL_WPARAM timerId, bool& refresh)
{
    (void)timerId;
    (void)refresh;
    return false;
}

// ProcessAnswer calls this when early media does not simply go on, before it sends the hold or
// starts the media; this phase has nothing to prepare.
void CConnectingRoutine::ProcessBeforeEnterTalk() {}

// True while the session has a transfer sponsor, that is, the call was placed as part of a
// transfer. The screen record and the host session state both depend on it.
bool CConnectingRoutine::HasTransferSponsor() const
{
    return m_pCallSession != nullptr && m_pCallSession->GetSponsorSession(ST_TRANSFER) != nullptr;
}

// ---------------------------------------------------------------- SIP side

bool CConnectingRoutine::OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    // Both pointers are taken once, because EnterRoutine and ProcessAfterCallFinished may replace
    // this routine while a handler is still running.
    CCallInfo* info = m_pCallInfo;
    CSingleSession* session = m_pCallSession;
    switch (msg.message) {
    case PHONE_MSG_CALL_ESTABLISHED_PREVIEW: {
        refresh = false;
        if (info == nullptr) {
            return false;
        }
        // Early media is started only from a complete media block.
        VOICE_PARAM received;
        if (!ReadVoiceParam(msg, received)) {
            return false;
        }
        // Both directions need an option text; with only one of them filled the block counts as
        // unencrypted.
        const bool srtp = hasText(received.szAudioSrtpEncOption) && hasText(received.szAudioSrtpDecOption);
        // The preview is declined when it is encrypted, when early media is already flagged, or
        // when the session belongs to a host session. The media then waits for a later message.
        if (srtp || info->m_bColorRingback || (session != nullptr && session->GetHostSession() != nullptr)) {
            return false;
        }
        StartTalkBySIPMsgParam(msg, info);
        info->m_bResetTalk = true;
        return true;
    }
    case PHONE_MSG_CALL_RINGBACK:
        if (info != nullptr) {
            // lParam chooses the ringback: 0 clears early media, 2 marks the special ringback and
            // leaves the early-media flag as it was, and other values mean early media, with or
            // without a parameter block.
            if (msg.lParam == 0) {
                info->m_bColorRingback = false;
            } else if (msg.lParam == 2) {
                info->m_bSpecialRingback = true;
            } else if (msg.GetExtraData() == nullptr) {
                // Early media with the parameters received before (a preview).
                info->m_bColorRingback = true;
            } else {
                VOICE_PARAM received;
                if (ReadVoiceParam(msg, received)) {
                    info->m_bColorRingback = true;
                    info->m_tVoiceParam = received;
                } else {
                    // A block shorter than the media parameters is not used:
                    // the local ringback plays.
                    info->m_bColorRingback = false;
                }
            }
        }
        if (session != nullptr) {
            session->EnterRoutine(ROUTINE_RINGBACK, info, nullptr, true);
        }
        return true;
    // Session progress is handled exactly like the answer, so it too leads to the talking routine.
    case PHONE_MSG_CALL_ESTABLISHED:
    case PHONE_MSG_CALL_SESSION_PROGRESS:
        ProcessAnswer(msg);
        return true;
    case PHONE_MSG_CALL_REMOTE_HOLD:
        // Only lParam 1 opens the talk as held; other values are consumed without effect.
        if (msg.lParam == 1 && info != nullptr) {
            info->m_bHeld = true;
            info->m_iTalkState = 2;
            if (session != nullptr) {
                session->EnterRoutine(ROUTINE_TALKING, info, nullptr, true);
            }
            CTalklogicManager::GetInstance().ExitOtherModule();
        }
        return true;
    case PHONE_MSG_CALL_FAIL: {
        // 486 is SIP's "Busy Here". The action URL is sent first, since the finishing step below
        // may end the session and the call information with it.
        if (msg.lParam == 486 && info != nullptr) {
            info->SendActionURL(AU_CALL_BUSY, session);
        }
        std::string text = GetCodeShowInfo(msg);
        // A failed call may be redialled automatically and may play the busy tone; the finished
        // message further down passes false for both.
        ProcessAfterCallFinished(const_cast<char*>(text.c_str()), true, true, true);
        return true;
    }
    case PHONE_MSG_CALL_FORWARDED: {
        sipua_user_info_t user;
        // ReplaceRemoteInfo runs only on a readable record, and its result becomes the return
        // value. The forwarding URL is sent whether or not the identity changed.
        const bool changed = ReadSipUserInfo(msg, user) && ReplaceRemoteInfo(info, &user);
        if (info != nullptr) {
            info->SendActionURL(AU_CALL_FORWARDED, session);
        }
        return changed;
    }
    case PHONE_MSG_CALL_REPLACED: {
        if (info == nullptr) {
            return true;
        }
        if (msg.GetExtraData() != nullptr) {
            sipua_user_info_t user;
            if (ReadSipUserInfo(msg, user)) {
                info->SetRemoteInfo(&user, false);
            }
        }
        if (info->m_bTalkStarted) {
            // The running media is stopped while the call information still has the old call id;
            // only then is the new id stored and the talk started under it.
            StopTalk(info, false, false);
        }
        info->m_iCallID = static_cast<int>(msg.lParam);
        StartTalk(info);
        return true;
    }
    case PHONE_MSG_CALL_FINISHED: {
        std::string text = extraText(msg);
        // Missing extra data is passed on as null, while a block that begins with a NUL is passed
        // as an empty text.
        ProcessAfterCallFinished(msg.GetExtraData() != nullptr ? const_cast<char*>(text.c_str()) : nullptr, false,
                                 false, true);
        return true;
    }
    case PHONE_MSG_CALLEE_ID:
        return ProcessCalleeID(msg, refresh);
    default:
        // Trying, be-transferred, incoming and the notices of the line are
        // not this routine's.
        return false;
    }
}

void CConnectingRoutine::ProcessAnswer(QEL_MsgQueueHelper::msgObject& msg)
{
    CCallInfo* info = m_pCallInfo;
    CSingleSession* session = m_pCallSession;
    if (info == nullptr || session == nullptr) {
        return;
    }
    bool running = false;
    if (info->m_bColorRingback) {
        VOICE_PARAM received;
        // Early media counts as running only if the answer's block is readable and equal to the
        // stored parameters; a changed or short block leads to a fresh start below.
        running = ReadVoiceParam(msg, received) && VoiceParamCompare(&received, &info->m_tVoiceParam);
    }
    if (running) {
        // The early media goes on as the talk's media.
        info->m_bColorRingback = false;
    } else {
        ProcessBeforeEnterTalk();
        if (info->m_bHold) {
            // Held by the user before the answer.
            info->SendHoldMsg(true);
        } else {
            // The host session hears of the change before this call's media starts.
            if (session->GetHostSession() != nullptr) {
                session->GetHostSession()->OnSubSessionChanged(session);
            }
            StartTalkBySIPMsgParam(msg, info);
        }
    }
    platform::sleepFor(100);
    session->EnterRoutine(ROUTINE_TALKING, info, nullptr, true);
    // Entering the routine can end the session, so the pointer is checked before session and info
    // are used again.
    if (!CBaseSession::IsAlive(session)) {
        return;
    }
    info->SendActionURL(AU_ESTABLISHED, session);
    CSessionManager& manager = CSessionManager::GetInstance();
    CSingleSession* focused = dynamic_cast<CSingleSession*>(manager.GetFocusedSession());
    // The answered call takes the focus only from a ringing call or a multicast page. A focused
    // call in another phase keeps it, and so does a focused session that is not a CSingleSession.
    if (focused != nullptr && focused != session &&
        (IsRoutineOf<CRingingRoutine>(focused->GetRoutine()) || focused->BeMulticastPage())) {
        manager.SetFocusSession(session);
    }
    CTalklogicManager::GetInstance().ExitOtherModule();
}

bool CConnectingRoutine::ProcessCalleeID(QEL_MsgQueueHelper::msgObject& msg, bool& refresh)
{
    if (msg.GetExtraData() == nullptr) {
        return false;
    }
    sipua_user_info_t user;
    if (!ReadSipUserInfo(msg, user)) {
        return false;
    }
    // The whole record is compared byte for byte, so a repeated message changes nothing and asks
    // for no refresh.
    if (std::memcmp(&user, &m_tCalleeInfo, sizeof(user)) == 0) {
        app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "PHONE_MSG_CALLEE_ID Same Sip Info\n");
        refresh = false;
        return true;
    }
    // The record is kept as received, before masking; a stored masked copy would make each repeat
    // of a password call's message look new.
    m_tCalleeInfo = user;
    CCallInfo* info = m_pCallInfo;
    const bool password = maskPasswordIdentity(info, user);
    const std::string display = fieldText(user.display_name, sizeof(user.display_name));
    // With ContactDisplayFirst at 0 a name sent by the server is taken directly. With another
    // setting, or without a name, ReplaceRemoteInfo decides on the identity.
    if (configParser_GetConfigInt("ContactDisplayFirst") == 0 && !display.empty()) {
        if (info != nullptr) {
            info->m_tRemoteInfo.m_strNumber = fieldText(user.user_name, sizeof(user.user_name));
            info->m_tRemoteInfo.m_strServer = fieldText(user.server, sizeof(user.server));
            // Quotes and tabs around the name, in any nesting.
            info->m_tRemoteInfo.m_strDisplayName = CommonAPI_TrimString(display, "\"\t", 3);
        }
        return true;
    }
    // password is true only with call information present, so info can be read here. The real
    // number is saved because ReplaceRemoteInfo works with the masked identity, and it is put back
    // afterwards.
    const std::string real = password ? info->m_strHidedSipNum : std::string();
    const bool changed = ReplaceRemoteInfo(info, &user);
    if (password) {
        info->m_strHidedSipNum = real;
    }
    if (changed) {
        // The screen is redrawn by this delayed update, which is why the method returns false even
        // after a change.
        CTalklogicManager::GetInstance().DelayUpdateUI(800);
    }
    return false;
}

// ---------------------------------------------------------------- user actions

bool CConnectingRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    (void)refresh;
    if (action == nullptr || action->eAction != TALK_ACTION_CANCEL) {
        return false;
    }
    if (m_pCallInfo != nullptr) {
        // The URL and the unsubscription need the call information and its call id, so both come
        // before the session exits.
        m_pCallInfo->SendActionURL(AU_CALL_CANCELLED, m_pCallSession);
        CallCompletion_UnsubscribeByCallId(m_pCallInfo->m_iCallID);
    }
    if (m_pCallSession != nullptr) {
        m_pCallSession->ExitSession(true, true);
    }
    return true;
}

bool CConnectingRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    (void)number;
    (void)account;
    // No other call starts while this one is the focused call.
    return false;
}

void* CConnectingRoutine::GetDataToUI()
{
    // The record is a member filled anew on each call: the pointer returned lasts as long as this
    // routine, and the call information in it is only borrowed.
    m_dataConnect.bTransfer = HasTransferSponsor();
    m_dataConnect.pCallInfo = m_pCallInfo;
    if (m_pCallInfo != nullptr) {
        m_dataConnect.bTLS = m_pCallInfo->IsTLSEncrypt();
    }
    m_dataConnect.nSessionState = m_pCallSession != nullptr ? m_pCallSession->GetSessionState() : 0;
    return &m_dataConnect;
}

bool CConnectingRoutine::CanBeSetAsNoFocused()
{
    return false;
}

void CConnectingRoutine::DestroyCallInfo()
{
    if (m_pCallInfo == nullptr) {
        return;
    }
    // Releasing the shared-line seize reads the call information, so it must come before the
    // delete. The pointer is then cleared, which makes a second call harmless.
    bsSCA_SeizeLine(m_pCallInfo, false);
    delete m_pCallInfo;
    m_pCallInfo = nullptr;
}

int CConnectingRoutine::GetHostSessionState()
{
    return HasTransferSponsor() ? SESSION_CONNECTING_TRAN : SESSION_CONNECTING;
}

bool CConnectingRoutine::BeAllowTransferTo()
{
    return CBaseRoutine::BeAllowTransferTo();
}

// ---------------------------------------------------------------- keys

bool CConnectingRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr) {
        return false;
    }
    // Keys bound to no call are the key panel's.
    refresh = false;
    return false;
}

bool CConnectingRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    // The key acts only while this session or its topmost host has the focus. A call-type key then
    // ends the call; other key types are left to others.
    if (key == nullptr || m_pCallSession == nullptr || !m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    if (!IsCallKeyType(key->GetDsskeyType())) {
        refresh = false;
        return false;
    }
    m_pCallSession->ExitSession(true, true);
    return true;
}

bool CConnectingRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    if (!IsCallKeyType(key->GetDsskeyType())) {
        refresh = false;
        return false;
    }
    // Without the focus, a call-type key only brings this call to the front; pressing it again
    // then reaches the focused handler above, which ends the call.
    CSessionManager::GetInstance().SetFocusSession(m_pCallSession);
    return true;
}

bool CConnectingRoutine::ProcessChannelKey(int key, bool& refresh)
{
    if (!IsChannelKeyToExit(key)) {
        return CBaseRoutine::ProcessChannelKey(key, refresh);
    }
    if (m_pCallSession != nullptr) {
        m_pCallSession->ExitSession(true, true);
    }
    // The count is taken after the exit: the channel returns to automatic only while sessions
    // remain, and with none left it is not touched here.
    if (CSessionManager::GetInstance().GetSessionListSize(true) > 0) {
        voice_SwitchChannel(CHANNEL_AUTO);
    }
    return true;
}

bool CConnectingRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    return CBaseRoutine::ProcessFuncKey(key, text, refresh, passOn);
}
