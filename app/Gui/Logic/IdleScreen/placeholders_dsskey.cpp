// Idle screen logic: the pop-up flags of the status entries, until the
// idle-screen controller is built (see docs/placeholders.md). The flags are
// the status list's.
#include "CommonUnits/commonunits_status.h"
#include "IdleScreen/idlescreen_api.h"
#include "platform/journal.h"

namespace NS_IDLESCREEN {

void CIdleScreenController::ClearPopupFlag(int statusId)
{
    platform::journal::record("CIdleScreenController::ClearPopupFlag(" + std::to_string(statusId) + ")");
    CommonUnits_ClearPopupFlag(statusId);
}

}  // namespace NS_IDLESCREEN
