// Settings core: the display levels the expansion modules take. The
// backlight level is read from the configuration store until the display
// settings are built (see docs/placeholders.md).
#include "Setting/Contrast/ContrastController.h"
#include "Setting/setting_api.h"
#include "config/configParser.h"

int Setting_GetCurrentBacklightLevel()
{
    return configParser_GetConfigInt("ActiveLevel");
}

int Setting_GetCurrentContrastLevel()
{
    return NS_SETTING::CContrastController::GetInstance()->GetCurrentContrastLevel();
}
