// Item levels: the input as a configuration item's level string and as the
// menu level file /config/user/WebItemsLevel.cfg, through the three level
// checks in every user mode. Levels must read as digits 0 to 9 whatever the
// bytes; the checks must agree with each other for admin.
#include <string>

#include "Setting/Access/UserModeController.h"
#include "config/configParser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const std::string level = phonefuzz::text(data, size > 256 ? 256 : size);
    configParser_SetConfigInt("AdvancedVarEnabled", 1);
    configParser_SetConfigString("FuzzItemLevel", level.c_str());
    phonefuzz::writeDeviceFile("/config/user/WebItemsLevel.cfg", data, size);
    CUserModeController* modes = CUserModeController::GetInstance();
    for (int mode = USER_MODE_USER; mode <= USER_MODE_ADMIN; ++mode) {
        modes->SetUserMode(static_cast<UserMode>(mode));
        const bool readOnly = modes->ISConfigReadOnly("FuzzItemLevel");
        const bool shown = modes->ShouldConfigItemShow("FuzzItemLevel");
        modes->ShouldMenuShow("FuzzItemLevel");
        modes->ShouldMenuShow("status");
        modes->ShouldMenuShow(level);
        if (mode == USER_MODE_ADMIN) {
            FUZZ_CHECK(!readOnly && shown);
        }
        // An item the mode cannot see is never writable for it.
        FUZZ_CHECK(shown || readOnly);
    }
    return 0;
}
