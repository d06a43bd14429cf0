// Call forward and DND: the programmable-key toggles, until the forward and
// DND managers are built (see docs/placeholders.md).
#include "FWD_DND/fwd_dnd_api.h"
#include "platform/journal.h"

void fwd_OnProgrammableKeyPress()
{
    platform::journal::record("fwd_OnProgrammableKeyPress()");
}

void dnd_OnProgrammableKeyPress()
{
    platform::journal::record("dnd_OnProgrammableKeyPress()");
}
