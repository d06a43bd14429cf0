// Shared by the benchmarks: the console table followed by the ratio of each
// pair of runs named "<what>/ours" and "<what>/<baseline>", both measured in
// the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum Clock { kRealTime, kCpuTime };

    // heading: printed once above the ratios. baseline: the name part that
    // stands for "ours" in the run it is compared with, e.g. "/std".
    RatioReporter(const char* heading, const char* baseline, Clock clock)
        : m_heading(heading), m_baseline(baseline), m_clock(clock)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] =
                    m_clock == kRealTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("%s", m_heading.c_str());
        // "/ours" may be followed by what the library adds to the name
        // (for example "/real_time"); the baseline's name carries the same.
        const std::string ours = "/ours";
        for (const auto& entry : m_times) {
            const std::string& name = entry.first;
            const size_t slash = name.find(ours);
            if (slash == std::string::npos) {
                continue;
            }
            std::string baselineName = name;
            baselineName.replace(slash, ours.size(), m_baseline);
            auto baseline = m_times.find(baselineName);
            if (baseline == m_times.end() || baseline->second <= 0) {
                continue;
            }
            printf("  %-16s %6.2f\n", name.substr(0, slash).c_str(), entry.second / baseline->second);
        }
    }

private:
    std::string m_heading;
    std::string m_baseline;
    Clock m_clock;
    std::map<std::string, double> m_times;
};

}  // namespace bench
