// The forward manager.
#include "FWD_DND/FWDMng.h"

#include <cstring>

#include "Account/acc_api.h"
#include "CommonUnits/Keys/FeatureCode.h"
#include "CommonUnits/commonunits_status.h"
#include "DssKey/dsskey_api.h"
#include "FWD_DND/FWDSync.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "qel/trace.h"

namespace {

// Group numbers compared with wParam in OnConfigChange; kGroupPermissions, the third group handled
// there, comes from a header.
const int kGroupForward = 1;
const int kGroupForwardKeyTarget = 43;
const int kDssKeyLogModule = 27;

}  // namespace

// Mode 1 selects the per-line data; every other value, not just 0, falls back to the phone-wide
// data. The choice follows m_iMode at the moment of the call, so a pointer taken before a mode
// change still refers to the old mode's object.
CBaseFWD* CFWDMng::GetFWDObject()
{
    if (m_iMode == 1) {
        return &m_objAccountFWD;
    }
    return &m_objGlobalFWD;
}

// ---------------------------------------------------------------- start and reloads

int CFWDMng::ReloadFeatureConfig()
{
    if (IsForwardActive() == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Forward is not active !\n");
        return 0;
    }
    // Taken before multi forward, mode and data change below, because OnFWDDataChanged needs the
    // state that the status list showed until now.
    const int before = IsForwardOn();
    m_strInternationalPrefix = configParser_GetConfigString("ForwardInternationalNumber");
    m_iInternationalAllowed = configParser_GetConfigInt("ForwardInternationalEnable") != 0 ? 1 : 0;
    // Multi forward does not survive a reload, even when the mode stays the same.
    m_objMultiFWD.Off();
    const int mode = configParser_GetConfigInt("ForwardMode");
    const bool modeChanged = mode != m_iMode;
    if (modeChanged) {
        // The old mode's data goes off (its store keeps its values); what is
        // pending for it is sent before the new mode loads.
        GetFWDObject()->Off(FWD_ALL_ACCOUNTS, 0);
        SendSyncStatus(FWD_SYNC_ALL, FWD_ALL_ACCOUNTS, 0);
        // From here on GetFWDObject returns the other object. Set any earlier, Off and
        // SendSyncStatus above would act on the new mode's data and leave the old mode's changes
        // unsent.
        m_iMode = mode;
    }
    GetFWDObject()->ReloadConfig();
    // After a mode change force is 1, so the new mode's state is reported even where nothing is
    // pending; otherwise only pending kinds go out.
    OnFWDDataChanged(before != IsForwardOn() ? 1 : 0, modeChanged ? 1 : 0, FWD_SYNC_ALL, 1);
    return 1;
}

// ---------------------------------------------------------------- queries

int CFWDMng::IsForwardOn()
{
    return IsForwardOn(NS_FD_EI::DefaultAccountID(), 0);
}

// An enabled multi forward counts as "always" for whichever line is asked. With busy and no answer
// on (set 6), type 2 gives 1 and type 1 gives 0; with multi forward on as well, type 1 also gives
// 1. An inactive feature reads as off whatever is stored.
int CFWDMng::IsForwardOn(int account, int type)
{
    if (IsForwardActive() == 0) {
        return 0;
    }
    const int set = GetFWDObject()->GetForwardType(account);
    if (type == 0) {
        return set != 0 || m_objMultiFWD.IsEnabled() != 0 ? 1 : 0;
    }
    return (m_objMultiFWD.IsEnabled() != 0 && type == FWD_TYPE_ALWAYS) || (type & set) != 0 ? 1 : 0;
}

// Looks neither at the permission nor at multi forward, so an element that is on here can still
// read as off in IsForwardOn.
FWDElem* CFWDMng::GetFWDElemData(int account, int type)
{
    return GetFWDObject()->GetFWDELemData(account, type);
}

// Callers must test the result and not the text: target may already be filled when the prefix rule
// refuses it and 0 is returned.
int CFWDMng::GetCallForwardTarget(int account, int type, std::string& target)
{
    if (IsForwardOn(account, type) == 0) {
        return 0;
    }
    // A kind the server controls is not forwarded by the phone as well. The test comes before the
    // multi forward branch, so a set "always" flag of the line holds back multi forward too.
    if (IsForwardSync(account, type) != 0) {
        return 0;
    }
    if (m_objMultiFWD.IsEnabled() != 0) {
        target = m_objMultiFWD.GetForwardTarget();
    } else {
        const std::string* stored = GetFWDObject()->GetForwardTarget(account, type);
        if (stored == nullptr) {
            return 0;
        }
        target = *stored;
    }
    if (BeAllowFwdTo(target.c_str()) == 0) {
        return 0;
    }
    // An empty target passes BeAllowFwdTo, so it has to be caught here.
    return target.empty() ? 0 : 1;
}

// Only answers whether a call of this kind would be forwarded; the target found is dropped and the
// call id plays no part.
int CFWDMng::ForwardIncomingCall(int account, int /*callId*/, int type)
{
    std::string target;
    return GetCallForwardTarget(account, type, target);
}

int CFWDMng::BeAllowFwdTo(const char* target)
{
    // The empty prefix must leave early: strncmp over 0 characters reports a match, which would
    // refuse every target.
    if (target == nullptr || m_strInternationalPrefix.empty()) {
        return 1;
    }
    // Plain text comparison from the first character. With prefix "00" and international calls not
    // allowed, "0049123" is refused and "049123" passes.
    if (m_iInternationalAllowed == 0 &&
        strncmp(target, m_strInternationalPrefix.c_str(), m_strInternationalPrefix.size()) == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "no allow fwd to:%s\n", target);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- switching

int CFWDMng::ProcessFWDKeyPress(int fromKey, DSSKEYINFO key, const char* keyTarget)
{
    if (IsForwardActive() == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: FWD is disabled !\n");
        return 0;
    }
    if (configParser_GetConfigInt("EnableAlwaysSetFWD") != 0 && !talkLogic_SessionExist(false)) {
        return 1;
    }
    // A press while anything is on switches off, multi forward first. Kinds of the current mode
    // that are on besides it are not touched by that press, so forward can still read as on
    // afterwards.
    const int wasOn = IsForwardOn() != 0 || m_objMultiFWD.IsEnabled() != 0 ? 1 : 0;
    int result = 0;
    if (wasOn != 0) {
        if (m_objMultiFWD.IsEnabled() != 0) {
            m_objMultiFWD.Off();
        } else {
            GetFWDObject()->ProcessFWDKeyPress();
        }
        result = 1;
    } else {
        // Multi forward is tried only for a forward key in phone-wide mode. If it does not take
        // the key (0), the press goes on to the data of the mode.
        if (fromKey == 1 && m_iMode == 0) {
            result = m_objMultiFWD.On(key, keyTarget);
        }
        if (result == 0) {
            result = GetFWDObject()->ProcessFWDKeyPress();
        }
    }
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Key Process Return: %d\n", result);
    // Result 2 only opened a page, so there is no change to report yet.
    if (result == 1) {
        OnFWDDataChanged(wasOn != IsForwardOn() ? 1 : 0, 0, FWD_SYNC_ALL, 0);
    }
    return result;
}

int CFWDMng::Off(int account, int save)
{
    // The comparison covers the default line only. Switching off another line leaves the status
    // list alone, while key lights and synchronisation still follow.
    const int before = IsForwardOn();
    if (GetFWDObject()->Off(account, save) == 0) {
        return 0;
    }
    // A feature just made inactive already reads as off before the switch:
    // its status goes all the same.
    const int uiChanged = before != IsForwardOn() || IsForwardActive() == 0 ? 1 : 0;
    OnFWDDataChanged(uiChanged, 0, FWD_SYNC_ALL, 1);
    return 1;
}

int CFWDMng::MultiFWDOn(DSSKEYINFO key, const char* target)
{
    if (m_objMultiFWD.IsEnabled() != 0) {
        return 0;
    }
    return m_objMultiFWD.On(key, target) == 1 ? 1 : 0;
}

void CFWDMng::MultiFWDOff()
{
    if (m_objMultiFWD.IsEnabled() == 0) {
        return;
    }
    m_objMultiFWD.Off();
    // Sync kinds 0 keep this from the server. The status is read anew, so the forward entry stays
    // if a stored kind of the default line is still on.
    OnFWDDataChanged(1, 0, 0, 1);
}

int CFWDMng::UpdateMultiFWD(int keyIndex, const char* target)
{
    if (IsForwardActive() == 0) {
        return 0;
    }
    // Null and empty differ: only an empty text ends multi forward, while null goes to Update as
    // it is.
    if (target != nullptr && *target == '\0') {
        app_log(kDssKeyLogModule, APP_LOG_INFO, "Target is Empty MultiForward will be Turn Off.\n");
        MultiFWDOff();
    }
    const int result = m_objMultiFWD.Update(keyIndex, target);
    if (result == 1) {
        OnFWDDataChanged(1, 0, FWD_SYNC_ALL, 0);
    }
    return result;
}

// Call this after the new data is stored: it reads the current state again and sends from it. The
// flags choose the steps: uiChanged the status list, refreshKeys the key lights, syncKinds what is
// reported, and force reports kinds that are not pending too.
int CFWDMng::OnFWDDataChanged(int uiChanged, int force, int syncKinds, int refreshKeys)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "CFWDMng::OnFWDDataChanged([%d],[%d],[%d],[%d])\n", uiChanged, force,
            syncKinds, refreshKeys);
    if (uiChanged != 0) {
        SetUiSatus(IsForwardOn(NS_FD_EI::DefaultAccountID(), 0));
    }
    if (refreshKeys != 0) {
        NS_FD_EI::UpdateDSSKeyStatusByFWDChanged();
        NS_FD_EI::UpDateDSSKeyCustomFWDLight();
    }
    SendSyncStatus(syncKinds, FWD_ALL_ACCOUNTS, force);
    return 1;
}

void CFWDMng::SetUiSatus(int on)
{
    if (on != 0) {
        CommonUnits_AddStatus(PHONE_STATUS_FORWARD, "");
    } else {
        CommonUnits_RemoveStatus(PHONE_STATUS_FORWARD);
    }
}

// ---------------------------------------------------------------- messages

int CFWDMng::OnConfigChange(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "CFWDMng::OnConfigChange(Msg[%x] wparam[%d] lparam[%d]\n", msg.message,
            static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
    switch (static_cast<int>(msg.wParam)) {
    case kGroupForward:
        if (IsForwardActive() == 0) {
            return -1;
        }
        ReloadFeatureConfig();
        dsskey_UpdateFWDLight();
        return 1;
    case kGroupForwardKeyTarget: {
        if (IsForwardActive() == 0) {
            return -1;
        }
        const char* data = static_cast<const char*>(msg.GetExtraData());
        // The size must be positive before the cast below, since a negative one would turn into a
        // huge length for strnlen.
        if (data == nullptr || msg.GetExtraSize() <= 0) {
            app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Error! Multi FWD Target is NULL !\n");
            return -1;
        }
        // The block need not end in a NUL: the text ends at the block's end.
        const std::string target(data, strnlen(data, static_cast<size_t>(msg.GetExtraSize())));
        const int before = IsForwardOn();
        if (m_objMultiFWD.On(DSSKEYINFO(static_cast<int>(msg.lParam)), target.c_str()) == 0) {
            return 0;
        }
        OnFWDDataChanged(before != IsForwardOn() ? 1 : 0, 0, 0, 1);
        return 1;
    }
    // Handled while forward is inactive too, unlike the groups above, because a permission change
    // is what can make it active again.
    case kGroupPermissions:
        ReloadAdvConfig();
        return 1;
    default:
        return -1;
    }
}

int CFWDMng::OnAccountChange(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message == kMsgDefaultAccountChanged) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: change current account to [%d]\n", NS_FD_EI::DefaultAccountID());
        // The status list shows the default line, so it is redrawn without comparing. No line's
        // data changed, hence nothing to synchronise.
        OnFWDDataChanged(1, 0, 0, 1);
        return 1;
    }
    if (msg.message != kMsgAccountStateChanged) {
        return -1;
    }
    const int account = static_cast<int>(msg.wParam);
    if (account == kAccountIgnored) {
        return -1;
    }
    if (!RegistrationFlipped(msg)) {
        return -1;
    }
    if (CFeatureCode::GetInstance()->IsSkipCodeSend(CODE_SEND_FORWARD, account)) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Skip FWD code sending on init. LineId[%d]\n", account);
    } else {
        // Forced, because a registration change leaves nothing pending; the codes for the current
        // state of this line go out anyway.
        SendSyncStatus(FWD_SYNC_FEATURE_CODE, account, 1);
    }
    return 1;
}

// ---------------------------------------------------------------- server synchronisation

int CFWDMng::SetSyncStatus(int account, int typeBits, int value)
{
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return 0;
    }
    FWDSyncStat& stat = m_arrSyncStat[account];
    if ((typeBits & FWD_TYPE_ALWAYS) != 0) {
        stat.iCFA = value;
    }
    if ((typeBits & FWD_TYPE_BUSY) != 0) {
        stat.iCFB = value;
    }
    if ((typeBits & FWD_TYPE_NO_ANSWER) != 0) {
        stat.iCFNA = value;
    }
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Sync Status-- account:%d CFA:%d CFB:%d CFNA:%d\n", account, stat.iCFA,
            stat.iCFB, stat.iCFNA);
    return 1;
}

// Takes a single kind; a combination such as 3 matches no case and gives 0.
int CFWDMng::IsForwardSync(int account, int type)
{
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return 0;
    }
    const FWDSyncStat& stat = m_arrSyncStat[account];
    switch (type) {
    case FWD_TYPE_ALWAYS:
        return stat.iCFA;
    case FWD_TYPE_BUSY:
        return stat.iCFB;
    case FWD_TYPE_NO_ANSWER:
        return stat.iCFNA;
    default:
        return 0;
    }
}

int CFWDMng::SendSyncStatus(int kinds, int account, int force)
{
    if (kinds == 0) {
        return 0;
    }
    if (m_iInitialising != 0) {
        // No feature codes during start-up's own reload.
        kinds &= ~FWD_SYNC_FEATURE_CODE;
    }
    return GetFWDObject()->SendSyncStatus(kinds, account, force);
}

int CFWDMng::SyncForwardData(int account, int type, int on, const std::string& target, int ringTimes)
{
    if (!CFWDData::IsValidFWDType(type)) {
        // Not a kind: no flag of the line may change either.
        app_log(FWD_LOG_MODULE, APP_LOG_WARNING, "Error!! Invalid Forward Type [%d] !\n", type);
        return 0;
    }
    if (IsForwardActive() == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Sync Forward Data [TYPE=%d, ON=%d] On FWD Disabled !\n", type, on);
        // The server's "on" is not taken over while forward is inactive; a forced feature sync is
        // requested for the line instead. An "off" needs no answer.
        if (on != 0) {
            SendSyncStatus(FWD_SYNC_FEATURE_SYNC, account, 1);
        }
        return 0;
    }
    // The flag follows the on value, so a kind the server switches on is from now on left to it by
    // GetCallForwardTarget.
    SetSyncStatus(account, type, on);
    const int before = IsForwardOn();
    if (GetFWDObject()->SyncForwardData(account, type, on, target, ringTimes) == 0) {
        return 0;
    }
    // Only the action URL is reported: feature sync or feature codes would send the server its own
    // change back.
    OnFWDDataChanged(before != IsForwardOn() ? 1 : 0, 0, FWD_SYNC_ACTION_URL, 1);
    return 1;
}
