// Talking routine: what the user does during a talk (screen actions, keys,
// channel keys, DSS keys), call park with its number entry, DTMF in place of
// a transfer and the door-phone controls.
#include "Talk/Routine/TalkRoutine.h"

#include <cstring>

#include "Account/Account.h"
#include "CallPark/callpark_api.h"
#include "DssKey/DssKey.h"
#include "DssKey/Keys/DssKeyBindSession.h"
#include "DssKey/dsskey_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Paging/MulticastPage.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/doorphone.h"
#include "platform/sleep.h"
#include "qel/trace.h"
#include "ui/talkui.h"

namespace {
// Turns user input during a talk into calls on the session, the call park, voice and account
// interfaces. Screen actions arrive in OnActionEvent, phone keys in ProcessFuncKey and
// ProcessChannelKey, and DSS keys in one of three handlers chosen by whether the key is bound to a
// session and whether that session has the focus. Call park spans several of them:
// m_bInPreTalkPark marks the number entry, which a send action or a send key completes and
// ExitPrePark closes. DTMF strings go out digit by digit with pauses, and door cameras are steered
// by a fixed-size INFO block.
const char kKeyEventType[] = "application/gs-key-event";
// The INFO block is 512 bytes long, with the content type in bytes 0 to 63 and the body from
// offset kKeyEventBody on.
const int kKeyEventSize = 512;
const int kKeyEventBody = 64;

CTalklogicManager& TM()
{
    return CTalklogicManager::GetInstance();
}
}  // namespace

bool CTalkRoutine::OnActionEvent(DataUI2Logic* action, bool& refresh)
{
    // The meaning of pData depends on the action: a std::string for text and park, two rectangles
    // for the video windows. The sender must match it, since the casts below are unchecked.
    if (action == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    CCallInfo* info = m_pCallInfo;
    CSingleSession* session = m_pCallSession;
    switch (action->eAction) {
    case TALK_ACTION_TEXT_CHANGE:
        refresh = false;
        if (action->pData == nullptr) {
            return true;
        }
        return OnTextChange(static_cast<std::string*>(action->pData)->c_str());
    // Outside the number entry this either parks at once, when mode 1 has a configured code, or
    // opens the entry. Inside the entry it completes the park.
    case TALK_ACTION_SEND:
    case TALK_ACTION_PARK: {
        if (info == nullptr) {
            return true;
        }
        const std::string remote = info->m_tRemoteInfo.m_strNumber;
        const int accountId = info->GetAccountID();
        if (m_bInPreTalkPark) {
            // The number is taken from the action if it brings one, otherwise from what was typed.
            // If that is empty, the account's register name is used, so with the name 201 and no
            // input the call is parked at 201.
            std::string number = m_strParkNumber;
            if (action->pData != nullptr) {
                number = *static_cast<std::string*>(action->pData);
            }
            if (number.empty() && info->m_pSipAccount != nullptr) {
                number = info->m_pSipAccount->GetRegisterName();
            }
            callPark_CallPark(info->m_iCallID, number, remote, accountId);
            ExitPrePark();
        } else if (configParser_GetConfigInt("CallParkMode") == 1 &&
                   !configParser_GetConfigString("CallParkCode").empty()) {
            callPark_CallPark(info->m_iCallID, "", "", accountId);
        } else {
            EstablishPark();
        }
        return true;
    }
    case TALK_ACTION_CANCEL:
        // During park number entry, cancel leaves only the entry; the call goes on.
        if (m_bInPreTalkPark) {
            ExitPrePark();
            return true;
        }
        // A held call is not ended by a cancel with parameter 2; returning false leaves the action
        // unhandled.
        if (info != nullptr && info->m_bHold && action->wActionParam == 2) {
            return false;
        }
        session->ExitSession(true, true);
        return true;
    case TALK_ACTION_NEWCALL:
        EstablishNewDial(false);
        return true;
    case TALK_ACTION_ANSWER:
        session->ProcessIncomingCall(true);
        refresh = false;
        return true;
    case TALK_ACTION_REFUSE:
        session->ProcessIncomingCall(false);
        return true;
    case TALK_ACTION_HOLD:
    case TALK_ACTION_UNHOLD: {
        const bool result = HoldRoutine(action->eAction == TALK_ACTION_HOLD, HT_NORMAL, false, false);
        // The window update names its reason and takes the place of the general refresh, which is
        // therefore switched off. Mute and video do the same.
        TM().UpdateWnd(UPDATE_REASON(2));
        refresh = false;
        return result;
    }
    case TALK_ACTION_SWAP:
        SwapToAnother();
        return true;
    case TALK_ACTION_MUTE: {
        const bool result = session->SetMute(-1, false);
        TM().UpdateWnd(UPDATE_REASON(1));
        refresh = false;
        return result;
    }
    case TALK_ACTION_TRAN:
        // With this setting the transfer is left to the far side: configured digits are sent and
        // no transfer is set up here, so IsAllowTran is not asked.
        if (configParser_GetConfigInt("EnableDTMFReplaceTran") != 0) {
            SendTranDTMF();
            refresh = false;
            return true;
        }
        if (IsAllowTran()) {
            EstablishTran();
            return true;
        }
        refresh = false;
        return false;
    case TALK_ACTION_CONF:
        if (IsAllowConf()) {
            EstablishConf();
            return true;
        }
        refresh = false;
        return false;
    case TALK_ACTION_VIDEO_RESIZE: {
        refresh = false;
        if (action->pData == nullptr) {
            return true;
        }
        // pData must point to two adjacent rectangles, the remote window first and the local one
        // second.
        const QEL_BaseHelper::chRect* rects = static_cast<const QEL_BaseHelper::chRect*>(action->pData);
        return ReseizeVideo(rects[0], rects[1]);
    }
    case TALK_ACTION_VIDEO_OFF:
    case TALK_ACTION_VIDEO_ON: {
        // Local video is not switched while either side holds the call; the action still counts as
        // handled.
        if (info == nullptr || info->m_bHold || info->m_bHeld) {
            return true;
        }
        const bool result = ControlLocalVideo(action->eAction == TALK_ACTION_VIDEO_OFF);
        TM().UpdateWnd(UPDATE_REASON(3));
        refresh = false;
        return result;
    }
    case TALK_ACTION_PRE_KEYPRESS:
    case TALK_ACTION_EXIT_ALERT:
        // One key press closes both kinds of notice, the failed transfer and the failed park. Each
        // call is made without checking which one is showing.
        ExitTransFailedAlert();
        ExitParkFailed();
        return true;
    case TALK_ACTION_DOOR_OPTION:
        if (info != nullptr) {
            info->m_bDoorPhoneOption = action->wActionParam != 0;
        }
        refresh = false;
        return true;
    case TALK_ACTION_MOBOTIX_CTRL:
        SetMobotixControl(static_cast<int>(action->wActionParam));
        refresh = false;
        return true;
    case TALK_ACTION_OPEN_DOOR:
        OpenDoor();
        refresh = false;
        return true;
    case TALK_ACTION_GROUP_LISTEN:
        // Group listening needs running media, so a call held by either side refuses it.
        if (info != nullptr && info->m_iTalkState == TS_TALK) {
            voice_SwitchChannel(CHANNEL_GROUP);
            return true;
        }
        refresh = false;
        return false;
    case TALK_ACTION_PUBLIC_HOLD:
    case TALK_ACTION_PRIVATE_HOLD:
    case TALK_ACTION_HOLD_SWITCH: {
        const HOLD_TYPE kind = action->eAction == TALK_ACTION_PUBLIC_HOLD
                                   ? HT_PUBLIC
                                   : (action->eAction == TALK_ACTION_PRIVATE_HOLD ? HT_PRIVATE : HT_NORMAL);
        // These actions toggle: the new state is the opposite of m_bHold, and the kind matters for
        // the type of hold asked for.
        const bool result = info != nullptr && HoldRoutine(!info->m_bHold, kind, false, false);
        TM().UpdateWnd(UPDATE_REASON(2));
        refresh = false;
        return result;
    }
    case TALK_ACTION_GROUP_PARK:
        if (info != nullptr) {
            callPark_GroupCallPark(info->m_iCallID, info->m_tRemoteInfo.m_strNumber, info->GetAccountID());
        }
        return true;
    case TALK_ACTION_OEM_FLASH:
        refresh = false;
        return info != nullptr && info->m_pSipAccount != nullptr && info->m_pSipAccount->SendOEMFlash(info->m_iCallID);
    case TALK_ACTION_TRAN_TO_SESSION:
        return TransferToSession(static_cast<int>(action->wActionParam));
    default:
        return false;
    }
}

// ---------------------------------------------------------------- call park

bool CTalkRoutine::OnTextChange(const char* text)
{
    // Returns true only for a real change, so the same text delivered twice has no effect.
    if (text == nullptr || m_strParkNumber == text) {
        return false;
    }
    m_strParkNumber = text;
    return true;
}

// The flag is set before the window changes, because GetDataToUI uses it to choose the record. The
// dialling window must get DataDial and not the talk record.
void CTalkRoutine::EstablishPark()
{
    m_bInPreTalkPark = true;
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgDialingUI");
    }
}

// The counterpart of EstablishPark, with the flag again cleared before the window changes. It also
// empties the typed number, so callers have to pass that number on before they call this.
void CTalkRoutine::ExitPrePark()
{
    m_bInPreTalkPark = false;
    m_strParkNumber.clear();
    if (m_pCallSession != nullptr) {
        m_pCallSession->ChangeUI("CDlgTalkingUI");
    }
}

// Puts the call on hold and leaves the failure in the talk record, where it stays until
// ExitParkFailed clears it. A null text becomes an empty one.
void CTalkRoutine::ParkFailed(const char* text)
{
    const std::string failure = text != nullptr ? text : "";
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CTalkRoutine::ParkFailed[%s]\n", failure.c_str());
    HoldRoutine(true, HT_NORMAL, false, false);
    m_dataTalking.nParkFailed = 1;
    m_dataTalking.strParkFailedInfo = failure;
}

bool CTalkRoutine::ExitParkFailed()
{
    if (m_dataTalking.nParkFailed != 0) {
        m_dataTalking.nParkFailed = 0;
        m_dataTalking.strParkFailedInfo.clear();
    }
    return true;
}

// ---------------------------------------------------------------- keys

bool CTalkRoutine::OnKeyPress(int key)
{
    if (IsDigitKey(key)) {
        SendDTMF(key, true);
    }
    if (m_bInPreTalkPark && IsSendDigitKey(key) && m_pCallInfo != nullptr) {
        // The input field is read at this moment instead of relying on the last text change; an
        // empty field falls back to the register name, as in the send action.
        m_strParkNumber = talkUI_GetInputContent();
        if (m_strParkNumber.empty() && m_pCallInfo->m_pSipAccount != nullptr) {
            m_strParkNumber = m_pCallInfo->m_pSipAccount->GetRegisterName();
        }
        callPark_CallPark(m_pCallInfo->m_iCallID, m_strParkNumber, m_pCallInfo->m_tRemoteInfo.m_strNumber,
                          m_pCallInfo->GetAccountID());
        // Has to come after the park request, because it clears m_strParkNumber.
        ExitPrePark();
        return true;
    }
    return false;
}

// Only a key that completed a park is kept from further handling. A digit sent as DTMF returns
// false and leaves passOn as the caller set it.
bool CTalkRoutine::ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn)
{
    (void)text;
    const bool result = OnKeyPress(key);
    refresh = result;
    if (result) {
        passOn = false;
    }
    return result;
}

bool CTalkRoutine::ProcessChannelKey(int key, bool& refresh)
{
    // When switching by headset key is disabled and the headset is in use, channel keys are
    // swallowed here: true is returned and nothing happens.
    if (configParser_GetConfigInt("HeadSetKeyInTalkSwitch") == 0 && voice_GetHeadsetStatus()) {
        return true;
    }
    CCallInfo* info = m_pCallInfo;
    // A call on hold at this phone is not hung up by a channel key. Without a call record it
    // counts as not held.
    if (m_pCallSession != nullptr && (info == nullptr || !info->m_bHold) && IsChannelKeyToExit(key)) {
        HangUpByChannelKey(m_pCallSession->InTransfer());
        return true;
    }
    switch (key) {
    case PHONE_KEY_HANDSET_ON_HOOK:
        refresh = false;
        // Reached when putting the handset down did not count as hanging up, so the talk continues
        // and the voice side picks the channel.
        voice_SwitchChannel(CHANNEL_AUTO);
        return true;
    case PHONE_KEY_EHS_CLOSE:
        refresh = false;
        return true;
    case PHONE_KEY_HANDFREE:
        refresh = false;
        // In call-centre mode the key skips the group listening choice and goes to the base class.
        if (voice_IsCallCenterMode()) {
            break;
        }
        // Handset and hands-free must both be active during a running talk. The setting then
        // chooses between listening on both and changing over to hands-free; in other situations
        // the base class decides.
        if (voice_GetHandsetStatus() && voice_GetHandfreeStatus() && info != nullptr &&
            info->m_iTalkState == TS_TALK) {
            if (configParser_GetConfigInt("GroupListenInTalkingEnable") == 1) {
                app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CTalkingUI : Open GroupListening\n");
                voice_SwitchChannel(CHANNEL_GROUP);
            } else {
                app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CTalkingUI : Forbid GroupListening,Open Handfree\n");
                voice_SwitchChannel(CHANNEL_HANDFREE);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return CBaseRoutine::ProcessChannelKey(key, refresh);
}

// ---------------------------------------------------------------- DSS keys

bool CTalkRoutine::ProcessNoBindDsskey(CDssKey* key, bool& refresh)
{
    // Several sessions may be offered the same key; only the one that has the focus, itself or
    // through its topmost host, may act on it.
    if (key == nullptr || m_pCallSession == nullptr || !m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    CTalklogicManager& manager = TM();
    CDssKeyBindSession* bindable = dynamic_cast<CDssKeyBindSession*>(key);
    switch (key->GetDsskeyType()) {
    case DT_CONF:
        // A conference key with a number calls that number only when this is the single session;
        // otherwise the key is declined. Account -1 is passed if there is no call record.
        if (CSessionManager::GetInstance().GetSessionListSize(true) == 1 && !key->GetValue().empty()) {
            return manager.EnterCallOut(key->GetValue(), "", m_pCallInfo != nullptr ? m_pCallInfo->GetAccountID() : -1,
                                        true, nullptr);
        }
        return false;
    case DT_TRAN:
    case DT_SPEEDDIAL:
    case DT_BLF:
    case DT_BLFLIST:
        if (configParser_GetConfigInt("EnableDTMFReplaceTran") != 0) {
            // The refresh flag stays set: a transfer key whose offer comes back
            // without it goes on as the transfer action, which would send the
            // digits a second time.
            SendTranDTMF();
            return true;
        }
        // With mode 0 the key goes to TransferViaDSSkey without asking IsAllowTran; other modes
        // need its consent.
        if (configParser_GetConfigInt("TransferModeViaDsskey") == 0 || IsAllowTran()) {
            refresh = true;
            return TransferViaDSSkey(key);
        }
        refresh = false;
        return false;
    case DT_PICKUP:
        // The cast gives null for a key that cannot be bound to a session. Such a key leaves the
        // switch and is declined at the end, with no refresh.
        if (bindable != nullptr) {
            return manager.DialByDsskey(bindable, false);
        }
        break;
    case DT_CALLPARK:
    case DT_VOICEMAIL:
    case DT_INTERCOM:
    case DT_GROUPPICKUP:
    case DT_MEET_ME:
        if (bindable != nullptr) {
            return manager.CallOutByDsskey(bindable, false, "");
        }
        break;
    case DT_LINE:
        if (bindable != nullptr) {
            return manager.EnterDialUI(bindable, "");
        }
        break;
    case DT_PAGING:
        if (bindable != nullptr) {
            return CMulticastPage::GetInstance().CallPageOut(key->GetLabel(), bindable->GetCallOutNumber(), bindable);
        }
        break;
    case DT_PREFIX:
        return manager.EnterDialUI(key->GetValue(), -1, TALK_CALLOUT_TYPE(0));
    default:
        break;
    }
    refresh = false;
    return false;
}

// Handles a key bound to this call while it has the focus. A line key toggles the hold, and a call
// key or DT_MEET_ME ends the call. Pressing the line key in a talk holds the call and opens the
// dial screen on the same account; pressing it on the held call resumes it.
bool CTalkRoutine::ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr || !m_pCallSession->IsThisOrTopestHostSesssionFocused()) {
        return false;
    }
    const int type = key->GetDsskeyType();
    switch (type) {
    case DT_LINE: {
        if (m_pCallInfo == nullptr) {
            return true;
        }
        // A held call with a transfer request open is not resumed by the key; it stays held and
        // the dial screen opens directly.
        if (!(m_bTransferring && m_pCallInfo->m_bHold)) {
            HoldRoutine(!m_pCallInfo->m_bHold, HT_NORMAL, false, false);
        }
        // The flag is read again because HoldRoutine may have changed nothing. The dial screen
        // opens only if the call is really held now.
        if (m_pCallInfo->m_bHold) {
            return TM().EnterDialUI("", m_pCallInfo->GetAccountID(), TALK_CALLOUT_TYPE(0));
        }
        return true;
    }
    default:
        if (IsCallKeyType(type) || type == DT_MEET_ME) {
            m_pCallSession->ExitSession(true, true);
            return true;
        }
        refresh = false;
        return false;
    }
}

// A call key of a session without the focus only brings that session to the front; its call is
// neither held nor ended by this press.
bool CTalkRoutine::ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh)
{
    if (key == nullptr || m_pCallSession == nullptr) {
        return false;
    }
    if (IsCallKeyType(key->GetDsskeyType())) {
        CSessionManager::GetInstance().SetFocusSession(m_pCallSession);
        return true;
    }
    refresh = false;
    return false;
}

// ---------------------------------------------------------------- DTMF and door phones

void CTalkRoutine::SendTranDTMF()
{
    const std::string digits = configParser_GetConfigString("TransferDTMF");
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "Send DTMF:%s\n", digits.c_str());
    for (char c : digits) {
        // Characters outside the DTMF set are skipped without a pause. Lowercase a to d are among
        // them, so 1-a2 sends 1 and 2 and waits 160 ms in all.
        const bool valid = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || c == '*' || c == '#';
        if (!valid) {
            continue;
        }
        SendDTMF(static_cast<int>(c), true);
        platform::sleepFor(80);
        // Tested again after each pause: once the call record is gone, the remaining digits are
        // dropped.
        if (m_pCallInfo == nullptr) {
            return;
        }
    }
}

// Sends the text as it stands, without the filter of SendTranDTMF and with a shorter pause: four
// characters take at least 40 ms. The calling thread waits that long.
void CTalkRoutine::SendDTMFString(const char* text, bool flag)
{
    if (text == nullptr) {
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        SendDTMF(static_cast<int>(*p), flag);
        platform::sleepFor(10);
        if (m_pCallInfo == nullptr) {
            return;
        }
    }
}

// Works only for remote device type 2 and a far-end number listed among the door phones; otherwise
// nothing is sent.
void CTalkRoutine::OpenDoor()
{
    if (m_pCallInfo == nullptr || m_pCallInfo->m_iRemoteDeviceType != 2) {
        return;
    }
    const DoorPhoneEntry* entry = application_FindDoorPhoneByNumber(m_pCallInfo->m_tRemoteInfo.m_strNumber);
    if (entry == nullptr) {
        return;
    }
    // The door-open code is a secret: it goes out as DTMF and never to a log.
    const std::string code = entry->strOpenCode;
    // The text comes from a local copy, so it does not depend on the door phone entry during the
    // pauses between digits.
    SendDTMFString(code.c_str(), true);
}

// Sends one camera command as an INFO request of the call. The array order must follow
// MOBOTIX_DEVICE_CTRL_TYPE, as type is the index: MOBOTIX_UP is 2 and gives Signal=UP.
void CTalkRoutine::SetMobotixControl(int type)
{
    if (m_pCallInfo == nullptr || (m_pCallInfo->m_iRemoteDeviceType != 1 && m_pCallInfo->m_iRemoteDeviceType != 2)) {
        return;
    }
    static const char* const kBodies[] = {"Signal=LEFT", "Signal=RIGHT", "Signal=UP", "Signal=DOWN", "Signal=OK"};
    // The range is checked before type is used as an index, and the account is needed to send the
    // request.
    if (type < MOBOTIX_LEFT || type > MOBOTIX_OK || m_pCallInfo->m_pSipAccount == nullptr) {
        return;
    }
    char block[kKeyEventSize] = {};
    // The block starts zeroed and each copy stops one byte short of its area, at most 63 bytes for
    // the type and 447 for the body. Both strings therefore stay terminated.
    std::strncpy(block, kKeyEventType, kKeyEventBody - 1);
    std::strncpy(block + kKeyEventBody, kBodies[type], kKeyEventSize - kKeyEventBody - 1);
    // The full block size is passed rather than a string length, because the body sits behind the
    // zero bytes that pad the content type.
    m_pCallInfo->m_pSipAccount->SendInfoRequest(m_pCallInfo->m_iCallID, kKeyEventSize, block);
}
