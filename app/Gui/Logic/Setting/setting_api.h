// Settings core and device settings.
#pragma once

#include <string>

#include "Setting/Access/UserModeController.h"
#include "Setting/VoiceMail/VoiceMailData.h"

// Start-up and teardown of the settings library: the line-setting controllers
// (voice mail, text messages, auto answer, anonymous calls), then the network
// controller; Setting_Final releases them again, all but the auto answer.
void Setting_Init();
void Setting_Final();

// The settings library's message handler: network changes (0x10007), the
// time-zone list reload (0x2011) and reboot requests (0x10101).
extern "C" {
void Setting_RegisterMessage();
void Setting_UnRegisterMessage();
}

// "user", "var", "admin" for modes 0 to 2; "" for any other.
std::string Setting_GetUserNameByUserMode(UserMode mode);

// The stored user name of a role: "admin", "var" and "user" become the
// configured names ("UserNameAdmin", "UserNameVar", "UserNameUser"), each the
// role word itself when its setting is empty; any other text is returned
// unchanged.
std::string Setting_GetUserDisplayName(std::string user);
// The current user mode and what it may see and change.
void Setting_SetUserMode(UserMode mode);
UserMode Setting_GetUserMode();
bool Setting_ISConfigReadOnly(std::string item);
bool Setting_ShouldConfigItemShow(std::string item);
bool Setting_ShouldMenuShow(std::string item);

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

// Unread text messages over all lines; 0 without a text-message controller.
int Setting_GetTotalUnReadMessage();

// Unread text messages of one line; 0 without a text-message controller.
int Setting_GetAccountUnRead(int lineId);

// The message key: the voice mail of the default line; false without a
// voice-mail controller.
bool Setting_OnMsgKeyPress();
extern "C" {
// The voice mail of lines 0 to 5; false for a null list or without a
// voice-mail controller.
bool Setting_GetVoiceMailList(NS_SETTING::VoiceMailInfoListData* list);
}

// The active backlight level ("ActiveLevel") and the contrast level.
int Setting_GetCurrentBacklightLevel();
int Setting_GetCurrentContrastLevel();

// The current ring, theme and wallpaper (real paths); "" without their
// controller.
std::string Setting_GetCurrentRing();
std::string Setting_GetCurrentTheme();
std::string Setting_GetCurrentWallpaper();
