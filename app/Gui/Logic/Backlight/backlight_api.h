// Backlight controller.
#pragma once

// Backlight events.
enum BACK_LIGHT_TYPE {
    BACK_LIGHT_RESET = 1,
    BACK_LIGHT_ACCOUNT = 2,
    BACK_LIGHT_TALK = 3,
    BACK_LIGHT_NETWORK = 4,
    BACK_LIGHT_LIGHTEN = 5,
    BACK_LIGHT_MISSED_CALL = 6,
    BACK_LIGHT_FORWARDED_CALL = 7,
};

void backlight_Init();
void backlight_UnInit();
// Adds (true) or removes (false) an active backlight event. Before
// backlight_Init the event is ignored (there is no backlight manager yet).
void backlight_RegisterEvent(BACK_LIGHT_TYPE type, bool on);
// Whether an event is active (for the screens and tests).
bool backlight_IsEventActive(BACK_LIGHT_TYPE type);
