// Search of the downloaded server lists (see ContactBSTSearchHelper.h).
#include "Directory/BroadSoft/ContactBSTSearchHelper.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/DirectoryDefine.h"
#include "common/commonapi.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

const char* const kAllContact = "All Contact";

bool Matches(const std::string& text, const std::string& key)
{
    return CommonAPI_StringMatch(text, key, false, 1);
}

bool Matches(std::string_view text, std::string_view key)
{
    return CommonAPI_StringMatchView(text, key, false, 1);
}

// Whether the lower-cased key stands in first + "," + last, without making
// that text: in one of the two, or across the comma (only a key with a comma).
bool JoinedMatches(std::string_view first, std::string_view last, std::string_view lowKey, bool comma)
{
    if (Matches(first, lowKey) || Matches(last, lowKey)) {
        return true;
    }
    if (!comma) {
        return false;
    }
    // As the match compares: ASCII letters without regard to case.
    auto same = [](std::string_view text, size_t at, std::string_view key, size_t from, size_t count) {
        return count == 0 || CommonAPI_StringMatchView(text.substr(at, count), key.substr(from, count), false, 0);
    };
    for (size_t at = lowKey.find(','); at != std::string_view::npos; at = lowKey.find(',', at + 1)) {
        const size_t head = at;
        const size_t tail = lowKey.size() - at - 1;
        if (head <= first.size() && tail <= last.size() && same(first, first.size() - head, lowKey, 0, head) &&
            same(last, 0, lowKey, at + 1, tail)) {
            return true;
        }
    }
    return false;
}

// The shown name of an entry holds the key (text searches), read from the
// entry's row: first name, "," and last name of group, enterprise and custom
// entries; the name of personal and common entries; other kinds show none.
bool NameMatches(const CContactBroadSoftModel::EntryRow& row, std::string_view lowKey, bool comma)
{
    switch (row.m_nKind) {
    case ContactBroadSoftItemBase::KIND_GROUP:
    case ContactBroadSoftItemBase::KIND_ENTERPRISE:
    case ContactBroadSoftItemBase::KIND_CUSTOM:
        return JoinedMatches(row.First(), row.Last(), lowKey, comma);
    case ContactBroadSoftItemBase::KIND_PERSONAL:
    case ContactBroadSoftItemBase::KIND_COMMON:
        return Matches(row.First(), lowKey);
    default:
        return false;
    }
}

// The entry when its kind and class agree; the trace names the kind whose
// object is missing otherwise.
const ContactBroadSoftItemBase* Typed(const ContactBroadSoftItemBase* entry)
{
    const ContactBroadSoftItemBase* typed = nullptr;
    const char* missing = nullptr;
    switch (entry->GetType()) {
    case ContactBroadSoftItemBase::KIND_GROUP:
        typed = Base2Group(entry);
        missing = "group object is NULL\n";
        break;
    case ContactBroadSoftItemBase::KIND_PERSONAL:
        typed = Base2Personal(entry);
        missing = "personal object is NULL\n";
        break;
    case ContactBroadSoftItemBase::KIND_ENTERPRISE:
        typed = Base2Enterprise(entry);
        missing = "enterprise object is NULL\n";
        break;
    case ContactBroadSoftItemBase::KIND_CUSTOM:
        typed = Base2Custom(entry);
        missing = "Custom object is NULL\n";
        break;
    default:
        typed = entry;  // common entries and others: as they are
        break;
    }
    if (typed == nullptr) {
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "%s", missing);
    }
    return typed;
}

}  // namespace

CContactBSTSearchHelper::CContactBSTSearchHelper(CContactBroadSoftModel* model) : m_pModel(model), m_nMode(0) {}

void CContactBSTSearchHelper::ResetKey()
{
    m_strLastKey.clear();
    m_strCurrentKey.clear();
    m_listResult.clear();
}

bool CContactBSTSearchHelper::Search(ContactBroadSoftListData* out, const std::string& url, const std::string& key)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBSTSearchHelper::Search strSearch[%s]\n", key.c_str());
    if (out == nullptr || url.empty()) {
        return false;
    }
    if (key.empty()) {
        ResetKey();
        m_strLastUrl.clear();
        return true;
    }
    m_strCurrentKey = key;
    std::string lowKey = key;
    for (char& c : lowKey) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!m_strLastKey.empty() && m_strLastKey == lowKey && m_strLastUrl == url) {
        return MyCopy(out, url, lowKey);
    }
    m_nMode = CommonAPI_IsSearchByT9(key) ? 1 : 2;
    if (!m_strLastKey.empty() && m_strLastUrl == url &&
        lowKey.compare(0, lowKey.size() - 1, m_strLastKey) == 0 && lowKey.size() - 1 == m_strLastKey.size()) {
        return MyNarrow(out, url, lowKey);
    }
    return MyFreshSearch(out, url, lowKey);
}

bool CContactBSTSearchHelper::MyMatch(const ContactBroadSoftItemData& record, const std::string& lowKey) const
{
    if (m_nMode == 1) {
        return Matches(CommonAPI_TrimString(record.m_strNumber, "+", 1), lowKey) ||
               Matches(record.m_strMobile, lowKey) || Matches(record.m_strExtension, lowKey) ||
               Matches(CommonUnits_ToKeyString(record.m_strName), lowKey);
    }
    return Matches(record.m_strName, lowKey);
}

bool CContactBSTSearchHelper::MyFreshSearch(ContactBroadSoftListData* out, const std::string& url,
                                            const std::string& lowKey)
{
    if (out == nullptr || url.empty() || lowKey.empty() || m_pModel == nullptr) {
        return false;
    }
    m_listResult.clear();
    m_pModel->m_lock.Lock();
    // The rows of the list's entries, in its order.
    const std::vector<CContactBroadSoftModel::EntryRow>* rows = nullptr;
    if (url == kAllContact) {
        std::list<std::string> urls;
        m_pModel->GetConfigureUrlList(&urls);
        m_pModel->ReCreatAllContactList(urls);
        rows = &m_pModel->m_vecMergedRows;
    } else if (CContactBroadSoftModel::ListItemData* list = m_pModel->MyFindItemData(url)) {
        rows = &m_pModel->MyRows(*list);
    }
    if (rows == nullptr) {
        m_pModel->m_lock.Unlock();
        return true;
    }
    // The matched fields first; the whole record only for a match. A text
    // key is matched on the names the rows hold; an entry's kind always
    // agrees with its class there, as it is the kind the class was made with.
    const bool comma = lowKey.find(',') != std::string::npos;
    ContactBroadSoftItemData fields;
    for (const CContactBroadSoftModel::EntryRow& row : *rows) {
        if (row.m_pEntry == nullptr) {
            continue;
        }
        const ContactBroadSoftItemBase* typed = row.m_pEntry;
        bool match = false;
        if (m_nMode == 1) {
            typed = Typed(row.m_pEntry);
            match = typed != nullptr && EntrySearchFields(typed, fields, true) && MyMatch(fields, lowKey);
        } else {
            match = NameMatches(row, lowKey, comma);
        }
        if (!match) {
            continue;
        }
        m_listResult.emplace_back();
        EntryToRecord(typed, m_listResult.back());
    }
    m_pModel->m_lock.Unlock();
    // The key as typed: a longer key after one with capitals searches anew.
    m_strLastKey = m_strCurrentKey;
    m_strLastUrl = url;
    return MyCopy(out, url, lowKey);
}

bool CContactBSTSearchHelper::MyWindow(const ContactBroadSoftListData* out, int* from, int* to) const
{
    if (m_listResult.empty() && out->m_nIndexFrom == 0) {
        return true;  // no match from the start is a result: an empty window
    }
    return CommonAPI_GetFromAndToIndex(from, to, out->m_nIndexFrom, out->m_nCount,
                                       static_cast<int>(m_listResult.size()));
}

bool CContactBSTSearchHelper::MyNarrow(ContactBroadSoftListData* out, const std::string& url,
                                       const std::string& lowKey)
{
    if (out == nullptr || url.empty() || lowKey.empty()) {
        return false;
    }
    int from = 0;
    int to = -1;
    if (!MyWindow(out, &from, &to)) {
        return false;
    }
    int matched = 0;
    for (auto it = m_listResult.begin(); it != m_listResult.end();) {
        if (it->m_strName.empty()) {
            ++it;
            continue;
        }
        if (!MyMatch(*it, lowKey)) {
            it = m_listResult.erase(it);
            continue;
        }
        if (matched >= from && matched <= to) {
            out->m_listData.push_back(*it);
        }
        ++matched;
        ++it;
    }
    out->m_nTotalCount = matched;
    m_strLastKey = lowKey;
    return true;
}

bool CContactBSTSearchHelper::MyCopy(ContactBroadSoftListData* out, const std::string& url,
                                     const std::string& lowKey) const
{
    if (out == nullptr || url.empty() || lowKey.empty()) {
        return false;
    }
    int from = 0;
    int to = -1;
    if (!MyWindow(out, &from, &to)) {
        return false;
    }
    int position = 0;
    for (const ContactBroadSoftItemData& record : m_listResult) {
        if (record.m_strName.empty()) {
            continue;
        }
        if (position >= from && position <= to) {
            out->m_listData.push_back(record);
        }
        ++position;
    }
    out->m_nTotalCount = position;
    return true;
}

}  // namespace NS_DIRECTORY
