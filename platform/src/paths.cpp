// Device paths under PHONE_ROOT, and atomic file writes.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "qel/paths.h"
#include "qel/trace.h"

namespace {

std::mutex g_rootMutex;
bool g_rootSet = false;
std::string g_root;

std::string normaliseRoot(std::string root)
{
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    if (root == "/") {
        root.clear();
    }
    return root;
}

// Temporary files of writes in progress in this process (mapped paths).
std::mutex g_tempMutex;
std::set<std::string> g_tempsInProgress;
std::atomic<unsigned long> g_tempSerial{0};

// A write's temporary file is "<target>.tmp.<pid>.<serial>". One left behind
// by a process that was killed mid-write is removed by the next write of the
// same target: the process that made it is gone (or it is this process's own
// and no write of it is running). Temporary names of the mkstemp form
// "<target>.tmpXXXXXX" that older builds made are removed as well.
void removeStaleTemps(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    const pid_t self = getpid();
    std::vector<std::string> stale;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        const std::string full = dir + "/" + name;
        if (rest.size() == 6 && rest.find('.') == std::string::npos) {
            stale.push_back(full);  // mkstemp form of older builds
            continue;
        }
        unsigned long pid = 0;
        unsigned long serial = 0;
        char tail = 0;
        if (rest.empty() || rest[0] != '.' || sscanf(rest.c_str(), ".%lu.%lu%c", &pid, &serial, &tail) != 2) {
            continue;
        }
        if (static_cast<pid_t>(pid) == self) {
            std::lock_guard<std::mutex> lock(g_tempMutex);
            if (g_tempsInProgress.count(full) == 0) {
                stale.push_back(full);
            }
        } else if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            stale.push_back(full);
        }
    }
    closedir(d);
    for (const std::string& f : stale) {
        struct stat st;
        if (lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(f.c_str()) == 0) {
            app_log(1, APP_LOG_NOTICE, "file: removed %s left by a write that did not finish", f.c_str());
        }
    }
}

}  // namespace

namespace platform {

std::string phoneRoot()
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (!g_rootSet) {
        const char* env = getenv("PHONE_ROOT");
        g_root = normaliseRoot(env != nullptr ? env : "");
        g_rootSet = true;
    }
    return g_root;
}

void setPhoneRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_root = normaliseRoot(root);
    g_rootSet = true;
}

std::string devicePath(const std::string& path)
{
    const std::string root = phoneRoot();
    if (root.empty() || path.empty() || path[0] != '/') {
        return path;
    }
    if (path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/')) {
        return path;
    }
    return root + path;
}

bool makeParentDirs(const std::string& mappedPath)
{
    size_t slash = mappedPath.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    std::string dir = mappedPath.substr(0, slash);
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& content, Durability durability,
                     unsigned int newFileMode)
{
    const std::string target = devicePath(path);
    if (!makeParentDirs(target)) {
        app_log(1, APP_LOG_ERR, "file: cannot create the folder of %s: %s", target.c_str(), strerror(errno));
        return false;
    }
    removeStaleTemps(target);
    const std::string temp = target + ".tmp." + std::to_string(getpid()) + "." + std::to_string(++g_tempSerial);
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    {
        std::lock_guard<std::mutex> lock(g_tempMutex);
        g_tempsInProgress.insert(temp);
    }
    struct TempGuard {
        const std::string& name;
        ~TempGuard()
        {
            std::lock_guard<std::mutex> lock(g_tempMutex);
            g_tempsInProgress.erase(name);
        }
    } guard{temp};
    int fd = open(name.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        app_log(1, APP_LOG_ERR, "file: cannot write %s: %s", target.c_str(), strerror(errno));
        return false;
    }
    // The replacement takes over the mode and owner of the file it replaces
    // (a symbolic link or other non-file is replaced like a missing file).
    // The owner is set first, as changing it may clear set-id bits.
    struct stat old;
    mode_t mode = static_cast<mode_t>(newFileMode & 07777);
    if (lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            // Allowed only where the process may give the file away; else
            // the replacement stays ours.
            const int given = fchown(fd, old.st_uid, old.st_gid);
            static_cast<void>(given);
        }
    }
    bool ok = fchmod(fd, mode) == 0;
    const char* p = content.data();
    size_t left = content.size();
    while (ok && left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && durability == Durability::kSynced && fsync(fd) != 0) {
        ok = false;
    }
    int savedErrno = errno;
    if (close(fd) != 0) {
        ok = false;
    }
    if (ok) {
        if (rename(name.data(), target.c_str()) != 0) {
            savedErrno = errno;
            ok = false;
        } else if (durability == Durability::kSynced) {
            // The rename itself reaches the disk with the folder.
            const size_t slash = target.rfind('/');
            const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
            int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                fsync(dfd);
                close(dfd);
            }
        }
    }
    if (!ok) {
        unlink(name.data());
        app_log(1, APP_LOG_ERR, "file: writing %s failed (%s), old file kept", target.c_str(), strerror(savedErrno));
    }
    return ok;
}

void removeStaleTempFiles(const std::string& path)
{
    removeStaleTemps(devicePath(path));
}

bool readFile(const std::string& path, std::string& content)
{
    const std::string target = devicePath(path);
    const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    content.clear();
    // Sized once from the file's length (up to a bound) and read straight
    // into place; a file that grows meanwhile is read on to its end all the
    // same.
    const long long kReserveMax = 16LL * 1024 * 1024;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<long long>(st.st_size) <= kReserveMax) {
        content.resize(static_cast<size_t>(st.st_size));
    }
    bool ok = true;
    size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t n = read(fd, &content[filled], content.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        filled += static_cast<size_t>(n);
    }
    content.resize(filled);
    char buf[8192];
    while (ok) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        content.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

}  // namespace platform
