/*
 * Maps one store key to a boolean; a stored 2 reads as on here, whereas StoredSwitch would call it
 * off.
 */
#include "Setting/Forward/FWDInternationalModel.h"

#include "Setting/Framework/SettingStore.h"

namespace NS_SETTING {

namespace {
const char kKey[] = "ForwardInternationalEnable";
}  // namespace

bool CFWDInternationalModel::GetFWDInternationalEnabled() const
{
    return StoredInt(kKey) != 0;
}

void CFWDInternationalModel::SetFWDInternationalEnabled(bool enabled)
{
    StoreSwitch(kKey, enabled);
}

}  // namespace NS_SETTING
