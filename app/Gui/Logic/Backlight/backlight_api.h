// Backlight controller: callers raise and drop backlight events; the most
// important active event decides how bright the screen is.
#pragma once

// Backlight events (a plain int underneath: callers may pass any number).
enum BACK_LIGHT_TYPE : int {
    BACK_LIGHT_NONE = 0,
    BACK_LIGHT_RESET = 1,  // the default event, always active
    BACK_LIGHT_ACCOUNT = 2,
    BACK_LIGHT_TALK = 3,
    BACK_LIGHT_NETWORK = 4,
    BACK_LIGHT_LIGHTEN = 5,
    BACK_LIGHT_MISSED_CALL = 6,
    BACK_LIGHT_FORWARDED_CALL = 7,
};

namespace QEL_MsgQueueHelper {
class msgObject;
}

// Creates the backlight manager (it loads the event table and applies the
// reset event) and registers OnBacklightMessage for 0x10007.
void backlight_Init();
// Releases the manager and unregisters the handler.
void backlight_UnInit();
// The functions below act only between backlight_Init and backlight_UnInit.
// Adds (true) or removes (false) an active backlight event.
void backlight_RegisterEvent(BACK_LIGHT_TYPE type, bool on);
// Applies the top event again when it is the reset event.
void backlight_Reset();
// Whether events drive the backlight; opening applies the top event.
void backlight_OpenBacklightEvent(bool open);
// Sets a level 0 to 10 directly, only while events do not drive the backlight.
void backlight_SetBacklightLevel(int level);
// Applies the top event again.
void backlight_RefreshEvent();
// Automatic dimming: after "BacklightTime" seconds without a level change the
// screen takes the inactive level.
void backlight_ShowBacklightUI(bool on);
// Whether an event is active (for the screens and tests).
bool backlight_IsEventActive(BACK_LIGHT_TYPE type);
// The registered handler: 0x10007 with wParam 0x55 (contrast changed) passes
// the contrast to the expansion modules and applies the top event again.
// Returns 0.
int OnBacklightMessage(QEL_MsgQueueHelper::msgObject& msg);
