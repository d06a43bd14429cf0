// Reading and writing the configuration store by key, for the settings models.
#pragma once

#include <string>

namespace NS_SETTING {

int StoredInt(const char* key);
std::string StoredText(const char* key);
// True when the stored value changed.
bool StoreInt(const char* key, int value);
bool StoreText(const char* key, const std::string& value);
// A switch stored as 0 or 1.
bool StoreSwitch(const char* key, bool on);
// Text that never reaches a log line (passwords, PINs, keys), as read or
// written; returned unchanged.
const std::string& Secret(const std::string& value);

}  // namespace NS_SETTING
