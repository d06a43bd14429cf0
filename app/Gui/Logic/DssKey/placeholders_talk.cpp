// DSS keys: the BLF-list refresh after the last call, until the key manager
// is built (see docs/placeholders.md).
#include "DssKey/dsskey_api.h"
#include "platform/journal.h"

bool dsskey_IsNeedUpdateBlfList()
{
    // No BLF-list key waits for a refresh before the key manager exists.
    return false;
}

void dsskey_QueryBlfList()
{
    platform::journal::record("dsskey_QueryBlfList()");
}
