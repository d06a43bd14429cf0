// Restarting the phone and resetting it to factory settings. A restart is
// refused during a call and announced to every thread shortly before.
#pragma once

#include "Setting/Framework/SettingFramework.h"

struct ResetToFactoryData {
    int m_iOption = 0;  // the platform's factory-reset option, passed through
};

namespace NS_SETTING {

class CResetAndRebootModel {
public:
    // "FactoryResetOption"; the setter writes on every call.
    int GetResetOption() const;
    void SetResetOption(int option);
};

class CResetAndRebootController {
    NS_SETTING_MODEL_CONTROLLER(CResetAndRebootController, CResetAndRebootModel, m_pController)

    // Restarts the phone with the reason code; false (and a warning) while a
    // call is in progress. Before the restart, unless "UnregisterOnReboot"
    // of /config/system/system.ini [sipServerOptions] is 0 or less, every
    // thread gets 0x1000a and the restart waits that many milliseconds
    // (3 when the value is absent).
    bool RebootNow(int code);
    // Hands the option to the platform's factory reset (also during a call);
    // the platform's result.
    bool ResetNow(int option);
    bool GetResetData(ResetToFactoryData* data);
    void SetResetData(const ResetToFactoryData& data);
};

}  // namespace NS_SETTING
