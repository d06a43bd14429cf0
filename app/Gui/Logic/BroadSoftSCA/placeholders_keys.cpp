// Shared call appearance as the key library asks it, until the shared-line
// library is built (see docs/placeholders.md): no account is a shared line, so
// no status is shown.
#include "BroadSoftSCA/bssca_api.h"

bool bsSCA_ShowSCAStatus(int)
{
    return false;
}
