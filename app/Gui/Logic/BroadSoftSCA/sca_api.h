// Shared line appearances (shared-line library).
#pragma once

// Seizes (true) or releases (false) the shared-line appearance of a call (the
// talk logic's call information).
void bsSCA_SeizeLine(void* callInfo, bool seize);
// The first free appearance index of the line's shared line; 0 when none.
int bsSCA_GetFirstFreeIndex(int lineId);
