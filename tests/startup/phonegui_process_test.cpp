// The built phonegui program as a process: it starts on a fresh root, and
// SIGTERM ends its loop so that the teardown runs and it exits with 0.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/configParser.h"
#include "local_servers.h"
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

// The program started on the test's root with the log options; its output
// goes to output when one is named. 0 when it could not be started.
pid_t StartPhonegui(const phonetest::TestRoot& root, const std::string& journal, const std::string& levels,
                    const std::string& output = std::string())
{
    const std::string program = PhoneguiProgram();
    if (program.empty()) {
        return 0;
    }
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
    std::string logLevels = levels;
    char* argv[] = {&arg0[0], &logOption[0], &logLevels[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Waits until the program runs its event loop (it starts slowly under the
// sanitizers); false when it ended or did not get there in time (it is
// killed then).
bool AwaitLoop(pid_t pid, const std::string& journal)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Contains(ReadLines(journal), "QApplication::exec()")) {
            return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

using PhoneguiProcessTest = phonetest::RootedTest;

TEST_F(PhoneguiProcessTest, SigtermEndsTheLoopAndTheTeardownRuns)
{
    ASSERT_FALSE(PhoneguiProgram().empty()) << "PHONEGUI names the built program";
    root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\n");
    const std::string journal = root.file("/journal.txt");
    const pid_t pid = StartPhonegui(root, journal, "ANY=4");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(AwaitLoop(pid, journal)) << "phonegui did not reach its event loop";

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

// The factory files of the default root (what scripts/run.sh seeds) are the
// files a new phone has: its start-up reads each of them without a warning.
TEST_F(PhoneguiProcessTest, AFreshDefaultRootStartsWithoutWarningsAboutItsOwnFiles)
{
    ASSERT_FALSE(PhoneguiProgram().empty()) << "PHONEGUI names the built program";
    std::error_code ec;
    std::filesystem::copy(phonetest::sourceDir() + "/rootfs", root.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string journal = root.file("/journal.txt");
    const std::string output = root.file("/phonegui.log");
    const pid_t pid = StartPhonegui(root, journal, "ANY=6", output);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(AwaitLoop(pid, journal)) << "phonegui did not reach its event loop";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const int status = WaitForExit(pid, std::chrono::seconds(60));
    ASSERT_NE(status, -1) << "phonegui did not stop on SIGTERM";

    std::vector<std::string> complaints;
    for (const std::string& line : ReadLines(output)) {
        const bool loadFailed = line.find("load") != std::string::npos && line.find("failed") != std::string::npos;
        if (loadFailed || line.find("cannot read") != std::string::npos ||
            line.find("no contact list") != std::string::npos || line.find(" error") != std::string::npos) {
            complaints.push_back(line);
        }
    }
    EXPECT_THAT(complaints, testing::IsEmpty());
    // The log was read: it holds the key files' loads.
    std::string all;
    for (const std::string& line : ReadLines(output)) {
        all += line + "\n";
    }
    EXPECT_NE(std::string::npos, all.find("eDKType:15")) << all.substr(0, 2000);
}

// A download still running when the loop ends: the teardown waits for the
// worker that runs it before the process ends, so no worker is left running
// while the libraries' objects are destroyed at exit. The action URL's job
// whose result can no longer be delivered, and the requests waiting behind
// it, are released then (under the sanitizers a job left over fails the exit).
TEST_F(PhoneguiProcessTest, TheTeardownWaitsForADownloadStillRunningAndReleasesIt)
{
    ASSERT_FALSE(PhoneguiProgram().empty()) << "PHONEGUI names the built program";
    tatest::HttpServer http;
    std::string why;
    const tatest::StartResult started = http.Start(why);
    if (started == tatest::kMissing) {
        GTEST_SKIP() << why;
    }
    ASSERT_EQ(started, tatest::kStarted) << why;
    root.write("/config/system/device.ini",
               "[net]\nmac = 001565A1B2C3\nwan_ip = 10.0.0.7\nnetwork_ready = 1\ncable = 1\n");
    // The phone information goes to the server ten seconds after start-up;
    // the server holds the request until the test lets it go (then 404).
    configParser_SetConfigString("AUUCServer", http.Url("/held/").c_str());
    const std::string journal = root.file("/journal.txt");
    const std::string output = root.file("/phonegui.log");
    const pid_t pid = StartPhonegui(root, journal, "ANY=6", output);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(AwaitLoop(pid, journal)) << "phonegui did not reach its event loop";
    auto requested = [&] {
        for (const std::string& line : http.Requests()) {
            if (line.find("/held/KorvaneIPDeskPal.do") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!requested() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!requested()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "the phone information was not sent";
    }
    // Line settings changed, twice: more reports wait behind the first.
    const std::string phonectl = phonetest::builtProgram("PHONECTL", "phonectl");
    for (int i = 0; i < 2; ++i) {
        const std::string post = "PHONE_ROOT='" + root.path() + "' '" + phonectl +
                                 "' post app_phoneCore 0x10007 3 >/dev/null 2>&1";
        EXPECT_EQ(system(post.c_str()), 0);
    }
    auto reports = [&] {
        const std::vector<std::string> lines = ReadLines(output);
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Action URL: phone information") != std::string::npos;
        });
    };
    const auto postDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (reports() < 3 && std::chrono::steady_clock::now() < postDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(reports(), 3);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // Until the teardown waits for the workers, or the process has ended.
    int status = 0;
    bool ended = false;
    const auto stopDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < stopDeadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        const std::vector<std::string> lines = ReadLines(output);
        if (std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("phonegui: stopping the task-action workers") != std::string::npos;
            })) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    http.AddFile("release-KorvaneIPDeskPal.do", "");
    if (!ended) {
        status = WaitForExit(pid, std::chrono::seconds(60));
        ASSERT_NE(status, -1) << "phonegui did not stop on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The held download ended on its worker before the teardown did.
    const std::vector<std::string> lines = ReadLines(output);
    auto at = [&](const char* text) {
        return std::find_if(lines.begin(), lines.end(),
                            [text](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    const auto answered = at("ret_response = 404");
    const auto released = at("Action URL: stopped with 1 request(s) in flight (released)");
    const auto finished = at("phonegui: teardown finished");
    ASSERT_NE(finished, lines.end());
    EXPECT_NE(answered, lines.end()) << "the held download never ended";
    EXPECT_LT(answered - lines.begin(), finished - lines.begin());
    ASSERT_NE(released, lines.end()) << "the action URL's requests were not released";
    EXPECT_LT(answered - lines.begin(), released - lines.begin());
    EXPECT_LT(released - lines.begin(), finished - lines.begin());
}

}  // namespace
