// Idle screen logic: main menu and default-line switching, until the
// idle-screen controller is built (see docs/placeholders.md).
#include "IdleScreen/idlescreen_api.h"
#include "platform/journal.h"

namespace NS_IDLESCREEN {

void CIdleScreenController::EnterMainMenu()
{
    platform::journal::record("CIdleScreenController::EnterMainMenu()");
}

void CIdleScreenController::SwitchDefaultAccount(bool next)
{
    platform::journal::record(std::string("CIdleScreenController::SwitchDefaultAccount(") +
                              (next ? "true" : "false") + ")");
}

}  // namespace NS_IDLESCREEN
