// Reading and writing the configuration store by key, for the settings models.
#pragma once

#include <string>

#include "qel/registry.h"

namespace NS_SETTING {

int StoredInt(const char* key);
std::string StoredText(const char* key);
// True when the stored value changed.
bool StoreInt(const char* key, int value);
bool StoreText(const char* key, const std::string& value);
// A switch stored as 0 or 1.
bool StoreSwitch(const char* key, bool on);
// A switch compared through StrictCheck: when it differs, written as 0 or 1
// and notified to the local handlers (id, wParam 0, lParam the new value).
// True when it differed.
bool StoreSwitchAndNotify(const char* key, bool on, unsigned int notification);
// Text that never reaches a log line (passwords, PINs, keys), as `holder`
// (a configuration key, or the name of another place that keeps it) reads or
// writes it; returned unchanged. Each holder masks the one value it holds
// now: a value it no longer holds is shown again unless another holder has it.
const std::string& Secret(const std::string& holder, const std::string& value);
// A secret key of the store read, or written (then what the key holds
// afterwards, also when the write failed, is the one masked).
std::string StoredSecret(const std::string& key);
bool StoreSecret(const std::string& key, const std::string& value);

// ---- per-line values
// The lines the line settings edit: ids 0 to 5.
enum { kSettingLineCount = 6 };
bool IsSettingLine(int lineId);
// The line a click action names ("account_3" with "account_x" is line 2);
// -1 when it names none or a line outside 0 to 5 (logged with the caller).
int SettingLineByClickAction(const std::string& clickAction, const char* pattern, const char* caller);
// The store's name of a line's key.
std::string LineKey(const char* key, int lineId);
// A switch: on only for a stored 1 (StrictCheck).
bool StoredSwitch(const char* key);
bool StoredLineSwitch(const char* key, int lineId);
std::string StoredLineText(const char* key, int lineId);
// True when the stored value changed.
bool StoreLineSwitch(const char* key, int lineId, bool on);
bool StoreLineText(const char* key, int lineId, const std::string& value);

// ---- ini files
// One value of an ini file ("" when missing).
std::string StoredIniText(const std::string& file, const char* section, const char* key);
// True when the write went through and the value differs from what the file
// held.
bool StoreIniText(const std::string& file, const char* section, const char* key, const std::string& value);
// False (logged) when the file exists but cannot be read (a missing file
// reads as empty).
bool IniFileReadable(const char* file);
// Opens a section of an ini file; null (logged) when the file exists but
// cannot be read. Close with registryClose.
QEL_REGISTRY OpenIniSection(const char* file, const char* section);
// Section `format` (with "%d" for the line id) of /config/user/user.ini for
// a line 0 to 5; null (logged with the caller) for another line or a file
// that cannot be read.
QEL_REGISTRY OpenUserIniLineSection(const char* format, int lineId, const char* caller);
// A value of an open section, whole. A value longer than the size - 1 bytes
// that the ini layer's fixed fields of `size` bytes hold is logged: written
// back cut, it would change what the user stored.
std::string StoredSectionText(QEL_REGISTRY section, const char* key, int size);
// True when the write went through and the value differs from what the
// section held (missing integers compared as defaultValue).
bool StoreSectionText(QEL_REGISTRY section, const char* key, const std::string& value);
bool StoreSectionInt(QEL_REGISTRY section, const char* key, int value, int defaultValue);

// ---- change messages
// Configuration changed (0x10007) with the group and lParam to every queue.
void BroadcastConfigChange(int group, int lParam);
// The same broadcast, then the same message to the local handlers at once.
void AnnounceConfigChange(int group, int lParam);

}  // namespace NS_SETTING
