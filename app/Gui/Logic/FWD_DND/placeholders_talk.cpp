// Forward and DND: the server-synchronisation queries of the talk logic,
// until the forward and DND logic is built (see docs/placeholders.md): no
// line synchronises its forward or DND with the server.
#include "FWD_DND/fwd_dnd_api.h"

int fwd_IsForwardSync(int account, ForwardType type)
{
    (void)account;
    (void)type;
    return 0;
}

int dnd_IsDNDSync(int account)
{
    (void)account;
    return 0;
}
