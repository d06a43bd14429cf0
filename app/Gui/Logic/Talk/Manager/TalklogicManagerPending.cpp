// Members of the talk logic manager whose own packages (the call-out road,
// make-call requests) are not built yet: each refuses with a log line
// (see docs/placeholders.md). Each package replaces its members here.
#include <string>

#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Manager/SessionManager.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {
void notYet(const char* what)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "[TALK] %s is not available\n", what);
}
}  // namespace

// ---- outgoing calls
bool CTalklogicManager::EnterCallOut(const std::string&, const std::string&, int, bool, CallOut_Param*)
{
    notYet("call-out");
    return false;
}

bool CTalklogicManager::ProcessCallOut(CSingleSession*, CCallInfo*, const char*, const std::string&, CallOut_Param*,
                                       bool)
{
    notYet("call-out");
    return false;
}

bool CTalklogicManager::CallOut(CCallInfo*, const char*, const char*, std::string& errorText, CallOut_Param*)
{
    notYet("call-out");
    errorText.clear();
    return false;
}

bool CTalklogicManager::FormatAccountAndNumber(CCallInfo*, std::string&, const char*, bool)
{
    return false;
}

void CTalklogicManager::GetReplaceNumber(std::string&, int) {}

int CTalklogicManager::ProcessMakeCallMessage(QEL_MsgQueueHelper::msgObject&)
{
    // A request that is not carried out is answered 0.
    notYet("make-call request");
    return 0;
}

