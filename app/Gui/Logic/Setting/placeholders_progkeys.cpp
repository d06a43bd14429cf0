// Line and call-feature settings: the unread text-message count, until the
// text-message controller is built (see docs/placeholders.md).
#include "Setting/setting_api.h"

namespace {
int g_unread = 0;
}  // namespace

int Setting_GetTotalUnReadMessage()
{
    return g_unread;
}

namespace setting_placeholder {
void SetTotalUnReadMessage(int count)
{
    g_unread = count < 0 ? 0 : count;
}
}  // namespace setting_placeholder
