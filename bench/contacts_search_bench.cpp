// Local contact search and number lookups: search as you type over 10,000
// contacts (loaded through the background reload, which checks no limits)
// against a plain case-insensitive substring scan of the same records; one
// refinement keystroke against a full search; a number lookup over 1,030
// contacts against a plain loop of exact compares.
#include <benchmark/benchmark.h>

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactGeneralSearchHelper.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

using NS_DIRECTORY::CContactGeneralModel;
using NS_DIRECTORY::CContactGeneralSearchHelper;

// Times searches and number lookups on the contact model against plain loops over copied records.
// load brings the model to the wanted number of contacts and does nothing when that number is
// already loaded, so benchmarks with the same size share one load. The search benchmarks run on
// 10,000 contacts, and the lookups on 1,030. The helper remembers its last key between searches,
// and ResetKey decides whether a search starts afresh or refines the one before.
std::string g_root;
// Just one of the eight names contains "gin", and it contains "gina" as well. With 10,000 contacts
// both keys therefore match the same 1,250 records.
const char* const kNames[] = {"Anna", "Bernd", "Carla", "Dieter", "Emma", "Frank", "Gina", "Hugo"};

// Office numbers start at 10000 and mobile numbers at 20000, so up to 10,000 contacts no number
// occurs twice. Contact 6 is "Gina 00006" with 10006 and 20006.
std::string contactFile(int n)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_contact>\n";
    char line[512];
    for (int i = 0; i < n; ++i) {
        snprintf(line, sizeof line,
                 "\t<contact display_name=\"%s %05d\" office_number=\"%d\" mobile_number=\"%d\" "
                 "other_number=\"\" line=\"0\" ring=\"\" group_id_name=\"0\" default_photo=\"\" "
                 "selected_photo=\"0\" is_favorate=\"0\" name_index=\"\" />\n",
                 kNames[i % 8], i, 10000 + i, 20000 + i);
        out += line;
    }
    return out + "</root_contact>\n";
}

// Loads n contacts through the background reload.
void load(int n)
{
    // Starts at -1, which no caller passes, so the first call always loads.
    static int loaded = -1;
    if (loaded == n) {
        return;
    }
    if (g_root.empty()) {
        g_root = bench::makePhoneRoot("search-bench");
        std::filesystem::create_directories(g_root + "/config/data");
    }
    // Written before the reload is requested, since the reload is what picks up the new contents.
    std::ofstream(platform::devicePath("/config/data/contact_list.xml")) << contactFile(n);
    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    model->ReloadGroupAndItemByHttp();
    // The reload finishes in the background, so the loop is pumped until the model's flag clears
    // or the limit runs out. Searching earlier could meet the previous contacts.
    platform::pumpUntil([model] { return !model->IsReloadGroupAndItemByHttp(); }, 60000);
    loaded = n;
}

// The records a plain scan walks: copies of the names and numbers.
struct Plain {
    std::string name;
    std::string office;
    std::string mobile;
};
// Copies the fields in the model's order. The benchmarks call it before their loops, so the
// copying is not timed.
std::vector<Plain> plainRecords()
{
    std::vector<Plain> out;
    for (const auto& item : CContactGeneralModel::GetInstance()->Contacts()) {
        out.push_back({item->m_strDisplayName, item->m_strOfficeNumber, item->m_strMobileNumber});
    }
    return out;
}

bool containsNoCase(const std::string& text, const std::string& key)
{
    if (key.size() > text.size()) {
        return false;
    }
    // The bound adds to i instead of subtracting sizes, so the unsigned values cannot wrap. An
    // empty key matches any text, since comparing zero characters gives equality.
    for (size_t i = 0; i + key.size() <= text.size(); ++i) {
        if (strncasecmp(text.c_str() + i, key.c_str(), key.size()) == 0) {
            return true;
        }
    }
    return false;
}

void BM_TypeSearch_Ours(benchmark::State& state)
{
    load(10000);
    CContactGeneralSearchHelper helper;
    for (auto _ : state) {
        // Forgets the key of the previous pass. Without it, the second pass would search for the
        // same key again instead of doing a full search.
        helper.ResetKey();
        ContactGeneralSearchItemListData rec;
        // Asks for 20 records, while the result kept below is the total number of matches.
        rec.m_nCountToGet = 20;
        helper.Search(&rec, 0, "gin", false);
        benchmark::DoNotOptimize(rec.m_nTotalCount);
    }
}
BENCHMARK(BM_TypeSearch_Ours)->Name("Search10000/ours");

void BM_TypeSearch_Plain(benchmark::State& state)
{
    load(10000);
    const std::vector<Plain> records = plainRecords();
    for (auto _ : state) {
        int hits = 0;
        for (const Plain& r : records) {
            // Counts through to the last record with no early exit, as a total needs all the
            // matches. The scan looks at the names alone.
            hits += containsNoCase(r.name, "gin") ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_TypeSearch_Plain)->Name("Search10000/plain");

void BM_Refine_Ours(benchmark::State& state)
{
    load(10000);
    CContactGeneralSearchHelper helper;
    for (auto _ : state) {
        // The reset and the first search for "gin" prepare the helper and stay outside the timing.
        // What is timed is the next keystroke, "gina", on the same helper.
        state.PauseTiming();
        helper.ResetKey();
        ContactGeneralSearchItemListData first;
        first.m_nCountToGet = 20;
        helper.Search(&first, 0, "gin", false);
        state.ResumeTiming();
        ContactGeneralSearchItemListData rec;
        rec.m_nCountToGet = 20;
        helper.Search(&rec, 0, "gina", false);
        benchmark::DoNotOptimize(rec.m_nTotalCount);
    }
}
BENCHMARK(BM_Refine_Ours)->Name("Refine10000/ours");

void BM_Refine_Full(benchmark::State& state)
{
    load(10000);
    CContactGeneralSearchHelper helper;
    for (auto _ : state) {
        // The reset makes this a search for "gina" from scratch, the counterpart to the refinement
        // above; here it is part of the timed work.
        helper.ResetKey();
        ContactGeneralSearchItemListData rec;
        rec.m_nCountToGet = 20;
        helper.Search(&rec, 0, "gina", false);
        benchmark::DoNotOptimize(rec.m_nTotalCount);
    }
}
BENCHMARK(BM_Refine_Full)->Name("Refine10000/plain");  // baseline: a full search

void BM_Lookup_Ours(benchmark::State& state)
{
    load(1030);
    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    // 21029 is the mobile number of the last contact, index 1029. The office numbers end at 11029,
    // so nothing matches earlier and the plain loop has to walk all 1,030 records.
    const std::string number = std::to_string(20000 + 1029);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->GetContactNameByPhoneNumber(number.c_str()));
    }
}
BENCHMARK(BM_Lookup_Ours)->Name("Lookup1030/ours");

void BM_Lookup_Plain(benchmark::State& state)
{
    load(1030);
    const std::vector<Plain> records = plainRecords();
    const std::string number = std::to_string(20000 + 1029);
    for (auto _ : state) {
        std::string name;
        for (const Plain& r : records) {
            // Whole strings are compared, so a number that merely contains the wanted digits does
            // not match.
            if (r.mobile == number || r.office == number) {
                name = r.name;
                break;
            }
        }
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_Lookup_Plain)->Name("Lookup1030/plain");

}  // namespace

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv, "Contact search and lookups, ours / baseline (a plain scan; for Refine a full search):\n",
                         "/plain", bench::RatioReporter::kRealTime);
    // The model goes before the directory its files are in.
    CContactGeneralModel::ReleaseInstance();
    bench::removePhoneRoot(g_root);
    return 0;
}
