// A downloaded remote phonebook page, any bytes, parsed under a page four
// levels deep (so the pages it links to are never fetched) as the page job
// parses it, then read back as a paging page. The tree keeps its bounds and
// every node found by key is where its parent says.
#include <list>
#include <string>

#include "Directory/ContactRemoteModel.h"
#include "fuzz_support.h"

using NS_DIRECTORY::CContactRemoteModel;

namespace {

const char* const kTop = "http://127.0.0.1:1/top.xml";

void Chain(CContactRemoteModel* model, std::string& deepest)
{
    std::string parent = kTop;
    for (const char* key : {"http://127.0.0.1:1/a.xml", "http://127.0.0.1:1/b.xml", "http://127.0.0.1:1/c.xml"}) {
        NS_DIRECTORY::ContactRemoteMenu menu;
        menu.m_strName = key;
        menu.m_strUrl = key;
        model->MyAddMenuContact(menu, CContactRemoteModel::FILE_DOWNLOADED, parent);
        parent = key;
    }
    deepest = parent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        const std::string device = "[net]\nnetwork_ready = 0\n";
        phonefuzz::writeDeviceFile("/config/system/device.ini", reinterpret_cast<const uint8_t*>(device.data()),
                                   device.size());
        const std::string list = std::string("<root_remote_phonebook display_name=\"R\"><item name=\"Top\" url=\"") +
                                 kTop + "\"/></root_remote_phonebook>";
        phonefuzz::writeDeviceFile("/config/data/remote_phonebook_list.xml",
                                   reinterpret_cast<const uint8_t*>(list.data()), list.size());
    }
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    std::string deepest;
    Chain(model, deepest);
    phonefuzz::writeDeviceFile("/tmp/fuzz_page.xml", data, size);
    model->MyLoadDataFromFile("/tmp/fuzz_page.xml", deepest);
    FUZZ_CHECK(model->GetEntryCount() >= 0 && model->GetEntryCount() <= NS_DIRECTORY::DIR_REMOTE_ENTRY_LIMIT);

    CContactRemoteModel::NodeInfo page;
    FUZZ_CHECK(model->GetNodeInfo(deepest, &page));
    for (const std::string& key : page.children) {
        CContactRemoteModel::NodeInfo child;
        FUZZ_CHECK(model->GetNodeInfo(key, &child));
        FUZZ_CHECK(child.data.m_nLevel > page.data.m_nLevel);
        // Nothing below the level limit is ever fetched.
        FUZZ_CHECK(child.data.m_eStatus != CContactRemoteModel::FILE_DOWNLOADING);
    }
    std::list<std::string> failed;
    FUZZ_CHECK(model->GetFailedMissonList(&failed));

    model->MyPrasePageFile("/tmp/fuzz_page.xml");
    CContactRemoteModel::ReleaseInstance();
    phonefuzz::drain();
    return 0;
}
