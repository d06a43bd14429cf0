// Journal of the calls made to simulated outside components (screens, LED
// lamps, devices) and to placeholders of libraries not built yet, in order.
// Tests read it; with PHONE_JOURNAL set when the process starts, each entry
// is also appended to that file (so a test can follow a running phonegui).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace journal {

void record(const std::string& entry);
void record(std::string&& entry);
// The same for length bytes of text (no string needs to be made for it).
void record(const char* text, size_t length);
std::vector<std::string> entries();
// Entries that start with prefix.
std::vector<std::string> entriesStartingWith(const std::string& prefix);
void clear();
// Sees every entry as it is recorded (on the recording thread, the journal
// locked: it must neither record nor wait); an empty function removes it.
void setObserver(std::function<void(const std::string& entry)> observer);

}  // namespace journal
}  // namespace platform
