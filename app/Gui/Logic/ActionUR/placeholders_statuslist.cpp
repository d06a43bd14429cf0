// Action URL: the call the status list makes, until the action-URL logic with
// its configured URLs is built (see docs/placeholders.md).
#include <string>

#include "ActionUR/actionur_api.h"
#include "platform/journal.h"

bool ActionUR_SendUrl(int event)
{
    platform::journal::record("ActionUR_SendUrl(" + std::to_string(event) + ")");
    // No action-URL object exists yet, so no URL is configured for any event.
    return false;
}
