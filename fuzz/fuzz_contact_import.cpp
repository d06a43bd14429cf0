// The contact exchange file as the directory imports it
// (XPortFactory::ImportByPath on /config/data/contact_xported.xml, with the
// importer the file's format picks: V50, V40 or P5X): any bytes after a first
// byte that chooses whether contacts and groups are kept and the size check
// run. The directory starts from two groups and two contacts each time. An
// import that fails leaves the directory as it was; the group list stays
// within its limit with both fixed groups, and the file is gone afterwards.
#include <string>
#include <vector>

#include "Directory/ContactGeneralModel.h"
#include "Directory/XPortFactory.h"
#include "fuzz_support.h"
#include "qel/misc.h"

using NS_DIRECTORY::CContactGeneralModel;

namespace {

const char* const kExchange = "/config/data/contact_xported.xml";

void writeText(const char* devicePath, const std::string& text)
{
    phonefuzz::writeDeviceFile(devicePath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<std::string> snapshot(const CContactGeneralModel& model)
{
    std::vector<std::string> out;
    for (const auto& group : model.Groups()) {
        out.push_back("g" + std::to_string(group->m_nId) + ":" + group->m_strDisplayName + ":" + group->m_strRing);
    }
    for (const auto& item : model.Contacts()) {
        out.push_back("c" + item->m_strDisplayName + ":" + std::to_string(item->m_nGroupId) + ":" +
                      item->m_strOfficeNumber + ":" + item->m_strMobileNumber + ":" + item->m_strOtherNumber + ":" +
                      item->m_strRing);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    if (size == 0) {
        return 0;
    }
    CContactGeneralModel::ReleaseInstance();
    phonefuzz::removeDeviceFile(kExchange);
    writeText("/config/data/contact_group_list.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_group>\n"
              "\t<group id_name=\"0\" display_name=\"All Contacts\" read_only=\"1\" />\n"
              "\t<group id_name=\"1\" display_name=\"Blacklist\" read_only=\"1\" />\n"
              "\t<group id_name=\"2\" display_name=\"Family\" read_only=\"0\" />\n</root_group>\n");
    writeText("/config/data/contact_list.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root_contact>\n"
              "\t<contact display_name=\"Old\" group_id_name=\"2\" mobile_number=\"1\" />\n"
              "\t<contact display_name=\"Ann\" group_id_name=\"0\" office_number=\"2\" />\n</root_contact>\n");
    CContactGeneralModel* model = CContactGeneralModel::GetInstance();
    const std::vector<std::string> before = snapshot(*model);

    phonefuzz::writeDeviceFile(kExchange, data + 1, size - 1);
    const bool keepContacts = (data[0] & 1) != 0;
    const bool keepGroups = (data[0] & 2) != 0;
    const bool check = (data[0] & 4) != 0;
    const int result = XPortFactory::ImportByPath((data[0] & 8) != 0 ? kExchange : nullptr, keepContacts, keepGroups,
                                                  check);
    FUZZ_CHECK(!QEL_MiscHelper::pathFileExist(kExchange));
    if (result != 0) {
        FUZZ_CHECK(snapshot(*model) == before);
    }
    FUZZ_CHECK(model->GetCurrentGroupCount() >= 2);
    FUZZ_CHECK(model->GetCurrentGroupCount() <= model->GetMaxGroupCount());
    FUZZ_CHECK(model->Groups().front()->m_nId == 0 && model->Groups().back()->m_nId == 1);
    FUZZ_CHECK(model->GetCurrentBlackCount() <= model->GetMaxBlackCount());
    CContactGeneralModel::ReleaseInstance();
    phonefuzz::drain();
    return 0;
}
