// The display page: backlight, screen saver, idle shortcuts, theme,
// wallpaper, photos and the advertisement videos.
#pragma once

#include <string>

#include "CommonUnits/commonunits_media.h"
#include "Setting/Display/DisplayData.h"
#include "Setting/Display/DisplayModel.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CDisplayController {
    NS_SETTING_MODEL_CONTROLLER(CDisplayController, CDisplayModel, m_pDisplayController)

    bool GetGeneralData(DisplayGeneralData* data) const;
    // Active level, inactive level, then the backlight time (clamped, 1315).
    void SetGeneralData(const DisplayGeneralData& data);
    bool GetScreenSaverData(ScreenSaverData* data) const;
    // Type (only 1 or 2), interval (clamped, 1317), timeout; a refused type
    // does not stop the other two.
    void SetScreenSaverData(const ScreenSaverData& data);
    int GetIdleShortcutSwitchValue() const;
    bool SetIdleShortcutSwitchValue(int value);

    std::string GetCurrentTheme() const;
    // True when the stored theme changed and 1321 went out.
    bool SetCurrentTheme(const std::string& theme);
    std::string GetDefaultTheme() const;
    bool GetThemeListData(ThemeListData* list) const;

    // Real paths in and out; the store keeps the shown form.
    std::string GetCurrentWallpaper() const;
    bool SetCurrentWallpaper(const std::string& path);
    std::string GetDefaultWallpaper() const;
    bool GetWallpaperListData(WallPaperListData* list) const;
    // The media resources' code (0 removed).
    int RemoveWallpaper(const std::string& path);

    bool GetPhotoListData(PhotoListData* list) const;
    int RemovePhoto(const std::string& path);

    // The screens take no video list: false, the record untouched.
    bool GetVideoListData(VideoListData* list) const;
    // 0 removed (1323 sent); 2 when not listed or without a model.
    int RemoveVideo(const std::string& name);
    bool PlayVideo(const std::string& path);
    bool PauseVideo();
    // The volume of the current channel's type, not stored.
    bool SetVideoVolume(int volume);
    bool MuteVideo();
    int GetVideoVolume() const;

private:
    // False for an empty path or the default wallpaper.
    bool MyIsWallpaperRemovable(const std::string& path) const;
    friend struct DisplayControllerProbe;
};

}  // namespace NS_SETTING
