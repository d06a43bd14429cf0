// Password check of the phone's user accounts.
#include "CommonUnits/UserPassword.h"

#include "CommonUnits/FilePassword.h"
#include "Setting/setting_api.h"
#include "qel/trace.h"

namespace {
// Maps the given account to its configured login name, checks that name with the password against
// the password file, and logs the name and outcome but not the password.
const int kLogModule = 22;
}  // namespace

bool CommonUnits_IsPasswordMatched(const std::string& user, const std::string& password)
{
    const std::string path = std::string("/config/data/") + "htpasswd";
    const std::string name = Setting_GetUserDisplayName(user);
    filePassword file(path);
    // Any nonzero result counts as a match.
    bool match = file.IsRightUserPassword(name, password) != 0;
    app_log(kLogModule, APP_LOG_INFO, "password check of %s: %s\n", name.c_str(), match ? "accepted" : "refused");
    return match;
}
