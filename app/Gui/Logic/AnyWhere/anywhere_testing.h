// Tests only: the anywhere locations as a fresh process has them. Product
// code never calls this.
#pragma once

namespace anywhere_testing {

// Destroys the model (and its helper; pending requests dropped, the network
// handler unregistered) and starts the file names from anywhere_cmd0 again.
void Reset();

}  // namespace anywhere_testing
