// The server entries behind the network call log.
#include "Setting/ServerEntries/BroadSoftCallLogController.h"

#include "CallLog/BSCallLogModel.h"
#include "Setting/ServerEntries/ServerEntryStore.h"

namespace NS_SETTING {

// Reads and writes the server lists of the network call log, by number or by click action. The
// click-action methods only work out the number and then go through the by-number methods, which
// hand the call-log model's instance to the shared list templates. Those templates do the range
// check and the copying.
CBroadSoftCallLogController* CBroadSoftCallLogController::m_pController = nullptr;

void CBroadSoftCallLogController::SetCallLogById(const BroadSoftDirectoryData& data, int n)
{
    SetListEntry(NS_CALLLOG::CBSCallLogModel::GetInstance(), "network call log", n, data);
}

void CBroadSoftCallLogController::SetCallLogByClickAction(const BroadSoftDirectoryData& data,
                                                          const std::string& clickAction)
{
    const int n = ServerEntryNumberOfAction(clickAction);
    // A negative number means the action named no entry; "item_3" gives 2 and goes on.
    if (n >= 0) {
        SetCallLogById(data, n);
    }
}

bool CBroadSoftCallLogController::GetCallLogById(BroadSoftDirectoryData* data, int n) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    return GetListEntry(NS_CALLLOG::CBSCallLogModel::GetInstance(), "network call log", n, data);
}

bool CBroadSoftCallLogController::GetCallLogByClickAction(BroadSoftDirectoryData* data,
                                                          const std::string& clickAction) const
{
    const int n = ServerEntryNumberOfAction(clickAction);
    return data != nullptr && n >= 0 && GetCallLogById(data, n);
}

}  // namespace NS_SETTING
