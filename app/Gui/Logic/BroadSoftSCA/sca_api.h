// Shared line appearances (shared-line library).
#pragma once

#include <string>

// Seizes (true) or releases (false) the shared-line appearance of a call (the
// talk logic's call information).
void bsSCA_SeizeLine(void* callInfo, bool seize);
// The first free appearance index of the line's shared line; 0 when none.
int bsSCA_GetFirstFreeIndex(int lineId);
// Whether a call on the appearance must seize the line first: true unless the
// appearance's status lies in 8 to 12.
bool bsSCA_BeNeedToSeizeLine(int lineId, int index);
// The party of an appearance (the incoming party when there is one): true
// when the shared-line service knows the line and the appearance.
bool bsSCA_GetLineIndexCallInfo(int accountId, int index, std::string& displayName, std::string& uri);
