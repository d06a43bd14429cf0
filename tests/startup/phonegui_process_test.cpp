// The built phonegui program as a process: it starts on a fresh root, and
// SIGTERM ends its loop so that the teardown runs and it exits with 0.
#include <gmock/gmock.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "startup_expected.h"
#include "test_root.h"

extern char** environ;

namespace {

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& entry)
{
    return std::find(lines.begin(), lines.end(), entry) != lines.end();
}

// Waits for the process; -1 when it did not end in time (it is killed then).
int WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// PHONEGUI names the program; run without CTest, the phonegui built beside
// this test program.
std::string PhoneguiProgram()
{
    return phonetest::builtProgram("PHONEGUI", "phonegui");
}

using PhoneguiProcessTest = phonetest::RootedTest;

TEST_F(PhoneguiProcessTest, SigtermEndsTheLoopAndTheTeardownRuns)
{
    const std::string program = PhoneguiProgram();
    ASSERT_FALSE(program.empty()) << "PHONEGUI names the built program";
    root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\n");
    const std::string journal = root.file("/journal.txt");

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string var = *e;
        if (var.rfind("PHONE_ROOT=", 0) != 0 && var.rfind("PHONE_JOURNAL=", 0) != 0 &&
            var.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(var);
        }
    }
    env.push_back("PHONE_ROOT=" + root.path());
    env.push_back("PHONE_JOURNAL=" + journal);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& v : env) {
        envp.push_back(&v[0]);
    }
    envp.push_back(nullptr);
    std::string arg0 = program;
    std::string logOption = "--log";
    std::string logLevels = "ANY=4";
    char* argv[] = {&arg0[0], &logOption[0], &logLevels[0], nullptr};

    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    // Start-up is done once the loop runs (the program starts slowly under
    // the sanitizers).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool looping = false;
    while (!looping && std::chrono::steady_clock::now() < deadline) {
        looping = Contains(ReadLines(journal), "QApplication::exec()");
        if (!looping) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "phonegui ended during its start-up";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!looping) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "phonegui did not reach its event loop";
    }

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const int status = WaitForExit(pid, std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "phonegui did not stop on SIGTERM";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::vector<std::string> lines = ReadLines(journal);
    auto loop = std::find(lines.begin(), lines.end(), "QApplication::exec()");
    ASSERT_NE(loop, lines.end());
    EXPECT_THAT(startuptest::StartUpCalls(std::vector<std::string>(loop + 1, lines.end())),
                testing::ElementsAreArray(startuptest::ExpectedTeardown()));
    EXPECT_THAT(startuptest::StartUpCalls(std::vector<std::string>(lines.begin(), loop + 1)),
                testing::ElementsAreArray(startuptest::ExpectedStartUp()));
    EXPECT_THAT(startuptest::Steps(std::vector<std::string>(loop + 1, lines.end())),
                testing::ElementsAreArray(startuptest::ExpectedTeardownSteps()));
    EXPECT_THAT(startuptest::Steps(std::vector<std::string>(lines.begin(), loop + 1)),
                testing::ElementsAreArray(startuptest::ExpectedSteps()));
}

}  // namespace
