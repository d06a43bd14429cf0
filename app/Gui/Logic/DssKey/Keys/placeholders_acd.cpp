// Call-centre key messages, until the call-centre keys are built (see
// docs/placeholders.md): journaled only.
#include "DssKey/Keys/DssKeyACD.h"
#include "platform/journal.h"

void RegisterAcdMSGHandler()
{
    platform::journal::record("RegisterAcdMSGHandler()");
}

void SetAutoACDAvailTimer()
{
    platform::journal::record("SetAutoACDAvailTimer()");
}
