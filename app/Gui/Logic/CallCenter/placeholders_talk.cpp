// Call-center agent: the call-information switch the talk logic asks for,
// until the call-center controller is built (see docs/placeholders.md).
#include "CallCenter/callcenter_api.h"

bool CallCenter_IsCallInfoOn()
{
    // No call-center controller: no call information is shown.
    return false;
}
