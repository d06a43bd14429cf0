// Talk logic: the session query only, until the session manager is built (see
// docs/placeholders.md). Main thread only, as the session manager is.
#include "Talk/talk_api.h"

namespace {
int g_visibleSessions = 0;
int g_autoRedialSessions = 0;
}  // namespace

bool talkLogic_SessionExist(bool ignoreAutoRedial)
{
    if (ignoreAutoRedial) {
        return g_visibleSessions > g_autoRedialSessions;
    }
    return g_visibleSessions > 0;
}

namespace talk_placeholder {
void SetSessions(int visible, int autoRedial)
{
    g_visibleSessions = visible < 0 ? 0 : visible;
    g_autoRedialSessions = autoRedial < 0 ? 0 : (autoRedial > g_visibleSessions ? g_visibleSessions : autoRedial);
}
}  // namespace talk_placeholder
