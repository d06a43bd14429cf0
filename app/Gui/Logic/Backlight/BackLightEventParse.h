// The backlight event table of the device
// (/phone/resource/device-res/backLight/backLight.xml): for each event kind
// its priority, whether it lights the screen, and how long it holds.
#pragma once

#include <list>
#include <string>

#include "Backlight/backlight_api.h"

struct BackLightEvent {
    BACK_LIGHT_TYPE eType = BACK_LIGHT_NONE;
    // 1: the event lights the screen at the active level; any other value:
    // the inactive level.
    int nInitLight = 1;
    // A smaller number is more important.
    int nPriority = 0;
    // -1 no limit, 0 "BacklightTime", > 0 milliseconds; then the opposite
    // level is applied.
    int nTime = -1;
};

class BackLightEventParse {
public:
    // Loads the table from the device file.
    BackLightEventParse();

    // Reads the event file into m_listEvent (emptied first); rows that fail
    // CheckParseResult are skipped with a warning.
    void LoadEventData();
    // Reads a document's text into m_listEvent (for the file and the fuzz
    // target).
    void LoadEventText(const char* text, size_t size);

    // The device file and the largest file read (a larger one is refused).
    static const char* const kEventFile;
    static const size_t kMaxFileBytes = 64 * 1024;
    // "reset" ... "forwardcall" give 1 to 7; anything else 0 (warned).
    static BACK_LIGHT_TYPE StringToType(const std::string& name);
    // A row enters the table unless its type is 0, its time -2, its light -1
    // or its priority -1.
    static bool CheckParseResult(const BackLightEvent& event);
    // The first row of that type; a default event (type 0) when there is
    // none (warned).
    BackLightEvent GetEventDataByType(BACK_LIGHT_TYPE type) const;

    const std::list<BackLightEvent>& Events() const { return m_listEvent; }

private:
    std::list<BackLightEvent> m_listEvent;
};
