// Key logic: the wireless headset control, until the key logic and its
// expansion-module support are built (see docs/placeholders.md). Nothing opens
// the expansion-module device yet, so every command answers "not open".
#include <string>

#include "DssKey/dsskey_api.h"
#include "platform/journal.h"

namespace {
const int kDeviceNotOpen = -14;
}

int dsskey_EHSCtrl(int port, int command)
{
    platform::journal::record("dsskey_EHSCtrl(" + std::to_string(port) + ", " + std::to_string(command) + ")");
    return kDeviceNotOpen;
}
