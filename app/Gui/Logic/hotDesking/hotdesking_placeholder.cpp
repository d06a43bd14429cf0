// Hot desking: the arming decision only, until the logon wizard is built (see
// docs/placeholders.md).
#include <string>

#include "config/configParser.h"
#include "hotDesking/hotdesking_api.h"
#include "platform/journal.h"

bool hotDesking_Init()
{
    platform::journal::record("hotDesking_Init()");
    if (configParser_GetConfigInt("LogonWizard") != 1) {
        return false;
    }
    for (int line = 0; line < 7; ++line) {
        if (configParser_GetConfigInt(configParser_GetAccountConfigName("AccountEnable", line).c_str()) != 0) {
            return false;
        }
    }
    return true;
}
