// DSS keys: the light refreshes that forward and DND ask for after each
// change, until the key manager is built (see docs/placeholders.md).
#include <string>

#include "DssKey/dsskey_api.h"
#include "platform/journal.h"

void dsskey_UpDataCustomFWDLight()
{
    platform::journal::record("dsskey_UpDataCustomFWDLight()");
}

void dsskey_SetCurrentFWDKeyIndex(DSSKEYINFO key)
{
    platform::journal::record("dsskey_SetCurrentFWDKeyIndex(" + std::to_string(static_cast<int>(key)) + ")");
}

void dsskey_UpdateDNDLight()
{
    platform::journal::record("dsskey_UpdateDNDLight()");
}

bool dsskey_UpdateStatusByDNDOrFWDChanged(int account)
{
    platform::journal::record("dsskey_UpdateStatusByDNDOrFWDChanged(" + std::to_string(account) + ")");
    return true;
}
