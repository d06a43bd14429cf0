// Settings core and device settings.
#pragma once

#include <string>

// The stored user name of a role: "admin", "var" and "user" become the
// configured names ("UserNameAdmin", "UserNameVar", "UserNameUser"), each the
// role word itself when its setting is empty; any other text is returned
// unchanged.
std::string Setting_GetUserDisplayName(std::string user);
