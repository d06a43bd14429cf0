// The remote phonebook's search helpers: remembered hits, narrowing and
// windows of them.
#include <strings.h>

#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactRemoteModel.h"
#include "Directory/Remote/ContactRemoteSearch.h"
#include "common/commonapi.h"

namespace NS_DIRECTORY {

namespace {

// Answers phonebook searches from remembered hits where possible. Under the helper's lock,
// SearchLocal takes one of three ways: the same key and URL copies another window, a key one
// character longer filters the remembered hits, and anything else collects new hits from the
// model's tree. The key, URL and hits are kept together for the next call, so they must change
// together. Each successful way appends its window to the caller's list and sets the total.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool KeyMatches(const std::string& text, const std::string& key)
{
    return CommonAPI_StringMatch(text, key, false, 1);
}

}  // namespace

bool RemoteWindow(int* from, int* to, int begin, int count, int total)
{
    // An empty result is a success, not a bad window: with from 0 and to -1 the test "index >=
    // from && index <= to" holds for no index.
    if (total <= 0 && begin == 0) {
        *from = 0;
        *to = -1;
        return true;
    }
    return CommonAPI_GetFromAndToIndex(from, to, begin, count, total);
}

CContactRemoteSearchHelper::CContactRemoteSearchHelper() : m_nMode(SEARCH_MODE_NONE) {}

CContactRemoteSearchHelper& CContactRemoteSearchHelper::Shared()
{
    // A function-local static is initialised once, on first use, even when several threads arrive
    // together.
    static CContactRemoteSearchHelper helper;
    return helper;
}

bool CContactRemoteSearchHelper::Matches(int mode, const std::string& key, const std::string& name,
                                         const std::vector<std::string>& numbers)
{
    if (mode == SEARCH_MODE_KEYPAD) {
        // The converted name is tried first; the numbers are compared only when it does not match.
        if (KeyMatches(CommonUnits_ToKeyString(name), key)) {
            return true;
        }
        for (const std::string& number : numbers) {
            if (KeyMatches(number, key)) {
                return true;
            }
        }
        return false;
    }
    return KeyMatches(name, key);
}

bool CContactRemoteSearchHelper::SearchLocal(RemoteSearchListData* list, const std::string& url)
{
    if (list == nullptr || url.empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string& key = list->m_strSearchKey;
    // An empty last key means that nothing is remembered, so neither shortcut may be taken.
    if (!m_strLastKey.empty() && SameIgnoringCase(m_strLastKey, key) && m_strLastUrl == url) {
        return MyCopyPage(list);
    }
    m_nMode = CommonAPI_IsSearchByT9(key) ? SEARCH_MODE_KEYPAD : SEARCH_MODE_TEXT;
    // One character typed after the last key, exactly.
    if (!m_strLastKey.empty() && key.size() == m_strLastKey.size() + 1 &&
        key.compare(0, m_strLastKey.size(), m_strLastKey) == 0 && url == m_strLastUrl) {
        // After "an", the key "ann" can be filtered from the remembered hits, while "anna" is two
        // characters longer and takes a new walk.
        return MyNarrow(list);
    }
    return MySearchAnew(list, url);
}

void CContactRemoteSearchHelper::ResetKey()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The URL may stay, because an empty last key already rules out both shortcuts.
    m_strLastKey.clear();
    m_listHits.clear();
}

bool CContactRemoteSearchHelper::MyCopyPage(RemoteSearchListData* list) const
{
    if (list->m_strSearchKey.empty()) {
        return false;
    }
    int from = 0;
    int to = 0;
    if (!RemoteWindow(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, static_cast<int>(m_listHits.size()))) {
        return false;
    }
    int index = 0;
    for (const RemoteSearchItemData& hit : m_listHits) {
        // Nameless hits are neither copied nor counted, so the total can be smaller than the
        // remembered list.
        if (hit.m_strName.empty()) {
            continue;
        }
        if (index >= from && index <= to) {
            list->m_listData.push_back(hit);
        }
        ++index;
    }
    list->m_nTotalCount = index;
    return true;
}

bool CContactRemoteSearchHelper::MyNarrow(RemoteSearchListData* list)
{
    const std::string& key = list->m_strSearchKey;
    int from = 0;
    int to = 0;
    // The window is checked against the hits before narrowing. With 30 old hits, a window of 0 to
    // 9 and 4 that still match, 4 rows are copied and the total is 4. A refused window returns
    // before anything is erased, so the old key still fits its hits.
    if (!RemoteWindow(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, static_cast<int>(m_listHits.size()))) {
        return false;
    }
    int index = 0;
    for (auto it = m_listHits.begin(); it != m_listHits.end();) {
        if (it->m_strName.empty()) {
            ++it;
            continue;
        }
        if (!Matches(m_nMode, key, it->m_strName, it->m_vecNumber)) {
            it = m_listHits.erase(it);
            continue;
        }
        // The loop runs on past the window, since the whole list has to be filtered and counted.
        if (index >= from && index <= to) {
            list->m_listData.push_back(*it);
        }
        ++index;
        ++it;
    }
    list->m_nTotalCount = index;
    m_strLastKey = key;
    return true;
}

bool CContactRemoteSearchHelper::MySearchAnew(RemoteSearchListData* list, const std::string& url)
{
    m_listHits.clear();
    const std::string& key = list->m_strSearchKey;
    const int mode = m_nMode;
    // Hits are copied out of the tree's entries, so later windows do not depend on those entries
    // still existing.
    CContactRemoteModel::VisitEntriesUnder(url, [&](const ContactRemoteUnit& unit) {
        RemoteSearchItemData hit;
        hit.m_strName = unit.m_strName;
        hit.m_nType = REMOTE_ITEM_UNIT;
        hit.m_vecNumber.assign(unit.m_listNumber.begin(), unit.m_listNumber.end());
        if (Matches(mode, key, hit.m_strName, hit.m_vecNumber)) {
            m_listHits.push_back(std::move(hit));
        }
    });
    // The key and URL are stored before the window is copied: if that fails, the new hits still
    // serve a later call with another window.
    m_strLastKey = key;
    m_strLastUrl = url;
    return MyCopyPage(list);
}

}  // namespace NS_DIRECTORY
