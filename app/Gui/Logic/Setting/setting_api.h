// Settings core and device settings.
#pragma once

#include <string>

// The stored user name of a role: "admin", "var" and "user" become the
// configured names ("UserNameAdmin", "UserNameVar", "UserNameUser"), each the
// role word itself when its setting is empty; any other text is returned
// unchanged.
std::string Setting_GetUserDisplayName(std::string user);

// Unread text messages over all lines; 0 while there is no text-message
// controller.
int Setting_GetTotalUnReadMessage();

namespace setting_placeholder {
// Unread messages the placeholder reports (tests).
void SetTotalUnReadMessage(int count);
}  // namespace setting_placeholder
