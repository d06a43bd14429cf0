/*
 * Ties each intercom switch to its store key and notification id. Reading and writing both go
 * through StrictCheck, so a stored 3 reads as off, yet setting it off still writes 0 and notifies.
 */
#include "Setting/Intercom/IntercomModel.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

namespace {
const char kAllowance[] = "IntercomAllowance";
const char kMute[] = "IntercomMuteSwitch";
const char kTone[] = "IntercomToneSwitch";
const char kBarge[] = "IntercomBargeSwitch";
}  // namespace

bool CIntercomModel::IsAllowed() const
{
    return StoredSwitch(kAllowance);
}

bool CIntercomModel::IsMuteOn() const
{
    return StoredSwitch(kMute);
}

bool CIntercomModel::IsToneOn() const
{
    return StoredSwitch(kTone);
}

bool CIntercomModel::IsBargeOn() const
{
    return StoredSwitch(kBarge);
}

void CIntercomModel::SetAllowance(bool on)
{
    // From a stored 0, turning this on writes 1 and sends 1012 with lParam 1; a repeated call does
    // nothing.
    StoreSwitchAndNotify(kAllowance, on, 1012);
}

void CIntercomModel::SetMute(bool on)
{
    StoreSwitchAndNotify(kMute, on, 1013);
}

void CIntercomModel::SetTone(bool on)
{
    StoreSwitchAndNotify(kTone, on, 1014);
}

void CIntercomModel::SetBarge(bool on)
{
    StoreSwitchAndNotify(kBarge, on, 1015);
}

}  // namespace NS_SETTING
