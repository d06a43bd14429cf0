// The caller-picture download job, until the in-call helper jobs are built:
// journaled, no job is made (so none is started).
#include "Talk/Helper/HelperLDAPInTalk.h"
#include "platform/journal.h"
CSipPicAction* talklogic_CreateSipPicAction(const char* path, const char* url)
{
    platform::journal::record(std::string("talklogic_CreateSipPicAction(") + (path != nullptr ? path : "") + ", " +
                              (url != nullptr ? url : "") + ")");
    return nullptr;
}

bool talklogic_StartSipPicAction(CSipPicAction* action, int callId)
{
    (void)action;
    (void)callId;
    return false;
}
