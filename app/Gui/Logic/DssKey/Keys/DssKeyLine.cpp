/*
 * Ties a key to one phone line and keeps its label, shown status and lamp in step with the
 * account, the bound call and the shared-line state. The account is resolved first into
 * m_iRealLineId, which the later lookups use. State changes then pass through UpdateLineStatus and
 * MapLineState, where a bound session overrides the account's state. A press goes to the
 * shared-line takeover, the dial screen or a call session, depending on the line type and on which
 * session is bound and focused.
 */
#include "DssKey/Keys/DssKeyLine.h"

#include "Account/AccountManager.h"
#include "BroadSoftSCA/bssca_api.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Manager/DsskeyBindManager.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include <cstdio>

#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/framework.h"

namespace {
const int kLog = 27;
const int kLineStateMissing = 6;
// An input to MapLineState, which turns it into kShownInUse (3). Line states and shown statuses
// are separate number ranges and must not be mixed.
const int kLineStateInCall = 10;
const int kShownInUse = 3;
const int kBlaSharedCall = 1;
const int kBlaBridged = 2;
// Appearance states of a shared line.
const int kSCAIdle = 4;
const int kSCAAlerting = 7;
const int kSCAActive = 8;
const int kSCAHeld = 9;
const int kSCAHeldPrivate = 10;
const int kSCABridgeActive = 11;
const int kSCABridgeHeld = 12;
const int kSCAUnknown = 13;
const int kSCAParked = 21;

CAccount* accountById(int id)
{
    return CAccountManager::GetInstance()->GetAccountByAccountId(id);
}
}  // namespace

CDssKeyLine::CDssKeyLine()
    : m_eLockType(0), m_iRealLineId(-1), m_bSCALightOn(0), m_eSCAStatus(kSCAUnknown), m_iLastLineStatus(-1)
{
    m_eDKType = DT_LINE;
}

void CDssKeyLine::InitDssKeyImpl(const DssKeyLogicData& data)
{
    CDssKeyBindSession::InitDssKeyImpl(data);
    m_eLockType = data.eLockType;
    // Comes last because it picks the account from m_iLineId and replaces m_strLabel with the
    // account's label.
    CorrectRealBindAccount();
}

void CDssKeyLine::CorrectRealBindAccount()
{
    // A negative line id takes a usable account instead of a fixed one. If no account is found,
    // m_iRealLineId and m_strLabel keep their earlier values.
    CAccount* account =
        m_iLineId < 0 ? CAccountManager::GetInstance()->GetUsableAccount(true) : accountById(m_iLineId);
    if (account != nullptr) {
        m_iRealLineId = account->GetAccountId();
        m_strLabel = GetLabelFromAccount(account);
    } else {
        // A fresh phone has key files for lines it has no account for yet.
        app_log(kLog, APP_LOG_INFO, "no found account\n");
    }
    app_log(kLog, APP_LOG_INFO, "m_iRealLineId = %d, m_strLabel = %s\n", m_iRealLineId, m_strLabel.c_str());
}

std::string CDssKeyLine::GetLabelFromAccount(CAccount* account)
{
    if (account == nullptr) {
        return "Line 1";
    }
    const int state = static_cast<int>(account->GetAccountState());
    app_log(kLog, APP_LOG_INFO, "CDssKeyLine::GetLabelFromAccount state = %d\n", state);
    if (state == LS_DISABLE) {
        char text[32];
        snprintf(text, sizeof(text), "%s%d", "Line ", account->GetAccountId() + 1);
        return text;
    }
    return account->GetLabel();
}

std::string CDssKeyLine::GetLabelOfRealAccount()
{
    return GetLabelFromAccount(accountById(m_iRealLineId));
}

int CDssKeyLine::MapLineState(int lineState)
{
    int status = 0;
    switch (lineState) {
    case LS_DISABLE:
        status = 4;
        break;
    case 1:
    case 8:
        status = 1;
        break;
    case LS_REGISTERED:
    case LS_DEFAULT:
        // Forward is tested before DND, so a line with both on shows 5, not 6. Each counts only in
        // its custom mode; otherwise the line shows 2.
        if (fwd_IsCustomMode() != 0 && fwd_IsForwardOn(m_iRealLineId, 0) != 0) {
            status = 5;
        } else if (dnd_IsCustomMode() != 0 && dnd_IsDNDOn(m_iRealLineId) != 0) {
            status = 6;
        } else {
            status = 2;
        }
        break;
    case kLineStateMissing:
    case -1:
        status = -1;
        break;
    case kLineStateInCall:
        status = kShownInUse;
        break;
    default:
        status = 0;
        break;
    }
    app_log(kLog, APP_LOG_INFO, "MapLineState = %d\n", status);
    return status;
}

int CDssKeyLine::GetStatus()
{
    CAccount* account = accountById(m_iRealLineId);
    if (account == nullptr) {
        return -1;
    }
    // A bound call outranks the account state, but a missing account has already returned -1
    // above.
    if (CDsskeyBindManager::GetInstance().GetSessionByDsskey(this) != nullptr) {
        return kShownInUse;
    }
    return MapLineState(static_cast<int>(account->GetAccountState()));
}

void CDssKeyLine::UpdateLineStatus(int lineState)
{
    if (CDsskeyBindManager::GetInstance().GetSessionByDsskey(this) != nullptr) {
        lineState = kLineStateInCall;
    }
    const int status = MapLineState(lineState);
    // Only a changed status drops the XML browser's light control. This comes before the lamp
    // decision below, which tests m_bXmlBrowserCtrlLight.
    if (status != m_iLastLineStatus) {
        SetXmlBrowserCtrlLightOn(false);
        m_iLastLineStatus = status;
    }
    UpdateStatus(status);
    if (status == kShownInUse) {
        // The lamp stays as the call logic set it.
        return;
    }
    if (DSSKEYINFO::IsEXPModule(static_cast<DSSKEY_MODULE_TYPE>(GetMouleType()))) {
        // Integer division turns the key id into a page of 20 keys: id 45 gives page 2.
        dsskeyUI_StopEXPPageFlash(GetEXPModuleIndex(), GetDsskeyID() / 20);
    }
    // A lit parked-call lamp survives the status update, as does one under XML browser control;
    // otherwise the key's lamp goes out.
    const bool parkedLamp = m_bSCALightOn != 0 && m_eSCAStatus == kSCAParked;
    if (!parkedLamp && !m_bXmlBrowserCtrlLight) {
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
    }
    dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
}

void CDssKeyLine::UpdateLineDsskeyStatus()
{
    CAccount* account = accountById(m_iRealLineId);
    UpdateLineStatus(account != nullptr ? static_cast<int>(account->GetAccountState()) : kLineStateMissing);
}

void CDssKeyLine::UpdateLineInfo()
{
    CorrectRealBindAccount();
    UpdateLineDsskeyStatus();
}

void CDssKeyLine::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->eDKType = DT_LINE;
    data->iDssKeyID = GetDsskeyID();
    data->strLabel = GetLabelOfRealAccount();
    data->iLabelFlag = 0;
    data->strValue = m_strValue;
    data->iLineIndex = m_iLineId;
    data->eStatus = GetStatus();
    data->listStatus = m_listLineStatus;
    // Filling the UI data also sets the parked-call lamp again, so this call has an effect beyond
    // the data record.
    ProcessSCALight();
    app_log(kLog, APP_LOG_INFO, "logic status(%d)\n", data->eStatus);
    data->eLockType = m_eLockType;
    if (data->strLabel.empty()) {
        data->strLabel = data->strValue;
    }
    app_log(kLog, APP_LOG_DEBUG, "CDssKeyLine::GetDataForUI ModuleType:%d, DssKeyID:%d, Label:%s\n", GetMouleType(),
            data->iDssKeyID, data->strLabel.c_str());
}

void CDssKeyLine::LightCtrl(int lightCode, bool pageFlag)
{
    // The base gets false whatever pageFlag says, because the page key's light is handled here.
    CDssKey::LightCtrl(lightCode, false);
    if (pageFlag) {
        dsskeyUI_TurnOnPageBtnLight(m_keyInfo, DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_FAST, 1);
    } else {
        dsskeyUI_TurnOffPageBtnLight(m_keyInfo);
    }
}

void CDssKeyLine::SetLightStatus(int status, int on)
{
    app_log(kLog, APP_LOG_INFO, "CDssKeyLine::SetLightStatus eStatus:[%d] bOn:[%d]\n", status, on);
    m_eSCAStatus = status;
    m_bSCALightOn = on;
}

void CDssKeyLine::ProcessSCALight()
{
    app_log(kLog, APP_LOG_INFO, "CDssKeyLine::ProcessSCALight():%d %d\n", m_bSCALightOn, m_eSCAStatus);
    // In states other than parked the lamp is left alone, not switched off.
    if (m_eSCAStatus == kSCAParked) {
        CDssKey::LightCtrl(m_bSCALightOn != 0 ? DSSKEY_LIGHT_RED_SLOW : DSSKEY_LIGHT_OFF, false);
    }
}

void CDssKeyLine::UpdateScaLight()
{
    CAccount* account = accountById(m_iRealLineId);
    if (account != nullptr && account->GetBLAType() == kBlaSharedCall) {
        bsSCA_UpdateLightInfo(m_iRealLineId);
    }
}

bool CDssKeyLine::ProcessBSBlaKeyPress()
{
    CAccount* account = accountById(m_iRealLineId);
    const int kind = account != nullptr ? account->GetBLAType() : 0;
    if (kind != kBlaSharedCall) {
        app_log(kLog, APP_LOG_WARNING, "OnBLADssKeyPress:Not SCA Account. TYPE[%d] ---\n", kind);
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "m_eSCAStatus (%d)\n", m_eSCAStatus);
    switch (m_eSCAStatus) {
    case kSCAActive:
    case kSCAHeld:
    case kSCABridgeActive:
    case kSCABridgeHeld:
        // The line is called out on the first appearance index whose state equals the recorded
        // one.
        return talkLogic_CallOutBySCALine(m_iRealLineId, bsSCA_GetFirstIndexByStatus(m_eSCAStatus, m_iRealLineId));
    default:
        return false;
    }
}

bool CDssKeyLine::OnKeyPress()
{
    CAccount* account = accountById(m_iRealLineId);
    const int kind = account != nullptr ? account->GetBLAType() : 0;
    CDsskeyBindManager& binder = CDsskeyBindManager::GetInstance();
    if (kind == kBlaSharedCall) {
        // In these states a shared line skips the takeover and is handled below like an ordinary
        // line key.
        const bool noTakeOver = m_eSCAStatus == kSCAIdle || m_eSCAStatus == kSCAAlerting ||
                                m_eSCAStatus == kSCAHeldPrivate || m_eSCAStatus == kSCAUnknown || m_eSCAStatus == 14;
        if (binder.GetSessionByDsskey(this) == nullptr && !noTakeOver) {
            // The result is not used: the press counts as taken even where the takeover returns
            // false, as it does for kSCAParked.
            ProcessBSBlaKeyPress();
            return true;
        }
    } else if (kind == kBlaBridged) {
        // On a bridged line the press is taken here and nothing else happens, even with a call in
        // focus.
        return true;
    }

    bool refresh = true;
    CSessionManager& sessions = CSessionManager::GetInstance();
    CBaseSession* focused = sessions.GetFocusedSession();
    // A hidden focused session is treated like none: the dial screen opens with this key passed
    // along.
    if (focused == nullptr || focused->IsHide()) {
        talkLogic_EnterDialUI(static_cast<void*>(this));
        return true;
    }
    bool result = false;
    CBaseSession* bound = binder.GetSessionByDsskey(this);
    if (bound == nullptr) {
        result = focused->ProcessNoBindDsskey(this, refresh);
    } else if (bound == focused) {
        result = focused->ProcessFocusSessionInDsskey(this, refresh);
    } else {
        // Runs before the bound session handles the key, since that call moves from the background
        // to the front.
        sessions.ProcessBeforeSwitchSession();
        result = bound->ProcessUnFocusSessionInDsskey(this, refresh);
        // The handler may have ended the session.
        if (CBaseSession::IsAlive(bound)) {
            bound->HoldSession(false, HT_NORMAL, false);
        }
    }
    if (result) {
        UIManager_ReturnToIdle(false);
        // The idle switch depends on the result alone; a handler can clear refresh to skip only
        // the window update.
        if (refresh) {
            CTalklogicManager::GetInstance().UpdateWnd(UPDATE_DEFAULT);
        }
    }
    return result;
}

std::string CDssKeyLine::GetCallOutNumber()
{
    CAccount* account = accountById(m_iRealLineId);
    if (account != nullptr && account->GetBLAType() == kBlaBridged && !account->GetBLANumber().empty()) {
        return account->GetBLANumber();
    }
    return "";
}

void CDssKeyLine::ProcessUnbindDsskey()
{
    CDssKeyBindSession::ProcessUnbindDsskey();
    // Follows the base unbind, because a session still bound to this key would make
    // UpdateLineStatus report the line as in use. It also needs the old shared-line state to keep
    // a parked lamp lit.
    UpdateLineInfo();
    // Must be read before SetLightStatus overwrites the state with kSCAUnknown; otherwise the
    // shared-line lights would not be requested again below.
    const bool remember = m_eSCAStatus == kSCAAlerting || m_eSCAStatus == kSCAIdle || m_eSCAStatus == kSCAParked;
    RemoveLineStatus(DS_SESSION_FIRST, DS_SESSION_END);
    SetLightStatus(kSCAUnknown, false);
    if (remember) {
        UpdateScaLight();
    }
}
