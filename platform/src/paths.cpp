// Device paths under PHONE_ROOT, and atomic file writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

bool writeFileAtomic(const std::string& path, const std::string& content)
{
    const std::string target = devicePath(path);
    if (!makeParentDirs(target)) {
        app_log(1, APP_LOG_ERR, "file: cannot create the folder of %s: %s", target.c_str(), strerror(errno));
        return false;
    }
    std::string temp = target + ".tmpXXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        app_log(1, APP_LOG_ERR, "file: cannot write %s: %s", target.c_str(), strerror(errno));
        return false;
    }
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (left > 0) {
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
    if (ok && fsync(fd) != 0) {
        ok = false;
    }
    int savedErrno = errno;
    if (close(fd) != 0) {
        ok = false;
    }
    if (ok) {
        fchmodat(AT_FDCWD, name.data(), 0644, 0);
        if (rename(name.data(), target.c_str()) != 0) {
            savedErrno = errno;
            ok = false;
        } else {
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

bool readFile(const std::string& path, std::string& content)
{
    const std::string target = devicePath(path);
    FILE* f = fopen(target.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    content.clear();
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        content.append(buf, n);
    }
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

}  // namespace platform
