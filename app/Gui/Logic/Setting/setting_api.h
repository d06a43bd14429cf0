// Settings core and device settings.
#pragma once

#include <string>

// The stored user name of a role: "admin", "var" and "user" become the
// configured names ("UserNameAdmin", "UserNameVar", "UserNameUser"), each the
// role word itself when its setting is empty; any other text is returned
// unchanged.
std::string Setting_GetUserDisplayName(std::string user);

// Default icons of the text-message screens, by index.
enum ESettingDefaultIconType : int {
    SETTING_ICON_MESSAGE_IN_UNREAD = 0,
    SETTING_ICON_MESSAGE_IN_READ = 1,
    SETTING_ICON_MESSAGE_OUT_DRAFT = 2,
    SETTING_ICON_MESSAGE_OUT_SENDING = 3,
    SETTING_ICON_MESSAGE_OUT_SENT = 4,
};
// Stores the path under the index, replacing an earlier one.
void Setting_SetDefaultIcon(ESettingDefaultIconType type, const std::string& path);
// The path stored under the index; "" when none.
std::string Setting_GetDefaultIcon(ESettingDefaultIconType type);

// Shown text of a time stamp (seconds since 1970) in local time, by the local
// calendar days of the phone's clock: "Today 09:41" and "Yesterday 11:02 PM"
// (the clock in the time format), the full weekday and the clock for the six
// days before yesterday, else the date alone in the date format ("" for an unknown
// format). "XXXX-XX-XX XX:XX:XX" when the time has no local date. The day
// word and the clock are always joined by one blank: the separator is not
// used.
std::string Setting_CallLogTime2String(long time, const std::string& separator);

extern "C" {
// The stored time format type (0 the 12-hour clock) and date format type
// (0 to 6); -1 when unknown.
int Setting_GetCurTimeFormatType();
int Setting_GetCurDateFormatType();
}

// Unread text messages over all lines; 0 while there is no text-message
// controller.
int Setting_GetTotalUnReadMessage();

// Unread text messages of one line; 0 while there is no text-message
// controller.
int Setting_GetAccountUnRead(int lineId);

namespace setting_placeholder {
// Unread messages the placeholder reports (tests).
void SetTotalUnReadMessage(int count);
// Unread messages of one line the placeholder reports (tests; 0 clears).
void SetAccountUnRead(int lineId, int count);
}  // namespace setting_placeholder

// Display levels: the active backlight level ("ActiveLevel") and the contrast
// level ("ContrastLevel") as stored.
int Setting_GetCurrentBacklightLevel();
int Setting_GetCurrentContrastLevel();
