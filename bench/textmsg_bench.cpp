// The text-message store with every box full (4 x 50 messages): loading the
// file into the store against a bare pugixml load of the same file, and
// saving the store against saving the same document through
// platform::writeFileAtomic.
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "Setting/TextMessage/TextMessageModel.h"
#include "bench_util.h"
#include "qel/paths.h"

namespace {

using NS_SETTING::CTextMessageModel;

// The pugixml cases open this path themselves through platform::devicePath, so it must stay the
// file the store loads and saves, or the pairs would compare different documents.
const char kFile[] = "/config/data/text_message_list.xml";

// A file with 50 messages in each box.
void writeFullStore()
{
    CTextMessageModel::ItemData item;
    item.m_strFromName = "Bob Builder";
    item.m_strFromUserName = "2001";
    item.m_strFromServer = "pbx.example.net";
    item.m_strToName = "Front desk";
    item.m_strToUserName = "100";
    item.m_strToServer = "pbx.example.net";
    item.m_eStatusType = CTextMessageModel::STATUS_READ;
    CTextMessageModel store;
    // Starts from an empty store, so the boxes hold just the messages added below.
    store.RemoveAllMessage();
    for (int group = 1; group <= 4; ++group) {
        for (int i = 0; i < CTextMessageModel::MAX_GROUP_MESSAGES; ++i) {
            item.m_iGroupType = group;
            // In box 1 every third message, i = 0, 3, 6 and so on, gets status 1 and the others 2;
            // boxes 2 to 4 get 1 throughout.
            item.m_eStatusType = group == 1 && i % 3 == 0 ? 1 : (group == 1 ? 2 : 1);
            // The boxes lie 1000 seconds apart and hold 50 messages each, so no two times are
            // equal: box 1 starts at 1700001000, box 2 at 1700002000.
            item.m_tTime = 1700000000 + group * 1000 + i;
            // The ampersand makes saving escape the text and loading decode it again.
            item.m_strText = "Message " + std::to_string(i) + " of box " + std::to_string(group) +
                             ": the meeting moved to room 4 at three; please bring the slides & notes.";
            store.AddDetailMessage(item);
        }
    }
    store.SaveConfigFile();
}

void BM_Load_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        // The constructor does the load that is timed; a new store each time makes each iteration
        // read the file again.
        CTextMessageModel store;
        benchmark::DoNotOptimize(store.GetItems().size());
        // Emptying the store is kept off the clock; the destructor runs after ResumeTiming and is
        // therefore counted, with nothing left in the store.
        state.PauseTiming();
        store.RemoveAllMessage();  // nothing to save at its end
        state.ResumeTiming();
    }
}

void BM_Load_Pugixml(benchmark::State& state)
{
    const std::string path = platform::devicePath(kFile);
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_file opens and reads the path itself, so this side pays for the file access too,
        // and the document is freed within each iteration.
        benchmark::DoNotOptimize(doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute));
    }
}

void BM_Save_Ours(benchmark::State& state)
{
    // Loaded once from the full file, outside the loop, so the iterations time only the saving.
    CTextMessageModel store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.SaveConfigFile());
    }
}

void BM_Save_Pugixml(benchmark::State& state)
{
    const std::string path = platform::devicePath(kFile);
    pugi::xml_document doc;
    doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
    for (auto _ : state) {
        // Written to memory first and then handed over as one string, so the time covers both the
        // serializing and the atomic file write.
        std::ostringstream out;
        doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
        benchmark::DoNotOptimize(platform::writeFileAtomic(path, out.str()));
    }
}

BENCHMARK(BM_Load_Ours)->Name("load_full_store/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_Pugixml)->Name("load_full_store/pugixml")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_Ours)->Name("save_full_store/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_Pugixml)->Name("save_full_store/pugixml")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The root has to exist before writeFullStore puts the file in it, and the file before
    // runWithRatios starts the cases; the macros above only register them.
    const std::string root = bench::makePhoneRoot("textmsg_bench");
    writeFullStore();
    bench::runWithRatios(argc, argv, "Text-message store, ours / bare pugixml:\n", "/pugixml",
                         bench::RatioReporter::kCpuTime);
    bench::removePhoneRoot(root);
    return 0;
}
