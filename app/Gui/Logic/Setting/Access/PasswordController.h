// Password change of a user in the phone's user password file, and the
// phone lock type.
#pragma once

#include <string>

#include "Setting/Framework/SettingFramework.h"

struct PasswordData {
    std::string m_strOldPassword;
    std::string m_strNewPassword;
};

enum PhoneLockType {
    PHONE_LOCK_OFF = 0,
    PHONE_LOCK_1 = 1,
    PHONE_LOCK_2 = 2,
    PHONE_LOCK_3 = 3,
    PHONE_LOCK_4 = 4,
};

struct PhoneLockData {
    PhoneLockType m_eType = PHONE_LOCK_OFF;
};

namespace NS_SETTING {

class CSetPasswordController {
    NS_SETTING_PLAIN_CONTROLLER(CSetPasswordController, m_pController)

    // Checks the old password of the user in /config/data/htpasswd, then
    // stores the new one. False when the old password is wrong (the file is
    // not written) or the file could not be saved (the old file stays).
    bool SetPassword(std::string user, const PasswordData& data) const;
};

class CPhoneLockModel {
public:
    // "PhoneLock" when it is 1 to 4, else 0.
    PhoneLockType GetPhoneLockType() const;
    // Writes "PhoneLock" and announces it (1517, lParam the type) on every
    // call, changed or not.
    void SetPhoneLockType(PhoneLockType type);
};

class CPhoneLockController {
    NS_SETTING_MODEL_CONTROLLER(CPhoneLockController, CPhoneLockModel, m_pController)

    bool GetPhoneLockData(PhoneLockData* data);
    void SetPhoneLockData(const PhoneLockData& data);
};

}  // namespace NS_SETTING
