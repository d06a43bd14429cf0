// The local call log with 400 entries (100 of each type): adding a call into
// the full log against a plain std::list insert of the same records, saving
// the file against a bare pugixml save of the same document, and a key search
// against a plain substring scan of the numbers. The server call log: parsing
// a 1,000-entry CallLogs answer against a bare pugixml parse of it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <pugixml.hpp>

#include <filesystem>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "CallLog/BSCallLogModel.h"
#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

using NS_CALLLOG::CCallLogModel;

// Times adding, saving and searching in a call log of 400 entries, and parsing a server answer of
// 1,000 entries, each next to a simple baseline. NextRecord supplies the local records from one
// running tick, so both sides of a pair get records of the same shape. The benchmarks that use the
// local log call setUp first, which throws the old log away and fills a new one. The server answer
// is written once and then read by both parsing benchmarks.
const int kPerType = 100;
std::string g_root;
// Shared by all benchmarks and never reset, so ticks keep rising through the whole process even
// when the log is rebuilt.
int g_tick = 0;

// The number and display name repeat after 1,000 ticks: tick 1234 gives the number 5550234 and the
// name "Caller 234". Any 400 consecutive ticks therefore have 400 different numbers.
CallLogAddItemData Record(int type, int tick)
{
    CallLogAddItemData data;
    data.m_nType = type;
    data.m_nBornTick = tick;
    data.m_nDuration = 42;
    data.m_strLocalSipName = "100";
    data.m_strLocalSipServer = "sip.example.net";
    data.m_strRemoteSipName = std::to_string(5550000 + tick % 1000);
    data.m_strRemoteSipServer = "pbx.example.org";
    data.m_strRemoteDisplayName = "Caller " + std::to_string(tick % 1000);
    return data;
}

// The next call: one of each type in turn.
CallLogAddItemData NextRecord()
{
    // The increment comes first, so the first record has tick 1 and type 2; ticks 2, 3 and 4 give
    // types 3, 4 and 1. Each block of 400 calls holds exactly 100 of each type.
    ++g_tick;
    return Record(1 + g_tick % 4, g_tick);
}

// A fresh root and a full log.
void setUp()
{
    // The root and the virtual clock are set up once, while everything below runs on each call.
    if (g_root.empty()) {
        g_root = bench::makePhoneRoot("calllog-bench");
        platform::useVirtualClock(true);
    }
    // Both the instance in memory and its file are dropped, so that entries from an earlier
    // benchmark cannot come back through either of them.
    CCallLogModel::ReleaseInstance();
    std::error_code ec;
    std::filesystem::remove(platform::devicePath(NS_CALLLOG::CallLogFilePath()), ec);
    for (int i = 0; i < 4 * kPerType; ++i) {
        CallLog_AddLog(NextRecord());
    }
    // Drops what the 400 filling calls may have queued, before the timing starts.
    platform::clearNotifications();
}

void BM_AddLog_Ours(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        // The record is built inside the timed loop, as in the list baseline, so that cost is on
        // both sides.
        benchmark::DoNotOptimize(CallLog_AddLog(NextRecord()));
    }
    CCallLogModel::ReleaseInstance();
}
BENCHMARK(BM_AddLog_Ours)->Name("AddLog/ours");

// The same records into a plain list that keeps 400, newest first.
void BM_AddLog_List(benchmark::State& state)
{
    std::list<CallLogAddItemData> list;
    for (int i = 0; i < 4 * kPerType; ++i) {
        list.push_front(NextRecord());
    }
    for (auto _ : state) {
        list.push_front(NextRecord());
        list.pop_back();
        benchmark::DoNotOptimize(list.front());
    }
}
BENCHMARK(BM_AddLog_List)->Name("AddLog/baseline");

void BM_Save_Ours(benchmark::State& state)
{
    setUp();
    CCallLogModel* model = CCallLogModel::GetInstance();
    for (auto _ : state) {
        // Set again before each save, so that every pass asks for the saving of a changed model.
        model->MySetDirty(true);
        benchmark::DoNotOptimize(model->SaveToFile());
    }
    CCallLogModel::ReleaseInstance();
}
BENCHMARK(BM_Save_Ours)->Name("SaveToFile/ours");

// The same document built once, saved straight to the file each time.
void BM_Save_Pugixml(benchmark::State& state)
{
    setUp();
    // The baseline document comes from the model's own file, so both sides write the same entries.
    if (CCallLogModel::GetInstance()->SaveToFile() != 1) {
        state.SkipWithError("the call log was not saved");
        return;
    }
    pugi::xml_document doc;
    // The distance counts the children of the root element. With fewer or more than 400 the
    // baseline would write a different amount of data, so the benchmark is skipped.
    if (!doc.load_file(platform::devicePath(NS_CALLLOG::CallLogFilePath()).c_str()) ||
        std::distance(doc.child("root_call_log").begin(), doc.child("root_call_log").end()) != 4 * kPerType) {
        state.SkipWithError("the saved call log cannot be read back");
        return;
    }
    // A separate file, so the bare save does not overwrite the log's own one.
    const std::string path = platform::devicePath("/config/data/call_data_bare.xml");
    for (auto _ : state) {
        if (!doc.save_file(path.c_str(), "\t", pugi::format_indent, pugi::encoding_utf8)) {
            state.SkipWithError("the bare save failed");
            break;
        }
    }
    CCallLogModel::ReleaseInstance();
}
BENCHMARK(BM_Save_Pugixml)->Name("SaveToFile/baseline");

void BM_Search_Ours(benchmark::State& state)
{
    setUp();
    int n = 0;
    for (auto _ : state) {
        // A new result list for each pass, asking for 10 entries. The keys run from 5550001 up to
        // 5550999, then 5550000, and start again. The log holds 400 of these 1,000 numbers, so a
        // full cycle has 400 keys with a match and 600 without.
        CallLogSearchListData list;
        list.m_nCount = 10;
        benchmark::DoNotOptimize(CallLog_Search(&list, std::to_string(5550000 + (++n % 1000))));
    }
    CCallLogModel::ReleaseInstance();
}
BENCHMARK(BM_Search_Ours)->Name("Search/ours");

// A scan of the same 400 numbers for the key, collecting the hits.
void BM_Search_Scan(benchmark::State& state)
{
    std::vector<CallLogAddItemData> entries;
    for (int i = 0; i < 4 * kPerType; ++i) {
        entries.push_back(NextRecord());
    }
    int n = 0;
    for (auto _ : state) {
        const std::string key = std::to_string(5550000 + (++n % 1000));
        // Holds pointers into entries, which stays unchanged while the loop runs.
        std::vector<const CallLogAddItemData*> hits;
        for (const CallLogAddItemData& e : entries) {
            // Key and number both have seven digits, so a substring match here amounts to equality
            // and a key finds at most one entry.
            if (e.m_strRemoteSipName.find(key) != std::string::npos) {
                hits.push_back(&e);
            }
        }
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_Search_Scan)->Name("Search/baseline");

// A server answer of 1,000 entries, written once.
const std::string& ServerAnswer()
{
    static std::string path;
    if (path.empty()) {
        // Called here for the phone root, which has to exist before the file is written.
        setUp();
        path = "/tmp/BroadSoftCallLogBench.xml";
        std::ostringstream doc;
        doc << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CallLogs xmlns=\"http://schema.broadsoft.com/xsi\">";
        const char* groups[] = {"placed", "received", "missed"};
        for (int g = 0; g < 3; ++g) {
            doc << "<" << groups[g] << ">";
            // Entry numbers are dealt out in steps of three: placed gets 0, 3, ... 999, which is
            // 334 entries, and the other two groups get 333 each, 1,000 in total.
            for (int i = g; i < 1000; i += 3) {
                // Days stay within 1 to 28 and hours within 0 to 23, both padded to two digits: i
                // = 30 gives day 03 and hour 06.
                doc << "<callLogsEntry><countryCode>1</countryCode><phoneNumber>" << 2000 + i
                    << "</phoneNumber><name>Caller " << i << "</name><time>2024-05-"
                    << (1 + i % 28 < 10 ? "0" : "") << 1 + i % 28 << "T" << (i % 24 < 10 ? "0" : "") << i % 24
                    << ":00:00.000+02:00</time></callLogsEntry>";
            }
            doc << "</" << groups[g] << ">";
        }
        doc << "</CallLogs>";
        platform::writeFileAtomic(path, doc.str());
    }
    return path;
}

void BM_ParseServer_Ours(benchmark::State& state)
{
    const std::string& path = ServerAnswer();
    for (auto _ : state) {
        // Declared inside the loop, so the size check sees the entries of this pass alone.
        NS_CALLLOG::CBSCallLogModel::ListItemData list;
        if (!NS_CALLLOG::CBSCallLogModel::GetInstance()->MyLoadDataFromFile(&list, path) ||
            list.m_listData.size() != 1000) {
            state.SkipWithError("the answer was not parsed");
            break;
        }
    }
}
BENCHMARK(BM_ParseServer_Ours)->Name("ParseCallLogs/ours");

void BM_ParseServer_Pugixml(benchmark::State& state)
{
    // pugixml opens the file itself and needs the real location, while the model is given the
    // phone path.
    const std::string path = platform::devicePath(ServerAnswer());
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
}
BENCHMARK(BM_ParseServer_Pugixml)->Name("ParseCallLogs/baseline");

}  // namespace

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv, "Call log, ours / baseline:\n", "/baseline", bench::RatioReporter::kCpuTime);
    bench::removePhoneRoot(g_root);
    return 0;
}
