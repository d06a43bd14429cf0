// Talk logic: what forward and DND ask of it, until the talk logic's paging
// is built (see docs/placeholders.md).
#include "Talk/talk_api.h"
#include "platform/journal.h"

void talkLogic_RestartWaitPaging()
{
    platform::journal::record("talkLogic_RestartWaitPaging()");
}
