// Test-only access to the hot-desking service (never called by the phone).
#pragma once

namespace hotdesking_testing {
// Ends the service as the end of the process would: the handlers are
// unregistered and the start-up timer killed, so the next use starts fresh.
void Reset();
}  // namespace hotdesking_testing
