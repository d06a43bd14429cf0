// The merged list "All Contact" and the lookups on the lists: caller names,
// entries by shown name, copies to the local directory and calls.
#include <algorithm>
#include <iterator>
#include <vector>

#include "Directory/ContactBroadSoftModel.h"
#include "Directory/ContactGeneralModel.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"

namespace NS_DIRECTORY {

namespace {

const std::string& KeyRef(const ContactBroadSoftItemBase* item, std::string& scratch)
{
    if (item != nullptr && !item->GetCachedSortKey().empty()) {
        return item->GetCachedSortKey();
    }
    scratch = CommonAPI_StringConvert(SortKeyOf(item), 1);
    return scratch;
}

// The name a caller is shown by, and whether a personal entry decided it.
std::string CallerName(const ContactBroadSoftItemBase* item)
{
    if (item == nullptr) {
        return std::string();
    }
    if (const ContactBroadSoftPersonal* personal = Base2Personal(item)) {
        return personal->m_strName;
    }
    if (const ContactBroadSoftCommon* common = Base2Common(item)) {
        return common->m_strName;
    }
    return GetShownName(item);
}

// Comp on the keys the entries keep; made again only for an entry without.
inline bool Before(const ContactBroadSoftItemBase* a, const ContactBroadSoftItemBase* b)
{
    if (a != nullptr && b != nullptr && !a->GetCachedSortKey().empty() && !b->GetCachedSortKey().empty()) {
        return a->GetCachedSortKey() < b->GetCachedSortKey();
    }
    return Comp(a, b);
}

// Comp on the rows' copies of the keys.
inline bool Before(const CContactBroadSoftModel::EntryRow& a, const CContactBroadSoftModel::EntryRow& b)
{
    return a.Key() < b.Key();
}

// The merge rule on any two sequences: the entry of a first only when it
// orders strictly before the entry of b; then the rest of a, then of b.
template <class ItA, class ItB, class Out>
void MergeInto(ItA a, ItA aEnd, ItB b, ItB bEnd, Out out)
{
    while (a != aEnd && b != bEnd) {
        *out++ = Before(*a, *b) ? *a++ : *b++;
    }
    out = std::copy(a, aEnd, out);
    std::copy(b, bEnd, out);
}

}  // namespace

bool Comp(const ContactBroadSoftItemBase* a, const ContactBroadSoftItemBase* b)
{
    std::string scratchA;
    std::string scratchB;
    return KeyRef(a, scratchA) < KeyRef(b, scratchB);
}

void mergeList(const std::list<ContactBroadSoftItemBase*>& a, const std::list<ContactBroadSoftItemBase*>& b,
               std::list<ContactBroadSoftItemBase*>& out)
{
    MergeInto(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

bool CContactBroadSoftModel::IsOnlySearchEnterprise(const std::string& url) const
{
    if (url.find("/directories/Group") == std::string::npos ||
        url.find("/directories/GroupCommon") != std::string::npos || !m_bEnterpriseConfigured) {
        return false;
    }
    const ListItemData* enterprise = MyFindItemData(m_strBaseUrl + "Enterprise");
    return enterprise != nullptr && enterprise->m_nState == LS_LOADED;
}

const std::vector<CContactBroadSoftModel::EntryRow>& CContactBroadSoftModel::MyRows(ListItemData& list)
{
    if (list.m_nRowsOf == list.m_nChanges && list.m_nRowsEpoch == m_nRowsEpoch) {
        return list.m_vecRows;
    }
    // The texts first (the block does not move once made), then the rows.
    std::string& text = list.m_strRowText;
    text.clear();
    std::vector<EntryRow>& rows = list.m_vecRows;
    rows.clear();
    rows.reserve(list.m_listData.size());
    std::string scratch;
    for (ContactBroadSoftItemBase* entry : list.m_listData) {
        EntryRow row{entry, nullptr, 0, 0, 0, entry != nullptr ? entry->GetType() : 0};
        const std::string& key = KeyRef(entry, scratch);
        text += key;
        row.m_nKey = static_cast<uint32_t>(key.size());
        const std::string* first = nullptr;
        const std::string* last = nullptr;
        switch (row.m_nKind) {
        case ContactBroadSoftItemBase::KIND_GROUP:
        case ContactBroadSoftItemBase::KIND_ENTERPRISE:
            first = &static_cast<const ContactBroadSoftDirectoryEntry*>(entry)->m_strFirstName;
            last = &static_cast<const ContactBroadSoftDirectoryEntry*>(entry)->m_strLastName;
            break;
        case ContactBroadSoftItemBase::KIND_CUSTOM:
            first = &static_cast<const ContactBroadSoftCustom*>(entry)->m_strFirstName;
            last = &static_cast<const ContactBroadSoftCustom*>(entry)->m_strLastName;
            break;
        case ContactBroadSoftItemBase::KIND_PERSONAL:
            first = &static_cast<const ContactBroadSoftPersonal*>(entry)->m_strName;
            break;
        case ContactBroadSoftItemBase::KIND_COMMON:
            first = &static_cast<const ContactBroadSoftCommon*>(entry)->m_strName;
            break;
        default:
            break;
        }
        if (first != nullptr) {
            text += *first;
            row.m_nFirst = static_cast<uint32_t>(first->size());
        }
        if (last != nullptr) {
            text += *last;
            row.m_nLast = static_cast<uint32_t>(last->size());
        }
        rows.push_back(row);
    }
    const char* at = text.data();
    for (EntryRow& row : rows) {
        row.m_pText = at;
        at += static_cast<size_t>(row.m_nKey) + row.m_nFirst + row.m_nLast;
    }
    list.m_nRowsOf = list.m_nChanges;
    list.m_nRowsEpoch = m_nRowsEpoch;
    return rows;
}

void CContactBroadSoftModel::ReCreatAllContactList(const std::list<std::string>& urls)
{
    // Nothing changed since the last rebuild from the same lists.
    if (m_bMergedValid && m_nMergedGeneration == m_nGeneration && m_listMergedUrls == urls) {
        return;
    }
    // Each list is merged into what the lists before it gave (as mergeList
    // does), on the rows of the entries; the merged list is made once at the
    // end, in the nodes it already has.
    std::vector<EntryRow>& merged = m_vecMergedRows;
    std::vector<EntryRow>& next = m_vecMergeScratch;
    merged.clear();
    for (const std::string& url : urls) {
        if (IsOnlySearchEnterprise(url)) {
            continue;
        }
        ListItemData* list = MyFindItemData(url);
        if (list == nullptr || list == m_pAllContact) {
            continue;
        }
        const std::vector<EntryRow>& rows = MyRows(*list);
        next.clear();
        next.reserve(merged.size() + rows.size());
        MergeInto(rows.begin(), rows.end(), merged.begin(), merged.end(), std::back_inserter(next));
        merged.swap(next);
    }
    std::list<ContactBroadSoftItemBase*>& all = m_pAllContact->m_listData;
    auto node = all.begin();
    for (const EntryRow& row : merged) {
        if (node != all.end()) {
            *node++ = row.m_pEntry;
        } else {
            all.push_back(row.m_pEntry);
        }
    }
    all.erase(node, all.end());
    m_listMergedUrls = urls;
    m_nMergedGeneration = m_nGeneration;
    m_bMergedValid = true;
    m_bNumberIndexValid = false;
    m_nLookupsSinceMerge = 0;
    m_mapNumberIndex.clear();
}

void CContactBroadSoftModel::MyBuildNumberIndex()
{
    // For each number the entry the walk of "All Contact" from its front
    // settles on: the first personal entry with it, else the last other one.
    m_mapNumberIndex.clear();
    m_mapNumberIndex.reserve(m_pAllContact->m_listData.size() * 2);
    auto offer = [this](const std::string& number, const ContactBroadSoftItemBase* entry) {
        if (number.empty()) {
            return;
        }
        const ContactBroadSoftItemBase*& slot = m_mapNumberIndex[std::string_view(number)];
        if (slot == nullptr || slot->GetType() != ContactBroadSoftItemBase::KIND_PERSONAL) {
            slot = entry;
        }
    };
    for (const ContactBroadSoftItemBase* entry : m_pAllContact->m_listData) {
        if (const ContactBroadSoftGroup* group = Base2Group(entry)) {
            offer(group->m_strExtension, entry);
            offer(group->m_strNumber, entry);
            offer(group->m_strMobile, entry);
        } else if (const ContactBroadSoftEnterprise* enterprise = Base2Enterprise(entry)) {
            offer(enterprise->m_strExtension, entry);
            offer(enterprise->m_strNumber, entry);
            offer(enterprise->m_strMobile, entry);
        } else if (const ContactBroadSoftCommon* common = Base2Common(entry)) {
            offer(common->m_strNumber, entry);
        } else if (const ContactBroadSoftCustom* custom = Base2Custom(entry)) {
            offer(custom->m_strNumber, entry);
        } else if (const ContactBroadSoftPersonal* personal = Base2Personal(entry)) {
            offer(personal->m_strNumber, entry);
        }
    }
    m_bNumberIndexValid = true;
}

const ContactBroadSoftItemBase* CContactBroadSoftModel::MyWalkForNumber(const std::string& number) const
{
    const ContactBroadSoftItemBase* found = nullptr;
    for (const ContactBroadSoftItemBase* entry : m_pAllContact->m_listData) {
        switch (entry != nullptr ? entry->GetType() : 0) {
        case ContactBroadSoftItemBase::KIND_GROUP:
        case ContactBroadSoftItemBase::KIND_ENTERPRISE: {
            const auto* directory = static_cast<const ContactBroadSoftDirectoryEntry*>(entry);
            if (directory->m_strExtension == number || directory->m_strNumber == number ||
                directory->m_strMobile == number) {
                found = entry;
            }
            break;
        }
        case ContactBroadSoftItemBase::KIND_COMMON:
            if (static_cast<const ContactBroadSoftCommon*>(entry)->m_strNumber == number) {
                found = entry;
            }
            break;
        case ContactBroadSoftItemBase::KIND_CUSTOM:
            if (static_cast<const ContactBroadSoftCustom*>(entry)->m_strNumber == number) {
                found = entry;
            }
            break;
        case ContactBroadSoftItemBase::KIND_PERSONAL:
            if (static_cast<const ContactBroadSoftPersonal*>(entry)->m_strNumber == number) {
                return entry;  // a personal entry ends the walk
            }
            break;
        default:
            break;
        }
    }
    return found;
}

std::string CContactBroadSoftModel::GetContactNameByNumber(const std::string& number)
{
    if (number.empty()) {
        return std::string();
    }
    std::list<std::string> urls;
    GetConfigureUrlList(&urls);
    m_lock.Lock();
    ReCreatAllContactList(urls);
    std::string name;
    if (!m_bNumberIndexValid && m_nLookupsSinceMerge++ == 0) {
        // The first lookup after a change walks the merged list; the next
        // ones index it.
        name = CallerName(MyWalkForNumber(number));
    } else {
        if (!m_bNumberIndexValid) {
            MyBuildNumberIndex();
        }
        const auto it = m_mapNumberIndex.find(std::string_view(number));
        if (it != m_mapNumberIndex.end()) {
            name = CallerName(it->second);
        }
    }
    m_lock.Unlock();
    return name;
}

ContactBroadSoftItemBase* CContactBroadSoftModel::GetBroadSoftContactByName(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    ListItemData* list = MyFindItemData(m_strCurrentUrl);
    if (list == nullptr) {
        return nullptr;
    }
    if (list == m_pAllContact) {
        // Cleared lists leave "All Contact" empty: it is merged again from
        // the lists it was last made of that still exist.
        std::list<std::string> urls = m_listMergedUrls;
        if (urls.empty()) {
            GetConfigureUrlList(&urls);
        }
        m_lock.Lock();
        ReCreatAllContactList(urls);
        m_lock.Unlock();
    }
    for (ContactBroadSoftItemBase* entry : list->m_listData) {
        if (entry != nullptr && GetShownName(entry) == name) {
            return entry;
        }
    }
    return nullptr;
}

namespace {

// The local contact made of an entry: group and enterprise entries as "last,
// first" with their mobile as the office number and their number as the
// mobile number, personal and common entries with name and number. False for
// the kinds not taken.
bool ToLocalRecord(const ContactBroadSoftItemBase* entry, bool blacklist, ContactGeneralItemData& record)
{
    const ContactBroadSoftDirectoryEntry* directory = Base2Group(entry);
    if (directory == nullptr && !blacklist) {
        directory = Base2Enterprise(entry);
    }
    if (directory != nullptr) {
        record.m_strDisplayName = directory->m_strLastName + "," + directory->m_strFirstName;
        record.m_strOfficeNumber = directory->m_strMobile;
        record.m_strMobileNumber = directory->m_strNumber;
        return true;
    }
    if (const ContactBroadSoftPersonal* personal = Base2Personal(entry)) {
        record.m_strDisplayName = personal->m_strName;
        record.m_strMobileNumber = personal->m_strNumber;
        return true;
    }
    const ContactBroadSoftCommon* common = blacklist ? nullptr : Base2Common(entry);
    if (common != nullptr) {
        record.m_strDisplayName = common->m_strName;
        record.m_strMobileNumber = common->m_strNumber;
        return true;
    }
    return false;
}

}  // namespace

int CContactBroadSoftModel::BroadSoft2Local(const std::string& name)
{
    ContactGeneralItemData record;
    if (!ToLocalRecord(GetBroadSoftContactByName(name), false, record)) {
        return -1;  // custom entries are not copied
    }
    CContactGeneralModel* local = CContactGeneralModel::GetInstance();
    return local != nullptr ? local->AddContactById(0, record) : -1;
}

int CContactBroadSoftModel::BroadSoft2Black(const std::string& name)
{
    ContactGeneralItemData record;
    if (!ToLocalRecord(GetBroadSoftContactByName(name), true, record)) {
        return -1;
    }
    CContactGeneralModel* local = CContactGeneralModel::GetInstance();
    return local != nullptr ? local->AddBlackContact(record) : -1;
}

bool CContactBroadSoftModel::CallOut(const std::string& number, const std::string& name)
{
    return talkLogic_CallOut(number, name, -1, nullptr);
}

}  // namespace NS_DIRECTORY
