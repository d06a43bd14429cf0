// Key files: loading the line-key file and six expansion-key files (270
// items) into key modules, against a bare pugixml parse of the same files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "DssKey/DssKeyModule.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

std::string g_root;

// Builds one file's text. The seed shifts the starting point in the table of types: with seed 2,
// item 0 has type 16 and item 6 wraps round to type 15. Items of type 15 carry the value "0", the
// others 2000 + i, and the line attribute cycles through 0 to 5.
std::string keyFile(int items, int seed)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dsskey>\n";
    const int types[] = {15, 13, 16, 0, 2, 5, 39, 1};
    for (int i = 0; i < items; ++i) {
        const int type = types[(i + seed) % 8];
        out += "\t<item type=\"" + std::to_string(type) + "\">\n\t\t<itemdata value=\"" +
               (type == 15 ? std::string("0") : std::to_string(2000 + i)) + "\" line=\"" + std::to_string(i % 6) +
               "\" label=\"Key " + std::to_string(i) + "\" extension=\"\" pickup_value=\"*97\" />\n\t</item>\n";
    }
    return out + "</dsskey>\n";
}

// The order is part of the contract: index 0 is the line-key file and index m + 1 belongs to
// expansion module m. setUp picks the item counts by this index, and the benchmark pairs files
// with modules by it.
std::vector<std::string> files()
{
    std::vector<std::string> list = {"/config/data/linekey.xml"};
    for (int m = 0; m < 6; ++m) {
        list.push_back("/config/data/expkey" + std::to_string(m) + ".xml");
    }
    return list;
}

void setUp()
{
    // Entered once per benchmark call, but the directory and the key files are made only the first
    // time.
    if (!g_root.empty()) {
        return;
    }
    platform::setLogLevel(-1, APP_LOG_ERR);
    char tmpl[] = "/tmp/dsskey-bench-XXXXXX";
    g_root = mkdtemp(tmpl);
    platform::setPhoneRoot(g_root);
    platform::configResetToFactory();
    std::filesystem::create_directories(g_root + "/config/data");
    const std::vector<std::string> paths = files();
    for (size_t i = 0; i < paths.size(); ++i) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file. Thirty items in the first file and 40 in each of the other six make the 270.
        std::ofstream(platform::devicePath(paths[i])) << keyFile(i == 0 ? 30 : 40, static_cast<int>(i));
    }
}

void BM_KeyFiles_Ours(benchmark::State& state)
{
    setUp();
    const std::vector<std::string> paths = files();
    // The modules are built outside the timed loop and kept across iterations, so from the second
    // iteration on each load goes into a module that has already been loaded.
    std::vector<std::unique_ptr<CDssKeyModule>> modules;
    // Must be filled in the same order as files(), because modules[i] loads paths[i] below.
    modules.emplace_back(new CDssKeyModule(DMT_LINEKEY_MODULE, -1));
    for (int m = 0; m < 6; ++m) {
        modules.emplace_back(new CDssKeyModule(DMT_EXP38_MODULE, m));
    }
    for (auto _ : state) {
        int keys = 0;
        for (size_t i = 0; i < paths.size(); ++i) {
            modules[i]->LoadFromFile(paths[i]);
            keys += modules[i]->GetAllDsskeyNum();
        }
        // The sum gives the loop a result that the compiler has to keep.
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_KeyFiles_Ours)->Name("KeyFiles/ours");

void BM_KeyFiles_Pugixml(benchmark::State& state)
{
    setUp();
    const std::vector<std::string> paths = files();
    for (auto _ : state) {
        int items = 0;
        for (const std::string& path : paths) {
            // A new document for each file, so building and freeing the node tree are both part of
            // the timed work.
            pugi::xml_document doc;
            doc.load_file(platform::devicePath(path).c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
            // next_sibling() without a name steps over siblings of any kind. The default parse
            // flags drop text that is only whitespace, so the line breaks between items add no
            // nodes and the count is the number of items.
            for (pugi::xml_node item = doc.child("dsskey").child("item"); item; item = item.next_sibling()) {
                ++items;
            }
        }
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_KeyFiles_Pugixml)->Name("KeyFiles/pugixml");

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("Key files, ours / bare pugixml parse:\n", "/pugixml", bench::RatioReporter::kCpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!g_root.empty()) {
        // Passing ec keeps a failed removal from throwing out of main.
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
    return 0;
}
