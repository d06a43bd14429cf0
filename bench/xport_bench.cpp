// Contact import: a 1,000-contact V50 exchange file replacing the directory
// (read, checked, inserted and both contact files saved) against a bare
// pugixml parse of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "Directory/ContactGeneralModel.h"
#include "Directory/XPortFactory.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

std::string g_root;
std::string g_file;

const char* const kExchange = "/config/data/contact_xported.xml";

std::string exchangeFile(int contacts)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_group>\n";
    for (int g = 0; g < 20; ++g) {
        out += "\t<group display_name=\"Group " + std::to_string(g) + "\" ring=\"\" />\n";
    }
    out += "</root_group>\n<root_contact>\n";
    char line[512];
    for (int i = 0; i < contacts; ++i) {
        snprintf(line, sizeof line,
                 "\t<contact display_name=\"Contact %05d\" office_number=\"%d\" mobile_number=\"%d\" "
                 "other_number=\"\" line=\"0\" ring=\"\" group_id_name=\"Group %d\" default_photo=\"\" "
                 "is_favorate=\"0\" />\n",
                 i, 10000 + i, 20000 + i, i % 20);
        out += line;
    }
    return out + "</root_contact>\n";
}

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("xport-bench");
    std::filesystem::create_directories(g_root + "/config/data");
    g_file = exchangeFile(1000);
    NS_DIRECTORY::CContactGeneralModel::GetInstance();
}

void writeExchange()
{
    std::ofstream(platform::devicePath(kExchange)) << g_file;
}

void BM_Import_Ours(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        writeExchange();
        state.ResumeTiming();
        benchmark::DoNotOptimize(XPortFactory::ImportByPath(nullptr, false, false, false));
    }
    state.counters["contacts"] = NS_DIRECTORY::CContactGeneralModel::GetInstance()->GetCurrentContactCount();
}
BENCHMARK(BM_Import_Ours)->Name("ImportV50_1000/ours")->Unit(benchmark::kMillisecond);

void BM_Import_Pugixml(benchmark::State& state)
{
    setUp();
    writeExchange();
    const std::string path = platform::devicePath(kExchange);
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
        int n = 0;
        for (pugi::xml_node c : doc.child("root_contact").children("contact")) {
            n += c.attribute("display_name") ? 1 : 0;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Import_Pugixml)->Name("ImportV50_1000/pugixml")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv, "Contact import, ours / bare pugixml:\n",
                         "/pugixml", bench::RatioReporter::kRealTime);
    NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
    bench::removePhoneRoot(g_root);
    return 0;
}
