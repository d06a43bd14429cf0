// Monitored extensions: one pass of a 270-byte status report over the line
// keys and six expansion modules of BLF keys (30 + 6 x 40 keys), against a
// plain loop handing the same bytes to the same 270 key objects.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DssKey/DssKey.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/DssKeyModule.h"
#include "DssKey/EXP/EXPHelper.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "platform/expdevice.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Times a 270-byte status report delivered through the key manager, and the same bytes handed by a
// plain loop to the key objects themselves. Both benchmarks call setUp, which does its work once
// and leaves g_keys and the two reports behind for them. Within a run the passes alternate between
// the two reports, so neighbouring passes carry different bytes. The keys belong to the manager
// and are shared, so their state carries over from one benchmark to the next, and main releases
// the singletons before it deletes the phone root.
std::string g_root;
std::vector<CDssKey*> g_keys;
unsigned char g_reports[2][DSSKEY_ABSOLUTE_COUNT];

std::string keyFile(int items)
{
    std::string out = "<dsskey>\n";
    for (int i = 0; i < items; ++i) {
        out += "<item type=\"16\"><itemdata value=\"" + std::to_string(2000 + i) + "\" /></item>\n";
    }
    return out + "</dsskey>\n";
}

void setUp()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count. A root that is already set ends the call here, otherwise g_keys would grow by another
    // 270 pointers.
    if (!g_root.empty()) {
        return;
    }
    platform::setLogLevel(-1, APP_LOG_ERR);
    // mkdtemp writes the generated suffix into this buffer, so it has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/blf-bench-XXXXXX";
    g_root = mkdtemp(tmpl);
    platform::setPhoneRoot(g_root);
    platform::configResetToFactory();
    // Neither mkfifo nor ofstream creates parent directories, so both directories come first.
    std::filesystem::create_directories(g_root + "/config/data");
    std::filesystem::create_directories(g_root + "/dev");
    mkfifo(platform::devicePath("/dev/exp0").c_str(), 0600);
    std::ofstream(platform::devicePath("/config/data/linekey.xml")) << keyFile(30);
    for (int m = 0; m < 6; ++m) {
        std::ofstream(platform::devicePath("/config/data/expkey" + std::to_string(m) + ".xml")) << keyFile(40);
    }
    // Six entries of value 0, one per expkey file: the parentheses choose the count-and-value
    // constructor.
    platform::expdevice::setModules(std::vector<int>(6, 0));
    GetEXPHelperInstance()->InitEXP();
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    manager->InitModuleKeys();
    for (int i = 0; i < DSSKEY_ABSOLUTE_COUNT; ++i) {
        // The position in g_keys is the absolute key index and also the byte position in a report.
        // A null result is stored too, to keep that pairing; the plain loop skips it.
        g_keys.push_back(manager->GetDsskeyInfoByKeyIndex(i));
        // Every key changes on every report: ringing, then talking.
        g_reports[0][i] = 1;
        g_reports[1][i] = 2;
    }
}

void BM_StatusPass_Ours(benchmark::State& state)
{
    setUp();
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    int n = 0;
    for (auto _ : state) {
        QEL_MsgQueueHelper::msgObject msg(DSSKEY_MSG_BLF_STATUS_UPDATE, 0, 0);
        msg.SetExtraData(g_reports[n++ & 1], DSSKEY_ABSOLUTE_COUNT);
        manager->ProcessRemoteStatus(msg);
        manager->UpdateRemoteStatus();
        // Cleared inside the timed loop in both benchmarks, so its cost falls on both sides of the
        // ratio.
        platform::journal::clear();
    }
}
BENCHMARK(BM_StatusPass_Ours)->Name("StatusPass/ours");

void BM_StatusPass_Loop(benchmark::State& state)
{
    setUp();
    int n = 0;
    for (auto _ : state) {
        // The loop builds and fills the same message as the manager's pass, which leaves the
        // delivery as the difference.
        QEL_MsgQueueHelper::msgObject msg(DSSKEY_MSG_BLF_STATUS_UPDATE, 0, 0);
        msg.SetExtraData(g_reports[n++ & 1], DSSKEY_ABSOLUTE_COUNT);
        const unsigned char* bytes = static_cast<const unsigned char*>(msg.GetExtraData());
        for (int i = 0; i < DSSKEY_ABSOLUTE_COUNT; ++i) {
            if (g_keys[static_cast<size_t>(i)] != nullptr) {
                g_keys[static_cast<size_t>(i)]->UpdateRemoteStatus(static_cast<char>(bytes[i]));
            }
        }
        platform::journal::clear();
    }
}
BENCHMARK(BM_StatusPass_Loop)->Name("StatusPass/loop");

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("Status pass over 270 keys, ours / plain loop:\n", "/loop",
                                  bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CDssKeyManager::ReleaseInstance();
    CEXPHelper::ReleaseInstance();
    // A filter that matches no benchmark means setUp never ran, and then there is no directory to
    // remove.
    if (!g_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
    return 0;
}
