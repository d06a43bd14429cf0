// The call-log file /config/data/call_data.xml as the call-log model loads it
// when it is first used: any bytes. At most 100 entries of each type are
// kept, newest first, and every list page and detail read back is within the
// log.
#include <algorithm>
#include <string>

#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "fuzz_support.h"

using NS_CALLLOG::CCallLogModel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    CCallLogModel::ReleaseInstance();
    phonefuzz::writeDeviceFile("/config/data/call_data.xml", data, size);
    CCallLogModel* model = CCallLogModel::GetInstance();
    int kinds = 0;
    int all = 0;
    // "call_log_1" lists all calls, 2 to 5 one kind each.
    for (int id = 0; id <= 4; ++id) {
        const std::string action = "OpenSubPage(call_log_" + std::to_string(id + 1) + ")";
        FUZZ_CHECK(model->GetLogCountByClickAction(action) >= 0);
        CallLogSimpleListData list;
        list.m_nIndexFrom = 0;
        list.m_nCount = 0;
        FUZZ_CHECK(model->GetLogListByClickAction(&list, action));
        const int entries = list.m_nTotalCount;
        FUZZ_CHECK(static_cast<int>(list.m_listData.size()) <= entries);
        if (id > 0) {
            FUZZ_CHECK(entries <= NS_CALLLOG::CALLLOG_MAX_PER_TYPE);
            kinds += entries;
        } else {
            all = entries;
        }
        CallLogDetailData detail;
        for (int index : {0, entries - 1, entries}) {
            model->GetLogDetailByClickAction(&detail, action, index);
        }
    }
    FUZZ_CHECK(kinds <= all);
    model->GetLastOutCall();
    model->GetLastNewInCall();
    CallLogSearchListData found;
    model->Search(&found, "1");
    CCallLogModel::ReleaseInstance();
    phonefuzz::drain();
    return 0;
}
