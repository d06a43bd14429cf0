// Tests only (never called by the product): ends the call-center controller
// as process exit would (handlers unregistered, timers killed, models
// deleted), so that the next use creates a fresh one.
#pragma once

namespace callcenter_testing {
void Reset();
}  // namespace callcenter_testing
