// Tests only: the request layer as a fresh process has it. Product code never
// calls this.
#pragma once

namespace xsiactionhelper_testing {

// Destroys the helper as process exit does (handler unregistered, pending
// requests dropped without a callback) and starts the file names and request
// ids anew.
void Reset();

}  // namespace xsiactionhelper_testing
