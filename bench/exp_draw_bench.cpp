// Expansion-module labels: the main thread's cost of one label request posted
// to the draw thread "exp_draw_thead", against calling the driver request
// function directly on the main thread.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DssKey/EXP/EXPHelper.h"
#include "DssKey/EXP/EXPRequest.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "platform/expdevice.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

std::string g_root;
// Requests made between two untimed clean-ups. A smaller value would pause the timer more often; a
// larger one would let more requests and journal entries pile up.
const int kFlushEvery = 1024;

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    platform::setLogLevel(-1, APP_LOG_ERR);
    char tmpl[] = "/tmp/exp-bench-XXXXXX";
    g_root = mkdtemp(tmpl);
    platform::setPhoneRoot(g_root);
    platform::configResetToFactory();
    std::filesystem::create_directories(g_root + "/dev");
    // A named pipe stands in for the device node under the temporary root. It is made, and the
    // module list set, before InitEXP runs.
    mkfifo(platform::devicePath("/dev/exp0").c_str(), 0600);
    platform::expdevice::setModules({0});
    GetEXPHelperInstance()->InitEXP();
}

// Module 0, page 0, row 3, column 1; attributes 5; the text "Reception".
std::vector<unsigned char> labelBlock()
{
    const std::string text = "Reception";
    // Four header bytes come before the text: module, page, position and attributes. The position
    // byte packs the row above bit 1 and the column at bit 1, so row 3 and column 1 give 12 | 2 =
    // 14. The nine letters follow without a terminating zero, 13 bytes in all.
    std::vector<unsigned char> block = {0, 0, (3 << 2) | (1 << 1), 5};
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

void Label_ours(benchmark::State& state)
{
    setUp();
    const std::vector<unsigned char> block = labelBlock();
    QEL_THREAD_HANDLE draw = msgGetThreadByName("exp_draw_thead");
    int n = 0;
    for (auto _ : state) {
        // The block's size goes along twice, as the message parameter and as the length of the
        // attached data.
        msgPostMsgToThreadEx(draw, EXP_MSG_DRAW, EXT_LCD_DISPLAY, static_cast<QEL_LPARAM>(block.size()),
                             static_cast<int>(block.size()), block.data());
        // After every 1,024th post the clock stops while the draw thread works off its queue, so
        // this wait is not charged to the posting side. The wait comes before the clear so that
        // requests still queued are finished first.
        if (++n % kFlushEvery == 0) {
            state.PauseTiming();
            msgQueryThreadIdle(draw);
            platform::journal::clear();
            state.ResumeTiming();
        }
    }
    // The last batch is usually shorter than 1,024. Draining it here keeps its work from running
    // into the next benchmark.
    msgQueryThreadIdle(draw);
    platform::journal::clear();
}
BENCHMARK(Label_ours)->Name("Label/ours");

void Label_direct(benchmark::State& state)
{
    setUp();
    const std::vector<unsigned char> block = labelBlock();
    const int handle = GetEXPHelperInstance()->GetEXPHandle();
    // Points into block behind the four header bytes, so block has to outlive the loop. The text
    // has no terminating zero, which is why the length, 9, is passed with it.
    const char* text = reinterpret_cast<const char*>(block.data() + 4);
    const int length = static_cast<int>(block.size()) - 4;
    int n = 0;
    for (auto _ : state) {
        // The same fields as in the posted block, already unpacked: module 0, page 0, row 3,
        // column 1, attributes 5. Two driver calls here stand against one post in the other
        // benchmark.
        on_exp_msg_ctrl_helper(handle, 0, 0, 0, 3, 1, length, 5, text);
        on_exp_msg_ctrl_helper4(handle, 0, 0, 9, 1, 15);
        // The same clean-up interval as in the posted case, without a wait, since the calls are
        // made on this thread.
        if (++n % kFlushEvery == 0) {
            state.PauseTiming();
            platform::journal::clear();
            state.ResumeTiming();
        }
    }
    platform::journal::clear();
}
BENCHMARK(Label_direct)->Name("Label/direct");

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("Label requests, posted to the draw thread / driver called directly:\n",
                                  "/direct", bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The helper is released while the pipe it was initialised with still exists under the root.
    CEXPHelper::ReleaseInstance();
    if (!g_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
    return 0;
}
