// The page out of a paging key, until multicast paging is built (see
// docs/placeholders.md): the request is journaled and no page starts.
#include <string>

#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/talk_api.h"
#include "platform/journal.h"
#include "qel/trace.h"

bool talkLogic_CallPagingOut(const std::string& label, const std::string& address, CDssKeyBindSession* key)
{
    (void)key;
    CSessionManager& sessions = CSessionManager::GetInstance();
    if (!sessions.IsAllowCreateNewCall() || sessions.BeHavePageOutCall()) {
        return false;
    }
    platform::journal::record("talkLogic_CallPagingOut(" + label + ", " + address + ")");
    app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] multicast page out is not available\n");
    return false;
}
