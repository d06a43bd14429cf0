// Line lookups with all seven lines loaded: by id, by SIP name and by server,
// against a plain linear scan over records that hold the same texts. Prints
// one line per pair at the end: our time, the scan's, the ratio.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Account/AccountManager.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/trace.h"

#include "bench_util.h"

namespace {

// Also the size of g_plain after setUp, so the loops below may index g_plain with any id under it.
const int kLines = 7;

struct PlainLine {
    int id;
    std::string user;
    std::string server;
};

// Filled in order of id by setUp, so g_plain[id] is the record of that line. The benchmarks also
// take their lookup keys from it.
std::vector<PlainLine> g_plain;
std::string g_root;

std::string userOf(int id)
{
    return "user" + std::to_string(1000 + id);
}

std::string serverOf(int id)
{
    return "sip" + std::to_string(id) + ".example.net";
}

// The account files and settings have to be in place before InitializeObject, which is the step
// that loads the lines. The test of g_root makes repeated calls harmless: a second pass would
// append seven duplicate records to g_plain.
void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("lines-bench");
    std::filesystem::create_directories(g_root + "/config/user/voip");
    for (int id = 0; id < kLines; ++id) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the manager starts.
        std::ofstream(g_root + "/config/user/voip/sipAccount" + std::to_string(id) + ".cfg")
            << "[sipserver1]\nserver = " << serverOf(id) << "\n";
        configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", id).c_str(), 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", id).c_str(),
                                     userOf(id).c_str());
        g_plain.push_back({id, userOf(id), serverOf(id)});
    }
    CAccountManager::GetInstance()->InitializeObject();
    // Work that initialisation left on the loop is finished here, not inside the first timed
    // lookups.
    platform::runUntilIdle();
}

// Returns a pointer into g_plain, or nullptr when no record fits. The pointer stays valid because
// the vector does not grow after setUp. Finding id k takes k + 1 comparisons, so one pass over the
// seven lines takes 28.
const PlainLine* plainById(int id)
{
    for (const PlainLine& l : g_plain) {
        if (l.id == id) {
            return &l;
        }
    }
    return nullptr;
}

// Both texts must be equal. The user names all differ, so the server is compared only for the
// record whose user already fits.
const PlainLine* plainByName(const std::string& user, const std::string& server)
{
    for (const PlainLine& l : g_plain) {
        if (l.user == user && l.server == server) {
            return &l;
        }
    }
    return nullptr;
}

// The server names are all 16 characters long and differ only in the fourth, so a length check
// rejects none of them and every comparison has to look at the characters.
const PlainLine* plainByServer(const std::string& server)
{
    for (const PlainLine& l : g_plain) {
        if (l.server == server) {
            return &l;
        }
    }
    return nullptr;
}

// Each iteration looks up every line once (the last one costs the most).

void ByIdOurs(benchmark::State& state)
{
    setUp();
    CAccountManager* mgr = CAccountManager::GetInstance();
    for (auto _ : state) {
        for (int id = 0; id < kLines; ++id) {
            // DoNotOptimize keeps the returned pointer alive; otherwise a lookup with an unused
            // result could be removed.
            benchmark::DoNotOptimize(mgr->GetAccountByAccountId(id));
        }
    }
}

void ByIdPlain(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        for (int id = 0; id < kLines; ++id) {
            benchmark::DoNotOptimize(plainById(id));
        }
    }
}

void ByNameOurs(benchmark::State& state)
{
    setUp();
    CAccountManager* mgr = CAccountManager::GetInstance();
    for (auto _ : state) {
        for (int id = 0; id < kLines; ++id) {
            // The keys are passed as pointers into the strings of g_plain, so this loop builds no
            // key strings of its own.
            benchmark::DoNotOptimize(mgr->GetAccountBySIPName(g_plain[id].user.c_str(), g_plain[id].server.c_str()));
        }
    }
}

void ByNamePlain(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        for (int id = 0; id < kLines; ++id) {
            // The key strings are the very ones held in the records, so each lookup ends in a hit.
            benchmark::DoNotOptimize(plainByName(g_plain[id].user, g_plain[id].server));
        }
    }
}

void ByServerOurs(benchmark::State& state)
{
    setUp();
    CAccountManager* mgr = CAccountManager::GetInstance();
    for (auto _ : state) {
        for (int id = 0; id < kLines; ++id) {
            // Each server belongs to exactly one line, so the name alone identifies it.
            benchmark::DoNotOptimize(mgr->GetAccountByServerName(g_plain[id].server.c_str()));
        }
    }
}

void ByServerPlain(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        for (int id = 0; id < kLines; ++id) {
            benchmark::DoNotOptimize(plainByServer(g_plain[id].server));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Registered at run time instead of with the BENCHMARK macro, so all six calls have to come
    // before runWithRatios. The two halves of a pair share the name before the slash, and the
    // string "/baseline" passed below repeats the ending of the scan's names.
    benchmark::RegisterBenchmark("by_id/ours", ByIdOurs);
    benchmark::RegisterBenchmark("by_id/baseline", ByIdPlain);
    benchmark::RegisterBenchmark("by_sip_name/ours", ByNameOurs);
    benchmark::RegisterBenchmark("by_sip_name/baseline", ByNamePlain);
    benchmark::RegisterBenchmark("by_server/ours", ByServerOurs);
    benchmark::RegisterBenchmark("by_server/baseline", ByServerPlain);
    bench::runWithRatios(argc, argv, "\nratio ours / plain linear scan (measured in this run):\n",
                         "/baseline", bench::RatioReporter::kCpuTime);
    bench::removePhoneRoot(g_root);
    return 0;
}
