// Line and call-feature settings: the unread text messages of a line, until
// the text-message controller is built (see docs/placeholders.md). Main
// thread only.
#include <map>

#include "Setting/setting_api.h"

namespace {
std::map<int, int>& unreadByLine()
{
    static std::map<int, int> counts;
    return counts;
}
}  // namespace

int Setting_GetAccountUnRead(int lineId)
{
    const auto it = unreadByLine().find(lineId);
    return it != unreadByLine().end() ? it->second : 0;
}

namespace setting_placeholder {
void SetAccountUnRead(int lineId, int count)
{
    if (count <= 0) {
        unreadByLine().erase(lineId);
    } else {
        unreadByLine()[lineId] = count;
    }
}
}  // namespace setting_placeholder
