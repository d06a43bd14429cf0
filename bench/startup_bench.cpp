// Start-up of phonegui on a freshly seeded root (a copy of rootfs/), from
// process start to its event loop running, against a bare offscreen
// QApplication doing the same in the same run; then the resident memory of
// each once idle. Both programs write "QApplication::exec()" to the journal
// file named by PHONE_JOURNAL as they enter their loop; that line is the
// finish. Prints one line per pair: our figure, the baseline's, the ratio
// (and, for memory, the difference). Besides the elapsed time it prints the
// processor time each process used until its loop ran, which a busy machine
// does not inflate.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"

extern char** environ;

namespace {

const int kIdleMs = 1500;  // after the loop runs, before memory is read

std::string g_binDir;

std::string programPath(const char* name)
{
    return g_binDir + "/" + name;
}

bool journalHasLoop(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("QApplication::exec()") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Resident memory of a process in kB (VmRSS), -1 when unknown.
long residentKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Time the process's threads have run on a processor so far, in ms (from
// the scheduler's figures; -1 when unknown). Unlike the elapsed time it does
// not grow while the machine is busy with other work.
double onCpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    double total = 0;
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(entry.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns) {
            total += static_cast<double>(ns) / 1e6;
            any = true;
        }
    }
    return any ? total : -1;
}

struct Outcome {
    double seconds = -1;  // process start to loop running
    double cpuMs = -1;    // processor time of the process until then
    long rssKb = -1;
};

// One run of a program on a fresh seeded root.
Outcome runOnce(const std::string& program)
{
    Outcome outcome;
    char tmpl[] = "/tmp/startup-bench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) {
        return outcome;
    }
    const std::string root = made;
    std::error_code ec;
    std::filesystem::copy(std::string(PHONE_SOURCE_TREE) + "/rootfs", root,
                          std::filesystem::copy_options::recursive, ec);
    const std::string journal = root + "/journal.txt";

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string var = *e;
        if (var.rfind("PHONE_ROOT=", 0) != 0 && var.rfind("PHONE_JOURNAL=", 0) != 0 &&
            var.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(var);
        }
    }
    env.push_back("PHONE_ROOT=" + root);
    env.push_back("PHONE_JOURNAL=" + journal);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& v : env) {
        envp.push_back(&v[0]);
    }
    envp.push_back(nullptr);
    std::string arg0 = program;
    std::string logOption = "--log";
    std::string logLevels = "ANY=3";
    char* argv[] = {&arg0[0], &logOption[0], &logLevels[0], nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        const auto deadline = start + std::chrono::seconds(60);
        bool looping = false;
        while (!looping && std::chrono::steady_clock::now() < deadline) {
            looping = journalHasLoop(journal);
            if (!looping) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    pid = 0;  // ended during its start-up
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        if (looping) {
            outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            outcome.cpuMs = onCpuMs(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
            outcome.rssKb = residentKb(pid);
        }
        if (pid != 0) {
            kill(pid, SIGTERM);
            int status = 0;
            const auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > stopBy) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    std::filesystem::remove_all(root, ec);
    return outcome;
}

std::vector<long> g_rss[2];    // [0] ours, [1] the bare application
std::vector<double> g_cpu[2];  // the same for the processor time

void startUp(benchmark::State& state, const char* program, int which)
{
    const std::string path = programPath(program);
    if (access(path.c_str(), X_OK) != 0) {
        state.SkipWithError(("no program " + path).c_str());
        return;
    }
    for (auto _ : state) {
        const Outcome o = runOnce(path);
        if (o.seconds < 0) {
            state.SkipWithError("the program did not reach its event loop");
            return;
        }
        state.SetIterationTime(o.seconds);
        if (o.rssKb > 0) {
            g_rss[which].push_back(o.rssKb);
        }
        if (o.cpuMs >= 0) {
            g_cpu[which].push_back(o.cpuMs);
        }
    }
}

template <class T>
T median(std::vector<T> v)
{
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n > 0) {
        const std::string path(self, static_cast<size_t>(n));
        g_binDir = path.substr(0, path.rfind('/'));
    }
    benchmark::RegisterBenchmark("startup/ours", [](benchmark::State& s) { startUp(s, "phonegui", 0); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/baseline", [](benchmark::State& s) { startUp(s, "startup_bare_app", 1); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("\nratio phonegui / bare offscreen QApplication (measured in this run):\n",
                                  "/baseline", bench::RatioReporter::kRealTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double cpuOurs = median(g_cpu[0]);
    const double cpuBare = median(g_cpu[1]);
    if (cpuOurs > 0 && cpuBare > 0) {
        bench::printPair("startup_on_cpu", cpuOurs, cpuBare, "ms");
    }
    const long ours = median(g_rss[0]);
    const long bare = median(g_rss[1]);
    if (ours > 0 && bare > 0) {
        bench::printPair("rss_idle", ours / 1024.0, bare / 1024.0, "MB");
        printf("  %-24s %+12.2f MB (phonegui - bare application, once idle)\n", "rss_idle_difference",
               (ours - bare) / 1024.0);
    }
    benchmark::Shutdown();
    return 0;
}
