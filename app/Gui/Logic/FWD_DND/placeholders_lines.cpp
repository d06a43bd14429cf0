// Call forward and DND as the line accounts need them, until the forward and
// DND logic is built (see docs/placeholders.md): the reset of a line's
// synchronisation status is recorded; there is no stored status yet.
#include <string>

#include "FWD_DND/fwd_dnd_api.h"
#include "platform/journal.h"
#include "qel/trace.h"

namespace {
const int kMaxLineId = 6;
}

int dnd_ResetSyncStatus(int lineId)
{
    platform::journal::record("dnd_ResetSyncStatus(" + std::to_string(lineId) + ")");
    if (lineId < 0 || lineId > kMaxLineId) {
        app_log(10, APP_LOG_WARNING, "DND: reset sync status of line %d ignored, no such line\n", lineId);
    }
    return 1;
}

void fwd_ResetSyncStatus(int lineId)
{
    platform::journal::record("fwd_ResetSyncStatus(" + std::to_string(lineId) + ")");
    if (lineId < 0 || lineId > kMaxLineId) {
        app_log(10, APP_LOG_WARNING, "FWD: reset sync status of line %d ignored, no such line\n", lineId);
    }
}
