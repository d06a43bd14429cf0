// Call forward and DND: the start-up call of libPhoneUtil, until the forward
// and DND managers are built (see docs/placeholders.md).
#include "FWD_DND/fwd_dnd_api.h"
#include "platform/journal.h"

bool fwd_dnd_Init()
{
    platform::journal::record("fwd_dnd_Init()");
    return true;
}
