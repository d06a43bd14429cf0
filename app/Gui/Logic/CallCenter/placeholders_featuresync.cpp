// Call center as the server feature synchronisation needs it, until the
// call-center controller with its agent model is built (see
// docs/placeholders.md): without an agent model there is no after-login step.
#include "CallCenter/callcenter_api.h"
#include "platform/journal.h"

bool ACD_ProcessAfterLogin()
{
    platform::journal::record("ACD_ProcessAfterLogin()");
    return false;
}
