// The server call log's XSI answer (a CallLogs document, or one of its lists
// alone) as the server call-log model parses the downloaded file, then every
// entry's time as the list and the detail screens convert it: any bytes.
// Entries carry one of the document's kinds, their texts no NUL.
#include <cstring>
#include <string>

#include "CallLog/BSCallLogModel.h"
#include "fuzz_support.h"

using NS_CALLLOG::CBSCallLogModel;

namespace {

bool terminated(const std::string& s)
{
    return std::strlen(s.c_str()) == s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const char* const path = "/tmp/bscalllog_answer.xml";
    phonefuzz::writeDeviceFile(path, data, size);
    CBSCallLogModel::ListItemData list;
    if (CBSCallLogModel::GetInstance()->MyLoadDataFromFile(&list, path)) {
        FUZZ_CHECK(list.m_eType >= CBSCallLogModel::CLT_PLACED && list.m_eType <= CBSCallLogModel::CLT_ALL);
        for (const auto& entry : list.m_listData) {
            FUZZ_CHECK(entry->m_nType >= CBSCallLogModel::CLT_NONE && entry->m_nType <= CBSCallLogModel::CLT_MISSED);
            FUZZ_CHECK(terminated(entry->m_strName) && terminated(entry->m_strNumber) &&
                       terminated(entry->m_strTime) && terminated(entry->m_strCountryCode));
            const char* time = entry->m_strTime.c_str();
            CBSCallLogModel::TransformTime2Time_t(time, true);
            CBSCallLogModel::TransformTime2Time_t(time, false);
            CBSCallLogModel::CallLogTime2DisplayTime(time, true);
            CBSCallLogModel::CallLogTime2DisplayTime(time, false);
            for (int flag = 0; flag < 3; ++flag) {
                CBSCallLogModel::CallLogTime2DetailTime(time, flag);
            }
        }
    } else {
        FUZZ_CHECK(list.m_listData.empty());
    }
    // The time conversions on the input's text alone.
    const std::string text = phonefuzz::text(data, size);
    if (text.size() < 256) {
        CBSCallLogModel::TransformTime2Time_t(text.c_str(), true);
        CBSCallLogModel::CallLogTime2DetailTime(text.c_str(), 1);
    }
    phonefuzz::drain();
    return 0;
}
