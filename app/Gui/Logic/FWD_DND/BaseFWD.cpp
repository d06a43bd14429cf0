// Forward storage: phone-wide in the configuration, per line in user.ini.
#include "FWD_DND/BaseFWD.h"

#include <cstdio>

#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/framework.h"

// Loads, changes and saves call forwarding, either in one record that serves the whole phone and
// is stored in the configuration, or in one record per line stored in ini sections. ReloadConfig
// reads the store into a record through SetForwardElem, later changes take the same way, and the
// save methods write back just the kinds the record lists as changed. RemainFwdType empties that
// list, so it has to run before a batch of changes, not between them and their save. Status
// requests enter through CBaseFWD, which turns a line or 0x1111 into a range and leaves the
// sending to the derived class.
const char* const kFwdUserIni = "/config/user/user.ini";

namespace {

// The order counts: On() opens the page for the first kind in this list that lacks a target.
const int kForwardTypes[] = {FWD_TYPE_ALWAYS, FWD_TYPE_BUSY, FWD_TYPE_NO_ANSWER};
const int kPageRestoreForward = 108;
const int kPagePerLineForward = 109;

const char kDelayKey[] = "NoAnswerForwardDelayTime";
// Holds a set of kinds, not a single one: busy and no answer on together are saved as
// FWD_TYPE_BUSY | FWD_TYPE_NO_ANSWER.
const char kLastSavedKey[] = "ForwardTypeLastSaved";

}  // namespace

std::string FwdSectionName(const char* format, int account)
{
    char section[64] = {0};
    snprintf(section, sizeof(section), format, account);
    return section;
}

// ---------------------------------------------------------------- CBaseFWD

int CBaseFWD::GetForwardType(int account)
{
    CFWDData* data = GetFwdData(account);
    return data != nullptr ? data->GetForwardType() : 0;
}

FWDElem* CBaseFWD::GetFWDELemData(int account, int type)
{
    CFWDData* data = GetFwdData(account);
    if (data == nullptr) {
        FWD_LOG_NULL();
        return nullptr;
    }
    return data->GetForwardElem(type);
}

const std::string* CBaseFWD::GetForwardTarget(int account, int type)
{
    FWDElem* elem = GetFWDELemData(account, type);
    if (elem == nullptr) {
        FWD_LOG_NULL();
        return nullptr;
    }
    // The pointer reaches into the live record, so a later SetForwardElem changes the text behind
    // it; copy the string to keep a value.
    return &elem->strTarget;
}

int CBaseFWD::SyncForwardData(int account, int type, int on, const std::string& target, int ringTimes)
{
    CFWDData* data = GetFwdData(account);
    if (data == nullptr) {
        FWD_LOG_NULL();
        return 0;
    }
    // Null codes leave the stored codes as they are. A report that brings nothing new, or that
    // switches a kind on with no target given or stored, ends here with 0 and nothing is written.
    if (!data->SetForwardElem(type, on, target.c_str(), nullptr, ringTimes)) {
        return 0;
    }
    SaveForwardData(account);
    return 1;
}

int CBaseFWD::SendSyncStatus(int kinds, int account, int force)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    return SendSyncStatusEx(kinds, first, last, force);
}

int CBaseFWD::RemoveSyncStatus(int kinds, int account)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    // Drops the pending kinds without sending them. Under CGlobalFWD the lookup returns the one
    // record whatever the line, so dropping a kind for one line drops it for the whole phone.
    return FwdForEachRecord(
        first, last, [this](int a) { return GetFwdData(a); },
        [kinds](int /*line*/, CFWDData& data) { data.RemoveSyncSendTypes(kinds); });
}

// ---------------------------------------------------------------- CGlobalFWD

CFWDData* CGlobalFWD::GetFwdData(int /*account*/)
{
    return &m_objFwdData;
}

int CGlobalFWD::LoadForwardElem(ForwardType type, CFWDData& data)
{
    const FwdGlobalKeys* keys = FwdGlobalKeysOf(type);
    if (keys == nullptr) {
        return 0;
    }
    Code_Info_s codes;
    codes.strOnCode = configParser_GetConfigString(keys->pOnCode);
    codes.strOffCode = configParser_GetConfigString(keys->pOffCode);
    // The delay belongs to no answer alone; FWD_RING_TIMES_NONE tells SetForwardElem to leave the
    // ring count as it is.
    const int ringTimes = type == FWD_TYPE_NO_ANSWER ? configParser_GetConfigInt(kDelayKey) : FWD_RING_TIMES_NONE;
    const int on = configParser_GetConfigInt(keys->pSwitch) == 1 ? 1 : 0;
    const std::string target = configParser_GetConfigString(keys->pTarget);
    return data.SetForwardElem(type, on, target.c_str(), &codes, ringTimes) ? 1 : 0;
}

int CGlobalFWD::ReloadConfig()
{
    const int before = m_objFwdData.GetForwardType();
    // Must precede the loads: the changed set then holds just the kinds whose stored values differ
    // from the record.
    m_objFwdData.RemainFwdType();
    for (int type : kForwardTypes) {
        LoadForwardElem(static_cast<ForwardType>(type), m_objFwdData);
    }
    const int now = m_objFwdData.GetForwardType();
    // When the store now has everything off, the set that was on before the reload is remembered
    // instead. If busy was on and all switches now read 0, the key gets FWD_TYPE_BUSY, which On()
    // can restore. With nothing on before or after, the key keeps its value.
    const int last = now != 0 ? now : before;
    if (last != 0) {
        configParser_SetConfigInt(kLastSavedKey, last);
    }
    return 1;
}

int CGlobalFWD::SaveForwardElem(ForwardType type, CFWDData& data)
{
    const FwdGlobalKeys* keys = FwdGlobalKeysOf(type);
    const FWDElem* elem = data.GetForwardElem(type);
    // Kinds outside the changed set are not written, so a change that bypasses SetForwardElem
    // would never reach the configuration.
    if (keys == nullptr || elem == nullptr || (data.GetChangedType() & type) == 0) {
        return 0;
    }
    bool changed = configParser_SetConfigInt(keys->pSwitch, elem->iOn);
    // The setter stands left of || so that it runs even when changed is already true; the other
    // way round, short-circuiting would skip the remaining writes.
    changed = configParser_SetConfigString(keys->pTarget, elem->strTarget.c_str()) || changed;
    if (type == FWD_TYPE_NO_ANSWER) {
        changed = configParser_SetConfigInt(kDelayKey, elem->iRingCount) || changed;
    }
    changed = configParser_SetConfigString(keys->pOnCode, elem->objCodeInfo.GetOnCode()) || changed;
    changed = configParser_SetConfigString(keys->pOffCode, elem->objCodeInfo.GetOffCode()) || changed;
    return changed ? 1 : 0;
}

int CGlobalFWD::SaveForwardData(int /*account*/)
{
    for (int type : kForwardTypes) {
        SaveForwardElem(static_cast<ForwardType>(type), m_objFwdData);
    }
    const int now = m_objFwdData.GetForwardType();
    // An empty set is not recorded. Switching off therefore leaves the last set that was on in the
    // key, which is what the next On() reads.
    if (now != 0) {
        configParser_SetConfigInt(kLastSavedKey, now);
    }
    return 1;
}

int CGlobalFWD::Off(int account, int save)
{
    // Starts a new changed set, so that the save below writes just the kinds this call switches
    // off.
    m_objFwdData.RemainFwdType();
    bool changed = false;
    for (int type : kForwardTypes) {
        // A kind that is off already reports no change; if all three are, nothing is saved and the
        // result is still 1.
        changed = m_objFwdData.SetForwardElem(type, 0) || changed;
    }
    if (changed && save != 0) {
        SaveForwardData(account);
    }
    return 1;
}

int CGlobalFWD::ProcessFWDKeyPress()
{
    if (m_objFwdData.GetForwardType() != 0) {
        Off(FWD_ALL_ACCOUNTS, 1);
    } else {
        On();
    }
    return 1;
}

int CGlobalFWD::On()
{
    if (m_objFwdData.GetForwardType() != 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Global FWD has been ON !\n");
        return 0;
    }
    int last = configParser_GetConfigInt(kLastSavedKey);
    // A missing or damaged value falls back to always forward. Valid sets run from 1 to 7, the
    // combinations of three bits.
    if (last < 1 || last > 7) {
        last = FWD_TYPE_ALWAYS;
    }
    m_objFwdData.RemainFwdType();
    bool changed = false;
    int needTarget = 0;
    for (int type : kForwardTypes) {
        if ((last & type) == 0) {
            continue;
        }
        const FWDElem* elem = m_objFwdData.GetForwardElem(type);
        // Kinds with a target come on at once, even if another kind still needs one. The check
        // also keeps SetForwardElem from refusing a kind without a target. With busy and no answer
        // remembered and a target for busy only, busy is switched on and saved, and the page then
        // opens for no answer.
        if (!elem->strTarget.empty()) {
            changed = m_objFwdData.SetForwardElem(type, 1) || changed;
        } else if (needTarget == 0) {
            needTarget = type;
        }
    }
    if (changed) {
        SaveForwardData(FWD_ALL_ACCOUNTS);
    }
    if (needTarget == 0) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: Restore Success !\n");
        return 1;
    }
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "FWD: FWDType[%d] Need Set Target !\n", needTarget);
    // The page wants a position, not a kind bit: always 0, busy 1, no answer 2.
    const int sub = needTarget == FWD_TYPE_ALWAYS ? 0 : (needTarget == FWD_TYPE_BUSY ? 1 : 2);
    NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPageRestoreForward, sub, true);
    return 1;
}

int CGlobalFWD::SendSyncStatusEx(int kinds, int first, int last, int force)
{
    int result = 1;
    for (int a = first; a <= last; ++a) {
        // A line that fails turns the result to 0, but the lines after it are still served.
        if (m_objFwdData.SendSyncStatus(kinds, a, force, 0) == 0) {
            result = 0;
        }
    }
    // The phone-wide state was reported for every line of the range: the
    // state reported by action URL moves once, after the whole pass.
    if ((kinds & FWD_SYNC_ACTION_URL) != 0 &&
        ((m_objFwdData.GetSyncSendTypes() & FWD_SYNC_ACTION_URL) != 0 || force != 0)) {
        m_objFwdData.MarkActionURLReported();
    }
    // Has to stay behind the check above, which reads the pending kinds: cleared earlier, an
    // unforced pass would never mark the action URL state as reported.
    m_objFwdData.RemoveSyncSendTypes(kinds);
    return result;
}

// ---------------------------------------------------------------- CAccountFWD

CFWDData* CAccountFWD::GetFwdData(int account)
{
    // 0x1111 is refused as well, since it names no single record here; callers that mean all lines
    // have to walk the range.
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return nullptr;
    }
    return &m_arrFwdData[account];
}

std::string CAccountFWD::GetFWDComKeyName(FWD_KEY_TYPE key)
{
    switch (key) {
    case FWD_KEY_ENABLE:
        return "Enable";
    case FWD_KEY_TARGET:
        return "Target";
    case FWD_KEY_ON_CODE:
        return "On_Code";
    case FWD_KEY_OFF_CODE:
        return "Off_Code";
    case FWD_KEY_TIMEOUT:
        return "Timeout";
    default:
        return std::string();
    }
}

std::string CAccountFWD::GetFWDKeyName(ForwardType type, FWD_KEY_TYPE key)
{
    // The timeout is the one key without a kind prefix: no answer gives "Timeout", while busy with
    // the target key gives "BF_Target".
    if (type == FWD_TYPE_NO_ANSWER && key == FWD_KEY_TIMEOUT) {
        return GetFWDComKeyName(key);
    }
    std::string prefix;
    switch (type) {
    case FWD_TYPE_ALWAYS:
        prefix = "AF_";
        break;
    case FWD_TYPE_BUSY:
        prefix = "BF_";
        break;
    case FWD_TYPE_NO_ANSWER:
        prefix = "TF_";
        break;
    default:
        break;
    }
    return prefix + GetFWDComKeyName(key);
}

int CAccountFWD::LoadForwardElem(ForwardType type, CFWDData& data, QEL_REGISTRY handle)
{
    if (handle == nullptr) {
        FWD_LOG_NULL();
        return 0;
    }
    Code_Info_s codes;
    codes.strOffCode = QEL_SubClass::registryGetString(handle, GetFWDKeyName(type, FWD_KEY_OFF_CODE).c_str(), "");
    codes.strOnCode = QEL_SubClass::registryGetString(handle, GetFWDKeyName(type, FWD_KEY_ON_CODE).c_str(), "");
    // No answer rings 5 times when the section has no timeout. For the other kinds the 5 has no
    // effect, as SetForwardElem takes a ring count for no answer only.
    const int ringTimes =
        type == FWD_TYPE_NO_ANSWER ? registryGetInt(handle, GetFWDKeyName(type, FWD_KEY_TIMEOUT).c_str(), 5) : 5;
    const int enable = registryGetInt(handle, GetFWDKeyName(type, FWD_KEY_ENABLE).c_str(), 0);
    const std::string target =
        QEL_SubClass::registryGetString(handle, GetFWDKeyName(type, FWD_KEY_TARGET).c_str(), "");
    return data.SetForwardElem(type, enable == 1 ? 1 : 0, target.c_str(), &codes, ringTimes) ? 1 : 0;
}

int CAccountFWD::ReloadConfig()
{
    for (int a = 0; a < m_iAccountNum; ++a) {
        QEL_REGISTRY handle = registryOpen(kFwdUserIni, FwdSectionName("Account%d", a).c_str());
        // A line whose section can't be opened keeps the record it had; the other lines still
        // load.
        if (handle == nullptr) {
            continue;
        }
        // Cleared once per line, ahead of its three kinds. Inside the inner loop it would wipe the
        // changes noted for the kinds before.
        m_arrFwdData[a].RemainFwdType();
        for (int type : kForwardTypes) {
            LoadForwardElem(static_cast<ForwardType>(type), m_arrFwdData[a], handle);
        }
        registryClose(handle);
    }
    return 1;
}

int CAccountFWD::SaveForwardElem(ForwardType type, CFWDData& data, QEL_REGISTRY handle)
{
    if (handle == nullptr) {
        FWD_LOG_NULL();
        return 0;
    }
    const FWDElem* elem = data.GetForwardElem(type);
    // A kind is written in full once anything in it has changed, since the record notes changes by
    // kind and not by field.
    if (elem == nullptr || (data.GetChangedType() & type) == 0) {
        return 0;
    }
    registrySetInt(handle, GetFWDKeyName(type, FWD_KEY_ENABLE).c_str(), elem->iOn);
    registrySetString(handle, GetFWDKeyName(type, FWD_KEY_TARGET).c_str(), elem->strTarget.c_str());
    registrySetString(handle, GetFWDKeyName(type, FWD_KEY_ON_CODE).c_str(), elem->objCodeInfo.GetOnCode());
    registrySetString(handle, GetFWDKeyName(type, FWD_KEY_OFF_CODE).c_str(), elem->objCodeInfo.GetOffCode());
    if (type == FWD_TYPE_NO_ANSWER) {
        registrySetInt(handle, GetFWDKeyName(type, FWD_KEY_TIMEOUT).c_str(), elem->iRingCount);
    }
    registryFlush(handle);
    return 1;
}

int CAccountFWD::SaveForwardData(int account)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    for (int a = first; a <= last; ++a) {
        QEL_REGISTRY handle = registryOpen(kFwdUserIni, FwdSectionName("Account%d", a).c_str());
        // The changed set of a skipped line stays as it is, because saving never clears it; a
        // later save can still write those kinds.
        if (handle == nullptr) {
            continue;
        }
        for (int type : kForwardTypes) {
            SaveForwardElem(static_cast<ForwardType>(type), m_arrFwdData[a], handle);
        }
        registryClose(handle);
    }
    return 1;
}

int CAccountFWD::Off(int account, int save)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    for (int a = first; a <= last; ++a) {
        for (int type : kForwardTypes) {
            m_arrFwdData[a].SetForwardElem(type, 0);
        }
    }
    // Without save the ini keeps the old switches, so the next ReloadConfig brings forwarding back
    // as it was. That suits a switch-off that is only meant to last while the feature is inactive.
    if (save != 0) {
        SaveForwardData(account);
    }
    return 1;
}

int CAccountFWD::ProcessFWDKeyPress()
{
    // One key can't tell which line is meant, so nothing is switched here; 2 tells the caller that
    // a page was opened and no state has changed.
    NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPagePerLineForward, 0, true);
    return 2;
}

int CAccountFWD::SendSyncStatusEx(int kinds, int first, int last, int force)
{
    // Each line has its own record, so each passes 1 as the last argument, where the phone-wide
    // version passes 0 and does the bookkeeping itself after the loop. The result of a single send
    // is not passed on.
    return FwdForEachRecord(
        first, last, [this](int a) { return GetFwdData(a); },
        [kinds, force](int line, CFWDData& data) { data.SendSyncStatus(kinds, line, force, 1); });
}
