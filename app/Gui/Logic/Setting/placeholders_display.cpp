// Settings core: the display levels the expansion modules take, read from the
// configuration store until the display and contrast settings are built (see
// docs/placeholders.md).
#include "Setting/setting_api.h"
#include "config/configParser.h"

int Setting_GetCurrentBacklightLevel()
{
    return configParser_GetConfigInt("ActiveLevel");
}

int Setting_GetCurrentContrastLevel()
{
    return configParser_GetConfigInt("ContrastLevel");
}
