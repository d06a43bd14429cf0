// Password check of the phone's user accounts.
#pragma once

#include <string>

// True when the user password file /config/data/htpasswd accepts the pair. The
// roles "admin", "var" and "user" are checked under their configured names
// (Setting_GetUserDisplayName); any other text is a user name.
bool CommonUnits_IsPasswordMatched(const std::string& user, const std::string& password);

// Encrypts a text of any length with the traditional crypt scheme, eight
// characters at a time: 13 characters per started block of 8 (one block for
// an empty or null text). Every block uses the first two characters of the
// salt; a salt shorter than two characters is completed with random salt
// characters, and a salt that already has the full length (an earlier result)
// gives that result again. Empty when the system crypt refuses the salt.
std::string CommonUnits_EncryptedText(const char* text, const char* salt);
