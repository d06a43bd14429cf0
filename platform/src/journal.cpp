// Journal of calls to simulated outside components.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    // The PHONE_JOURNAL file, opened once for appending and opened again when
    // the file was removed or replaced. The variable is the one the process
    // started with, looked up at the first entry (a look-up for every entry
    // cost as much as the rest of recording it).
    bool fileNameRead = false;
    std::string fileName;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

// Appends one entry as one whole line (one write), so a reader never sees
// half of it. The journal is locked.
void appendToFile(JournalState& s, const std::string& entry)
{
    if (!s.fileNameRead) {
        const char* named = getenv("PHONE_JOURNAL");
        s.fileName = named != nullptr ? named : "";
        s.fileNameRead = true;
    }
    if (s.fileName.empty()) {
        return;
    }
    const char* file = s.fileName.c_str();
    struct stat st;
    const bool named = stat(file, &st) == 0;
    if (s.fd >= 0 && (!named || st.st_dev != s.device || st.st_ino != s.inode)) {
        close(s.fd);
        s.fd = -1;
    }
    if (s.fd < 0) {
        s.fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (s.fd < 0) {
            return;
        }
        struct stat opened;
        if (fstat(s.fd, &opened) == 0) {
            s.device = opened.st_dev;
            s.inode = opened.st_ino;
        }
    }
    std::string line;
    line.reserve(entry.size() + 1);
    line.append(entry).push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = write(s.fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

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
    record(std::string(entry));
}

void record(const char* text, size_t length)
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.entries.size() >= kMaxEntries) {
        // The entry dropped lends its storage to the new one.
        std::string reused = std::move(s.entries.front());
        s.entries.pop_front();
        reused.assign(text, length);
        s.entries.push_back(std::move(reused));
    } else {
        s.entries.emplace_back(text, length);
    }
    const std::string& kept = s.entries.back();
    if (s.observer) {
        s.observer(kept);
    }
    appendToFile(s, kept);
}

void record(std::string&& entry)
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.push_back(std::move(entry));
    if (s.entries.size() > kMaxEntries) {
        s.entries.pop_front();
    }
    const std::string& kept = s.entries.back();
    if (s.observer) {
        s.observer(kept);
    }
    appendToFile(s, kept);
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
