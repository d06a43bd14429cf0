// Journal of calls to simulated outside components.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <string>
#include <vector>

#include "platform/journal.h"

namespace {

// The journal keeps the newest entries only, so a long-running phonegui does
// not grow without bound (tests look at far fewer).
const size_t kMaxEntries = 20000;

// The texts of the entries lie one after another in blocks (a text longer
// than a block gets one of its own): recording writes on at the end of the
// newest block instead of giving each entry a string of its own, which kept
// twenty thousand small heap blocks alive. A block goes once none of the
// entries kept has its text there; entries go oldest first, so that is
// always the oldest block.
const size_t kBlockSize = 64 * 1024;

struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t used = 0;
    size_t entries = 0;  // kept entries whose text is here
};

struct Entry {
    const char* text;
    size_t length;
};

struct JournalState {
    std::mutex mutex;
    std::deque<Block> blocks;
    // The entries kept, oldest first: count of them in a ring from slot first.
    std::vector<Entry> ring;
    size_t first = 0;
    size_t count = 0;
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
void appendToFile(JournalState& s, const char* text, size_t length)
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
    line.reserve(length + 1);
    line.append(text, length).push_back('\n');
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

// Drops the oldest entry, and its block when no other kept entry is there.
void dropOldest(JournalState& s)
{
    s.first = (s.first + 1) % kMaxEntries;
    --s.count;
    Block& oldest = s.blocks.front();
    if (--oldest.entries == 0) {
        if (s.blocks.size() > 1) {
            s.blocks.pop_front();
        } else {
            oldest.used = 0;
        }
    }
}

// Keeps a copy of the text as the newest entry; the journal is locked.
const Entry& keep(JournalState& s, const char* text, size_t length)
{
    if (s.count == kMaxEntries) {
        dropOldest(s);
    }
    if (s.blocks.empty() || s.blocks.back().size - s.blocks.back().used < length) {
        Block block;
        block.size = length > kBlockSize ? length : kBlockSize;
        block.bytes.reset(new char[block.size]);
        s.blocks.push_back(std::move(block));
    }
    Block& block = s.blocks.back();
    char* at = block.bytes.get() + block.used;
    if (length > 0) {
        memcpy(at, text, length);
    }
    block.used += length;
    ++block.entries;
    const size_t slot = (s.first + s.count) % kMaxEntries;
    if (slot == s.ring.size()) {
        s.ring.push_back(Entry{at, length});
    } else {
        s.ring[slot] = Entry{at, length};
    }
    ++s.count;
    return s.ring[slot];
}

}  // namespace

namespace platform {
namespace journal {

void record(const std::string& entry)
{
    record(entry.data(), entry.size());
}

void record(std::string&& entry)
{
    record(entry.data(), entry.size());
}

void record(const char* text, size_t length)
{
    JournalState& s = J();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Entry& kept = keep(s, text, length);
    if (s.observer) {
        s.observer(std::string(kept.text, kept.length));
    }
    appendToFile(s, kept.text, kept.length);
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
    std::vector<std::string> out;
    out.reserve(s.count);
    for (size_t i = 0; i < s.count; ++i) {
        const Entry& e = s.ring[(s.first + i) % kMaxEntries];
        out.emplace_back(e.text, e.length);
    }
    return out;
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
    s.blocks.clear();
    s.ring.clear();
    s.first = 0;
    s.count = 0;
}

}  // namespace journal
}  // namespace platform
