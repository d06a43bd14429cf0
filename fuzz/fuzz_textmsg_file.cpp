// The text-message file: any bytes as /config/data/text_message_list.xml,
// read by the store; what it kept is saved and read again and must come back
// message for message, each box within its limit and the counts matching the
// unread inbox messages.
#include <string>
#include <vector>

#include "Setting/TextMessage/TextMessageModel.h"
#include "fuzz_support.h"

using NS_SETTING::CTextMessageModel;

namespace {
std::vector<std::string> describe(const CTextMessageModel& store)
{
    std::vector<std::string> out;
    for (const CTextMessageModel::ItemData* i : store.GetItems()) {
        out.push_back(i->m_strFromName + '\x01' + i->m_strFromUserName + '\x01' + i->m_strFromServer + '\x01' +
                      i->m_strToName + '\x01' + i->m_strToUserName + '\x01' + i->m_strToServer + '\x01' +
                      i->m_strText + '\x01' + std::to_string(i->m_tTime) + '\x01' +
                      std::to_string(i->m_iGroupType) + '\x01' + std::to_string(i->m_eStatusType));
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/data/text_message_list.xml", data, size);
    std::vector<std::string> before;
    {
        CTextMessageModel store;
        int perGroup[5] = {0, 0, 0, 0, 0};
        int unread = 0;
        for (const CTextMessageModel::ItemData* i : store.GetItems()) {
            FUZZ_CHECK(i->m_iGroupType >= 1 && i->m_iGroupType <= 4);
            FUZZ_CHECK(i->m_eStatusType == 1 || i->m_eStatusType == 2);
            ++perGroup[i->m_iGroupType];
            unread += i->IsUnreadInbox() ? 1 : 0;
        }
        for (int g = 1; g <= 4; ++g) {
            FUZZ_CHECK(perGroup[g] <= CTextMessageModel::MAX_GROUP_MESSAGES);
        }
        FUZZ_CHECK(store.GetTotalUnRead() == unread);
        before = describe(store);
        if (before.empty()) {
            phonefuzz::drain();
            return 0;
        }
        FUZZ_CHECK(store.SaveConfigFile());
    }
    CTextMessageModel again;
    FUZZ_CHECK(describe(again) == before);
    phonefuzz::drain();
    return 0;
}
