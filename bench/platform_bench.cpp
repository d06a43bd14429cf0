// Message post + dispatch on the main queue against a bare mutex-and-deque
// queue, and thread-timer set + kill against a bare mutex-and-map table, both
// measured in the same run. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

const int kBatch = 1000;
long long g_handled = 0;

int CountingHandler(QEL_MsgQueueHelper::msgObject& msg)
{
    g_handled += static_cast<long long>(msg.wParam);
    return 1;
}

// The platform: post a batch to "app_phoneCore", then dispatch it to the
// registered handler as phonegui's event loop does.
void BM_MainQueuePostDispatch(benchmark::State& state)
{
    QelMsgHandler_RegisterMsgHandle(0x7000, 0x7000, CountingHandler);
    QEL_THREAD_HANDLE mainQueue = msgGetThreadByName("app_phoneCore");
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            msgPostMsgToThread(mainQueue, 0x7000, 1, i);
        }
        platform::pumpMainQueue();
    }
    benchmark::DoNotOptimize(g_handled);
    state.SetItemsProcessed(state.iterations() * kBatch);
    QelMsgHandler_UnregisterMsgHandle(0x7000, 0x7000, CountingHandler);
}
BENCHMARK(BM_MainQueuePostDispatch);

// Baseline: the least a queue can do: a deque under a mutex and a call
// through a function pointer.
struct BareMessage {
    unsigned int id;
    uintptr_t w;
    intptr_t l;
};

void BM_BareMutexDeque(benchmark::State& state)
{
    std::mutex mutex;
    std::deque<BareMessage> queue;
    QEL_MsgQueueHelper::msgObject msg;
    int (*volatile handler)(QEL_MsgQueueHelper::msgObject&) = CountingHandler;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back({0x7000, 1, i});
        }
        for (;;) {
            BareMessage m;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty()) {
                    break;
                }
                m = queue.front();
                queue.pop_front();
            }
            msg.message = m.id;
            msg.wParam = m.w;
            msg.lParam = m.l;
            handler(msg);
        }
    }
    benchmark::DoNotOptimize(g_handled);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_BareMutexDeque);

int g_timerPeriod = 100;

void BM_ThreadTimerSetKill(benchmark::State& state)
{
    const QEL_WPARAM id = reinterpret_cast<QEL_WPARAM>(&g_timerPeriod);
    for (auto _ : state) {
        timerSetThreadTimer(id, 100);
        timerKillThreadTimer(id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreadTimerSetKill);

void BM_BareMutexMapTimer(benchmark::State& state)
{
    std::mutex mutex;
    std::map<uintptr_t, unsigned long long> timers;
    const uintptr_t id = reinterpret_cast<uintptr_t>(&g_timerPeriod);
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            timers[id] = 100;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            timers.erase(id);
        }
    }
    benchmark::DoNotOptimize(timers);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareMutexMapTimer);

// Keeps the time per item of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                m_nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* what, const std::string& ours, const std::string& baseline) const
    {
        auto a = m_nsPerIteration.find(ours);
        auto b = m_nsPerIteration.find(baseline);
        if (a == m_nsPerIteration.end() || b == m_nsPerIteration.end() || b->second <= 0) {
            return;
        }
        std::printf("%s: %.2fx the baseline (%s / %s)\n", what, a->second / b->second, ours.c_str(),
                    baseline.c_str());
    }

private:
    std::map<std::string, double> m_nsPerIteration;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("main queue post + dispatch", "BM_MainQueuePostDispatch", "BM_BareMutexDeque");
    reporter.PrintRatio("thread timer set + kill", "BM_ThreadTimerSetKill", "BM_BareMutexMapTimer");
    benchmark::Shutdown();
    return 0;
}
