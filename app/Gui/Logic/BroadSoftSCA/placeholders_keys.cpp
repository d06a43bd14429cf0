// Shared call appearance as the key library asks it, until the shared-line
// library is built (see docs/placeholders.md): no account is a shared line, so
// no status is shown; appearance look-ups give what a test set.
#include <string>
#include <utility>

#include "BroadSoftSCA/bssca_api.h"
#include "platform/journal.h"

namespace {
std::function<int(int, int)>& firstIndex()
{
    static std::function<int(int, int)> fn;
    return fn;
}
}  // namespace

bool bsSCA_ShowSCAStatus(int)
{
    return false;
}

int bsSCA_GetFirstIndexByStatus(int status, int accountId)
{
    platform::journal::record("bsSCA_GetFirstIndexByStatus(" + std::to_string(status) + ", " +
                              std::to_string(accountId) + ")");
    return firstIndex() ? firstIndex()(status, accountId) : 0;
}

void bsSCA_UpdateLightInfo(int accountId)
{
    platform::journal::record("bsSCA_UpdateLightInfo(" + std::to_string(accountId) + ")");
}

namespace sca_placeholder {
void SetFirstIndexByStatus(std::function<int(int, int)> fn)
{
    firstIndex() = std::move(fn);
}
}  // namespace sca_placeholder
