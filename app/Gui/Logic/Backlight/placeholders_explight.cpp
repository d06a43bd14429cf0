// The backlight manager's light value of the expansion modules, until the
// backlight controller is built (see docs/placeholders.md).
#include "Backlight/BackLightManager.h"

BackLightManager* BackLightManager::GetInstance()
{
    static BackLightManager manager;
    return &manager;
}

bool BackLightManager::GetExpLightValueByLevel(int& value, int level) const
{
    if (level < 0 || level > 10) {
        return false;
    }
    value = level == 0 ? 0 : (level / 3) * 20 + 20;
    return true;
}
