// The local directory's files /config/data/contact_group_list.xml and
// contact_list.xml as the contact model loads them synchronously on first
// use: any bytes. The part of the input before a line "=====" is the group
// file, the rest the contact file (without the line, the input is both).
// The group list stays within its limit and, once loaded, holds "All
// Contacts" and the blacklist; the counts add up.
#include <cstring>
#include <string>

#include "Directory/ContactGeneralModel.h"
#include "fuzz_support.h"

using NS_DIRECTORY::CContactGeneralModel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    CContactGeneralModel::ReleaseInstance();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* const separator = "\n=====\n";
    const size_t cut = input.find(separator);
    const std::string groups = cut == std::string::npos ? input : input.substr(0, cut);
    const std::string contacts = cut == std::string::npos ? input : input.substr(cut + strlen(separator));
    phonefuzz::writeDeviceFile("/config/data/contact_group_list.xml",
                               reinterpret_cast<const uint8_t*>(groups.data()), groups.size());
    phonefuzz::writeDeviceFile("/config/data/contact_list.xml", reinterpret_cast<const uint8_t*>(contacts.data()),
                               contacts.size());

    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    // No group file (or none readable): no groups; else both fixed groups.
    FUZZ_CHECK(model->GetCurrentGroupCount() == 0 || model->GetCurrentGroupCount() >= 2);
    FUZZ_CHECK(model->GetCurrentGroupCount() <= model->GetMaxGroupCount());
    FUZZ_CHECK(model->GetCurrentBlackCount() >= 0);
    FUZZ_CHECK(model->GetCurrentContactCount() >= 0);
    int black = 0;
    int favourites = 0;
    for (const auto& item : model->Contacts()) {
        black += item->m_nGroupId == 1 ? 1 : 0;
        favourites += item->m_bFavorate ? 1 : 0;
    }
    FUZZ_CHECK(black == model->GetCurrentBlackCount());
    FUZZ_CHECK(favourites == model->GetCurrentFavorateCount());
    CContactGeneralModel::ReleaseInstance();
    phonefuzz::removeDeviceFile("/config/data/contact_group_list.xml");
    phonefuzz::removeDeviceFile("/config/data/contact_list.xml");
    phonefuzz::drain();
    return 0;
}
