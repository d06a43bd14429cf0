// Members of the talk logic manager whose own packages (dial screens, key
// call-outs) are not built yet: each refuses with a log line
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
bool CTalklogicManager::SetNumberToCurrentSession(const std::string&)
{
    return false;
}

bool CTalklogicManager::EnterDialUI(int)
{
    notYet("dial screen");
    return false;
}

bool CTalklogicManager::EnterDialUI(const std::string&, int, TALK_CALLOUT_TYPE)
{
    notYet("dial screen");
    return false;
}

bool CTalklogicManager::EnterPredialUI(int, int)
{
    notYet("dial screen");
    return false;
}

bool CTalklogicManager::EnterRetrieveParkUI(const QEL_StringHelper::chReferenceStringT<char>&, int)
{
    notYet("retrieve-park screen");
    return false;
}

bool CTalklogicManager::DialByDsskey(CDssKeyBindSession*, bool)
{
    notYet("key call-out");
    return false;
}

bool CTalklogicManager::CallOutByDsskey(CDssKeyBindSession*, bool, const std::string&)
{
    notYet("key call-out");
    return false;
}

bool CTalklogicManager::EnterDialUI(CDssKeyBindSession*, const std::string&)
{
    notYet("dial screen");
    return false;
}

bool CTalklogicManager::CallOutBySCALine(int, int)
{
    notYet("shared-line call-out");
    return false;
}
