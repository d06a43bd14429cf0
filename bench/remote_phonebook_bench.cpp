// The remote phonebook: a 5,000-entry directory page parsed into the tree
// (the page job's parse) against a bare pugixml parse of the same file that
// reads the same texts; Find over a 5,000-node tree against
// std::unordered_map::find on the same keys; the caller-name lookup of a
// number that is absent from 5 phonebooks of 1,000 entries against a linear
// scan of a std::vector of the same numbers; a search narrowed by one more
// character against a fresh search of the same key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "Directory/ContactRemoteModel.h"
#include "Directory/Remote/ContactRemoteSearch.h"
#include "Directory/Remote/TinyTree.h"
#include "config/configParser.h"
#include "bench_util.h"

namespace {

using NS_DIRECTORY::CContactRemoteModel;

std::string g_root;
// The same address goes into the phonebook list and into MyLoadDataFromFile, which ties the parsed
// page to the listed phonebook. The two uses have to stay equal.
const char* const kTop = "http://127.0.0.1:1/big.xml";
// A path as the phone sees it. Code here that opens the file directly maps it with
// platform::devicePath first, while the model is given it unmapped.
const char* const kPage = "/tmp/big.xml";

// Each entry has a name with a space on either side and two numbers. Entry 7 holds " Person 7 ",
// 100007 and 200007.
std::string page()
{
    std::string xml = "<IPPhoneDirectory><Title>Staff</Title>";
    for (int i = 0; i < 5000; ++i) {
        xml += "<DirectoryEntry><Name> Person " + std::to_string(i) + " </Name><Telephone>" +
               std::to_string(100000 + i) + "</Telephone><Telephone>" + std::to_string(200000 + i) +
               "</Telephone></DirectoryEntry>";
    }
    return xml + "</IPPhoneDirectory>";
}

// Writes the configuration and the page once; later calls return at the test of g_root. Each
// stream is a temporary that closes at the end of its statement, so the files are complete when a
// benchmark reads them.
void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("remote-bench");
    std::filesystem::create_directories(g_root + "/config/data");
    std::filesystem::create_directories(g_root + "/config/system");
    std::filesystem::create_directories(g_root + "/tmp");
    // Network down: the phonebook is never fetched, only parsed here.
    std::ofstream(platform::devicePath("/config/system/device.ini")) << "[net]\nnetwork_ready = 0\n";
    std::ofstream(platform::devicePath("/config/data/remote_phonebook_list.xml"))
        << "<root_remote_phonebook display_name=\"R\"><item name=\"Big\" url=\"" << kTop
        << "\"/></root_remote_phonebook>";
    std::ofstream(platform::devicePath(kPage)) << page();
}

void BM_Parse_Ours(benchmark::State& state)
{
    setUp();
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    for (auto _ : state) {
        // The reload runs off the clock before each parse, so that every iteration starts from the
        // same state. The check after the loop relies on it: it expects the entries of one page,
        // however many iterations ran.
        state.PauseTiming();
        model->ReloadConfigure();
        state.ResumeTiming();
        benchmark::DoNotOptimize(model->MyLoadDataFromFile(kPage, kTop));
    }
    // A parse that stopped early would look fast, so a wrong count turns the result into an error.
    if (model->GetEntryCount() != 5000) {
        state.SkipWithError("not every entry was added");
    }
}
BENCHMARK(BM_Parse_Ours)->Name("Parse5000/ours")->Unit(benchmark::kMillisecond);

void BM_Parse_Bare(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(platform::devicePath(kPage).c_str(), 0xF4);
        size_t bytes = 0;
        // Starts at the first DirectoryEntry, past the Title, and moves on by name, so other
        // elements are not visited.
        for (pugi::xml_node e = doc.child("IPPhoneDirectory").child("DirectoryEntry"); e;
             e = e.next_sibling("DirectoryEntry")) {
            // Copying each text into a string makes this side pay for the strings as well as for
            // the parse, and the summed sizes keep the copies from being dropped.
            bytes += std::string(e.child("Name").child_value()).size();
            for (pugi::xml_node t = e.child("Telephone"); t; t = t.next_sibling("Telephone")) {
                bytes += std::string(t.child_value()).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Parse_Bare)->Name("Parse5000/bare")->Unit(benchmark::kMillisecond);

// The keys share their first 33 characters, the address and "<Index>", and differ only in the
// number from 1 to 5000 at the end. A comparison from the front has to pass all of the common part
// before it finds a difference.
std::vector<std::string> keys()
{
    std::vector<std::string> out;
    for (int i = 0; i < 5000; ++i) {
        out.push_back(std::string(kTop) + "<Index>" + std::to_string(i + 1));
    }
    return out;
}

void BM_Find_Ours(benchmark::State& state)
{
    const std::vector<std::string> all = keys();
    NS_DIRECTORY::TinyTree<int, std::string> tree;
    // The root takes the bare address as its key, and all 5,000 nodes hang directly below it, so
    // the tree is one level deep.
    auto* root = tree.SetRoot(0, kTop);
    for (size_t i = 0; i < all.size(); ++i) {
        root->AddChild(static_cast<int>(i), all[i]);
    }
    for (auto _ : state) {
        // One iteration looks up all 5,000 keys, each of which is present, so the reported time is
        // for the whole set.
        for (const std::string& key : all) {
            benchmark::DoNotOptimize(tree.Find(key));
        }
    }
}
BENCHMARK(BM_Find_Ours)->Name("Find5000/ours")->Unit(benchmark::kMicrosecond);

void BM_Find_Bare(benchmark::State& state)
{
    const std::vector<std::string> all = keys();
    std::unordered_map<std::string, int> map;
    // Filled before the loop, so only the lookups are timed, as with the tree.
    for (size_t i = 0; i < all.size(); ++i) {
        map[all[i]] = static_cast<int>(i);
    }
    for (auto _ : state) {
        for (const std::string& key : all) {
            benchmark::DoNotOptimize(map.find(key));
        }
    }
}
BENCHMARK(BM_Find_Bare)->Name("Find5000/bare")->Unit(benchmark::kMicrosecond);

// ---- searches over 5 phonebooks of 1,000 entries

std::string bookUrl(int book)
{
    return "http://127.0.0.1:1/book" + std::to_string(book) + ".xml";
}

// The leading digit tells the two numbers of an entry apart, the next two give the book and the
// last four the entry. Book 4, entry 999, second number gives 2040999. With five books of 1,000
// entries no two results are equal, and all have seven digits.
std::string bookNumber(int book, int i, int which)
{
    return std::to_string((which + 1) * 1000000 + book * 10000 + i);
}

// The model holding the five phonebooks (loaded once).
CContactRemoteModel* fiveBooks()
{
    static bool loaded = false;
    setUp();
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    if (loaded) {
        return model;
    }
    std::string list = "<root_remote_phonebook display_name=\"R\">";
    for (int b = 0; b < 5; ++b) {
        list += "<item name=\"B" + std::to_string(b) + "\" url=\"" + bookUrl(b) + "\"/>";
    }
    std::ofstream(platform::devicePath("/config/data/remote_phonebook_list.xml")) << list << "</root_remote_phonebook>";
    // The new list has to be read before the pages are loaded, since each page is filed under an
    // address from that list.
    model->ReloadConfigure();
    for (int b = 0; b < 5; ++b) {
        std::string xml = "<IPPhoneDirectory>";
        for (int i = 0; i < 1000; ++i) {
            // The names run on across the books, from "Person 0" to "Person 4999"; the expected
            // hit count in searchAfter depends on this range.
            xml += "<DirectoryEntry><Name>Person " + std::to_string(b * 1000 + i) + "</Name><Telephone>" +
                   bookNumber(b, i, 0) + "</Telephone><Telephone>" + bookNumber(b, i, 1) +
                   "</Telephone></DirectoryEntry>";
        }
        const std::string path = "/tmp/book" + std::to_string(b) + ".xml";
        std::ofstream(platform::devicePath(path)) << xml << "</IPPhoneDirectory>";
        model->MyLoadDataFromFile(path, bookUrl(b));
    }
    configParser_SetConfigInt("SearchNameFromRemoteSwitch", 1);
    loaded = true;
    return model;
}

void BM_NameLookup_Ours(benchmark::State& state)
{
    CContactRemoteModel* model = fiveBooks();
    // SkipWithError does not leave the function, so the return is needed to keep the lookup from
    // being run on an incomplete tree.
    if (model->GetEntryCount() != 5000) {
        state.SkipWithError("not every entry was added");
        return;
    }
    for (auto _ : state) {
        // Eight digits, while every stored number has seven, so the lookup can never end early
        // with a hit.
        benchmark::DoNotOptimize(model->GetContactNameByNumber("99999999"));
    }
}
BENCHMARK(BM_NameLookup_Ours)->Name("NameLookupAbsent/ours")->Unit(benchmark::kMicrosecond);

void BM_NameLookup_Bare(benchmark::State& state)
{
    // Holds both numbers of every entry, 10,000 strings, so the scan covers the same set as the
    // model.
    std::vector<std::string> numbers;
    for (int b = 0; b < 5; ++b) {
        for (int i = 0; i < 1000; ++i) {
            numbers.push_back(bookNumber(b, i, 0));
            numbers.push_back(bookNumber(b, i, 1));
        }
    }
    const std::string absent = "99999999";
    for (auto _ : state) {
        // The number is absent, so each iteration runs through the whole vector; found stays false
        // and is handed on only to keep the scan from being removed.
        bool found = false;
        for (const std::string& number : numbers) {
            if (number == absent) {
                found = true;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NameLookup_Bare)->Name("NameLookupAbsent/bare")->Unit(benchmark::kMicrosecond);

// The timed search is "Person 12" after "Person 1" (narrowed) or after an
// unrelated key (a fresh search of the tree).
void searchAfter(benchmark::State& state, const char* before)
{
    CContactRemoteModel* model = fiveBooks();
    int total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoteSearchListData first;
        first.m_strSearchKey = before;
        model->Search(&first, -1, true);
        RemoteSearchListData list;
        list.m_strSearchKey = "Person 12";
        // Asks for ten entries only; the total read below still counts every hit.
        list.m_nCountToGet = 10;
        state.ResumeTiming();
        model->Search(&list, -1, true);
        total = list.m_nTotalCount;
    }
    // "Person 12" occurs in the names numbered 12, 120 to 129 and 1200 to 1299, which makes 1 + 10
    // + 100 = 111. The check holds for both callers, so a narrowed search that lost hits would be
    // reported as an error.
    if (total != 111) {
        state.SkipWithError("unexpected number of hits");
    }
}

void BM_Narrow_Ours(benchmark::State& state)
{
    // "Person 1" has 1,111 hits, and all 111 of the longer key are among them.
    searchAfter(state, "Person 1");
}
BENCHMARK(BM_Narrow_Ours)->Name("NarrowOneCharacter/ours")->Unit(benchmark::kMicrosecond);

void BM_Narrow_Bare(benchmark::State& state)
{
    // No name contains "zz", so the earlier search leaves nothing that the timed one could narrow.
    searchAfter(state, "zz");
}
BENCHMARK(BM_Narrow_Bare)->Name("NarrowOneCharacter/bare")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv, "Remote phonebook, ours / bare:\n", "/bare", bench::RatioReporter::kRealTime);
    // The model is released before the directory that held its files is removed.
    CContactRemoteModel::ReleaseInstance();
    bench::removePhoneRoot(g_root);
    return 0;
}
