// The display keys of the configuration store, and the advertisement videos
// found in "/phone/resource/sysdata/AD/" when the model is made.
#pragma once

#include <list>
#include <string>

#include "Setting/Display/DisplayData.h"

namespace NS_SETTING {

class CDisplayModel {
public:
    CDisplayModel();
    ~CDisplayModel();
    CDisplayModel(const CDisplayModel&) = delete;
    CDisplayModel& operator=(const CDisplayModel&) = delete;

    void SetActiveLevel(int level);
    int GetActiveLevel() const;
    void SetInactiveLevel(int level);
    int GetInactiveLevel() const;
    // Clamped to 0..1800 seconds; 1315 with the value written, on every write.
    void SetBackLightTime(int seconds);
    int GetBackLightTime() const;
    // Only types 1 and 2 are written (1316 with the type); others are dropped.
    void SetScreenSaverType(int type);
    // Clamped to 0..1800; 1317 with the value written, on every write.
    void SetScreenSaverInterval(int interval);
    void SetScreenTimeout(int timeout);
    int GetScreenTimeout() const;
    // Type, interval and timeout as stored.
    void GetScreenData(ScreenSaverData* data) const;
    bool SetIdleShortcutSwitchValue(int value);
    int GetIdleShortcutSwitchValue() const;
    // True when the stored theme changed (1321 sent with the theme and its NUL).
    bool SetCurrentTheme(const std::string& theme);
    std::string GetCurrentTheme() const;
    // Takes the real path and stores its shown form; true when the stored
    // value changed (1319 sent with the real path and its NUL).
    bool SetCurrentWallpaper(const std::string& path);
    // The stored wallpaper in real form.
    std::string GetCurrentWallpaper() const;

    // Exact comparison.
    bool IsVideoExist(const std::string& name) const;
    // False when present; else appended, 1323 sent.
    bool AddVideo(const std::string& name);
    // Removes the first equal entry and sends 1323; false when none matched.
    bool RemoveVideo(const std::string& name);
    const std::list<std::string>& Videos() const { return m_listVideo; }

private:
    void MyInit();
    void MyFinal();
    void MyLoadVideoList();

    std::list<std::string> m_listVideo;
};

}  // namespace NS_SETTING
