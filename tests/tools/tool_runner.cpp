/*
 * Starts a built tool as a child process with its own PHONE_ROOT, waits for it to end and hands
 * back its exit status and both output streams; a second function puts a fixture tree in place for
 * it. The child writes to two temporary files, which are read back after it has ended and then
 * unlinked. Trouble in the harness itself is reported as a test failure instead of an exception,
 * so a caller still gets a ToolRun whose status stays -1.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "test_root.h"

extern char** environ;

namespace phonetest {

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& root)
{
    ToolRun run;
    char outTemplate[] = "/tmp/tool-out-XXXXXX";
    char errTemplate[] = "/tmp/tool-err-XXXXXX";
    const int outFd = mkstemp(outTemplate);
    const int errFd = mkstemp(errTemplate);
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "cannot make the output files of " << program;
        return run;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // The prefix is 11 characters with its equals sign. An inherited value is dropped, so the
        // child finds a single PHONE_ROOT.
        if (strncmp(*e, "PHONE_ROOT=", 11) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back("PHONE_ROOT=" + root);
    std::vector<char*> envp;
    for (std::string& e : env) {
        // Pointers are taken after env is complete, because a later push_back could move the
        // strings and leave them dangling.
        envp.push_back(&e[0]);
    }
    envp.push_back(nullptr);
    std::vector<std::string> argvStrings;
    argvStrings.push_back(program);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStrings) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    if (spawned != 0) {
        // posix_spawn returns the error number itself, so errno is not consulted.
        ADD_FAILURE() << "cannot start " << program << ": " << strerror(spawned);
    } else {
        int status = 0;
        // A signal can interrupt the wait; only EINTR is retried.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = ReadAll(outTemplate);
    run.err = ReadAll(errTemplate);
    unlink(outTemplate);
    unlink(errTemplate);
    return run;
}

void CopyFixtureTree(const std::string& name, const std::string& root)
{
    const std::filesystem::path from = std::filesystem::path(sourceDir()) / "tests/data/tools" / name;
    std::error_code ec;
    std::filesystem::copy(from, root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec) {
        ADD_FAILURE() << "cannot copy the fixture tree " << from << ": " << ec.message();
    }
}

}  // namespace phonetest
