// Queries of the call-log screens by click action, removal, redial and the
// renaming of entries when local contacts change.
#include <algorithm>
#include <cstdio>

#include "Account/AccountManager.h"
#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_log.h"
#include "Directory/directory_api.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"

namespace NS_CALLLOG {

namespace {

// The x stands where the id is in an action: CommonAPI_ParseIdByClickAction reads the number
// there.
const char* const kListPattern = "call_log_x";
// Compared as a whole string, not parsed for its id.
const char* const kRedialAction = "OpenSubPage(call_log_3)";

// Positions a page covers: [from, to).
struct Window {
    int from;
    int to;
};

// The platform's window over total positions, as a half-open range.
bool PageWindow(Window* window, int begin, int count, int total)
{
    // The platform reports the last position inclusively, hence the added one: 0 and 9 become [0,
    // 10). On failure the window is left unset, so a caller must not read it after false.
    int from = 0;
    int last = 0;
    if (!CommonAPI_GetFromAndToIndex(&from, &last, begin, count, total)) {
        return false;
    }
    window->from = from;
    window->to = last + 1;
    return true;
}

}  // namespace

// The screens number their lists differently from the entry types: call_log_1 is missed (type 3),
// call_log_2 placed (type 1), call_log_3 received (type 2). Other ids come back unchanged,
// negative ones included, so each caller has to check the range itself.
int CCallLogModel::GetCallTypeByClickActon(const std::string& action) const
{
    const int id = CommonAPI_ParseIdByClickAction(action, kListPattern);
    switch (id) {
    case 0: return CALL_TYPE_ALL;
    case 1: return CALL_TYPE_MISSED;
    case 2: return CALL_TYPE_PLACED;
    case 3: return CALL_TYPE_RECEIVED;
    case 4: return CALL_TYPE_FORWARDED;
    default: return id;
    }
}

// Reading a list also acknowledges it: whichever page is asked for, all notices of the type are
// cleared. That happens after the page is accepted, so a refused request leaves the notices
// standing. Lines are appended to what the list already holds.
bool CCallLogModel::GetLogListByClickAction(CallLogSimpleListData* list, const std::string& action)
{
    const int type = GetCallTypeByClickActon(action);
    CALLLOG_INFO("Call log, get %d log list.\n", type);
    if (list == nullptr || type < CALL_TYPE_ALL || type > CALL_TYPE_FORWARDED) {
        return false;
    }
    const int entries = MyCountOfType(type);
    // The lists are paged over at least 100 positions, and over all of them
    // when the list of all calls holds more.
    Window window;
    // The explicit int is needed because the limit is an enumerator and entries an int, from which
    // std::max could not deduce one type. With 7 entries the total passed is 100, with 250 it is
    // 250.
    if (!PageWindow(&window, list->m_nIndexFrom, list->m_nCount, std::max<int>(CALLLOG_MAX_PER_TYPE, entries))) {
        return false;
    }
    // Counts only entries that match the type. GetLogDetailByClickAction, RemoveLog and
    // RemoveLogList count the same way, so a position in this list is the index they expect.
    int position = 0;
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (!MyTypeMatches(type, *entry)) {
            continue;
        }
        if (position >= window.from && position < window.to) {
            CallLogSimpleData line;
            MyID2CLSD(&line, *entry);
            list->m_listData.push_back(line);
        }
        ++position;
    }
    if (type == CALL_TYPE_MISSED || type == CALL_TYPE_ALL) {
        MyClearMissedList();
    }
    if (type == CALL_TYPE_FORWARDED || type == CALL_TYPE_ALL) {
        MyClearForwardedList();
    }
    // The real number of entries, such as 7, not the 100 positions used for paging.
    list->m_nTotalCount = entries;
    return true;
}

// A list line needs something to show, so the number stands in for an empty name. MyID2CLDD does
// not do this and hands the empty name on.
bool CCallLogModel::MyID2CLSD(CallLogSimpleData* line, const ItemData& item) const
{
    if (line == nullptr) {
        return false;
    }
    line->m_strName = item.m_strRemoteDisplayName.empty() ? item.m_strRemoteSipName : item.m_strRemoteDisplayName;
    line->m_nTime = item.m_nBornTick;
    line->m_strNumber = item.m_strRemoteSipName;
    line->m_nType = item.m_nType;
    return true;
}

// For missed and forwarded calls this is the number of unseen notices, not of entries: ten missed
// calls of which two are unseen give 2, and 0 once the list has been read. The other lists give
// their entries.
int CCallLogModel::GetLogCountByClickAction(const std::string& action)
{
    const int type = GetCallTypeByClickActon(action);
    if (type < 0) {
        return 0;
    }
    if (type == CALL_TYPE_MISSED) {
        return m_nMissedCount;
    }
    if (type == CALL_TYPE_FORWARDED) {
        return m_nForwardedCount;
    }
    return MyCountOfType(type);
}

// The index is a position among the entries of the type, newest first, at the time of the call; it
// shifts when a newer call is added or an entry removed. An index past the end gives false.
bool CCallLogModel::GetLogDetailByClickAction(CallLogDetailData* detail, const std::string& action, int index)
{
    const int type = GetCallTypeByClickActon(action);
    if (detail == nullptr || type < CALL_TYPE_ALL || type > CALL_TYPE_FORWARDED || index < 0) {
        return false;
    }
    int position = 0;
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (!MyTypeMatches(type, *entry)) {
            continue;
        }
        if (position == index) {
            return MyID2CLDD(detail, *entry);
        }
        ++position;
    }
    return false;
}

bool CCallLogModel::MyID2CLDD(CallLogDetailData* detail, const ItemData& item) const
{
    if (detail == nullptr) {
        return false;
    }
    detail->m_strName = item.m_strRemoteDisplayName;
    detail->m_strNumber = item.m_strRemoteSipName;
    detail->m_strServer = item.m_strRemoteSipServer;
    detail->m_strLocalUser = item.m_strLocalSipName;
    detail->m_strLocalServer = item.m_strLocalSipServer;
    detail->m_nTime = item.m_nBornTick;
    detail->m_strDuration = MyGenDurationString(item.m_nDuration);
    detail->m_strImage = Directory_GetContactImageByNumber(item.m_strRemoteSipName.c_str(), "");
    detail->m_nType = item.m_nType;
    return true;
}

// Hours are not folded into days and may exceed two digits; the buffer has room for the largest
// int. 3725 seconds give 1 hour, 2 minutes and 5 seconds, so "01:02:05"; a negative duration gives
// an empty string.
std::string CCallLogModel::MyGenDurationString(int seconds) const
{
    if (seconds < 0) {
        return std::string();
    }
    const int hours = seconds / 3600;
    const int minutes = (seconds - hours * 3600) / 60;
    const int rest = seconds - hours * 3600 - minutes * 60;
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", hours, minutes, rest);
    return buffer;
}

bool CCallLogModel::RemoveLog(const std::string& action, int index)
{
    const int type = GetCallTypeByClickActon(action);
    if (type < 0) {
        return false;
    }
    int position = 0;
    for (ItemList::iterator it = m_listItem.begin(); it != m_listItem.end(); ++it) {
        if (!MyTypeMatches(type, **it)) {
            continue;
        }
        if (position == index) {
            // The order matters: the notice is settled while the entry still exists, the erase
            // follows, and the status is refreshed from the lowered count. The method returns at
            // once because the loop's iterator is no longer valid after the erase.
            MyForgetNotice(**it);
            MyEraseEntry(it);
            MyCheckStatus(type);
            MySetDirty(true);
            return true;
        }
        ++position;
    }
    return false;
}

// The indexes mean positions before the call. Removing 1 and 3 from A B C D E takes B and D,
// because a removed entry still advances the position; otherwise E would have moved to 3 and gone
// instead of D.
bool CCallLogModel::RemoveLogList(const std::string& action, const std::list<int>& indexes)
{
    const int type = GetCallTypeByClickActon(action);
    if (type < 0) {
        return false;
    }
    // A working copy, from which found indexes are struck off; the walk ends early once it is
    // empty.
    std::list<int> left = indexes;
    bool removed = false;
    int position = 0;
    for (ItemList::iterator it = m_listItem.begin(); it != m_listItem.end() && !left.empty();) {
        if (!MyTypeMatches(type, **it)) {
            ++it;
            continue;
        }
        const std::list<int>::iterator wanted = std::find(left.begin(), left.end(), position);
        ++position;
        if (wanted == left.end()) {
            ++it;
            continue;
        }
        // Strikes off each copy of the index, so one given twice does not keep the walk going to
        // the end of the log.
        left.remove(*wanted);
        MyForgetNotice(**it);
        it = MyEraseEntry(it);
        removed = true;
    }
    MyCheckStatus(type);
    if (removed) {
        MySetDirty(true);
    }
    // True also when no index matched; only an actual removal makes the log dirty.
    return true;
}

bool CCallLogModel::RemoveAllLogsByClickAction(const std::string& action)
{
    const int type = GetCallTypeByClickActon(action);
    if (type < 0) {
        return false;
    }
    // With the entries gone, the calls below find nothing to unflag, but they still set the counts
    // to zero and take the status entries away.
    MyClearLogListByType(type);
    if (type == CALL_TYPE_MISSED || type == CALL_TYPE_ALL) {
        MyClearMissedList();
    }
    if (type == CALL_TYPE_FORWARDED || type == CALL_TYPE_ALL) {
        MyClearForwardedList();
    }
    MySetDirty(true);
    return true;
}

void CCallLogModel::RedialNumberByClickAction(const std::string& action)
{
    if (action != kRedialAction) {
        return;
    }
    const std::string number = GetLastOutCall();
    if (number.empty()) {
        return;
    }
    std::string name = Directory_GetContactNameByNumber(number.c_str());
    if (name.empty()) {
        name = number;
    }
    // Number and account are looked up separately. When the account of the newest placed call is
    // no longer usable, the number still comes from that call but the account from an older one,
    // or -1 when there is none.
    talkLogic_CallOut(number, name, GetLastOutCallAccounId(), nullptr);
}

// The list is newest first, so the first placed entry is the last call made. The result is empty
// when there is none, and redial then does nothing.
std::string CCallLogModel::GetLastOutCall() const
{
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType == CALL_TYPE_PLACED) {
            return entry->m_strRemoteSipName;
        }
    }
    return std::string();
}

// Everything that was not placed counts as incoming here: received, missed and forwarded calls
// alike.
std::string CCallLogModel::GetLastNewInCall() const
{
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType != CALL_TYPE_PLACED) {
            return entry->m_strRemoteSipName;
        }
    }
    return std::string();
}

int CCallLogModel::GetLastOutCallAccounId() const
{
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (entry->m_nType != CALL_TYPE_PLACED) {
            continue;
        }
        // Goes on to older placed calls until one was made from an account that still exists and
        // is usable.
        CAccount* account = CAccountManager::GetInstance()->GetAccountBySIPName(entry->m_strLocalSipName.c_str(), nullptr);
        if (account != nullptr && account->IsAccountUsable()) {
            return account->GetAccountId();
        }
    }
    return -1;
}

void CCallLogModel::EnterTalkUI(const std::string& number)
{
    talkLogic_EnterDialUI(number, -1, TALK_CALLOUT_NORMAL);
}

// The account is passed as -1, the value GetLastOutCallAccounId gives when it finds none. Redial,
// by contrast, passes the account it found.
bool CCallLogModel::CallOut(const std::string& number, const std::string& name)
{
    return talkLogic_CallOut(number, name, -1, nullptr);
}

bool CCallLogModel::UpdateLog(const CallLogUpdateData& data)
{
    // The empty check keeps a contact without, say, a mobile number from giving its name to every
    // entry that has no number.
    auto named = [&data](const std::string& number) {
        return !number.empty() && (number == data.m_strOfficeNumber || number == data.m_strMobileNumber ||
                                   number == data.m_strOtherNumber);
    };
    bool changed = false;
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        if (named(entry->m_strRemoteSipName)) {
            entry->m_strRemoteDisplayName = data.m_strDisplayName;
            // Marks the name as borrowed from a contact; without this ResetLogContactName would
            // leave it in place after the contacts are reloaded.
            entry->m_bContactName = true;
            changed = true;
        }
        // Forward names are not written to the file, so a change here alone starts no save.
        if (entry->m_nType == CALL_TYPE_FORWARDED && named(entry->m_strForwardSipName)) {
            entry->m_strForwardDisplayName = data.m_strDisplayName;
            entry->m_bForwardContactName = true;
        }
    }
    if (changed) {
        MySetDirty(true);
    }
    return true;
}

void CCallLogModel::UpdateDispName(const std::list<SuperSearchItemData>& pairs)
{
    CALLLOG_INFO("CCallLogModel::UpdateDispName update begin\n");
    bool changed = false;
    // Pairs are applied in order, so when two carry the same number the later name stays. One pair
    // can rename an entry both as caller and as forward target.
    for (const SuperSearchItemData& pair : pairs) {
        if (pair.m_strNumber.empty()) {
            continue;  // an empty number names no entry
        }
        for (const std::unique_ptr<ItemData>& entry : m_listItem) {
            if (entry->m_strRemoteSipName == pair.m_strNumber) {
                entry->m_strRemoteDisplayName = pair.m_strName;
                entry->m_bContactName = true;
                changed = true;
            }
            if (entry->m_strForwardSipName == pair.m_strNumber) {
                entry->m_strForwardDisplayName = pair.m_strName;
                entry->m_bForwardContactName = true;
                changed = true;
            }
        }
    }
    if (changed) {
        MySetDirty(true);
    }
    CALLLOG_INFO("CCallLogModel::UpdateDispName update end\n");
}

bool CCallLogModel::ResetLogContactName()
{
    // Only names that came from contacts go: a caller's own name (also one
    // loaded from the file and never a contact's since) stays.
    for (const std::unique_ptr<ItemData>& entry : m_listItem) {
        // Example: an entry from 201 shows "Office" from the contacts. If the call carried "Desk",
        // that name returns; if it carried none, "201" is shown. The flag is then cleared, so
        // another reset leaves the name alone.
        if (entry->m_bContactName) {
            entry->m_strRemoteDisplayName =
                entry->m_strCarriedName.empty() ? entry->m_strRemoteSipName : entry->m_strCarriedName;
            entry->m_bContactName = false;
        }
        if (entry->m_nType == CALL_TYPE_FORWARDED && entry->m_bForwardContactName) {
            entry->m_strForwardDisplayName =
                entry->m_strForwardCarriedName.empty() ? entry->m_strForwardSipName : entry->m_strForwardCarriedName;
            entry->m_bForwardContactName = false;
        }
    }
    // Decided by whether the log has entries, not by whether a name changed; an empty log starts
    // no save.
    const bool dirty = !m_listItem.empty();
    CALLLOG_INFO("CCallLogModel::ResetLogContactName: bDirty = %d\n", dirty ? 1 : 0);
    if (dirty) {
        MySetDirty(true);
    }
    return true;
}

}  // namespace NS_CALLLOG
