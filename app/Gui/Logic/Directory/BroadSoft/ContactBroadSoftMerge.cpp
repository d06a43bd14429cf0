// The merged list "All Contact" and the lookups on the lists: caller names,
// entries by shown name, copies to the local directory and calls.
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
    if (const ContactBroadSoftPersonal* personal = Base2Personal(item)) {
        return personal->m_strName;
    }
    if (const ContactBroadSoftCommon* common = Base2Common(item)) {
        return common->m_strName;
    }
    return GetShownName(item);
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
    auto ia = a.begin();
    auto ib = b.begin();
    while (ia != a.end() && ib != b.end()) {
        if (Comp(*ia, *ib)) {
            out.push_back(*ia++);
        } else {
            out.push_back(*ib++);
        }
    }
    out.insert(out.end(), ia, a.end());
    out.insert(out.end(), ib, b.end());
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

void CContactBroadSoftModel::ReCreatAllContactList(const std::list<std::string>& urls)
{
    // Nothing changed since the last rebuild from the same lists.
    if (m_bMergedValid && m_nMergedGeneration == m_nGeneration && m_listMergedUrls == urls) {
        return;
    }
    std::list<ContactBroadSoftItemBase*>& merged = m_pAllContact->m_listData;
    merged.clear();
    for (const std::string& url : urls) {
        if (IsOnlySearchEnterprise(url)) {
            continue;
        }
        const ListItemData* list = MyFindItemData(url);
        if (list == nullptr || list == m_pAllContact) {
            continue;
        }
        std::list<ContactBroadSoftItemBase*> next;
        mergeList(list->m_listData, merged, next);
        merged.swap(next);
    }
    m_listMergedUrls = urls;
    m_nMergedGeneration = m_nGeneration;
    m_bMergedValid = true;
    m_bNumberIndexValid = false;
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

std::string CContactBroadSoftModel::GetContactNameByNumber(const std::string& number)
{
    if (number.empty()) {
        return std::string();
    }
    std::list<std::string> urls;
    GetConfigureUrlList(&urls);
    m_lock.Lock();
    ReCreatAllContactList(urls);
    if (!m_bNumberIndexValid) {
        MyBuildNumberIndex();
    }
    std::string name;
    const auto it = m_mapNumberIndex.find(std::string_view(number));
    if (it != m_mapNumberIndex.end()) {
        name = CallerName(it->second);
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
