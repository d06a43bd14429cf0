/*
 * Gives the shared ProbeJob counters their single definition, starting at zero.
 */
#include "ta_test_util.h"

namespace tatest {
std::atomic<int> ProbeJob::destroyed{0};
std::atomic<int> ProbeJob::s_sequence{0};
}  // namespace tatest
