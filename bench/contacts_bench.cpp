// Local contacts: the synchronous load of a 1,030-contact file and the
// background job's load of a 10,000-contact file against a bare pugixml parse
// of the same files; one edit's save of 1,030 contacts against a bare pugixml
// save of the same document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include <pugixml.hpp>

#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactLocalSaveAction.h"
#include "bench_util.h"
#include "config/configParser.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

// Times loading and saving of local contacts through the contact model and its background job,
// each next to pugixml working on the same data. setUp writes a file of 1,030 contacts and one of
// 10,000, once per process, and creates the model. The model is a shared singleton: the
// synchronous load and the edit benchmark both reload it from the small file, while the background
// job is a separate object that reads the big one. main releases the model before the root is
// deleted.
std::string g_root;

// The first contacts, as many as ordinary says, cycle through groups 2, 3 and 4; the black ones
// that follow go to group 1. With 1000 and 30, contacts 0 to 999 are ordinary and 1000 to 1029 are
// in group 1. Names are padded to five digits, so contact 500 is "Contact 00500", the name the
// edit benchmark looks up.
std::string contactFile(int ordinary, int black)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_contact>\n";
    char line[512];
    for (int i = 0; i < ordinary + black; ++i) {
        snprintf(line, sizeof line,
                 "\t<contact display_name=\"Contact %05d\" office_number=\"%d\" mobile_number=\"%d\" "
                 "other_number=\"\" line=\"0\" ring=\"\" group_id_name=\"%d\" default_photo=\"\" "
                 "selected_photo=\"0\" is_favorate=\"0\" name_index=\"\" />\n",
                 i, 10000 + i, 20000 + i, i < ordinary ? 2 + i % 3 : 1);
        out += line;
    }
    return out + "</root_contact>\n";
}

const char* const kContacts = "/config/data/contact_list.xml";
const char* const kBig = "/config/data/contact_list_10000.xml";

void setUp()
{
    if (!g_root.empty()) {
        return;
    }
    g_root = bench::makePhoneRoot("contacts-bench");
    std::filesystem::create_directories(g_root + "/config/data");
    std::ofstream(platform::devicePath(kContacts)) << contactFile(1000, 30);
    std::ofstream(platform::devicePath(kBig)) << contactFile(10000, 0);
    // Creates the model after the files are in place and outside any timed loop.
    NS_DIRECTORY::CContactGeneralModel::GetInstance();
}

// Walks the contacts after parsing and returns their count, so the caller has a result to keep
// alive. A file that fails to load leaves an empty document and gives 0.
int bareParse(const char* path)
{
    pugi::xml_document doc;
    // The extra flag makes pugixml trim attribute values and collapse runs of white space in them,
    // on top of its default work.
    doc.load_file(platform::devicePath(path).c_str(), pugi::parse_default | pugi::parse_wnorm_attribute);
    int n = 0;
    for (pugi::xml_node c = doc.child("root_contact").child("contact"); c; c = c.next_sibling("contact")) {
        ++n;
    }
    return n;
}

void BM_SyncLoad_Ours(benchmark::State& state)
{
    setUp();
    auto* model = NS_DIRECTORY::CContactGeneralModel::GetInstance();
    for (auto _ : state) {
        model->ReloadContactXml();
        benchmark::DoNotOptimize(model->GetCurrentContactCount());
    }
}
BENCHMARK(BM_SyncLoad_Ours)->Name("SyncLoad1030/ours");

void BM_SyncLoad_Pugixml(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareParse(kContacts));
    }
}
BENCHMARK(BM_SyncLoad_Pugixml)->Name("SyncLoad1030/pugixml");

void BM_BackgroundLoad_Ours(benchmark::State& state)
{
    setUp();
    // One job object serves all passes. Exec is called directly, so the load runs on the
    // benchmark's own thread and is finished when the item list is read.
    NS_DIRECTORY::CContactLocalSaveAction job;
    job.SetRead(true);
    job.SetItemDirty(true);
    job.SetItemFilePath(kBig);
    job.SetGroupDirty(true);
    job.SetGroupFilePath("/config/data/contact_group_list.xml");
    for (auto _ : state) {
        job.Exec();
        benchmark::DoNotOptimize(job.GetItemList().size());
    }
}
BENCHMARK(BM_BackgroundLoad_Ours)->Name("BackgroundLoad10000/ours");

void BM_BackgroundLoad_Pugixml(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareParse(kBig));
    }
}
BENCHMARK(BM_BackgroundLoad_Pugixml)->Name("BackgroundLoad10000/pugixml");

void BM_EditSave_Ours(benchmark::State& state)
{
    setUp();
    auto* model = NS_DIRECTORY::CContactGeneralModel::GetInstance();
    model->ReloadContactXml();
    std::list<std::string> names = {"Contact 00500"};
    bool on = false;
    for (auto _ : state) {
        // Alternates between adding the contact to the favourites and removing it, so each pass
        // changes the data. Repeating the same call would ask for a state the contact already has.
        on = !on;
        if (on) {
            model->ToFavorateList(names);
        } else {
            model->RemoveFavorateList(names);
        }
    }
}
BENCHMARK(BM_EditSave_Ours)->Name("EditSave1030/ours");

void BM_EditSave_Pugixml(benchmark::State& state)
{
    setUp();
    pugi::xml_document doc;
    // Loaded before the loop, so the passes time the writing alone.
    doc.load_file(platform::devicePath(kContacts).c_str());
    // Writes to its own file and leaves the contact list as it was.
    const std::string out = platform::devicePath("/config/data/bare_save.xml");
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.save_file(out.c_str(), "\t", pugi::format_indent));
    }
}
BENCHMARK(BM_EditSave_Pugixml)->Name("EditSave1030/pugixml");

}  // namespace

int main(int argc, char** argv)
{
    // Compared by real time, which also counts time spent waiting for the disk; CPU time would
    // leave that out.
    bench::runWithRatios(argc, argv, "Local contacts, ours / bare pugixml:\n",
                         "/pugixml", bench::RatioReporter::kRealTime);
    NS_DIRECTORY::CContactGeneralModel::ReleaseInstance();
    bench::removePhoneRoot(g_root);
    return 0;
}
