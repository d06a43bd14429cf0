// Key files and BLF-list bodies for the BLF-list tests, and a second process
// holding the key files' lock.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace blflisttest {

// One key-file item of a type with the attributes of its itemdata.
inline std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

inline std::string keyFile(const std::string& items)
{
    return "<dsskey>\n" + items + "</dsskey>\n";
}

// A multipart body: the resource list of users (named "N<user>") and the
// dialog-info parts given.
inline std::string listBody(const std::string& fullState, const std::vector<std::string>& users,
                            const std::string& dialogs = std::string())
{
    std::string b = "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"" + fullState + "\">";
    for (const std::string& u : users) {
        b += "<resource uri=\"sip:" + u + "@pbx\"><name>N" + u + "</name></resource>";
    }
    b += "</list>\n" + dialogs + "--b--\n";
    return b;
}

// One dialog-info part: user's dialog in state with the remote party.
inline std::string dialog(const std::string& user, const std::string& state, const std::string& remote,
                          const std::string& version = std::string())
{
    return "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info " +
           (version.empty() ? std::string() : "version=\"" + version + "\" ") + "entity=\"sip:" + user +
           "@pbx\"><dialog><state>" + state + "</state><remote><identity display=\"" + remote + "\">sip:" + remote +
           "@pbx</identity></remote></dialog></dialog-info>\n";
}

// Full lists of 201 and 202 that do not load whole: pugixml reads 201 and
// stops at the fault before 202.
inline std::vector<std::pair<std::string, std::string>> damagedLists()
{
    const std::string head = "--b\nContent-Type: application/rlmi+xml\n\n<?xml version=\"1.0\"?>"
                             "<list fullState=\"true\"><resource uri=\"sip:201@pbx\"><name>N201</name></resource>";
    return {
        {"processing instruction without a target",
         head + "<? ?><resource uri=\"sip:202@pbx\"><name>N202</name></resource></list>\n--b--\n"},
        {"attribute with a stray quote",
         head + "<resource uri=\"sip:202@pbx\"\"><name>N202</name></resource></list>\n--b--\n"},
    };
}

namespace detail {

inline bool contains(const char* begin, const char* end, const std::string& needle)
{
    for (const char* p = begin; p + needle.size() <= end; ++p) {
        if (memcmp(p, needle.data(), needle.size()) == 0) {
            return true;
        }
    }
    return false;
}

// True when /proc/locks has a line with every needle (read into the buffer).
inline bool lockTableHas(char* buffer, size_t size, const std::string (&needles)[3])
{
    const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    size_t used = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer + used, size - used);
        if (n > 0 && (used += static_cast<size_t>(n)) < size) {
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        break;
    }
    close(fd);
    const char* end = buffer + used;
    for (const char* line = buffer; line < end;) {
        const char* next = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* stop = next != nullptr ? next : end;
        if (contains(line, stop, needles[0]) && contains(line, stop, needles[1]) && contains(line, stop, needles[2])) {
            return true;
        }
        line = stop + 1;
    }
    return false;
}

inline void copyFile(const char* from, const char* to)
{
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = from[0] != '\0' ? open(from, O_RDONLY | O_CLOEXEC) : -1;
    char chunk[4096];
    ssize_t n = 0;
    while (in >= 0 && out >= 0 && (n = read(in, chunk, sizeof(chunk))) != 0) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (write(out, chunk, static_cast<size_t>(n)) != n) {
            break;
        }
    }
    if (in >= 0) {
        close(in);
    }
    if (out >= 0) {
        close(out);
    }
}

inline long long monotonicMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace detail

// Bound of the child's wait for this process to wait for the lock.
const int kLockWaitMs = 30000;

// Forks a child that holds a lock the way another process does: the advisory
// lock on the lock file (a named lock "X" is /tmp/X.lock under the device
// root). The child keeps it until this process waits for it (the kernel's
// lock table shows the wait), then copies the file `from` to `to` (an empty
// `to` for an empty `from`) while still holding it, lets go and exits. Only
// system calls run in the child: the locks, the allocator and the threads of
// this process are of no use after a fork. Returns once the child holds the
// lock: its pid, or -1 when it could not be started.
inline pid_t holdLockInChild(const std::string& lockFile, const std::string& from, const std::string& to)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(lockFile).parent_path(), ignored);
    // Everything the child needs is made before the fork.
    const int probe = open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st;
    const bool known = probe >= 0 && fstat(probe, &st) == 0;
    if (probe >= 0) {
        close(probe);
    }
    int ready[2];
    if (!known || pipe(ready) != 0) {
        return -1;
    }
    // A line of /proc/locks: "1: -> FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF".
    const std::string waiting[3] = {"-> FLOCK ", " " + std::to_string(getpid()) + " ",
                                    ":" + std::to_string(st.st_ino) + " "};
    std::vector<char> table(1 << 20);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const int fd = open(lockFile.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) {
            _exit(3);
        }
        const char c = 1;
        if (write(ready[1], &c, 1) != 1) {
            _exit(3);
        }
        close(ready[1]);
        const long long deadline = detail::monotonicMs() + kLockWaitMs;
        bool waited = false;
        while (!(waited = detail::lockTableHas(table.data(), table.size(), waiting)) &&
               detail::monotonicMs() < deadline) {
            const struct timespec step = {0, 1000000};
            nanosleep(&step, nullptr);
        }
        detail::copyFile(from.c_str(), to.c_str());
        flock(fd, LOCK_UN);
        close(fd);
        _exit(waited ? 0 : 2);
    }
    // This end closed at once: a child that dies before it holds the lock
    // ends the read.
    close(ready[1]);
    char c = 0;
    ssize_t got = -1;
    while (child > 0 && (got = read(ready[0], &c, 1)) < 0 && errno == EINTR) {
    }
    close(ready[0]);
    if (child > 0 && got != 1) {
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Waits for the child of holdLockInChild to end: true when it saw this
// process wait for the lock before it let go.
inline bool awaitChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace blflisttest
