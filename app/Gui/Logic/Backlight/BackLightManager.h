// The backlight manager: for now only the light value of the expansion
// modules (see docs/placeholders.md).
#pragma once

class BackLightManager {
public:
    static BackLightManager* GetInstance();
    // The expansion-module light value of a backlight level 0 to 10: 0 gives
    // 0, n gives (n / 3) x 20 + 20; false (value unchanged) outside 0 to 10.
    bool GetExpLightValueByLevel(int& value, int level) const;

private:
    BackLightManager() = default;
};
