// Zero-touch setup: records the entry until the wizard flow is built (see
// docs/placeholders.md).
#include "Autoboard/autoboard_api.h"
#include "platform/journal.h"

void zero_Enter(bool launched)
{
    platform::journal::record(std::string("zero_Enter(") + (launched ? "true" : "false") + ")");
}
