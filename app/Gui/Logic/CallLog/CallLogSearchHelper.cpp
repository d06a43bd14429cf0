/*
 * Answers two kinds of query by filling one page of a caller's list from the model's entries. A
 * key search picks number or name matching, gathers the matching entries into m_listResult through
 * a sorted insert, then copies the requested window out. The most-called query builds a fresh
 * counted list on each call and leaves m_listResult alone. Both work out the window first and
 * touch the output only once that succeeds. Hits are appended, so what the output list already
 * holds stays.
 */
#include "CallLog/CallLogSearchHelper.h"

#include <algorithm>
#include <vector>

#include "common/commonapi.h"

namespace NS_CALLLOG {

namespace {

// The values leave the class as plain ints through MatchMode(), so the numbers are part of its
// interface.
enum { MATCH_NONE = 0, MATCH_NUMBER = 1, MATCH_NAME = 2 };
// Numbers the combined search is offered at most.
enum { SUPER_SEARCH_MAX = 10 };

bool KeyMatches(const std::string& text, const std::string& key)
{
    return CommonAPI_StringMatch(text, key, false, 1);
}

// The platform's window as a half-open range [from, to).
bool PageWindow(int* from, int* to, int begin, int count, int total)
{
    // The last index is inclusive here: from 0 and last 9 become the range 0 to 10, ten items. On
    // failure *to keeps its old value, so callers stop at false.
    int last = 0;
    if (!CommonAPI_GetFromAndToIndex(from, &last, begin, count, total)) {
        return false;
    }
    *to = last + 1;
    return true;
}

// Appends a hit for each of the positions from..to-1 of items: the number
// nameOf(item) gives, named by nameOf(item), or by the number when that is empty.
template <typename List, typename Items, typename NameOf, typename NumberOf>
void AppendWindow(List& out, const Items& items, int from, int to, NameOf nameOf, NumberOf numberOf)
{
    int position = 0;
    for (const auto& item : items) {
        // Positions are counted because a std::list has no index access. A range of 2 to 4 takes
        // the third and fourth items; positions past the end add nothing.
        if (position >= from && position < to) {
            const std::string& name = nameOf(item);
            typename List::value_type hit;
            // Set before the name, because the number stands in for an empty one.
            hit.m_strNumber = numberOf(item);
            hit.m_strName = name.empty() ? hit.m_strNumber : name;
            out.push_back(hit);
        }
        ++position;
    }
}

const std::string& NameOfNumber(const stTemp& number)
{
    return number.m_strName;
}

const std::string& NumberOfNumber(const stTemp& number)
{
    return number.m_strNumber;
}

}  // namespace

// The model is stored unchecked and dereferenced by the searches, so it must not be null and must
// outlive this object.
CCallLogSearchHelper::CCallLogSearchHelper(const CCallLogModel* model) : m_nMatchMode(MATCH_NONE), m_pModel(model)
{
}

// Drops the kept hits but not m_nMatchMode, which still tells the mode of the last search.
void CCallLogSearchHelper::ResetKey()
{
    m_strLastKey.clear();
    m_listResult.clear();
}

bool CCallLogSearchHelper::Search(CallLogSearchListData* list, const std::string& key)
{
    if (key.empty()) {
        ResetKey();
        return false;
    }
    // The log is searched afresh even for a further page of the same key. If the conversion leaves
    // nothing, MyReSearch refuses before it clears, so the earlier hits stay.
    return MyReSearch(list, CommonAPI_StringConvert(key, 1));
}

bool CCallLogSearchHelper::MyReSearch(CallLogSearchListData* list, const std::string& key)
{
    if (list == nullptr || key.empty()) {
        return false;
    }
    ResetKey();
    const char first = key[0];
    // The first character decides for the whole key: "2nd" is matched as a number, and "+49" as a
    // name because '+' is not in the set.
    m_nMatchMode = ((first >= '0' && first <= '9') || first == '*' || first == '#') ? MATCH_NUMBER : MATCH_NAME;
    for (const std::unique_ptr<CCallLogModel::ItemData>& entry : m_pModel->Entries()) {
        const bool hit = m_nMatchMode == MATCH_NUMBER
                             ? KeyMatches(entry->m_strRemoteSipName, key) || KeyMatches(entry->m_strNameIndex, key)
                             : KeyMatches(entry->m_strRemoteDisplayName, key);
        if (hit) {
            MyInsert(entry.get());
        }
    }
    return MyCopyResult(list, key);
}

// Walks to the first result that belongs after item and inserts in front of it. With Ann/100
// present, Ann/099 goes before it, since the names tie and "100" compares greater; Bob/100 goes
// behind, so one number under two names gives two results. For a duplicate the entry met first is
// kept.
bool CCallLogSearchHelper::MyInsert(const CCallLogModel::ItemData* item)
{
    if (item == nullptr) {
        return false;
    }
    for (auto it = m_listResult.begin(); it != m_listResult.end(); ++it) {
        const CCallLogModel::ItemData* result = *it;
        int order = 0;
        if (!result->m_strRemoteDisplayName.empty()) {
            order = result->m_strRemoteDisplayName.compare(item->m_strRemoteDisplayName);
        }
        if (order == 0) {
            order = result->m_strRemoteSipName.compare(item->m_strRemoteSipName);
            if (order == 0 && result->m_strRemoteDisplayName == item->m_strRemoteDisplayName) {
                return false;  // the same caller
            }
        }
        if (order > 0) {
            m_listResult.insert(it, item);
            return true;
        }
    }
    m_listResult.push_back(item);
    return true;
}

bool CCallLogSearchHelper::MyCopyResult(CallLogSearchListData* list, const std::string& key)
{
    if (list == nullptr || key.empty()) {
        return false;
    }
    int from = 0;
    int to = 0;
    if (!PageWindow(&from, &to, list->m_nIndexFrom, list->m_nCount, static_cast<int>(m_listResult.size()))) {
        return false;
    }
    AppendWindow(
        list->m_listData, m_listResult, from, to,
        [](const CCallLogModel::ItemData* result) -> const std::string& { return result->m_strRemoteDisplayName; },
        [](const CCallLogModel::ItemData* result) -> const std::string& { return result->m_strRemoteSipName; });
    // Counts all hits, not just this page, so the caller can tell whether further pages exist.
    list->m_nTotalCount = static_cast<int>(m_listResult.size());
    return true;
}

std::list<stTemp> CCallLogSearchHelper::MyRecentOutCalls() const
{
    std::list<stTemp> numbers;
    for (const std::unique_ptr<CCallLogModel::ItemData>& entry : m_pModel->Entries()) {
        if (entry->m_nType != CALL_TYPE_PLACED) {
            continue;
        }
        auto it = std::find_if(numbers.begin(), numbers.end(),
                               [&](const stTemp& t) { return t.m_strNumber == entry->m_strRemoteSipName; });
        // A new number starts at count 0 and the increment below makes it 1. Its name comes from
        // this first entry; later calls under another name only raise the count. Calls to 100,
        // 200, 100 give 100 a count of 2 and 200 a count of 1.
        if (it == numbers.end()) {
            stTemp number;
            number.m_strName = entry->m_strRemoteDisplayName;
            number.m_strNumber = entry->m_strRemoteSipName;
            it = numbers.insert(numbers.end(), number);
        }
        ++it->m_nCount;
    }
    // std::list::sort is stable: equal counts keep the order of their newest call.
    numbers.sort([](const stTemp& a, const stTemp& b) { return stTemp::CompareCal(&a, &b); });
    return numbers;
}

bool CCallLogSearchHelper::SearchRecentOutCall(CallLogSearchListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    const std::list<stTemp> numbers = MyRecentOutCalls();
    int from = 0;
    int to = 0;
    if (!PageWindow(&from, &to, list->m_nIndexFrom, list->m_nCount, static_cast<int>(numbers.size()))) {
        return false;
    }
    AppendWindow(list->m_listData, numbers, from, to, NameOfNumber, NumberOfNumber);
    list->m_nTotalCount = static_cast<int>(numbers.size());
    return true;
}

bool CCallLogSearchHelper::SearchRecentOutCall(SuperSearchListData* list) const
{
    if (list == nullptr) {
        return false;
    }
    const std::list<stTemp> numbers = MyRecentOutCalls();
    int from = 0;
    int to = 0;
    if (!PageWindow(&from, &to, list->m_nIndexFrom, list->m_nCount, SUPER_SEARCH_MAX)) {
        return false;
    }
    // The end of the window is replaced by what exists, up to the cap: 4 numbers give 4, 25 give
    // 10. A start at or past that end appends nothing and still returns true.
    to = std::min<int>(SUPER_SEARCH_MAX, static_cast<int>(numbers.size()));
    AppendWindow(list->m_listData, numbers, from, to, NameOfNumber, NumberOfNumber);
    list->m_nTotalCount = to;
    return true;
}

}  // namespace NS_CALLLOG
