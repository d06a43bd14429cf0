/*
 * Starts a program with the caller's environment and blocks until it ends, returning its exit
 * code, or -1 when it cannot be started or waited for, or is ended by a signal.
 */
#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "qel/trace.h"

extern char** environ;

namespace platform {

int runProgram(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a usable path.
    const int rc = posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        QEL_TraceHelper::qelTrace(3, "runProgram: cannot start %s (%d)\n", argv[0].c_str(), rc);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
