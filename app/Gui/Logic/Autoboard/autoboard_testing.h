// Tests only: forgets the zero-touch flow and its provisioning client as
// process exit would (handlers unregistered). Never called by the phone.
#pragma once

namespace autoboard_testing {
void Reset();
}  // namespace autoboard_testing
