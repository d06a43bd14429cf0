// Journal of calls to simulated outside components.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/journal.h"

namespace {

// The journal keeps the newest entries only, so a long-running phonegui does
// not grow without bound (tests look at far fewer).
const size_t kMaxEntries = 20000;

struct JournalState {
    std::mutex mutex;
    std::deque<std::string> entries;
    std::function<void(const std::string&)> observer;
};

JournalState& J()
{
    static JournalState* s = new JournalState;
    return *s;
}

}  // namespace

namespace platform {
namespace journal {

void record(const std::string& entry)
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.push_back(entry);
    if (s.entries.size() > kMaxEntries) {
        s.entries.pop_front();
    }
    if (s.observer) {
        s.observer(entry);
    }
    const char* file = getenv("PHONE_JOURNAL");
    if (file != nullptr && *file != '\0') {
        FILE* f = fopen(file, "a");
        if (f != nullptr) {
            fprintf(f, "%s\n", entry.c_str());
            fclose(f);
        }
    }
}

void setObserver(std::function<void(const std::string& entry)> observer)
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.observer = std::move(observer);
}

std::vector<std::string> entries()
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<std::string>(s.entries.begin(), s.entries.end());
}

std::vector<std::string> entriesStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& e : entries()) {
        if (e.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

void clear()
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.clear();
}

}  // namespace journal
}  // namespace platform
