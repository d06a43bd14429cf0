// Password change and phone lock.
#include "Setting/Access/PasswordController.h"

#include "CommonUnits/Access/FilePassword.h"
#include "Setting/Framework/SettingStore.h"
#include "qel/msgqueue.h"

namespace NS_SETTING {

CSetPasswordController* CSetPasswordController::m_pController = nullptr;
CPhoneLockController* CPhoneLockController::m_pController = nullptr;

namespace {
const unsigned int kPhoneLockChanged = 1517;
}  // namespace

bool CSetPasswordController::SetPassword(std::string user, const PasswordData& data) const
{
    const std::string path = std::string("/config/") + "data/" + "htpasswd";
    filePassword file(path);
    // The old password is checked before anything is changed, so a wrong one leaves both the
    // loaded entries and the file as they were.
    if (!file.IsRightUserPassword(user, data.m_strOldPassword)) {
        return false;
    }
    // The order matters: the file is written only after the new password was accepted, and the
    // result is true only when both steps succeed.
    return file.SetUserPassword(user, data.m_strNewPassword) && file.SaveToFile(path);
}

PhoneLockType CPhoneLockModel::GetPhoneLockType() const
{
    const int stored = StoredInt("PhoneLock");
    // The range is applied on reading: a stored 3 gives PHONE_LOCK_3, while 5 or -1 gives
    // PHONE_LOCK_OFF.
    return stored >= PHONE_LOCK_1 && stored <= PHONE_LOCK_4 ? static_cast<PhoneLockType>(stored) : PHONE_LOCK_OFF;
}

void CPhoneLockModel::SetPhoneLockType(PhoneLockType type)
{
    StoreInt("PhoneLock", type);
    // Sent after the store, so a receiver that reads the type back gets the new one.
    QelMsgHandler_NotifyApp(false, kPhoneLockChanged, 0, type);
}

bool CPhoneLockController::GetPhoneLockData(PhoneLockData* data)
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_eType = m_pModel->GetPhoneLockType();
    return true;
}

void CPhoneLockController::SetPhoneLockData(const PhoneLockData& data)
{
    if (m_pModel != nullptr) {
        m_pModel->SetPhoneLockType(data.m_eType);
    }
}

}  // namespace NS_SETTING
