// The call-forward page.
#include "Setting/Forward/CallForwardController.h"

#include <cstdio>

#include "Setting/Framework/SettingStore.h"
#include "qel/trace.h"

namespace NS_SETTING {

CCallForwardController* CCallForwardController::m_pController = nullptr;

namespace {
const int kLogModule = 8;
const int kConfigGroupForward = 1;
const char kUserIni[] = "/config/user/user.ini";
// The per-line values are read into fields of this size.
const int kLineValueSize = 30;
const int kDefaultTimeout = 20;

// The keys of one kind, phone-wide and per line.
struct ForwardKeys {
    const char* phoneSwitch;
    const char* phoneTarget;
    const char* phoneOnCode;
    const char* phoneOffCode;
    const char* lineEnable;
    const char* lineTarget;
    const char* lineOnCode;
    const char* lineOffCode;
};

const ForwardKeys* keysOf(ForwardType type)
{
    static const ForwardKeys always = {"AlwaysForwardSwitch", "AlwaysForwardTarget", "AlwaysForwardOnCode",
                                       "AlwaysForwardOffCode", "AF_Enable", "AF_Target", "AF_On_Code",
                                       "AF_Off_Code"};
    static const ForwardKeys busy = {"BusyForwardSwitch", "BusyForwardTarget", "BusyForwardOnCode",
                                     "BusyForwardOffCode", "BF_Enable", "BF_Target", "BF_On_Code", "BF_Off_Code"};
    static const ForwardKeys noAnswer = {"NoAnswerForwardSwitch", "NoAnswerForwardTarget", "NoAnswerForwardOnCode",
                                         "NoAnswerForwardOffCode", "TF_Enable", "TF_Target", "TF_On_Code",
                                         "TF_Off_Code"};
    switch (type) {
    case FWD_TYPE_ALWAYS:
        return &always;
    case FWD_TYPE_BUSY:
        return &busy;
    case FWD_TYPE_NO_ANSWER:
        return &noAnswer;
    default:
        return nullptr;
    }
}

std::string sectionOf(int lineId)
{
    char section[32];
    snprintf(section, sizeof(section), "Account%d", lineId);
    return section;
}

// The line's section of user.ini; null (logged) for a line outside 0 to 5 or
// a file that cannot be read.
QEL_REGISTRY openLine(int lineId, const char* caller)
{
    if (!IsSettingLine(lineId)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: line %d outside 0 to %d\n", caller, lineId, kSettingLineCount - 1);
        return nullptr;
    }
    return OpenIniSection(kUserIni, sectionOf(lineId).c_str());
}
}  // namespace

bool CCallForwardController::GetForwardDataByType(ForwardData* data, ForwardType type, int lineId) const
{
    if (data == nullptr) {
        return false;
    }
    return lineId == -1 ? GetPhoneForwardDataByType(data, type) : GetCustomForwardDataByType(data, type, lineId);
}

bool CCallForwardController::SetForwardDataByType(ForwardType type, const ForwardData& data, int lineId)
{
    const bool changed =
        lineId == -1 ? SetPhoneForwardDataByType(type, data) : SetCustomForwardDataByType(type, data, lineId);
    if (changed) {
        BroadcastConfigChange(kConfigGroupForward, 0);
    }
    return changed;
}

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
    const ForwardKeys* keys = keysOf(type);
    if (data == nullptr || keys == nullptr) {
        return false;
    }
    data->m_bEnable = StoredInt(keys->phoneSwitch) != 0;
    data->m_strTarget = StoredText(keys->phoneTarget);
    data->m_strOnCode = StoredText(keys->phoneOnCode);
    data->m_strOffCode = StoredText(keys->phoneOffCode);
    if (type == FWD_TYPE_NO_ANSWER) {
        data->m_iDelay = StoredInt("NoAnswerForwardDelayTime");
    }
    return true;
}

bool CCallForwardController::GetCustomForwardDataByType(ForwardData* data, ForwardType type, int lineId) const
{
    if (data == nullptr) {
        return false;
    }
    const ForwardKeys* keys = keysOf(type);
    if (keys == nullptr) {
        return false;
    }
    QEL_REGISTRY section = openLine(lineId, "CCallForwardController::GetCustomForwardDataByType");
    if (section == nullptr) {
        return false;
    }
    data->m_strTarget = StoredSectionText(section, keys->lineTarget, kLineValueSize);
    data->m_strOnCode = StoredSectionText(section, keys->lineOnCode, kLineValueSize);
    data->m_strOffCode = StoredSectionText(section, keys->lineOffCode, kLineValueSize);
    data->m_bEnable = registryGetInt(section, keys->lineEnable, 0) == 1;
    if (type == FWD_TYPE_NO_ANSWER) {
        data->m_iDelay = registryGetInt(section, "Timeout", kDefaultTimeout);
    }
    registryClose(section);
    return true;
}

bool CCallForwardController::SetPhoneForwardDataByType(ForwardType type, const ForwardData& data)
{
    const ForwardKeys* keys = keysOf(type);
    if (keys == nullptr) {
        return false;
    }
    bool changed = false;
    changed = StoreSwitch(keys->phoneSwitch, data.m_bEnable) || changed;
    changed = StoreText(keys->phoneTarget, data.m_strTarget) || changed;
    if (type == FWD_TYPE_NO_ANSWER) {
        changed = StoreInt("NoAnswerForwardDelayTime", data.m_iDelay) || changed;
    }
    changed = StoreText(keys->phoneOnCode, data.m_strOnCode) || changed;
    changed = StoreText(keys->phoneOffCode, data.m_strOffCode) || changed;
    return changed;
}

bool CCallForwardController::SetCustomForwardDataByType(ForwardType type, const ForwardData& data, int lineId)
{
    const ForwardKeys* keys = keysOf(type);
    if (keys == nullptr) {
        return false;
    }
    QEL_REGISTRY section = openLine(lineId, "CCallForwardController::SetCustomForwardDataByType");
    if (section == nullptr) {
        return false;
    }
    bool changed = false;
    changed = StoreSectionInt(section, keys->lineEnable, data.m_bEnable ? 1 : 0, 0) || changed;
    changed = StoreSectionText(section, keys->lineTarget, data.m_strTarget) || changed;
    if (type == FWD_TYPE_NO_ANSWER) {
        changed = StoreSectionInt(section, "Timeout", data.m_iDelay, kDefaultTimeout) || changed;
    }
    changed = StoreSectionText(section, keys->lineOnCode, data.m_strOnCode) || changed;
    changed = StoreSectionText(section, keys->lineOffCode, data.m_strOffCode) || changed;
    registryFlush(section);
    registryClose(section);
    return changed;
}

}  // namespace NS_SETTING
