// Firmware programs that phonegui starts (the provisioning agent), and the
// outside queues they bring up in the stand-in.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/trace.h"

// Starts programs by device path and marks the queue tied to a path as running. sysSpawnProgram
// launches the file if it is executable, then looks the path up in a table that setProgramQueue
// and resetPrograms change. A delay of 0 marks the queue at once; a longer one goes on a pending
// list that programsWaited counts down. One mutex guards both the table and the list.
extern char** environ;

namespace {

const int kLogModule = 1;

struct Program {
    std::string queue;
    unsigned int delayMs = 0;
};

struct Pending {
    std::string queue;
    unsigned int remainingMs = 0;
};

std::mutex g_mutex;
std::map<std::string, Program>& programs()
{
    // Built on the first call, so it is ready when g_factoryInit fills it during static
    // initialisation.
    static std::map<std::string, Program> table;
    return table;
}
std::vector<Pending>& pending()
{
    static std::vector<Pending> list;
    return list;
}

void factoryTable()
{
    programs().clear();
    programs()["/boot/bin/provAgent.exx"] = Program{"provAgent", 0};
}

struct FactoryInit {
    FactoryInit()
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        factoryTable();
    }
};
FactoryInit g_factoryInit;

bool isExecutableFile(const std::string& mapped)
{
    struct stat st;
    return stat(mapped.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(mapped.c_str(), X_OK) == 0;
}

// Runs the file as a process of its own; a thread reaps it when it ends.
bool spawn(const std::string& mapped)
{
    // argv needs writable characters, hence the copy; the mapped path is the program's only
    // argument.
    std::vector<char> argument(mapped.begin(), mapped.end());
    argument.push_back('\0');
    char* argv[] = {argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, mapped.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        app_log(kLogModule, APP_LOG_WARNING, "program: cannot start %s (error %d)", mapped.c_str(), rc);
        return false;
    }
    // Without waitpid the ended child would stay a zombie. The pid is captured by value because
    // spawn may return before the thread is done.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

bool sysSpawnProgram(const char* path)
{
    if (path == nullptr || path[0] != '/') {
        app_log(kLogModule, APP_LOG_WARNING, "program: refused to start \"%s\" (no device path)",
                path != nullptr ? path : "");
        return false;
    }
    platform::journal::record(std::string("sysSpawnProgram(") + path + ")");
    const std::string mapped = platform::devicePath(path);
    bool started = false;
    if (isExecutableFile(mapped)) {
        started = spawn(mapped);
    } else {
        app_log(kLogModule, APP_LOG_INFO, "program: %s is no executable file here", path);
    }
    Program program;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = programs().find(path);
        if (it == programs().end()) {
            // A path outside the table has only the process start to report.
            return started;
        }
        program = it->second;
        if (program.delayMs > 0) {
            // The queue name is copied, so later table changes do not alter a waiting entry.
            pending().push_back(Pending{program.queue, program.delayMs});
        }
    }
    // Done after the lock is released: g_mutex is not recursive, so a call back into this code
    // would block on it.
    if (program.delayMs == 0) {
        platform::setRemoteRunning(program.queue, true);
    }
    // A path in the table counts as started even if no process could be run.
    return true;
}

namespace platform {

void setProgramQueue(const std::string& path, const std::string& queue, unsigned int delayMs)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (queue.empty()) {
        programs().erase(path);
    } else {
        programs()[path] = Program{queue, delayMs};
    }
}

void resetPrograms()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    factoryTable();
    pending().clear();
}

namespace detail {

void programsWaited(unsigned int milliseconds)
{
    std::vector<std::string> up;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        std::vector<Pending>& list = pending();
        for (auto it = list.begin(); it != list.end();) {
            // With 300 left, a wait of 100 leaves 200 and a further 200 brings the queue up.
            // Testing first keeps the unsigned subtraction below from wrapping.
            if (it->remainingMs <= milliseconds) {
                up.push_back(it->queue);
                it = list.erase(it);
            } else {
                it->remainingMs -= milliseconds;
                ++it;
            }
        }
    }
    for (const std::string& queue : up) {
        setRemoteRunning(queue, true);
    }
}

}  // namespace detail
}  // namespace platform
