// Shared call appearance (shared lines).
#pragma once

// Shows the shared-line status of the account; true when it was shown.
bool bsSCA_ShowSCAStatus(int accountId);
