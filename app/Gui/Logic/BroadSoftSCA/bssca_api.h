// Shared call appearance (shared lines).
#pragma once

#include <functional>

// Shows the shared-line status of the account; true when it was shown.
bool bsSCA_ShowSCAStatus(int accountId);
// The first appearance index of the account's shared line in the state
// (BLF_STATUS_CODE).
int bsSCA_GetFirstIndexByStatus(int status, int accountId);
// Re-lights the account's line keys from its appearance states.
void bsSCA_UpdateLightInfo(int accountId);

namespace sca_placeholder {
// What bsSCA_GetFirstIndexByStatus answers until the shared-line library is
// built (empty: 0).
void SetFirstIndexByStatus(std::function<int(int, int)> fn);
}  // namespace sca_placeholder
