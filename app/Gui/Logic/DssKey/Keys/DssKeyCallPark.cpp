/*
 * Watches one park slot and turns a press into parking or fetching, depending on the slot's state
 * byte and the focused call. UpdateRemoteStatus stores the byte and ForceUpdate shows it.
 * OnKeyPress tries in fixed order to fetch a waiting call, to park the focused one, and then to
 * call the slot if CanFetchPark allows it. Parking a talking call runs through SetCallPark,
 * BlindTransferForCallpark and SendParkTransfer, while calls to the slot go through
 * CallOutByDsskey.
 */
#include "DssKey/Keys/DssKeyCallPark.h"

#include <cstring>
#include <vector>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/RoutineKind.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/framework.h"

namespace {
const int kLog = 27;
const unsigned int kMsgBlindTransfer = 0x4000a;
const int kSlotIdle = 0;
const int kSlotRinging = 1;
const int kSlotTalking = 2;
const int kSlotUnknown = 3;

CSingleSession* focusedSingle()
{
    return dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetFocusedSession());
}

// The call has a line and is neither on hold nor held by the far end.
bool isFreeTalk(const CCallInfo* info)
{
    return info != nullptr && info->GetAccountID() >= 0 && !info->m_bHold && !info->m_bHeld;
}

CAccount* accountById(int id)
{
    return CAccountManager::GetInstance()->GetAccountByAccountId(id);
}
}  // namespace

CDssKeyCallPark::CDssKeyCallPark() : m_cRemoteStatus(kSlotUnknown)
{
    m_eDKType = DT_CALLPARK;
}

std::string CDssKeyCallPark::GetCallOutNumber()
{
    return m_strValue;
}

void CDssKeyCallPark::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Call Park");
    data->strValue = m_strValue;
    data->iLineIndex = GetRealAccount();
    // Matches what ForceUpdate shows: every state but unknown counts as 1, including codes it has
    // no lamp for.
    data->eStatus = GetRemoteStatus() != kSlotUnknown ? 1 : 0;
}

void CDssKeyCallPark::UpdateRemoteStatus(char status)
{
    app_log(kLog, APP_LOG_INFO, "UpdateRemoteStatus %d->%d\n", static_cast<unsigned char>(m_cRemoteStatus),
            static_cast<unsigned char>(status));
    // A byte that arrives while the key has no value is dropped, not kept for later, and a
    // repeated byte causes no redraw.
    if (status != m_cRemoteStatus && !m_strValue.empty()) {
        m_cRemoteStatus = status;
        ForceUpdate();
    }
}

void CDssKeyCallPark::ForceUpdate(int, int)
{
    app_log(kLog, APP_LOG_INFO, "CDssKeyCallPark::UpdateRemoteStatus GetDsskeyID():%d, %d\n", GetDsskeyID(),
            static_cast<unsigned char>(m_cRemoteStatus));
    int shown = 1;
    switch (GetRemoteStatus()) {
    case kSlotIdle:
        CDssKey::LightCtrl(configParser_GetConfigInt("BLFLedMode") == 0 ? DSSKEY_LIGHT_GREEN : DSSKEY_LIGHT_OFF,
                           false);
        dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        break;
    case kSlotRinging:
        CDssKey::LightCtrl(DSSKEY_LIGHT_RED_KIND2, false);
        dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        break;
    case kSlotTalking:
        // The flag splits this state in two: byte 2 is a busy slot shown in red, byte 130 (0x80 +
        // 2) a waiting parked call shown in slow green.
        if (GetPickupStatus() == 0) {
            CDssKey::LightCtrl(DSSKEY_LIGHT_RED, false);
            dsskeyUI_TurnOnPageBtnLight(m_keyInfo, DSS_KEY_COLOR_RED, DSS_KEY_REFRESH_STEADY, 2);
        } else {
            CDssKey::LightCtrl(DSSKEY_LIGHT_GREEN_SLOW, false);
        }
        break;
    case kSlotUnknown:
        CDssKey::LightCtrl(DSSKEY_LIGHT_OFF, false);
        dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
        shown = 0;
        break;
    default:
        break;
    }
    UpdateStatus(shown);
}

bool CDssKeyCallPark::HavingParkCall() const
{
    // Without the cast a signed char would hold -126 here and never equal 130.
    return static_cast<unsigned char>(m_cRemoteStatus) == 130;
}

bool CDssKeyCallPark::OnKeyPress()
{
    // Tested before IsCallParkUsable, which accepts a ringing call without looking at the slot and
    // would otherwise win over the fetch.
    if (HavingParkCall()) {
        return !m_strValue.empty() && CallOutByDsskey();
    }
    if (IsCallParkUsable()) {
        SetCallPark();
        return true;
    }
    if (!CanFetchPark() || m_strValue.empty()) {
        return false;
    }
    bool dialogPickup = false;
    const int state = GetRemoteStatus();
    if (state == kSlotRinging || state == kSlotTalking) {
        // False means the focused call was put on hold with an alert, and that is all this press
        // does.
        if (!ParkInTalking()) {
            return true;
        }
        // Byte 130 has already returned above, so the flag can be set here only together with
        // ringing, as byte 129.
        if (GetPickupStatus() != 0) {
            dialogPickup =
                configParser_GetConfigInt(configParser_GetAccountConfigName("AccountDialogPickup", m_iLineId).c_str()) ==
                1;
        }
    }
    // Written on each pass through here, so an index from an earlier press doesn't stay in the
    // call options.
    m_callOutParam.m_iBLFIndex = dialogPickup ? m_keyInfo.GetAbsoluteIndex() : -1;
    return CallOutByDsskey();
}

bool CDssKeyCallPark::IsCallParkUsable()
{
    CSingleSession* session = focusedSingle();
    if (m_strValue.empty() || session == nullptr) {
        return false;
    }
    CBaseRoutine* routine = session->GetRoutine();
    if (IsRoutineOf<CTalkRoutine>(routine)) {
        const int state = GetRemoteStatus();
        if (state == kSlotRinging || state == kSlotTalking) {
            return false;
        }
        CCallInfo* info = routine->GetCallInfo();
        if (!isFreeTalk(info)) {
            return false;
        }
        if (info->GetAccountID() == m_iLineId) {
            return true;
        }
        // A call on another line is still accepted when both lines have the same registered name
        // and server, because SendParkTransfer addresses the slot on the call's own server.
        CAccount* callAccount = accountById(info->GetAccountID());
        CAccount* keyAccount = accountById(m_iLineId);
        return callAccount != nullptr && keyAccount != nullptr &&
               callAccount->GetRegisterName() + callAccount->GetServerName() ==
                   keyAccount->GetRegisterName() + keyAccount->GetServerName();
    }
    if (IsRoutineOf<CRingingRoutine>(routine)) {
        CCallInfo* info = routine->GetCallInfo();
        // A ringing call must be on the key's own line; the slot's state plays no part.
        return info != nullptr && info->GetAccountID() == m_iLineId;
    }
    return false;
}

void CDssKeyCallPark::SetCallPark()
{
    CSingleSession* session = focusedSingle();
    if (session == nullptr) {
        app_log(kLog, APP_LOG_WARNING, "[DSSKEY][Warning] m_pFocusCallSession is NULL in SetCallPark()\n");
        return;
    }
    if (m_strValue.empty()) {
        return;
    }
    CBaseRoutine* routine = session->GetRoutine();
    // Checked again because the method is public and can be called without IsCallParkUsable. A
    // ringing call fails this test and goes on to CallOutByDsskey.
    if (IsRoutineOf<CTalkRoutine>(routine) && isFreeTalk(routine->GetCallInfo())) {
        BlindTransferForCallpark(session, m_strValue);
        UIManager_ReturnToIdle(false);
        CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
        return;
    }
    CallOutByDsskey();
}

void CDssKeyCallPark::BlindTransferForCallpark(CSingleSession* session, std::string number)
{
    if (session == nullptr) {
        return;
    }
    CBaseRoutine* routine = session->GetRoutine();
    if (!IsRoutineOf<CTalkRoutine>(routine) || !isFreeTalk(routine->GetCallInfo())) {
        return;
    }
    // The request has to come before ExitSession, as it reads the call information reached through
    // the session's routine.
    SendParkTransfer(routine->GetCallInfo(), number);
    session->ExitSession(false, true);
}

bool CDssKeyCallPark::SendParkTransfer(CCallInfo* callInfo, std::string number)
{
    CAccount* account = callInfo != nullptr ? accountById(callInfo->GetAccountID()) : nullptr;
    if (account == nullptr) {
        return false;
    }
    RemoveInvalidChar(number);
    const std::string target = "sip:" + number + "@" + account->GetServerName();
    std::vector<char> text(target.begin(), target.end());
    // The size passed on includes the terminator: slot 70 on server pbx makes 4 + 2 + 1 + 3 = 10
    // characters and a size of 11.
    text.push_back('\0');
    return account->PostSIPClientThreadMsgEx(kMsgBlindTransfer, static_cast<unsigned int>(callInfo->m_iCallID), -1,
                                             static_cast<int>(text.size()), text.data());
}

bool CDssKeyCallPark::CanFetchPark()
{
    if (m_strValue.empty()) {
        return false;
    }
    if (!talkLogic_SessionExist(false)) {
        return true;
    }
    // This test applies only while a call session exists; with none, the method has already
    // returned true whatever the state.
    const int state = GetRemoteStatus();
    if (state != kSlotIdle && state != kSlotRinging && state != kSlotTalking && state != kSlotUnknown) {
        return false;
    }
    CSingleSession* session = focusedSingle();
    CCallInfo* info = session != nullptr ? session->GetCallInfo() : nullptr;
    // A focused call on another line doesn't stand in the way of a fetch; one on the key's line
    // must be talking, dialing or pre-dialing.
    if (info == nullptr || info->GetAccountID() != m_iLineId) {
        return true;
    }
    CBaseRoutine* routine = session->GetRoutine();
    const int routineState = routine != nullptr ? static_cast<int>(routine->GetRoutineState()) : -1;
    return routineState == ROUTINE_TALKING || routineState == ROUTINE_DIALING || routineState == ROUTINE_PREDIAL;
}

bool CDssKeyCallPark::ParkInTalking()
{
    CSingleSession* session = focusedSingle();
    CBaseRoutine* routine = session != nullptr ? session->GetRoutine() : nullptr;
    // True means nothing was done and the press may go on, which is also the answer below for a
    // call already on hold.
    if (routine == nullptr || routine->GetRoutineState() != ROUTINE_TALKING) {
        return true;
    }
    CTalkRoutine* talk = RoutineCast<CTalkRoutine>(routine);
    if (talk == nullptr || !isFreeTalk(talk->GetCallInfo())) {
        return true;
    }
    talk->HoldRoutine(true, HT_NORMAL, false, false);
    talk->AlertForTransFailed(true);
    CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
    return false;
}
