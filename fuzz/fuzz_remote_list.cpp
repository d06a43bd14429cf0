// The remote phonebook list file /config/data/remote_phonebook_list.xml, any
// bytes, as the model reads it when it starts (network down, so nothing is
// fetched): five slots or none, and every slot query within them.
#include <list>
#include <string>

#include "Directory/ContactRemoteModel.h"
#include "fuzz_support.h"

using NS_DIRECTORY::CContactRemoteModel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const std::string device = "[net]\nnetwork_ready = 0\n";
    phonefuzz::writeDeviceFile("/config/system/device.ini", reinterpret_cast<const uint8_t*>(device.data()),
                               device.size());
    phonefuzz::writeDeviceFile("/config/data/remote_phonebook_list.xml", data, size);
    CContactRemoteModel* model = CContactRemoteModel::GetInstance();
    const int slots = model->GetTotalConfigurableItemCount();
    FUZZ_CHECK(slots == 0 || slots == 5);
    std::list<std::string> names;
    FUZZ_CHECK(model->GetConfiguredList(&names));
    FUZZ_CHECK(static_cast<int>(names.size()) <= slots);
    for (int i = -1; i <= 5; ++i) {
        const std::string url = model->GetConfiguredItemUrl(i);
        if (model->IsSearchContact(url) && !url.empty()) {
            // A search phonebook's key ends with the mark it was cut after.
            FUZZ_CHECK(url.size() >= 10 && url.compare(url.size() - 10, 10, "search.php") == 0);
        }
        model->GetConfiguredItemName(i);
        model->IsSearchType("remote_phonebook_" + std::to_string(i + 1));
    }
    model->GetDisplayName();
    CContactRemoteModel::ReleaseInstance();
    phonefuzz::drain();
    return 0;
}
