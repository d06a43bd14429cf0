// Shared by the benchmarks: the console table followed by one line for each
// pair of runs named "<what>/ours" and "<what>/<baseline>", both measured in
// the same run: the name, our time, the baseline's time and their ratio; and
// the temporary phone root a benchmark runs in.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace bench {

// One pair line: name, our time, the baseline's time (with their unit) and
// our time divided by the baseline's.
inline void printPair(const std::string& name, double ours, double baseline, const char* unit)
{
    printf("  %-24s %12.2f %-3s %12.2f %-3s %8.2f\n", name.c_str(), ours, unit, baseline, unit,
           baseline > 0 ? ours / baseline : 0.0);
}

inline void printPairHeading(const char* heading)
{
    printf("%s", heading);
    printf("  %-24s %16s %16s %8s\n", "pair", "ours", "baseline", "ratio");
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum Clock { kRealTime, kCpuTime };

    // heading: printed once above the ratios. baseline: the name part that
    // stands for "ours" in the run it is compared with, e.g. "/std".
    RatioReporter(const char* heading, const char* baseline, Clock clock)
        : m_heading(heading), m_baselines{baseline}, m_clock(clock)
    {
    }

    // Also pairs "<what>/ours" with "<what><baseline>" (a second kind of
    // baseline in the same program).
    void AddBaseline(const char* baseline) { m_baselines.push_back(baseline); }
    // Prints the pair of that name a second time in the other clock, as
    // "<name>_on_cpu" (or "<name>_real_time").
    void AlsoInOtherClock(const char* pairName) { m_otherClock.push_back(pairName); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                Time& t = m_times[run.benchmark_name()];
                t.value = m_clock == kRealTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                t.other = m_clock == kRealTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
                t.unit = benchmark::GetTimeUnitString(run.time_unit);
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printPairHeading(m_heading.c_str());
        // "/ours" may be followed by what the library adds to the name
        // (for example "/real_time"); the baseline's name carries the same.
        const std::string ours = "/ours";
        for (const auto& entry : m_times) {
            const std::string& name = entry.first;
            const size_t slash = name.find(ours);
            if (slash == std::string::npos) {
                continue;
            }
            for (const std::string& suffix : m_baselines) {
                std::string baselineName = name;
                baselineName.replace(slash, ours.size(), suffix);
                auto baseline = m_times.find(baselineName);
                if (baseline == m_times.end() || baseline->second.value <= 0) {
                    continue;
                }
                const std::string pair = name.substr(0, slash);
                printPair(pair, entry.second.value, baseline->second.value, entry.second.unit);
                if (std::find(m_otherClock.begin(), m_otherClock.end(), pair) != m_otherClock.end() &&
                    baseline->second.other > 0) {
                    printPair(pair + (m_clock == kRealTime ? "_on_cpu" : "_real_time"), entry.second.other,
                              baseline->second.other, entry.second.unit);
                }
            }
        }
    }

private:
    struct Time {
        double value = 0;
        double other = 0;  // in the other clock
        const char* unit = "ns";
    };
    std::string m_heading;
    std::vector<std::string> m_baselines;
    std::vector<std::string> m_otherClock;
    Clock m_clock;
    std::map<std::string, Time> m_times;
};

// A fresh temporary PHONE_ROOT "/tmp/<name>-XXXXXX" with the factory
// configuration and only errors logged. Exits when no folder can be made.
inline std::string makePhoneRoot(const char* name)
{
    platform::setLogLevel(-1, APP_LOG_ERR);
    std::string tmpl = std::string("/tmp/") + name + "-XXXXXX";
    const char* made = mkdtemp(&tmpl[0]);
    if (made == nullptr) {
        fprintf(stderr, "cannot make a temporary root for %s\n", name);
        exit(1);
    }
    const std::string root = made;
    platform::setPhoneRoot(root);
    platform::configResetToFactory();
    return root;
}

// Removes what makePhoneRoot made (nothing when root is empty).
inline void removePhoneRoot(const std::string& root)
{
    if (!root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}

// The plain way of replacing a file: the whole text to a temporary file
// beside the path, fsync, rename over it, and with syncFolder an fsync of
// the folder.
inline bool writeWhole(const std::string& path, const std::string& text, bool syncFolder)
{
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        return false;
    }
    if (!syncFolder) {
        return true;
    }
    const int dir = open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) {
        close(dir);
    }
    return ok;
}

// Runs the benchmarks the command line asks for, reported by a RatioReporter.
inline void runWithRatios(int argc, char** argv, const char* heading, const char* baseline, RatioReporter::Clock clock)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(heading, baseline, clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace bench
