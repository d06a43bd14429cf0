// Journal of the calls made to simulated outside components (screens, LED
// lamps, devices) and to placeholders of libraries not built yet, in order.
// Tests read it; with PHONE_JOURNAL set, each entry is also appended to that
// file (so a test can follow a running phonegui).
#pragma once

#include <string>
#include <vector>

namespace platform {
namespace journal {

void record(const std::string& entry);
std::vector<std::string> entries();
// Entries that start with prefix.
std::vector<std::string> entriesStartingWith(const std::string& prefix);
void clear();

}  // namespace journal
}  // namespace platform
