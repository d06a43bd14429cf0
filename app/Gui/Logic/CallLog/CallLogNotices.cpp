// Missed and forwarded call notices: the counts, the idle-screen status entries
// (12 missed, 15 forwarded) and backlight events (6, 7) that follow them, and
// the notice lists grouped by caller.
#include <algorithm>
#include <string>

#include "Backlight/backlight_api.h"
#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_log.h"
#include "CommonUnits/commonunits_status.h"

namespace NS_CALLLOG {

namespace {

// Each id is the key of one status entry: ShowNotice adds and removes the entry under the same id,
// so the two calls must agree on it.
enum { STATUS_MISSED_CALL = 12, STATUS_FORWARDED_CALL = 15 };
// Records one forwarded-notice list call appends beyond the first.
enum { FORWARDED_NOTICE_EXTRA_RECORDS = 20 };

// Both outputs follow from the count alone, so a call with an unchanged count states the same
// notice again. A count of 3 puts the text "3" in the status entry and registers the event as on;
// 0 removes the entry and turns the event off.
void ShowNotice(int count, int statusId, BACK_LIGHT_TYPE event)
{
    if (count > 0) {
        CommonUnits_AddStatus(statusId, std::to_string(count));
        backlight_RegisterEvent(event, true);
    } else {
        CommonUnits_RemoveStatus(statusId);
        backlight_RegisterEvent(event, false);
    }
}

}  // namespace

// The sum is held at zero: a count of 1 with n = -3 gives 0. Only the number changes here; the
// status entry and the backlight follow at the next MyCheckStatus, which lets a loop change the
// count many times and refresh once.
bool CCallLogModel::MyAddMissedCall(int n)
{
    m_nMissedCount = std::max(0, m_nMissedCount + n);
    return true;
}

bool CCallLogModel::MyAddForwardedCall(int n)
{
    m_nForwardedCount = std::max(0, m_nForwardedCount + n);
    return true;
}

// Type 0 refreshes both notices. Placed and received match neither branch, so the removal methods
// can pass on whatever type they worked with.
void CCallLogModel::MyCheckStatus(int type)
{
    if (type == CALL_TYPE_MISSED || type == CALL_TYPE_ALL) {
        CALLLOG_INFO("Current missed call count: %d\n", m_nMissedCount);
        ShowNotice(m_nMissedCount, STATUS_MISSED_CALL, BACK_LIGHT_MISSED_CALL);
    }
    if (type == CALL_TYPE_FORWARDED || type == CALL_TYPE_ALL) {
        CALLLOG_INFO("Current forwarded call count: %d\n", m_nForwardedCount);
        ShowNotice(m_nForwardedCount, STATUS_FORWARDED_CALL, BACK_LIGHT_FORWARDED_CALL);
    }
}

// Flags and count go together: the count stands for the missed entries whose m_bNotify is set.
// With a flag left standing, RemoveMissedDirtyByNumber would later subtract an old call from the
// count of new ones. The entries stay in the log, and since the flag is not saved, no save is
// started.
void CCallLogModel::MyClearMissedList()
{
    CALLLOG_INFO("Call log: begin to clear missed notify list.\n");
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType == CALL_TYPE_MISSED) {
            entry->m_bNotify = false;
        }
    }
    m_nMissedCount = 0;
    MyCheckStatus(CALL_TYPE_MISSED);
}

void CCallLogModel::MyClearForwardedList()
{
    CALLLOG_INFO("Call log: begin to clear forward notify list.\n");
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType == CALL_TYPE_FORWARDED) {
            entry->m_bNotify = false;
        }
    }
    // Zero before the refresh, so that MyCheckStatus takes the status entry away instead of
    // showing the old number.
    m_nForwardedCount = 0;
    MyCheckStatus(CALL_TYPE_FORWARDED);
}

void CCallLogModel::ResetMissedCall()
{
    MyClearMissedList();
}

void CCallLogModel::ResetForwardedCall()
{
}

// The number must equal the caller's exactly. With two flagged calls from 201 and one from 305 the
// count falls from 3 to 1 for "201"; a second call changes nothing, because the flags are already
// off.
void CCallLogModel::RemoveMissedDirtyByNumber(const std::string& number)
{
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType == CALL_TYPE_MISSED && entry->m_bNotify && entry->m_strRemoteSipName == number) {
            entry->m_bNotify = false;
            MyAddMissedCall(-1);
        }
    }
    MyCheckStatus(CALL_TYPE_MISSED);
}

// Matches the number of the caller, not the one the call was forwarded to.
void CCallLogModel::RemoveForwardDirtyByNumber(const std::string& number)
{
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType == CALL_TYPE_FORWARDED && entry->m_bNotify && entry->m_strRemoteSipName == number) {
            entry->m_bNotify = false;
            MyAddForwardedCall(-1);
        }
    }
    MyCheckStatus(CALL_TYPE_FORWARDED);
}

// Builds one record for each display name from the entries that still count, and leaves flags and
// counts as they are. The list is not emptied first: a record already in it under the same name is
// counted up further.
bool CCallLogModel::GetMissedNotifyList(MissedNotifyListData* list)
{
    if (list == nullptr) {
        return false;
    }
    CALLLOG_INFO("Call log: begin to get missed notify list\n");
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType != CALL_TYPE_MISSED || !entry->m_bNotify) {
            continue;
        }
        auto record = std::find_if(list->m_listData.begin(), list->m_listData.end(),
                                   [&](const MissedCallData& d) { return d.m_strName == entry->m_strRemoteDisplayName; });
        if (record == list->m_listData.end()) {
            // The log runs newest first, so the record takes its number from the newest call of
            // that name, even when older calls under the name came from other numbers.
            MissedCallData data;
            data.m_strName = entry->m_strRemoteDisplayName;
            data.m_strNumber = entry->m_strRemoteSipName;
            record = list->m_listData.insert(list->m_listData.end(), data);
        }
        ++record->m_nCount;
    }
    CALLLOG_INFO("Call log: get missed count is %d\n", static_cast<int>(list->m_listData.size()));
    return true;
}

bool CCallLogModel::GetForwardedNotifyList(ForwardedNotifyList* list)
{
    if (list == nullptr) {
        return false;
    }
    int appended = 0;
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType != CALL_TYPE_FORWARDED || !entry->m_bNotify) {
            continue;
        }
        auto record = std::find_if(list->m_listData.begin(), list->m_listData.end(), [&](const ForwardedCallData& d) {
            return d.m_strName == entry->m_strRemoteDisplayName;
        });
        if (record == list->m_listData.end()) {
            // The test comes before the increment, so 21 new records fit: it passes with appended
            // at 0 to 20 and stops at 21. Skipping the entry instead of ending the loop lets older
            // calls still raise the count of records that are already there.
            if (appended > FORWARDED_NOTICE_EXTRA_RECORDS) {
                continue;
            }
            ForwardedCallData data;
            data.m_strName = entry->m_strRemoteDisplayName;
            // The target shown is that of the newest call under this name; older calls only add to
            // the count.
            data.m_strForwardTo =
                entry->m_strForwardDisplayName.empty() ? entry->m_strForwardSipName : entry->m_strForwardDisplayName;
            data.m_strNumber = entry->m_strRemoteSipName;
            record = list->m_listData.insert(list->m_listData.end(), data);
            ++appended;
        }
        ++record->m_nCount;
    }
    return true;
}

}  // namespace NS_CALLLOG
