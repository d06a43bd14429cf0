// cfgshift "dev" with a translation table of 10,000 records that copy every
// key of a 10,000-key ini file into another one of 10,000 keys, against two
// baselines: one read of each ini file and one write of the target through
// the platform's ini documents (what the copy cannot do with less), and a
// plain read of each file the tool reads (the table and both ini files) with
// one whole write of the target to a temporary file, fsync and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_util.h"
#include "cfgshift.h"
#include "qel/inifile.h"

namespace {

const int kKeys = 10000;
const char* const kSource = "/config/old.ini";
const char* const kTarget = "/config/new.ini";
const char* const kTable = "/phone/resource/cfgshift.xml";

std::string g_root;
std::string g_targetText;

std::string iniText(const char* prefix)
{
    std::string text;
    for (int section = 0; section < 100; ++section) {
        text += "[S" + std::to_string(section) + "]\n";
        for (int k = 0; k < kKeys / 100; ++k) {
            text += "key" + std::to_string(k) + " = " + prefix + std::to_string(section * 1000 + k) + "\n";
        }
    }
    return text;
}

void write(const std::string& devicePath, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(g_root + devicePath).parent_path());
    std::ofstream(g_root + devicePath, std::ios::binary | std::ios::trunc) << text;
}

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("cfgshift-bench");
    std::string table = "<cfgshift>\n";
    for (int section = 0; section < 100; ++section) {
        for (int k = 0; k < kKeys / 100; ++k) {
            const std::string sec = "S" + std::to_string(section);
            const std::string key = "key" + std::to_string(k);
            table += "<r srcFile=\"/config/old.ini\" srcSec=\"" + sec + "\" srcKey=\"" + key +
                     "\" dstFile=\"/config/new.ini\" dstSec=\"" + sec + "\" dstKey=\"" + key + "\"/>\n";
        }
    }
    table += "</cfgshift>\n";
    write(kTable, table);
    write(kSource, iniText("old"));
    g_targetText = iniText("new");
}

void BM_CfgshiftDev_Ours(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        write(kTarget, g_targetText);
        state.ResumeTiming();
        if (cfgshift::RunMode("cfgshift", "dev") != cfgshift::kExitOk) {
            state.SkipWithError("cfgshift dev failed");
            break;
        }
    }
}

void BM_CfgshiftDev_IniReadWrite(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        write(kTarget, g_targetText);
        state.ResumeTiming();
        QEL_FileHelper::iniDocument source;
        QEL_FileHelper::iniDocument target;
        source.Load(kSource);
        target.Load(kTarget);
        target.SetTextValue("S0", "key0", "changed");
        benchmark::DoNotOptimize(source.GetSections().size());
        target.Save(kTarget);
    }
}

// The whole file into memory: open, size, read.
bool readWhole(const std::string& path, std::string& text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    text.resize(ok ? static_cast<size_t>(st.st_size) : 0);
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = read(fd, &text[done], text.size() - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    close(fd);
    return ok;
}

void BM_CfgshiftDev_PlainReadWrite(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        write(kTarget, g_targetText);
        state.ResumeTiming();
        std::string table;
        std::string source;
        std::string target;
        if (!readWhole(g_root + kTable, table) || !readWhole(g_root + kSource, source) ||
            !readWhole(g_root + kTarget, target) || !bench::writeWhole(g_root + kTarget, target, false)) {
            state.SkipWithError("plain read and write failed");
            break;
        }
        benchmark::DoNotOptimize(table.size() + source.size());
    }
}

}  // namespace

// Each pair measures ours in its own run, so that both figures of a pair
// come from the same moment of a busy machine.
BENCHMARK(BM_CfgshiftDev_Ours)->Name("cfgshift_dev/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CfgshiftDev_IniReadWrite)->Name("cfgshift_dev/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CfgshiftDev_Ours)->Name("cfgshift_dev_plain/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CfgshiftDev_PlainReadWrite)
    ->Name("cfgshift_dev_plain/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    bench::runWithRatios(argc, argv,
                         "cfgshift dev against one read of each ini file and one write of the target through\n"
                         "the ini documents (cfgshift_dev), and against a plain read of each file and a whole\n"
                         "write of the target with fsync and rename (cfgshift_dev_plain):\n",
                         "/baseline", bench::RatioReporter::kRealTime);
    bench::removePhoneRoot(g_root);
    return 0;
}
