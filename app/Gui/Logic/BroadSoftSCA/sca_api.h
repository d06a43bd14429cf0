// Shared line appearances (shared-line library).
#pragma once

// Seizes (true) or releases (false) the shared-line appearance of a call (the
// talk logic's call information).
void bsSCA_SeizeLine(void* callInfo, bool seize);
// The first free appearance index of the line's shared line; 0 when none.
int bsSCA_GetFirstFreeIndex(int lineId);

#include <string>
// The party of a shared-line appearance: true when the shared-line service
// knows the appearance (display name and URI written), false when the line
// or the appearance is unknown.
bool bsSCA_GetLineIndexCallInfo(int accountId, int index, std::string& displayName, std::string& uri);
