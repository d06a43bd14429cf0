// Message post + dispatch on the main queue against a bare mutex-and-deque
// queue (also with a hundred other ranges registered), and thread-timer
// set + kill against a bare mutex-and-map table, all measured in the same run.
// Prints one line per pair at the end: our time, the baseline's, the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/loop.h"
#include "qel/msgqueue.h"

#include "bench_util.h"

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
void MainQueuePostDispatch(benchmark::State& state)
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

int OtherHandler(QEL_MsgQueueHelper::msgObject&)
{
    return 0;
}

// The same with a hundred other ranges registered around the id, as in a
// phone where every library has registered its messages.
void MainQueueManyRanges(benchmark::State& state)
{
    const unsigned int kRanges = 100;
    for (unsigned int i = 0; i < kRanges; ++i) {
        const unsigned int first = i < kRanges / 2 ? 0x1000 + i * 0x10 : 0x9000 + i * 0x10;
        QelMsgHandler_RegisterMsgHandle(first, first + 4, OtherHandler);
    }
    MainQueuePostDispatch(state);
    for (unsigned int i = 0; i < kRanges; ++i) {
        const unsigned int first = i < kRanges / 2 ? 0x1000 + i * 0x10 : 0x9000 + i * 0x10;
        QelMsgHandler_UnregisterMsgHandle(first, first + 4, OtherHandler);
    }
}

// Baseline: the least a queue can do: a deque under a mutex and a call
// through a function pointer.
struct BareMessage {
    unsigned int id;
    uintptr_t w;
    intptr_t l;
};

void BareMutexDeque(benchmark::State& state)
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

int g_timerPeriod = 100;

void ThreadTimerSetKill(benchmark::State& state)
{
    const QEL_WPARAM id = reinterpret_cast<QEL_WPARAM>(&g_timerPeriod);
    for (auto _ : state) {
        timerSetThreadTimer(id, 100);
        timerKillThreadTimer(id);
    }
    state.SetItemsProcessed(state.iterations());
}

void BareMutexMapTimer(benchmark::State& state)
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

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("main_queue/ours", MainQueuePostDispatch);
    benchmark::RegisterBenchmark("main_queue/baseline", BareMutexDeque);
    benchmark::RegisterBenchmark("main_queue_100_ranges/ours", MainQueueManyRanges);
    benchmark::RegisterBenchmark("main_queue_100_ranges/baseline", BareMutexDeque);
    benchmark::RegisterBenchmark("timer_set_kill/ours", ThreadTimerSetKill);
    benchmark::RegisterBenchmark("timer_set_kill/baseline", BareMutexMapTimer);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RatioReporter reporter("\nratio ours / baseline (real time, measured in this run):\n", "/baseline",
                                  bench::RatioReporter::kRealTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
