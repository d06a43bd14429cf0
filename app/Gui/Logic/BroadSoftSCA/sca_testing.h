// Tests only: the shared line as a fresh process has it. Product code never
// calls this.
#pragma once

namespace sca_testing {
// Unregisters the handlers and drops every line's states (Init starts again).
void Reset();
}  // namespace sca_testing
