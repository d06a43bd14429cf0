// Records the display page exchanges with the screens.
#pragma once

#include <list>
#include <string>

#include "CommonUnits/commonunits_media.h"

namespace NS_SETTING {

// The backlight: levels while in use and idle, and the time before it dims.
struct DisplayGeneralData {
    int m_iActiveLevel;
    int m_iInactiveLevel;
    int m_iBacklightTime;  // seconds
    DisplayGeneralData() { Reset(); }
    void Reset()
    {
        m_iActiveLevel = 0;
        m_iInactiveLevel = 0;
        m_iBacklightTime = 0;
    }
};

struct ScreenSaverData {
    int m_iType = 0;      // "ScreenSaverType"
    int m_iInterval = 0;  // "ScreenSaverTime"
    int m_iTimeout = 0;   // "ScreenSaverTimeout"
};

// The advertisement videos (file names).
struct VideoListData {
    std::list<std::string> m_listName;
};

}  // namespace NS_SETTING
