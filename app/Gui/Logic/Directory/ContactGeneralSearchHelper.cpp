/*
 * Finds local contacts by a typed key and returns them a page at a time, keeping the hits between
 * calls. Search picks one of three ways: the same key and group only page the cached hits, one
 * appended character filters them, and anything else walks every contact of the source. The last
 * key, its group and the match mode are shared by these paths, so Search sets the mode before any
 * matching runs. The cache holds plain pointers to contacts it does not own, so they must outlive
 * it; ResetKey drops them.
 */
#include "Directory/ContactGeneralSearchHelper.h"

#include <cctype>

#include "common/commonapi.h"

namespace NS_DIRECTORY {

bool CModelSearchSource::IsAvailable() const
{
    return CContactGeneralModel::PeekInstance() != nullptr;
}

void CModelSearchSource::Collect(std::vector<const CContactGeneralModel::ItemData*>& out) const
{
    CContactGeneralModel* model = CContactGeneralModel::PeekInstance();
    if (model == nullptr) {
        return;
    }
    for (const auto& item : model->Contacts()) {
        out.push_back(item.get());
    }
}

bool CModelSearchSource::Convert(const CContactGeneralModel::ItemData* item, ContactGeneralItemData* out) const
{
    CContactGeneralModel* model = CContactGeneralModel::PeekInstance();
    return model != nullptr && item != nullptr && model->MyID2CGID(out, *item);
}

// The helper's own source is used by address, and that pointer stays good because the helper
// cannot be copied. A source passed in is not owned and must outlive the helper.
CContactGeneralSearchHelper::CContactGeneralSearchHelper(const CContactSearchSource* source)
    : m_nLastGroupId(-1), m_nMatchMode(0), m_pSource(source != nullptr ? source : &m_modelSource)
{
}

CContactGeneralSearchHelper::~CContactGeneralSearchHelper() = default;

void CContactGeneralSearchHelper::ResetKey()
{
    // With an empty last key neither the paging nor the refining test in Search can pass, so the
    // next key starts a full walk.
    m_strLastKey.clear();
    m_strTypedKey.clear();
    m_cache.clear();
}

bool CContactGeneralSearchHelper::Search(ContactGeneralSearchItemListData* rec, int groupId, const std::string& key,
                                         bool multiNumber)
{
    if (rec == nullptr || groupId < 0 || !m_pSource->IsAvailable()) {
        return false;
    }
    if (key.empty()) {
        ResetKey();
        m_nLastGroupId = -1;
        return true;
    }
    // Kept as typed for the result, while comparisons use the lower-case copy: "AB" after "ab"
    // pages the same hits but reports "AB".
    m_strTypedKey = key;
    std::string lowKey = key;
    for (char& c : lowKey) {
        // The cast is needed because tolower is undefined for negative char values, which UTF-8
        // bytes can be where char is signed.
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    if (MyIsFromLastSearch(lowKey, groupId)) {
        return MyCopyResult(rec, groupId, lowKey, multiNumber);
    }
    m_nMatchMode = CommonAPI_IsSearchByT9(key) ? 1 : 2;
    // After "ab" in the same group, "abc" is filtered from the cache; "abcd", "a" or another group
    // is searched in full.
    if (!m_strLastKey.empty() && groupId == m_nLastGroupId && lowKey.size() == m_strLastKey.size() + 1 &&
        lowKey.compare(0, m_strLastKey.size(), m_strLastKey) == 0) {
        return MySearchFromResult(rec, groupId, lowKey, multiNumber);
    }
    return MyReSearch(rec, groupId, lowKey, multiNumber);
}

bool CContactGeneralSearchHelper::MyIsFromLastSearch(const std::string& lowKey, int groupId) const
{
    return lowKey == m_strLastKey && groupId == m_nLastGroupId;
}

bool CContactGeneralSearchHelper::MyMatches(const CContactGeneralModel::ItemData& item, int groupId,
                                            const std::string& lowKey) const
{
    // DIR_GROUP_ALL covers the contacts outside the blacklist, so blacklisted ones are found only
    // when their own group is asked for.
    const bool inGroup = groupId == DIR_GROUP_ALL ? item.m_nGroupId != DIR_GROUP_BLACKLIST : item.m_nGroupId == groupId;
    if (!inGroup) {
        return false;
    }
    if (m_nMatchMode == 1) {
        return CommonAPI_StringMatch(item.m_strOfficeNumber, lowKey, false, 1) ||
               CommonAPI_StringMatch(item.m_strMobileNumber, lowKey, false, 1) ||
               CommonAPI_StringMatch(item.m_strOtherNumber, lowKey, false, 1) ||
               CommonAPI_StringMatch(item.m_strNameIndex, lowKey, false, 1);
    }
    return CommonAPI_StringMatch(item.m_strDisplayName, lowKey, false, 1);
}

bool CContactGeneralSearchHelper::MyWindow(const ContactGeneralSearchItemListData* rec, bool multiNumber, int* from,
                                           int* to) const
{
    // The null marker is counted too: after a search with four hits n is 5, or 15 with
    // multiNumber.
    const int n = static_cast<int>(m_cache.size()) * (multiNumber ? 3 : 1);
    return CommonAPI_GetFromAndToIndex(from, to, rec->m_nIndexFrom, rec->m_nCountToGet, n);
}

bool CContactGeneralSearchHelper::MyReSearch(ContactGeneralSearchItemListData* rec, int groupId,
                                             const std::string& lowKey, bool multiNumber)
{
    m_cache.clear();
    // The marker keeps the cache non-empty after a search without hits, so IsCacheEmpty is true
    // only before the first full search or after a reset.
    m_cache.push_back(nullptr);
    std::vector<const CContactGeneralModel::ItemData*> all;
    m_pSource->Collect(all);
    for (const CContactGeneralModel::ItemData* item : all) {
        if (item != nullptr && MyMatches(*item, groupId, lowKey)) {
            m_cache.push_back(item);
        }
    }
    // Stored before the page is copied, so a refused window still leaves the hits ready for the
    // same key.
    m_strLastKey = lowKey;
    m_nLastGroupId = groupId;
    return MyCopyResult(rec, groupId, lowKey, multiNumber);
}

bool CContactGeneralSearchHelper::MySearchFromResult(ContactGeneralSearchItemListData* rec, int groupId,
                                                     const std::string& lowKey, bool multiNumber)
{
    int from = 0;
    int to = 0;
    // A refused window returns here with the cache and the last key as they were.
    if (!MyWindow(rec, multiNumber, &from, &to)) {
        return false;
    }
    int index = 0;
    std::vector<const CContactGeneralModel::ItemData*> kept;
    kept.reserve(m_cache.size());
    for (const CContactGeneralModel::ItemData* item : m_cache) {
        if (item == nullptr) {
            kept.push_back(item);  // the marker stays at the head
            continue;
        }
        if (!MyMatches(*item, groupId, lowKey)) {
            continue;
        }
        kept.push_back(item);
        ContactGeneralItemData record;
        if (m_pSource->Convert(item, &record)) {
            // Both bounds are included: from 0 to 9 gives up to ten records.
            if (index >= from && index <= to) {
                rec->m_listData.push_back(record);
            }
            ++index;
        }
    }
    // Swapped only after the loop, because the loop walks m_cache itself.
    m_cache.swap(kept);
    rec->m_strSearchKey = m_strTypedKey;
    rec->m_nTotalCount = index;
    m_strLastKey = lowKey;
    m_nLastGroupId = groupId;
    return true;
}

bool CContactGeneralSearchHelper::MyCopyResult(ContactGeneralSearchItemListData* rec, int groupId,
                                               const std::string& lowKey, bool multiNumber)
{
    if (rec == nullptr || groupId < 0 || lowKey.empty()) {
        return false;
    }
    int from = 0;
    int to = 0;
    if (!MyWindow(rec, multiNumber, &from, &to)) {
        return false;
    }
    int index = 0;
    for (const CContactGeneralModel::ItemData* item : m_cache) {
        if (item == nullptr) {
            continue;
        }
        if (index >= from && index <= to) {
            ContactGeneralItemData record;
            if (m_pSource->Convert(item, &record)) {
                rec->m_listData.push_back(record);
            }
        }
        // Hits outside the window are counted as well, so the total covers the whole result and
        // not just the page.
        ++index;
    }
    rec->m_strSearchKey = m_strTypedKey;
    rec->m_nTotalCount = index;
    return true;
}

}  // namespace NS_DIRECTORY
