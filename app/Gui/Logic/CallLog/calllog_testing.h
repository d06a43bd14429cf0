// Tests only: the reference paths that faster ones are compared with.
// Product code never calls this.
#pragma once

namespace calllog_testing {

// true: every insertion into the local call log makes the one pass over the
// whole list that defines the limit and the order; false (the default): an
// insertion of a call type 1 to 4 works from the counts of the types. Both
// give the same list and the same notice counts.
void SetInsertionPass(bool on);

}  // namespace calllog_testing
