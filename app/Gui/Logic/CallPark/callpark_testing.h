// Tests only: call park as a fresh process has it. Product code never calls
// this.
#pragma once

namespace callpark_testing {

// Destroys the manager as process exit does (handlers unregistered, pending
// helpers and in-flight park records dropped). Dispatch what is queued first:
// a park record still queued is gone with the manager.
void Reset();
// Helpers that have not finished yet.
int PendingHelpers();
// Park records posted and kept until a later one has been dispatched.
int InFlightNotifies();

}  // namespace callpark_testing
