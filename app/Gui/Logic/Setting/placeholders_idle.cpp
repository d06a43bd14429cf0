// Settings core: the voice-mail list and the current wallpaper the idle screen
// asks for, until the display and line settings are built (see
// docs/placeholders.md).
#include "CommonUnits/commonunits_media.h"
#include "Setting/setting_api.h"
#include "config/configParser.h"

bool Setting_GetVoiceMailList(NS_SETTING::VoiceMailInfoListData*)
{
    return false;
}

std::string Setting_GetCurrentWallpaper()
{
    std::string stored = configParser_GetConfigString("CurrentWallpaper");
    return CommonUnits_Hide2Real(stored, PHFILE_WALLPAPER);
}
