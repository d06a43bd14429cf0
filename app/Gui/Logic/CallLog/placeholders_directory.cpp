// Call log: what the local directory tells it about contact names, journaled
// until the call-log model is built (see docs/placeholders.md).
#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "platform/journal.h"

bool CallLog_UpdateLog(const CallLogUpdateData& data)
{
    platform::journal::record("CallLog_UpdateLog(" + data.m_strOfficeNumber + ", " + data.m_strMobileNumber + ", " +
                              data.m_strOtherNumber + ", " + data.m_strDisplayName + ")");
    return true;
}

bool CallLog_ResetLogContactName()
{
    platform::journal::record("CallLog_ResetLogContactName()");
    return true;
}

CCallLogModel* CCallLogModel::GetInstance()
{
    static CCallLogModel model;
    return &model;
}

void CCallLogModel::UpdateDispName(const std::list<SuperSearchItemData>& pairs)
{
    std::string entry = "CCallLogModel::UpdateDispName(";
    bool first = true;
    for (const SuperSearchItemData& pair : pairs) {
        entry += (first ? "" : "; ") + pair.m_strName + "=" + pair.m_strNumber;
        first = false;
    }
    platform::journal::record(entry + ")");
}
