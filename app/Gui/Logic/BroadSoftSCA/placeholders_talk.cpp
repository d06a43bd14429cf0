// Shared line: what the talk logic calls, until the shared-line library is
// built (see docs/placeholders.md).
#include <string>

#include "BroadSoftSCA/sca_api.h"
#include "Talk/Common/CallInfo.h"
#include "platform/journal.h"

void bsSCA_SeizeLine(void* callInfo, bool seize)
{
    const CCallInfo* info = static_cast<const CCallInfo*>(callInfo);
    platform::journal::record("bsSCA_SeizeLine(" + std::to_string(info != nullptr ? info->m_iCallID : -1) + ", " +
                              std::to_string(seize ? 1 : 0) + ")");
}

int bsSCA_GetFirstFreeIndex(int lineId)
{
    platform::journal::record("bsSCA_GetFirstFreeIndex(" + std::to_string(lineId) + ")");
    return 0;
}

bool bsSCA_GetLineIndexCallInfo(int accountId, int index, std::string& displayName, std::string& uri)
{
    (void)displayName;
    (void)uri;
    platform::journal::record("bsSCA_GetLineIndexCallInfo(" + std::to_string(accountId) + ", " +
                              std::to_string(index) + ")");
    return false;
}
