// Shared line: one status text of 250 appearances through the manager's
// status handler on a shared line without bound keys (parse, list rebuild,
// relight pass), against splitting the same text at ";" into strings.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "BroadSoftSCA/SCAManager.h"
#include "BroadSoftSCA/SCAStatusManager.h"
#include "BroadSoftSCA/bssca_api.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

constexpr int kAppearances = 250;
std::string g_root;
std::string g_text;

// The user agent's form: each appearance led by the line's address.
std::string statusText()
{
    static const char* const kStates[] = {"idle", "seized", "progressing", "alerting", "active", "held"};
    std::string text;
    for (int i = 1; i <= kAppearances; ++i) {
        text += "sip:100@pbx.example.net;appearance-index=" + std::to_string(i) +
                ";appearance-state=" + kStates[i % 6];
    }
    return text;
}

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("sca-bench");
    std::filesystem::create_directories(g_root + "/config/user/voip");
    // The server here and the user name "100" below form the address used in statusText. The three
    // have to be changed together.
    std::ofstream(g_root + "/config/user/voip/sipAccount0.cfg") << "[sipserver1]\nserver = pbx.example.net\n";
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), 1);
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), 1);
    // The accounts are loaded, and the loop has run dry, before bsSCA_Init starts the shared-line
    // part.
    CAccountManager::GetInstance()->InitializeObject();
    platform::runUntilIdle();
    bsSCA_Init();
    g_text = statusText();
    // The line must really be shared and take every appearance, or the
    // figure would time an early return.
    QEL_MsgQueueHelper::msgObject msg(0xa0034, 0, 0);
    // The length includes the terminating zero, which the split benchmark's strchr and strlen need
    // to find the end of the text.
    msg.SetExtraData(g_text.c_str(), static_cast<int>(g_text.size() + 1));
    CSCAManager::OnStatusInfo(msg);
    // May be null when account 0 has no status manager; listed then stays 0 and the test below
    // ends the program.
    CSCAStatusManager* states = CSCAManager::GetInstance().GetManagerByAccount(0);
    size_t listed = 0;
    if (states != nullptr) {
        for (auto it = states->GetList()->begin(); it != states->GetList()->end(); ++it) {
            ++listed;
        }
    }
    if (listed == 0) {
        fprintf(stderr, "the shared line took no appearance\n");
        exit(1);
    }
}

void BM_StatusText_Ours(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        // The message is built and the text attached inside the timed loop in both benchmarks, so
        // this cost is on both sides of the ratio.
        QEL_MsgQueueHelper::msgObject msg(0xa0034, 0, 0);
        msg.SetExtraData(g_text.c_str(), static_cast<int>(g_text.size() + 1));
        CSCAManager::OnStatusInfo(msg);
        // Cleared in every iteration so that entries do not pile up over a long run. The clock is
        // not paused, so the clearing counts towards our time.
        platform::journal::clear();
    }
}
BENCHMARK(BM_StatusText_Ours)->Name("StatusText/ours");

void BM_StatusText_Split(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        QEL_MsgQueueHelper::msgObject msg(0xa0034, 0, 0);
        msg.SetExtraData(g_text.c_str(), static_cast<int>(g_text.size() + 1));
        const char* text = static_cast<const char*>(msg.GetExtraData());
        std::vector<std::string> parts;
        // Each pass takes the text up to the next ";" and the last one takes the rest, so "a;b"
        // gives "a" and "b", and a text ending in ";" would give an empty last part. With two
        // semicolons per appearance, the 250 appearances split into 501 parts.
        for (const char* p = text;;) {
            const char* semi = strchr(p, ';');
            parts.emplace_back(p, semi != nullptr ? static_cast<size_t>(semi - p) : strlen(p));
            if (semi == nullptr) {
                break;
            }
            p = semi + 1;
        }
        benchmark::DoNotOptimize(parts.data());
    }
}
BENCHMARK(BM_StatusText_Split)->Name("StatusText/split");

}  // namespace

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv, "Status text of 250 appearances, ours / split at \";\":\n", "/split",
                         bench::RatioReporter::kCpuTime);
    // The accounts are shut down while their configuration files still exist; the directory goes
    // afterwards.
    CAccountManager::GetInstance()->UninitializeObject();
    bench::removePhoneRoot(g_root);
    return 0;
}
