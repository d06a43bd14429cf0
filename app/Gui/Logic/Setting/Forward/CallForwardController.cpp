// The call-forward page.
#include "Setting/Forward/CallForwardController.h"

#include "FWD_DND/BaseFWD.h"
#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

CCallForwardController* CCallForwardController::m_pController = nullptr;

namespace {
// Group number sent with each broadcast from SetForwardDataByType.
const int kConfigGroupForward = 1;
// Per-line values fit fields of this size; a longer one is read whole and
// logged.
const int kLineValueSize = 30;
// Passed as the default both when the per-line delay is read and when it is written; the two have
// to agree on what a missing key means.
const int kDefaultTimeout = 20;

// The per-line key of a kind.
std::string lineKey(ForwardType type, FWD_KEY_TYPE key)
{
    // Returned as a std::string by value; callers pass its c_str() straight into a call, where the
    // temporary lives until the full expression ends. Keeping that pointer in a variable would
    // leave it dangling.
    return CAccountFWD::GetFWDKeyName(type, key);
}

// The table of phone-wide keys also decides which kinds exist for the per-line functions, so both
// storage places accept the same kinds.
bool validKind(ForwardType type)
{
    return FwdGlobalKeysOf(type) != nullptr;
}

QEL_REGISTRY openLine(int lineId, const char* caller)
{
    return OpenUserIniLineSection("Account%d", lineId, caller);
}
}  // namespace

// Only -1 means phone-wide; any other id goes to the per-line reader, which fails if the section
// does not open.
bool CCallForwardController::GetForwardDataByType(ForwardData* data, ForwardType type, int lineId) const
{
    if (data == nullptr) {
        return false;
    }
    return lineId == -1 ? GetPhoneForwardDataByType(data, type) : GetCustomForwardDataByType(data, type, lineId);
}

// The broadcast is sent from here, once after all keys of the kind are written. Calling
// SetPhoneForwardDataByType or SetCustomForwardDataByType directly stores the values without
// telling anyone.
bool CCallForwardController::SetForwardDataByType(ForwardType type, const ForwardData& data, int lineId)
{
    const bool changed =
        lineId == -1 ? SetPhoneForwardDataByType(type, data) : SetCustomForwardDataByType(type, data, lineId);
    if (changed) {
        BroadcastConfigChange(kConfigGroupForward, 0);
    }
    return changed;
}

// A failed read, for instance of an invalid line, counts as not enabled; the busy and no-answer
// queries below work the same way.
bool CCallForwardController::IsAlwaysForwardEnable(int lineId) const
{
    ForwardData data;
    return GetForwardDataByType(&data, FWD_TYPE_ALWAYS, lineId) && data.m_bEnable;
}

bool CCallForwardController::IsBusyForwardEnable(int lineId) const
{
    ForwardData data;
    return GetForwardDataByType(&data, FWD_TYPE_BUSY, lineId) && data.m_bEnable;
}

bool CCallForwardController::IsNoAnswerForwardEnable(int lineId) const
{
    ForwardData data;
    return GetForwardDataByType(&data, FWD_TYPE_NO_ANSWER, lineId) && data.m_bEnable;
}

bool CCallForwardController::IsForwardEnable(ForwardType type, int lineId) const
{
    // The switch runs on an unsigned value because the combined case, 1 | 2 | 4 = 7, is a mix of
    // kinds and not a single one. It stops at the first kind that is on.
    switch (static_cast<unsigned>(type)) {
    case FWD_TYPE_ALWAYS:
        return IsAlwaysForwardEnable(lineId);
    case FWD_TYPE_BUSY:
        return IsBusyForwardEnable(lineId);
    case FWD_TYPE_NO_ANSWER:
        return IsNoAnswerForwardEnable(lineId);
    case FWD_TYPE_ALWAYS | FWD_TYPE_BUSY | FWD_TYPE_NO_ANSWER:
        return IsAlwaysForwardEnable(lineId) || IsBusyForwardEnable(lineId) || IsNoAnswerForwardEnable(lineId);
    default:
        return false;
    }
}

bool CCallForwardController::GetPhoneForwardDataByType(ForwardData* data, ForwardType type) const
{
    const FwdGlobalKeys* keys = FwdGlobalKeysOf(type);
    if (data == nullptr || keys == nullptr) {
        return false;
    }
    // Phone-wide a stored 2 means on, whereas the per-line reader takes only 1 as on.
    data->m_bEnable = StoredInt(keys->pSwitch) != 0;
    data->m_strTarget = StoredText(keys->pTarget);
    data->m_strOnCode = StoredText(keys->pOnCode);
    data->m_strOffCode = StoredText(keys->pOffCode);
    // The delay belongs to the no-answer kind; for the others m_iDelay keeps whatever the caller
    // had in it.
    if (type == FWD_TYPE_NO_ANSWER) {
        data->m_iDelay = StoredInt("NoAnswerForwardDelayTime");
    }
    return true;
}

// The record, the kind and the section are checked before the first field is assigned, so a
// failure leaves the caller's record as it was.
bool CCallForwardController::GetCustomForwardDataByType(ForwardData* data, ForwardType type, int lineId) const
{
    if (data == nullptr) {
        return false;
    }
    if (!validKind(type)) {
        return false;
    }
    QEL_REGISTRY section = openLine(lineId, "CCallForwardController::GetCustomForwardDataByType");
    if (section == nullptr) {
        return false;
    }
    data->m_strTarget = StoredSectionText(section, lineKey(type, FWD_KEY_TARGET).c_str(), kLineValueSize);
    data->m_strOnCode = StoredSectionText(section, lineKey(type, FWD_KEY_ON_CODE).c_str(), kLineValueSize);
    data->m_strOffCode = StoredSectionText(section, lineKey(type, FWD_KEY_OFF_CODE).c_str(), kLineValueSize);
    data->m_bEnable = registryGetInt(section, lineKey(type, FWD_KEY_ENABLE).c_str(), 0) == 1;
    if (type == FWD_TYPE_NO_ANSWER) {
        data->m_iDelay = registryGetInt(section, lineKey(type, FWD_KEY_TIMEOUT).c_str(), kDefaultTimeout);
    }
    registryClose(section);
    return true;
}

bool CCallForwardController::SetPhoneForwardDataByType(ForwardType type, const ForwardData& data)
{
    const FwdGlobalKeys* keys = FwdGlobalKeysOf(type);
    if (keys == nullptr) {
        return false;
    }
    bool changed = false;
    // The store call stands left of the || on purpose: with "changed" first, short-circuiting
    // would skip the remaining writes after the first changed value. Keep this order for any key
    // added here.
    changed = StoreSwitch(keys->pSwitch, data.m_bEnable) || changed;
    changed = StoreText(keys->pTarget, data.m_strTarget) || changed;
    if (type == FWD_TYPE_NO_ANSWER) {
        changed = StoreInt("NoAnswerForwardDelayTime", data.m_iDelay) || changed;
    }
    changed = StoreText(keys->pOnCode, data.m_strOnCode) || changed;
    changed = StoreText(keys->pOffCode, data.m_strOffCode) || changed;
    return changed;
}

// False means either that nothing changed or that the kind or section was refused; a caller cannot
// tell these apart. As in the phone-wide writer, each store call comes before "changed" so that it
// always runs.
bool CCallForwardController::SetCustomForwardDataByType(ForwardType type, const ForwardData& data, int lineId)
{
    if (!validKind(type)) {
        return false;
    }
    QEL_REGISTRY section = openLine(lineId, "CCallForwardController::SetCustomForwardDataByType");
    if (section == nullptr) {
        return false;
    }
    bool changed = false;
    changed = StoreSectionInt(section, lineKey(type, FWD_KEY_ENABLE).c_str(), data.m_bEnable ? 1 : 0, 0) || changed;
    changed = StoreSectionText(section, lineKey(type, FWD_KEY_TARGET).c_str(), data.m_strTarget) || changed;
    if (type == FWD_TYPE_NO_ANSWER) {
        changed =
            StoreSectionInt(section, lineKey(type, FWD_KEY_TIMEOUT).c_str(), data.m_iDelay, kDefaultTimeout) || changed;
    }
    changed = StoreSectionText(section, lineKey(type, FWD_KEY_ON_CODE).c_str(), data.m_strOnCode) || changed;
    changed = StoreSectionText(section, lineKey(type, FWD_KEY_OFF_CODE).c_str(), data.m_strOffCode) || changed;
    // Flushed once after the last key and before the handle is closed, so the group of values is
    // written out together.
    registryFlush(section);
    registryClose(section);
    return changed;
}

}  // namespace NS_SETTING
