// Pre-transfer routine: the dialling screen of a transfer target for the call
// held by the session's transfer sponsor. It offers the other calls as
// targets, transfers blind or starts the consultation call, and transfers
// through DSS keys.
#include "Talk/Routine/PreTranRoutine.h"

#include "Account/Account.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/sleep.h"
#include "qel/trace.h"
#include "ui/talkui.h"

// Turns typed text, a chosen call or a DSS key into the target for the held call, which is the
// session's transfer sponsor. An existing call is linked to the sponsor by ProcessTranAction, a
// blind transfer is handed to the sponsor's talk routine, and a consultation call goes through the
// inherited CallOut. The sponsor is looked up anew for each use because it can end while the user
// types; RefreshRoutine then turns the screen into plain dialling. Once a transfer is handed over,
// this session exits.
ROUTINE_FACTORY_ENTRY(ROUTINE_PRETRAN, CPreTranRoutine)

CPreTranRoutine::CPreTranRoutine()
{
    m_eRoutineState = ROUTINE_PRETRAN;
}

CPreTranRoutine::~CPreTranRoutine() = default;

// Null covers both a missing session and a missing sponsor, so callers need to test only this one
// pointer.
CSingleSession* CPreTranRoutine::TransferSponsor() const
{
    return m_pCallSession != nullptr ? m_pCallSession->GetSponsorSession(ST_TRANSFER) : nullptr;
}

void CPreTranRoutine::AfterRoutineCreate(void* param)
{
    // A missing sponsor does not end the set-up; the transfer methods test for it again and
    // RefreshRoutine deals with it.
    if (TransferSponsor() == nullptr) {
        qelWarningMessage(0, __FILE__, __LINE__, "m_pCallSession->GetSponsorSession(SPONSOR_TRAN) != NULL");
    }
    if (param != nullptr) {
        m_strDialedNumber = static_cast<const char*>(param);
    }
    if (CheckBLA()) {
        SetMSGTone(static_cast<TONE_TYPE>(-1));
    }
}

void CPreTranRoutine::RefreshRoutine()
{
    if (m_pCallSession == nullptr || TransferSponsor() != nullptr) {
        return;
    }
    // The held call is gone: what is typed becomes a plain new call.
    const std::string typed = m_strDialedNumber;
    // EnterRoutine replaces this routine, so the text is passed from a local copy and not from
    // m_strDialedNumber, which could be destroyed while the new routine reads it. The cast is
    // needed only because the parameter is a plain void pointer.
    m_pCallSession->EnterRoutine(ROUTINE_DIALING, m_pCallInfo, const_cast<char*>(typed.c_str()), true);
}

void* CPreTranRoutine::GetDataToUI()
{
    m_dataDial.nDialType = DIAL_UI_TRANSFER;
    AddTransferToTarget(m_dataDial.listTransferTarget);
    FillDataDial();
    return &m_dataDial;
}

// Rebuilt for each request from the UI. The list borrows the call records of the sessions and owns
// none of them, so it must not be used after those sessions end.
void CPreTranRoutine::AddTransferToTarget(std::list<CCallInfo*>& targets)
{
    targets.clear();
    CSingleSession* sponsor = TransferSponsor();
    if (sponsor == nullptr) {
        return;
    }
    CSessionManager& sessions = CSessionManager::GetInstance();
    // A copy of the list, so the loop does not depend on the manager's own list staying unchanged.
    const std::list<CBaseSession*> all = sessions.GetSessionList();
    for (CBaseSession* session : all) {
        if (!sessions.IsAllowTranTo(session, sponsor)) {
            continue;
        }
        CCallInfo* info = session->GetCallInfoAsSub();
        if (info != nullptr) {
            targets.push_back(info);
        }
    }
}

bool CPreTranRoutine::CanBeSetAsNoFocused()
{
    return false;
}

int CPreTranRoutine::GetHostSessionState()
{
    return 3;
}

bool CPreTranRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    if (action == nullptr) {
        return false;
    }
    // wActionParam carries the id of the chosen call, or 0 for none. Without text the stored
    // number is used.
    if (action->eAction == TALK_ACTION_TRAN) {
        const std::string* text = static_cast<const std::string*>(action->pData);
        const std::string number = text != nullptr ? *text : m_strDialedNumber;
        return ProcessTranAction(static_cast<int>(action->wActionParam), number.c_str());
    }
    // Redial does not reach the base routine while a target is being chosen.
    if (action->eAction == TALK_ACTION_REDIAL) {
        refresh = false;
        return false;
    }
    return CDialRoutine::OnActionEvent(action, refresh);
}

bool CPreTranRoutine::ProcessTranAction(int callId, const char* number)
{
    // Id 0 means a blind transfer. A null number becomes empty, which makes BlindTransfer fall
    // back to the typed text.
    if (callId == 0) {
        return BlindTransfer(number != nullptr ? number : "");
    }
    CSingleSession* self = m_pCallSession;
    CSingleSession* held = TransferSponsor();
    CSingleSession* target =
        dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSessionByCallID(callId));
    // The cast yields null for an unknown id or for a session that is not a CSingleSession.
    // Neither this screen nor the held call may be its own target. Nothing has been changed when
    // false is returned.
    if (self == nullptr || held == nullptr || target == nullptr || target == self || target == held) {
        return false;
    }
    // The chosen call becomes the consultation call of the transfer.
    self->SetSponsorSession(ST_TRANSFER, nullptr);
    // The link to the held call is moved in a fixed order: this session drops it, the target takes
    // it, and only then does this session exit. TranCurrentSession comes last because the target
    // must be linked by then. Locals are used throughout, as members may be gone after the exit.
    target->SetSponsorSession(ST_TRANSFER, held);
    self->ExitSession(false, true);
    held->TranCurrentSession();
    return true;
}

bool CPreTranRoutine::BlindTransfer(const std::string& number)
{
    // Copied because callers may pass m_strDialedNumber itself, which could vanish with the
    // routine.
    const std::string target = number.empty() ? m_strDialedNumber : number;
    CSingleSession* self = m_pCallSession;
    CSingleSession* held = TransferSponsor();
    if (target.empty() || self == nullptr || held == nullptr) {
        return false;
    }
    // Only a sponsor in its talk routine can transfer. In another state the result is false and
    // this screen stays open, so the caller can decide what to do.
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(held->GetRoutine());
    if (talk == nullptr) {
        return false;
    }
    talk->BlindTransfer(target);
    // The transfer may already have ended this session, so the pointer is checked before it is
    // used.
    if (CBaseSession::IsAlive(self)) {
        self->ExitSession(false, true);
    }
    return true;
}

bool CPreTranRoutine::TransferViaDSSkey(CDssKey* key)
{
    if (key == nullptr) {
        return false;
    }
    const int mode = configParser_GetConfigInt("TransferModeViaDsskey");
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "[CPreTranRoutine::TransferViaDSSkey[%d] !\n", mode);
    std::string value;
    dsskey_GetDsskeyValue(key, value);
    // The key's value replaces the typed text even when it is empty. In mode 2 an empty value then
    // leaves BlindTransfer without a fallback, and nothing is transferred.
    m_strDialedNumber = value;
    if (mode == 0 || mode == 1) {
        CallOut(value, "", false);
    } else if (mode == 2) {
        // The wait happens inside the key handler, so the handler does not return until it is
        // over. Modes other than 0, 1 and 2 only store the number.
        platform::sleepFor(500);
        BlindTransfer(value);
    }
    return true;
}

bool CPreTranRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    if (key == nullptr || !IsFocused()) {
        return false;
    }
    switch (key->GetDsskeyType()) {
    case DT_TRAN:
    case DT_SPEEDDIAL:
    case DT_BLF:
    case DT_BLFLIST:
        TransferViaDSSkey(key);
        return true;
    // These keys ignore the transfer mode and start a call to the key's own call-out number. The
    // key counts as handled even if it has no number.
    case DT_PICKUP:
    case DT_CALLPARK:
    case DT_VOICEMAIL:
    case DT_INTERCOM:
    case DT_GROUPPICKUP: {
        CDssKeyBindSession* callKey = dynamic_cast<CDssKeyBindSession*>(key);
        m_strDialedNumber = callKey != nullptr ? callKey->GetCallOutNumber() : std::string();
        if (!m_strDialedNumber.empty()) {
            CallOut(m_strDialedNumber, "", false);
        }
        return true;
    }
    case DT_PAGING:
        return false;
    default:
        return CDialRoutine::ProcessNoBindDsskey(key, refresh);
    }
}

bool CPreTranRoutine::ProcessChannelKey(int key, bool& refresh)
{
    if ((key == PHONE_KEY_HANDSET_ON_HOOK || key == PHONE_KEY_HANDFREE) && IsChannelKeyToExit(key)) {
        m_strDialedNumber = talkUI_GetInputContent();
        // With "201" typed and the switch on, hanging up transfers to 201 and BlindTransfer closes
        // the screen itself. With the switch off or nothing typed, the session just exits.
        const bool blind = !m_strDialedNumber.empty() && configParser_GetConfigInt("OnhookBlindTranSwitch") != 0;
        // A blind transfer that cannot start leaves the screen as a plain
        // hang-up does.
        if (!(blind && BlindTransfer(m_strDialedNumber)) && m_pCallSession != nullptr) {
            m_pCallSession->ExitSession(false, true);
        }
        // Counted after the exit, so the channel is switched only if sessions are still listed.
        if (CSessionManager::GetInstance().GetSessionListSize(true) > 0) {
            voice_SwitchChannel(CHANNEL_AUTO);
        }
        return true;
    }
    return CDialRoutine::ProcessChannelKey(key, refresh);
}

bool CPreTranRoutine::ProcessBeforeCallOut(const std::string& number, CAccount* account)
{
    // A number for the bound account becomes the transfer target and is called right here. False
    // is still returned, so that the caller does not place the call a second time.
    if (account != nullptr && !number.empty() && account == GetBindAccount()) {
        m_strDialedNumber = number;
        CallOut(number, "", false);
    }
    // No other call starts while a transfer target is chosen.
    return false;
}

bool CPreTranRoutine::DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId)
{
    (void)accountId;
    return CallOut(number, name, false);
}
