// Tests only: the call services as a fresh process has them. Product code
// never calls this.
#pragma once

namespace bwcallcontrol_testing {

// Destroys the five service managers (their caches and current lines).
void Reset();

}  // namespace bwcallcontrol_testing
