// DND storage: phone-wide in the configuration, per line in user.ini.
#include "FWD_DND/BaseDND.h"

#include <string>

#include "FWD_DND/BaseFWD.h"
#include "FWD_DND/FWDSync.h"
#include "config/configParser.h"
#include "qel/registry.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {
// Keeps the do-not-disturb state and its on and off codes, in one shared record or in one record
// per line. CBaseDND holds the common steps and reaches the data through GetDNDData, SaveDNDData
// and SendSyncStatusEx, which CGlobalDND and CAccountDND supply. ReloadConfig fills the records
// from storage; Switch and SyncDNDData change them and write back after a change. Sending the
// state out is a separate call, SendSyncStatus, which turns the account into a range of lines
// first.
const int kPagePerLineDnd = 110;
}

// ---------------------------------------------------------------- CBaseDND

int CBaseDND::IsDNDOn(int account)
{
    CDNDData* data = GetDNDData(account);
    // An account without a record reads as off, so callers cannot tell it from a line that is
    // switched off.
    return data != nullptr ? data->IsOn() : 0;
}

int CBaseDND::SendSyncStatus(int kinds, int account, int force)
{
    int first = 0;
    int last = 0;
    // Fills first and last from the account; both ends are included. An account that gives no
    // range ends the call with 0 and nothing is sent.
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    return SendSyncStatusEx(kinds, first, last, force);
}

int CBaseDND::SyncDNDData(int account, int on)
{
    CDNDData* data = GetDNDData(account);
    if (data == nullptr) {
        FWD_LOG_NULL();
        return 0;
    }
    // A result of 0 from SetDNDData ends the call before the save, so storage is written just when
    // the record reports a change.
    if (data->SetDNDData(on) == 0) {
        return 0;
    }
    SaveDNDData(account);
    return 1;
}

int CBaseDND::RemoveSyncStatus(int kinds, int account)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    return FwdForEachRecord(
        first, last, [this](int a) { return GetDNDData(a); },
        [kinds](int /*line*/, CDNDData& data) { data.RemoveSyncSendTypes(kinds); });
}

// ---------------------------------------------------------------- CGlobalDND

CDNDData* CGlobalDND::GetDNDData(int /*account*/)
{
    // The account is ignored, so callers get the shared record and never null, even for an invalid
    // account.
    return &m_objDndData;
}

int CGlobalDND::ReloadConfig()
{
    const std::string onCode = configParser_GetConfigString("DndOnCode");
    const std::string offCode = configParser_GetConfigString("DndOffCode");
    // Any nonzero setting becomes 1, so a stored 2 loads as on. The result is that of SetDNDData,
    // unlike the per-line reload, which returns 1.
    return m_objDndData.SetDNDData(configParser_GetConfigInt("DndStatus") != 0 ? 1 : 0, onCode.c_str(),
                                   offCode.c_str());
}

int CGlobalDND::SaveDNDData(int /*account*/)
{
    configParser_SetConfigInt("DndStatus", m_objDndData.IsOn());
    configParser_SetConfigString("DndOnCode", m_objDndData.GetCodeInfo().GetOnCode());
    configParser_SetConfigString("DndOffCode", m_objDndData.GetCodeInfo().GetOffCode());
    return 1;
}

int CGlobalDND::Switch(int account, int on, int save)
{
    const int changed = m_objDndData.SetDNDData(on);
    if (changed != 0 && save != 0) {
        SaveDNDData(account);
    }
    return changed;
}

int CGlobalDND::ProcessDNDKeyPress()
{
    const int account = NS_FD_EI::DefaultAccountID();
    // Toggles: a state of 1 is switched to 0, and 0 to 1, with saving on. The account matters
    // little here because the record is shared.
    Switch(account, IsDNDOn(account) != 0 ? 0 : 1, 1);
    return 1;
}

int CGlobalDND::SendSyncStatusEx(int kinds, int first, int last, int force)
{
    int result = 1;
    for (int a = first; a <= last; ++a) {
        // A failed send sets the result to 0 but the loop goes on, so the remaining lines still
        // get theirs.
        if (m_objDndData.SendSyncStatus(kinds, a, force, 0) == 0) {
            result = 0;
        }
    }
    // The kinds are removed once, after the loop, because all lines send from this one record;
    // removing them earlier would change it before the later lines had their turn.
    m_objDndData.RemoveSyncSendTypes(kinds);
    return result;
}

// ---------------------------------------------------------------- CAccountDND

CDNDData* CAccountDND::GetDNDData(int account)
{
    // This test guards the array index below. Callers must be ready for null.
    if (!FWD_CHECK_ACCOUNT(account, false)) {
        return nullptr;
    }
    return &m_arrDndData[account];
}

int CAccountDND::ReloadConfig()
{
    for (int a = 0; a < m_iAccountNum; ++a) {
        QEL_REGISTRY handle = registryOpen(kFwdUserIni, FwdSectionName("DNDAccount%d", a).c_str());
        if (handle == nullptr) {
            continue;
        }
        const int on = registryGetInt(handle, "DND", 0) != 0 ? 1 : 0;
        const std::string onCode = QEL_SubClass::registryGetString(handle, "DND_On_Code", "");
        const std::string offCode = QEL_SubClass::registryGetString(handle, "DND_Off_Code", "");
        registryClose(handle);
        m_arrDndData[a].SetDNDData(on, onCode.c_str(), offCode.c_str());
    }
    return 1;
}

int CAccountDND::SaveDNDData(int account)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    // Each line has its own section, opened, flushed and closed in turn, so one that fails to open
    // does not stop the others from being written.
    for (int a = first; a <= last; ++a) {
        QEL_REGISTRY handle = registryOpen(kFwdUserIni, FwdSectionName("DNDAccount%d", a).c_str());
        if (handle == nullptr) {
            continue;
        }
        registrySetInt(handle, "DND", m_arrDndData[a].IsOn());
        registrySetString(handle, "DND_On_Code", m_arrDndData[a].GetCodeInfo().GetOnCode());
        registrySetString(handle, "DND_Off_Code", m_arrDndData[a].GetCodeInfo().GetOffCode());
        registryFlush(handle);
        registryClose(handle);
    }
    return 1;
}

int CAccountDND::Switch(int account, int on, int save)
{
    int first = 0;
    int last = 0;
    if (!FWD_ACCOUNT_RANGE(account, m_iAccountNum, first, last)) {
        return 0;
    }
    int changed = 0;
    for (int a = first; a <= last; ++a) {
        if (m_arrDndData[a].SetDNDData(on) != 0) {
            // One changed line is enough: if three lines return 1, 0 and 1, the result is 1 and
            // the save below rewrites the whole range, the unchanged line included.
            changed = 1;
        }
    }
    if (changed != 0 && save != 0) {
        SaveDNDData(account);
    }
    return changed;
}

int CAccountDND::ProcessDNDKeyPress()
{
    // Nothing is toggled here, since the lines can differ; the page lets the user choose. The
    // result 2 sets this apart from the 1 of the phone-wide toggle.
    NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPagePerLineDnd, 0, true);
    return 2;
}

int CAccountDND::SendSyncStatusEx(int kinds, int first, int last, int force)
{
    // Each line sends from its own record, so no removal step follows as in the phone-wide
    // variant; the last argument is 1 here and 0 there.
    return FwdForEachRecord(
        first, last, [this](int a) { return GetDNDData(a); },
        [kinds, force](int line, CDNDData& data) { data.SendSyncStatus(kinds, line, force, 1); });
}
