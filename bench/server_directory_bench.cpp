// The server directory with 50,000 enterprise, 5,000 group and 100 personal
// entries: the caller name of an absent number while no list changed against
// a linear scan of a std::vector of the same numbers; the first such lookup
// after a list changed (the merge included) against std::stable_sort of the
// same entries by lower-cased name; a 1,000-entry group page parsed into a
// list against a bare pugixml parse of it. Last, the memory that 10,000 parsed
// group entries take beside the size of their answer. Searches of "All
// Contact" as the user types: narrowing the held results by one character
// against a fresh search of the same key, and a fresh search after a list
// changed (the merge included) against CommonAPI_StringMatch over a
// std::vector of the same names and numbers.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Directory/BroadSoft/ContactBSTSearchHelper.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/directory_testing.h"
#include "bench_util.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "qel/paths.h"

namespace {

using NS_DIRECTORY::CContactBroadSoftModel;


std::string g_root;
std::string g_base;
std::vector<std::string> g_numbers;  // every number the lists hold
std::vector<std::pair<std::string, int>> g_names;  // names for the sort baseline

std::string Name(const char* prefix, int i)
{
    char text[32];
    snprintf(text, sizeof(text), "%s%06d", prefix, i);
    return text;
}

CContactBroadSoftModel* Model()
{
    if (!g_root.empty()) {
        return CContactBroadSoftModel::GetInstance();
    }
    g_root = bench::makePhoneRoot("server-directory-bench");
    platform::writeFileAtomic("/config/system/device.ini", "[net]\nnetwork_ready = 0\n");
    configParser_SetConfigInt("BSFTActive", 1);
    for (const char* key : {"BsftGroup", "BsftEnterprise", "BsftPersonal"}) {
        configParser_SetConfigInt(key, 1);
    }
    for (const std::pair<const char*, const char*>& key :
         {std::make_pair("AccountBroadsoftXSIUserID", "u"), std::make_pair("AccountBroadsoftXSIHostAddr", "127.0.0.1"),
          std::make_pair("AccountBroadsoftXSIServerType", "http")}) {
        configParser_SetConfigString(configParser_GetAccountConfigName(key.first, 0).c_str(), key.second);
    }
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    g_base = "http://127.0.0.1/com.broadsoft.xsi-actions/v2.0/user/u/directories/";
    for (const char* list : {"Group", "Enterprise", "Personal"}) {
        model->MyMakeReadyForDownload(g_base + list);
    }
    auto fill = [model](const char* list, const char* prefix, int count, bool personal) {
        for (int i = 0; i < count; ++i) {
            const std::string number = std::to_string(1000000 + static_cast<int>(g_numbers.size()));
            if (personal) {
                NS_DIRECTORY::ContactBroadSoftPersonal entry;
                entry.m_strName = Name(prefix, i);
                entry.m_strNumber = number;
                model->MyAddPersonalItem(g_base + list, entry);
            } else {
                NS_DIRECTORY::ContactBroadSoftEnterprise entry;
                entry.m_strFirstName = "F";
                entry.m_strLastName = Name(prefix, i);
                entry.m_strNumber = number;
                if (list[0] == 'G') {
                    NS_DIRECTORY::ContactBroadSoftGroup group;
                    group.m_strFirstName = entry.m_strFirstName;
                    group.m_strLastName = entry.m_strLastName;
                    group.m_strNumber = number;
                    model->MyAddGroupItem(g_base + list, group);
                } else {
                    model->MyAddEnterpriseItem(g_base + list, entry);
                }
            }
            g_numbers.push_back(number);
            g_names.emplace_back(Name(prefix, i), i);
        }
    };
    fill("Enterprise", "Ent", 50000, false);
    fill("Group", "Grp", 5000, false);
    fill("Personal", "Per", 100, true);
    return model;
}

void BM_NameByNumber_Ours(benchmark::State& state)
{
    CContactBroadSoftModel* model = Model();
    model->GetContactNameByNumber("0");  // merged once
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->GetContactNameByNumber("999"));
    }
}
BENCHMARK(BM_NameByNumber_Ours)->Name("NameByNumber/ours");

void BM_NameByNumber_Scan(benchmark::State& state)
{
    Model();
    const std::string absent = "999";
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::find(g_numbers.begin(), g_numbers.end(), absent));
    }
}
BENCHMARK(BM_NameByNumber_Scan)->Name("NameByNumber/baseline");

// A list changes: "All Contact" is merged again when next read.
void ChangeAList(CContactBroadSoftModel* model)
{
    NS_DIRECTORY::ContactBroadSoftPersonal changed;
    changed.m_strName = "Zed";
    changed.m_strNumber = "7";
    model->MyAddPersonalItem(g_base + "Personal", changed);
}

void BM_FirstLookup_Ours(benchmark::State& state)
{
    CContactBroadSoftModel* model = Model();
    for (auto _ : state) {
        state.PauseTiming();
        ChangeAList(model);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model->GetContactNameByNumber("999"));
    }
}
BENCHMARK(BM_FirstLookup_Ours)->Name("FirstLookup/ours")->Unit(benchmark::kMillisecond);

void BM_FirstLookup_Sort(benchmark::State& state)
{
    Model();
    for (auto _ : state) {
        state.PauseTiming();
        // Lower-cased beforehand, as the lists keep their keys.
        std::vector<std::pair<std::string, int>> entries = g_names;
        for (std::pair<std::string, int>& entry : entries) {
            entry.first = CommonAPI_StringConvert(entry.first, 1);
        }
        std::reverse(entries.begin(), entries.end());
        state.ResumeTiming();
        std::stable_sort(entries.begin(), entries.end(),
                         [](const std::pair<std::string, int>& a, const std::pair<std::string, int>& b) {
                             return a.first < b.first;
                         });
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_FirstLookup_Sort)->Name("FirstLookup/baseline")->Unit(benchmark::kMillisecond);

std::string GroupAnswer(int count)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Group>";
    for (int i = 0; i < count; ++i) {
        body += "<entry><firstName>F</firstName><lastName>" + Name("Page", i) + "</lastName><number>" +
                std::to_string(2000000 + i) + "</number><extension>" + std::to_string(i) +
                "</extension><additionalDetails><mobile>" + std::to_string(3000000 + i) +
                "</mobile><emailAddress>a@b.example</emailAddress></additionalDetails></entry>";
    }
    return body + "</Group>";
}

const char* const kPageFile = "/tmp/bench_group_page.xml";

void BM_ParsePage_Ours(benchmark::State& state)
{
    CContactBroadSoftModel* model = Model();
    platform::writeFileAtomic(kPageFile, GroupAnswer(1000));
    const std::string key = g_base + "GroupCommon";
    for (auto _ : state) {
        state.PauseTiming();
        model->MyClearMap(true);  // the page's list goes, the others stay
        model->MyMakeReadyForDownload(key);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model->MyLoadDataFromFile(key, kPageFile));
    }
    model->MyClearMap(true);
}
BENCHMARK(BM_ParsePage_Ours)->Name("ParsePage/ours")->Unit(benchmark::kMicrosecond);

void BM_ParsePage_Pugixml(benchmark::State& state)
{
    Model();
    platform::writeFileAtomic(kPageFile, GroupAnswer(1000));
    const std::string path = platform::devicePath(kPageFile);
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str(), 500, pugi::encoding_auto));
    }
}
BENCHMARK(BM_ParsePage_Pugixml)->Name("ParsePage/baseline")->Unit(benchmark::kMicrosecond);

// Search as the user types over the 55,100 entries of "All Contact". The
// model is never probed here, so the benchmark keeps a helper of its own.
const char* const kAllContact = "All Contact";

NS_DIRECTORY::CContactBSTSearchHelper& Helper()
{
    static NS_DIRECTORY::CContactBSTSearchHelper helper(Model());
    return helper;
}

size_t Found(const std::string& key)
{
    ContactBroadSoftListData out;
    out.m_nCount = 20;  // a screen's window
    Helper().Search(&out, kAllContact, key);
    return static_cast<size_t>(out.m_nTotalCount);
}

// "ent00" holds 10,000 results; one more character narrows them to 1,000.
void BM_Narrow_Ours(benchmark::State& state)
{
    Model();
    for (auto _ : state) {
        state.PauseTiming();
        Helper().ResetKey();
        Found("ent00");
        state.ResumeTiming();
        benchmark::DoNotOptimize(Found("ent001"));
    }
}
BENCHMARK(BM_Narrow_Ours)->Name("Narrow/ours")->Unit(benchmark::kMillisecond);

void BM_Narrow_Fresh(benchmark::State& state)
{
    Model();
    for (auto _ : state) {
        Helper().ResetKey();
        benchmark::DoNotOptimize(Found("ent001"));
    }
}
BENCHMARK(BM_Narrow_Fresh)->Name("Narrow/baseline")->Unit(benchmark::kMillisecond);

// A fresh search after a list changed: "All Contact" is merged again first.
void BM_FreshSearch_Ours(benchmark::State& state)
{
    CContactBroadSoftModel* model = Model();
    for (auto _ : state) {
        state.PauseTiming();
        ChangeAList(model);
        Helper().ResetKey();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Found("ent001"));
    }
}
BENCHMARK(BM_FreshSearch_Ours)->Name("FreshSearch/ours")->Unit(benchmark::kMillisecond);

void BM_FreshSearch_Match(benchmark::State& state)
{
    Model();
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(g_names.size());
    for (size_t i = 0; i < g_names.size(); ++i) {
        entries.emplace_back(g_names[i].first, g_numbers[i]);
    }
    const std::string key = "ent001";
    for (auto _ : state) {
        size_t found = 0;
        for (const std::pair<std::string, std::string>& entry : entries) {
            found += CommonAPI_StringMatch(entry.first, key, false, 1) || CommonAPI_StringMatch(entry.second, key, false, 1)
                         ? 1
                         : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FreshSearch_Match)->Name("FreshSearch/baseline")->Unit(benchmark::kMillisecond);

void PrintMemory()
{
    CContactBroadSoftModel* model = Model();
    const std::string answer = GroupAnswer(10000);
    platform::writeFileAtomic(kPageFile, answer);
    const std::string key = g_base + "GroupCommon";
    model->MyClearMap(true);
    model->MyMakeReadyForDownload(key);
    const size_t before = mallinfo2().uordblks;
    model->MyLoadDataFromFile(key, kPageFile);
    const size_t after = mallinfo2().uordblks;
    printf("\n10000 group entries: %zu bytes held in memory, answer %zu bytes\n", after - before, answer.size());
}

}  // namespace

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv, "\nserver directory (ours vs baseline, same run)\n", "/baseline",
                         bench::RatioReporter::kRealTime);
    PrintMemory();
    directory_testing::ResetBroadSoftModel();
    bench::removePhoneRoot(g_root);
    return 0;
}
