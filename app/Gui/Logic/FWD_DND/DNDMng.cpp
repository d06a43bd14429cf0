// The DND manager.
#include "FWD_DND/DNDMng.h"

#include "Account/acc_api.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/commonunits_status.h"
#include "FWD_DND/FWDSync.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Keeps do-not-disturb for the phone and passes each request to the phone-wide or the per-line
// object, as the mode from the configuration says. Changes by user, key, server or reload end in
// OnDNDDataChanged, which refreshes the status icon, paging, the light and the line status before
// it sends the new state out. What the user sees is the state of the default account.
// Configuration and line messages arrive through the handlers that the base class registers in
// Init.
const int kGroupDnd = 30;
const int kGroupFeatureCodes = 11;

}  // namespace

// Only mode 1 means per line. The -1 that stands before the first load selects the phone-wide
// object too, so the result is never null.
CBaseDND* CDNDMng::GetDNDObject()
{
    if (m_iMode == 1) {
        return &m_objAccountDND;
    }
    return &m_objGlobalDND;
}

// ---------------------------------------------------------------- start and reloads

int CDNDMng::ReloadFeatureConfig()
{
    if (IsDNDActive() == 0) {
        return 0;
    }
    // Read before the mode changes, because IsDNDOn asks the object that the current mode selects.
    const int before = IsDNDOn();
    const int oldMode = m_iMode;
    m_iMode = configParser_GetConfigInt("DndMode");
    GetDNDObject()->ReloadConfig();
    // A changed mode forces the update even if DND looks the same, as another object now answers.
    // The first load counts as such a change, from -1 to the configured mode.
    OnDNDDataChanged(before != IsDNDOn() ? 1 : 0, oldMode != m_iMode ? 1 : 0, FWD_SYNC_ALL, FWD_ALL_ACCOUNTS);
    return 1;
}

// ---------------------------------------------------------------- state

int CDNDMng::IsDNDOn(int account)
{
    // While the feature is inactive the answer is off, whatever the record holds.
    if (IsDNDActive() == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "DND: forbidden !\n");
        return 0;
    }
    return GetDNDObject()->IsDNDOn(account);
}

int CDNDMng::IsDNDOn()
{
    return IsDNDOn(NS_FD_EI::DefaultAccountID());
}

int CDNDMng::On(int account)
{
    if (IsDNDActive() == 0) {
        return 0;
    }
    // Switch also returns 0 when DND was on already, so this path covers "no change" as well as a
    // failure.
    if (GetDNDObject()->Switch(account, 1, 1) == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "DND: Fail to turn on DND !\n");
        return 0;
    }
    OnDNDDataChanged(1, 0, FWD_SYNC_ALL, account);
    return 1;
}

int CDNDMng::Off(int account, int save)
{
    // Has no activity check on purpose of order: the base class calls Off after the feature has
    // become inactive, and a check would leave the records and the icon on.
    if (GetDNDObject()->Off(account, save) == 0) {
        return 0;
    }
    OnDNDDataChanged(1, 0, FWD_SYNC_ALL, account);
    return 1;
}

int CDNDMng::ProcessDNDKeyPress(int /*kind*/, int /*key*/)
{
    if (IsDNDActive() == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "DND: DND is disabled !\n");
        return 0;
    }
    const int account = m_iMode != 0 ? NS_FD_EI::DefaultAccountID() : FWD_ALL_ACCOUNTS;
    const int before = IsDNDOn();
    const int result = GetDNDObject()->ProcessDNDKeyPress();
    // Result 2 means that a page was opened; nothing has changed yet, so there is nothing to
    // announce.
    if (result == 1) {
        OnDNDDataChanged(before != IsDNDOn() ? 1 : 0, 0, FWD_SYNC_ALL, account);
    }
    return result;
}

int CDNDMng::OnDNDDataChanged(int uiChanged, int force, int syncKinds, int account)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "CDNDMng::OnDNDDataChanged([%d],[%d],[%d],[%d])\n", uiChanged, force,
            syncKinds, account);
    int shown = 0;
    if (uiChanged != 0) {
        shown = IsDNDOn();
        SetUiSatus(shown);
    }
    if (shown == 0) {
        talkLogic_RestartWaitPaging();
    }
    NS_FD_EI::UpdateDNDLight();
    if (force != 0 || m_iMode == 1) {
        // The callee gets -1 for all lines in place of 0x1111. A phone-wide change without force
        // skips this call.
        NS_FD_EI::UpdateStatusByDNDChanged(0, account == FWD_ALL_ACCOUNTS ? -1 : account);
    }
    SendSyncStatus(syncKinds, account, force);
    return 1;
}

void CDNDMng::SetUiSatus(int on)
{
    if (on != 0) {
        CommonUnits_AddStatus(PHONE_STATUS_DND, "");
    } else {
        CommonUnits_RemoveStatus(PHONE_STATUS_DND);
    }
}

// ---------------------------------------------------------------- server synchronisation

int CDNDMng::SyncDNDData(int account, int on)
{
    if (IsDNDActive() == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "DND: Sync DND Data [On=%d] when disabled !\n", on);
        // The report is refused. If the server believes DND is on, a forced feature sync answers
        // it for that line; a reported off already agrees with the phone.
        if (on != 0) {
            SendSyncStatus(FWD_SYNC_FEATURE_SYNC, account, 1);
        }
        return 0;
    }
    // Noted before the record is touched, so the server's value is kept even when the record does
    // not change and the method returns early.
    SetSyncStatus(account, on);
    const int before = IsDNDOn();
    if (GetDNDObject()->SyncDNDData(account, on) == 0) {
        return 0;
    }
    // Asks for the action URL only, so that the state the server has just reported is not sent
    // straight back to it.
    OnDNDDataChanged(before != IsDNDOn() ? 1 : 0, 0, FWD_SYNC_ACTION_URL, account);
    return 1;
}

int CDNDMng::SetSyncStatus(int account, int value)
{
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return 0;
    }
    m_arrSyncStat[account] = value;
    return 1;
}

int CDNDMng::IsDNDSync(int account)
{
    // An invalid line gives 0 too, which the caller can't tell from a stored 0.
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return 0;
    }
    return m_arrSyncStat[account];
}

int CDNDMng::SendSyncStatus(int kinds, int account, int force)
{
    if (kinds == 0) {
        return 0;
    }
    // Init clears the flag after its first load, so loading at start sends no feature codes; the
    // registration messages handled below can send them later.
    if (m_iInitialising != 0) {
        kinds &= ~FWD_SYNC_FEATURE_CODE;
    }
    return GetDNDObject()->SendSyncStatus(kinds, account, force);
}

// ---------------------------------------------------------------- messages

int CDNDMng::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    switch (static_cast<int>(msg.wParam)) {
    case kGroupDnd:
    case kGroupFeatureCodes:
        if (IsDNDActive() == 0) {
            return 0;
        }
        ReloadFeatureConfig();
        return 1;
    case kGroupPermissions:
        // Reloads the data only if the permission flips the activity; otherwise the records stay
        // as they are.
        ReloadAdvConfig();
        return 1;
    default:
        return -1;
    }
}

int CDNDMng::OnAccountChange(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == kMsgDefaultAccountChanged) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "DND: change current account: -> %d\n", static_cast<int>(msg.wParam));
        // No sync kinds are passed: the lines keep their states, and only the display has to
        // follow the new default account.
        OnDNDDataChanged(1, 0, 0, FWD_ALL_ACCOUNTS);
        return 1;
    }
    if (msg.message != kMsgAccountStateChanged) {
        return -1;
    }
    const int account = static_cast<int>(msg.wParam);
    if (account == kAccountIgnored) {
        return 0;
    }
    // Holds for a line that registers and for one that drops out. The send is forced because no
    // change of DND itself has made it pending.
    if (RegistrationFlipped(msg)) {
        if (CFeatureCode::GetInstance()->IsSkipCodeSend(CODE_SEND_DND, account)) {
            app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Skip DND code sending on init. LineId[%d]\n", account);
        } else {
            SendSyncStatus(FWD_SYNC_FEATURE_CODE, account, 1);
        }
    }
    return 1;
}
