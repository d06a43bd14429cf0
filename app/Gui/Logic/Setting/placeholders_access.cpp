// Settings core: the user display names only, until the settings core is
// built (see docs/placeholders.md).
#include "Setting/setting_api.h"
#include "config/configParser.h"

std::string Setting_GetUserDisplayName(std::string user)
{
    const char* key = nullptr;
    if (user == "admin") {
        key = "UserNameAdmin";
    } else if (user == "var") {
        key = "UserNameVar";
    } else if (user == "user") {
        key = "UserNameUser";
    } else {
        return user;
    }
    std::string name = configParser_GetConfigString(key);
    return name.empty() ? user : name;
}
