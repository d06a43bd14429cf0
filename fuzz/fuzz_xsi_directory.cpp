// The XSI server's directory answers: any bytes as the answer file of a list
// of each kind (group, enterprise, common, personal, custom) as the server
// directory model parses it, and as the index of the custom directories.
// Entries carry their list's kind and texts without a NUL; the merged list
// holds each parsed entry once; the custom directories in use are among those
// found. A page that asks for more goes to a closed local port.
#include <cstring>
#include <list>
#include <set>
#include <string>

#include "Directory/ContactBroadSoftModel.h"
#include "Directory/directory_testing.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/loop.h"

using namespace NS_DIRECTORY;

namespace {

bool terminated(const std::string& s)
{
    return std::strlen(s.c_str()) == s.size();
}

std::set<std::string> split(const std::string& names)
{
    std::set<std::string> out;
    size_t start = 0;
    while (start <= names.size()) {
        const size_t comma = names.find(',', start);
        const size_t end = comma == std::string::npos ? names.size() : comma;
        if (end > start) {
            out.insert(names.substr(start, end - start));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const std::string device = "[net]\nnetwork_ready = 0\n";
    phonefuzz::writeDeviceFile("/config/system/device.ini", reinterpret_cast<const uint8_t*>(device.data()),
                               device.size());
    const char* const path = "/tmp/BroadSoftDirectory_1.xml";
    phonefuzz::writeDeviceFile(path, data, size);
    CContactBroadSoftModel* model = CContactBroadSoftModel::GetInstance();
    const std::string base = "http://127.0.0.1:1/com.broadsoft.xsi-actions/v2.0/user/u/directories/";
    std::list<std::string> keys;
    for (const char* list : {"Group", "Enterprise", "GroupCommon", "Personal", "CustomContact/X"}) {
        const std::string key = base + list;
        model->MyMakeReadyForDownload(key);
        model->MyLoadDataFromFile(key, path);
        const CContactBroadSoftModel::ListItemData* loaded = model->MyFindItemData(key);
        FUZZ_CHECK(loaded != nullptr);
        for (const ContactBroadSoftItemBase* entry : loaded->m_listData) {
            ContactBroadSoftItemData record;
            FUZZ_CHECK(EntryToRecord(entry, record));
            FUZZ_CHECK(record.m_nType >= 1 && record.m_nType <= 5);
            FUZZ_CHECK(terminated(record.m_strName) && terminated(record.m_strNumber) &&
                       terminated(record.m_strMobile));
        }
        keys.push_back(key);
    }
    size_t total = 0;
    for (const std::string& key : keys) {
        total += model->MyFindItemData(key)->m_listData.size();
    }
    model->ReCreatAllContactList(keys);
    FUZZ_CHECK(model->MyFindItemData("All Contact")->m_listData.size() == total);
    const std::string text = phonefuzz::text(data, size);
    model->GetContactNameByNumber(text.size() < 64 ? text : "1");

    configParser_SetConfigString("BsftCustomListUse", "");
    std::string names;
    if (model->MyLoadCustomListFromFile(names, path)) {
        const std::set<std::string> all = split(configParser_GetConfigString("BsftCustomListAll"));
        for (const std::string& name : split(names)) {
            FUZZ_CHECK(all.count(name) == 1);
        }
        FUZZ_CHECK(split(names).size() <= 5);  // none was in use: the first five
    }
    // Pages asked for fail at once; their results come back before the model
    // goes, so no worker is left with a job.
    platform::pumpUntil([] { return directory_testing::BroadSoftPendingJobs() == 0; }, 10000);
    directory_testing::ResetBroadSoftModel();
    phonefuzz::drain();
    return 0;
}
