// DSS keys: the forward-light refresh, until the key logic is built (see
// docs/placeholders.md).
#include "DssKey/dsskey_api.h"
#include "platform/journal.h"

void dsskey_UpdateFWDLight()
{
    platform::journal::record("dsskey_UpdateFWDLight()");
}
