// Restart and factory reset.
#include "Setting/Reset/ResetAndRebootController.h"

#include "Setting/Framework/SettingStore.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"
#include "platform/device.h"
#include "platform/sleep.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace NS_SETTING {

// Restarts or resets the phone and keeps the chosen reset option in the store. RebootNow runs in a
// fixed order: call check, notice to all threads, blocking wait, restart. ResetNow uses only the
// option it is given and does not read the stored one, so a caller that wants the saved choice
// gets it through GetResetData first.
CResetAndRebootController* CResetAndRebootController::m_pController = nullptr;

namespace {
const int kLogModule = 8;
const unsigned int kRebootNotice = 0x1000a;
const int kDefaultUnregisterWait = 3;  // milliseconds
}  // namespace

int CResetAndRebootModel::GetResetOption() const
{
    return StoredInt("FactoryResetOption");
}

void CResetAndRebootModel::SetResetOption(int option)
{
    StoreInt("FactoryResetOption", option);
}

bool CResetAndRebootController::RebootNow(int code)
{
    // Tested before anything is broadcast, so a refused restart disturbs no thread.
    if (talkLogic_IsInTalk()) {
        app_log(kLogModule, APP_LOG_WARNING, "Warming : Talking now, can't reboot!");
        return false;
    }
    const int wait = qelGetRegistryInt("/config/system/system.ini", "sipServerOptions", "UnregisterOnReboot",
                                       kDefaultUnregisterWait);
    if (wait > 0) {
        // Time for the lines to unregister before the restart.
        msgBroadpostThreadMsg(kRebootNotice, 0, 0);
        // Reached only for a positive value, which the cast relies on: -1 would turn into an
        // enormous unsigned wait. The calling thread is held here.
        platform::sleepFor(static_cast<unsigned int>(wait));
    }
    sysreboot(code);
    return true;
}

bool CResetAndRebootController::ResetNow(int option)
{
    return CommonAPI_ResetToFatory(option);
}

bool CResetAndRebootController::GetResetData(ResetToFactoryData* data)
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_iOption = m_pModel->GetResetOption();
    return true;
}

void CResetAndRebootController::SetResetData(const ResetToFactoryData& data)
{
    if (m_pModel != nullptr) {
        m_pModel->SetResetOption(data.m_iOption);
    }
}

}  // namespace NS_SETTING
