// Password check of the phone's user accounts.
#pragma once

#include <string>

// True when the user password file /config/data/htpasswd accepts the pair. The
// roles "admin", "var" and "user" are checked under their configured names
// (Setting_GetUserDisplayName); any other text is a user name.
bool CommonUnits_IsPasswordMatched(const std::string& user, const std::string& password);
