/*
 * Keeps the local contact groups and contacts as two lists in memory and answers lookups, paged
 * lists and menu entries from them. GetInstance builds the single model and fills it either from
 * an exchange file or from the two contact files; ReleaseInstance empties and deletes it. Records
 * are stored with a numeric group id, while callers get copies that carry the group name, so a
 * contact is turned into caller form by way of the group list. The list methods share one pattern:
 * compute a page window, number the qualifying records, append those inside the window, and report
 * a total. The cached group counts and the favourite counter must stay in step with the contact
 * list.
 */
#include "Directory/ContactGeneralModel.h"

#include <strings.h>

#include "CallLog/calllog_api.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactFiles.h"
#include "Directory/ContactGeneralSearchHelper.h"
#include "Directory/LocalContactSearchAction.h"
#include "Directory/XPortFactory.h"
#include "Directory/directory_api.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"
#include "qel/misc.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

// Null until the first GetInstance and again after ReleaseInstance; a later GetInstance then
// builds and loads a new model.
CContactGeneralModel* CContactGeneralModel::s_pInstance = nullptr;

// Gives the values a contact has when its element lacks an attribute, since the file reader
// expects a reset record and leaves absent fields alone. A field added to the record needs its
// start value here too, or a reused record would carry over the old one.
void CContactGeneralModel::ItemData::Reset()
{
    m_strDisplayName.clear();
    m_strOfficeNumber.clear();
    m_strMobileNumber.clear();
    m_strOtherNumber.clear();
    m_strRing.clear();
    m_strDefaultPhoto.clear();
    m_strNameIndex.clear();
    m_nLine = 0;
    m_nSelectedPhoto = 0;
    // -1 means no group: MyFindGroupById never matches it, so a contact left this way cannot be
    // converted by MyID2CGID.
    m_nGroupId = -1;
    m_bFavorate = false;
}

void CContactGeneralModel::GroupData::Reset()
{
    m_nId = -1;
    m_strDisplayName.clear();
    m_strRing.clear();
    m_bReadOnly = false;
}

// Orders names without regard to case: "anna" comes before "Bob", although by bytes 'B' (66) is
// less than 'a' (97). Names that differ only in case count as equal, and the strict "less than" is
// what a sort requires.
bool CompareGroup(const CContactGeneralModel::GroupData& a, const CContactGeneralModel::GroupData& b)
{
    return strcasecmp(a.m_strDisplayName.c_str(), b.m_strDisplayName.c_str()) < 0;
}

bool CompareItem(const CContactGeneralModel::ItemData& a, const CContactGeneralModel::ItemData& b)
{
    return strcasecmp(a.m_strDisplayName.c_str(), b.m_strDisplayName.c_str()) < 0;
}

// The limits stay at -1 until MyInit sets them.
CContactGeneralModel::CContactGeneralModel()
    : m_pSearchAction(nullptr),
      m_nMaxGroupCount(-1),
      m_nMaxContactCount(-1),
      m_nMaxBlackCount(-1),
      m_nCurrentBlackCount(0),
      m_nCurrentFavorateCount(0),
      m_bGroupDirty(false),
      m_bContactDirty(false),
      m_bReloading(false),
      m_bReloadPending(false),
      m_bGroupCountValid(false),
      m_bSearchRunning(false),
      m_bSearchPending(false)
{
}

// Covers a model deleted without MyFinal. MyFinal nulls the pointer after destroying the action,
// so it is not destroyed twice.
CContactGeneralModel::~CContactGeneralModel()
{
    if (m_pSearchAction != nullptr) {
        TaskAction_DestroyLocalContactSearchAction(m_pSearchAction);
        m_pSearchAction = nullptr;
    }
}

CContactGeneralModel* CContactGeneralModel::GetInstance()
{
    if (s_pInstance == nullptr) {
        s_pInstance = new CContactGeneralModel();
        // Stored first: the start-up import reaches the model through here.
        s_pInstance->MyInit();
    }
    return s_pInstance;
}

// Never creates the model, so the caller must be ready for null; for code that should not trigger
// a load just by asking.
CContactGeneralModel* CContactGeneralModel::PeekInstance()
{
    return s_pInstance;
}

// The pointer is cleared last: code reached from MyFinal that asks for the model still finds this
// one instead of building a second.
void CContactGeneralModel::ReleaseInstance()
{
    if (s_pInstance != nullptr) {
        s_pInstance->MyFinal();
        delete s_pInstance;
        s_pInstance = nullptr;
    }
}

// Each helper is created only when absent. The result tells whether the data was loaded;
// GetInstance ignores it, so a model whose files failed to load is still handed out.
bool CContactGeneralModel::MyInit()
{
    if (!m_pMenuList) {
        m_pMenuList.reset(new std::list<std::unique_ptr<MenuItemData>>());
    }
    if (m_pSearchAction == nullptr) {
        m_pSearchAction = TaskAction_CreateLocalContactSearchAction();
    }
    if (!m_pIdGenerator) {
        m_pIdGenerator.reset(new CRIdGenerator());
    }
    if (!m_pSearchHelper) {
        m_pSearchHelper.reset(new CContactGeneralSearchHelper());
    }
    // Set before any record is read, replacing the -1 of the constructor.
    m_nMaxGroupCount = 50;
    m_nMaxContactCount = 1000;
    m_nMaxBlackCount = 30;

    const std::string exchange = contactfiles::DataPath(contactfiles::kExchangeFileName);
    if (QEL_MiscHelper::pathFileExist(exchange)) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Import contact...\n");
        // 0 means success. The lists then come from the exchange file, and the two contact files
        // are not read here.
        if (XPortFactory::ImportByPath(exchange.c_str(), false, false, false) == 0) {
            return true;
        }
        // A file that could not be imported changed nothing: the contact
        // files are loaded as on any other start.
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: exchange file not imported, loading the files\n");
    }
    // Both results are taken before they are combined, so the contacts are still read when loading
    // the groups fails.
    const bool groups = MyLoadGroupFromXmlFile(contactfiles::kGroupFileName);
    const bool contacts = MyLoadContactFromXmlFile(contactfiles::kContactFileName);
    return groups && contacts;
}

// The helpers go first, which is why MyResetSearchKeys, reached later through MyClearContactList,
// has to accept null for both of them.
bool CContactGeneralModel::MyFinal()
{
    m_pIdGenerator.reset();
    m_pSearchHelper.reset();
    if (m_pSearchAction != nullptr) {
        TaskAction_DestroyLocalContactSearchAction(m_pSearchAction);
        m_pSearchAction = nullptr;
    }
    // Stopped before the lists are emptied, so that the timer does not fire on a cleared model.
    timerKillThreadTimer(DIR_SAVE_TIMER_ID);
    // Kept in variables because a direct && chain would skip the remaining clears after the first
    // false.
    const bool contacts = MyClearContactList();
    const bool groups = MyClearGroupList();
    const bool menu = MyClearMenuList();
    return contacts && groups && menu;
}

void CContactGeneralModel::MyResetSearchKeys()
{
    if (m_pSearchHelper) {
        m_pSearchHelper->ResetKey();
    }
    if (m_pSearchAction != nullptr) {
        m_pSearchAction->ResetKey();
    }
}

// Everything derived from the contacts is dropped along with them: the group counts, the names
// held by the call log, the search keys and the two counters. Pointers obtained from MyFindContact
// are invalid afterwards.
bool CContactGeneralModel::MyClearContactList()
{
    m_listContact.clear();
    MyGroupCountsChanged();
    CallLog_ResetLogContactName();
    MyResetSearchKeys();
    m_nCurrentBlackCount = 0;
    m_nCurrentFavorateCount = 0;
    return m_listContact.empty();
}

bool CContactGeneralModel::MyClearGroupList()
{
    m_listGroup.clear();
    return m_listGroup.empty();
}

// False when there was no list to free. This ends the life of the list that MyGenLocalMenuList
// returned; the next call there makes a new one.
bool CContactGeneralModel::MyClearMenuList()
{
    if (!m_pMenuList) {
        return false;
    }
    m_pMenuList.reset();
    return true;
}

// Returns the former limit so that a caller can put it back: after MyInit, the first call returns
// 1000. Lowering the limit removes no contacts already held.
int CContactGeneralModel::SetMaxContactCount(int n)
{
    const int old = m_nMaxContactCount;
    m_nMaxContactCount = n;
    return old;
}

int CContactGeneralModel::SetMaxBlackCount(int n)
{
    const int old = m_nMaxBlackCount;
    m_nMaxBlackCount = n;
    return old;
}

int CContactGeneralModel::SetMaxGroupCount(int n)
{
    const int old = m_nMaxGroupCount;
    m_nMaxGroupCount = n;
    return old;
}

bool CContactGeneralModel::CallOut(const std::string& number, const std::string& name, int lineId)
{
    return talkLogic_CallOut(number, name, lineId, nullptr);
}

// ---- conversions

bool CContactGeneralModel::MyCGD2GD(GroupData* out, int id, const ContactGroupData& in) const
{
    if (out == nullptr) {
        CommonUnits_SetErrorId(CU_ERR_ARGS);
        return false;
    }
    if (id < 0) {
        CommonUnits_SetErrorId(CU_ERR_INVALID_GROUP_ID);
        return false;
    }
    out->m_nId = id;
    out->m_strDisplayName = in.m_strDisplayName;
    out->m_strRing = in.m_strRing;
    out->m_bReadOnly = MyIsGroupReadOnly(id);
    return true;
}

// The group comes from groupId; the group name inside the incoming record is ignored, so the
// caller must have resolved it first, for example with MyGName2Id. m_strNameIndex is not written
// and keeps its old value.
bool CContactGeneralModel::MyCGID2ID(ItemData* out, int groupId, const ContactGeneralItemData& in,
                                     bool favourite) const
{
    if (out == nullptr || groupId == -1) {
        CommonUnits_SetErrorId(CU_ERR_ARGS);
        return false;
    }
    out->m_strDisplayName = in.m_strDisplayName;
    out->m_strOfficeNumber = in.m_strOfficeNumber;
    out->m_strMobileNumber = in.m_strMobileNumber;
    out->m_strOtherNumber = in.m_strOtherNumber;
    out->m_strRing = in.m_strRing;
    out->m_strDefaultPhoto = in.m_strDefaultPhoto;
    out->m_nLine = in.m_nLine;
    out->m_nSelectedPhoto = in.m_nSelectedPhoto;
    out->m_nGroupId = groupId;
    out->m_bFavorate = favourite;
    return true;
}

// A ring that no longer exists is given out as empty; the stored record keeps its path.
bool CContactGeneralModel::MyGD2CGD(ContactGroupData* out, const GroupData& in) const
{
    if (out == nullptr) {
        return false;
    }
    out->m_strDisplayName = in.m_strDisplayName;
    out->m_strRing = CommonUnits_IsRingExist(in.m_strRing) ? in.m_strRing : std::string();
    return true;
}

// Fails when the contact's group is not in the list, because the caller's form needs the group
// name. A missing ring becomes empty and a missing photo becomes the default image, in the copy
// only.
bool CContactGeneralModel::MyID2CGID(ContactGeneralItemData* out, const ItemData& in) const
{
    if (out == nullptr) {
        return false;
    }
    const GroupData* group = MyFindGroupById(in.m_nGroupId);
    if (group == nullptr) {
        return false;
    }
    out->m_strDisplayName = in.m_strDisplayName;
    out->m_strGroupName = group->m_strDisplayName;
    out->m_strOfficeNumber = in.m_strOfficeNumber;
    out->m_strMobileNumber = in.m_strMobileNumber;
    out->m_strOtherNumber = in.m_strOtherNumber;
    out->m_strRing = CommonUnits_IsRingExist(in.m_strRing) ? in.m_strRing : std::string();
    out->m_strDefaultPhoto = CommonUnits_IsContactImageExist(in.m_strDefaultPhoto)
                                 ? in.m_strDefaultPhoto
                                 : CommonUnits_GetDefaultContactImage();
    out->m_nLine = in.m_nLine;
    out->m_nSelectedPhoto = in.m_nSelectedPhoto;
    return true;
}

// ---- lookups

const CContactGeneralModel::GroupData* CContactGeneralModel::MyFindGroupById(int id) const
{
    if (id == -1) {
        return nullptr;
    }
    for (const auto& group : m_listGroup) {
        if (group->m_nId == id) {
            return group.get();
        }
    }
    return nullptr;
}

// The cast is sound because the list owns non-const records; only the lookup adds the const.
CContactGeneralModel::GroupData* CContactGeneralModel::MyFindGroupByIdMutable(int id)
{
    return const_cast<GroupData*>(MyFindGroupById(id));
}

// The index counts every group in list order, the blacklist group included, so it can differ from
// a position in a list that leaves that group out.
const CContactGeneralModel::GroupData* CContactGeneralModel::MyFindGDataByIndex(int index) const
{
    // Must come before std::advance, which is undefined when it runs past the end of the list.
    if (index < 0 || index >= GetCurrentGroupCount()) {
        return nullptr;
    }
    auto it = m_listGroup.begin();
    std::advance(it, index);
    return it->get();
}

// Compares exactly, case included: "sales" does not find "Sales". Contact names are matched
// without case.
CContactGeneralModel::GroupData* CContactGeneralModel::MyFindGroupByDisplayName(const std::string& name) const
{
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& group : m_listGroup) {
        if (group->m_strDisplayName == name) {
            return group.get();
        }
    }
    return nullptr;
}

// Ignores case and returns the first match, so "ANNA" finds "Anna". An empty name finds nothing,
// even if a stored contact has no name. The pointer holds only while the record stays in the list.
const CContactGeneralModel::ItemData* CContactGeneralModel::MyFindContact(const std::string& name) const
{
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& item : m_listContact) {
        if (strcasecmp(item->m_strDisplayName.c_str(), name.c_str()) == 0) {
            return item.get();
        }
    }
    return nullptr;
}

CContactGeneralModel::ItemData* CContactGeneralModel::MyFindContactMutable(const std::string& name)
{
    return const_cast<ItemData*>(MyFindContact(name));
}

// Counts for all groups are made in one walk and kept until m_bGroupCountValid is cleared. Code
// that adds or removes a contact, or changes its group id, must invalidate them. DIR_GROUP_ALL
// gives the plain list size, blacklisted contacts included, whereas GetContactListById leaves
// those out of its total: with 10 contacts, 3 of them blacklisted, the results are 10 and 7.
int CContactGeneralModel::MyGetContactCountByGroupId(int id) const
{
    if (id == DIR_GROUP_ALL) {
        return static_cast<int>(m_listContact.size());
    }
    if (!m_bGroupCountValid) {
        m_mapGroupCount.clear();
        for (const auto& item : m_listContact) {
            ++m_mapGroupCount[item->m_nGroupId];
        }
        m_bGroupCountValid = true;
    }
    // find is used rather than [], which would add an entry for every unknown id asked about.
    auto it = m_mapGroupCount.find(id);
    return it != m_mapGroupCount.end() ? it->second : 0;
}

std::string CContactGeneralModel::GetGroupNameByIndex(int index) const
{
    const GroupData* group = MyFindGDataByIndex(index);
    return group != nullptr ? group->m_strDisplayName : std::string();
}

std::string CContactGeneralModel::MyGId2Name(int id) const
{
    const GroupData* group = MyFindGroupById(id);
    return group != nullptr ? group->m_strDisplayName : std::string();
}

int CContactGeneralModel::GetContactGroupId(const std::string& name) const
{
    const ItemData* item = MyFindContact(name);
    return item != nullptr ? item->m_nGroupId : -1;
}

// -1 for an empty or unknown name, the value that MyCGID2ID refuses as a group id.
int CContactGeneralModel::MyGName2Id(const std::string& name) const
{
    const GroupData* group = MyFindGroupByDisplayName(name);
    return group != nullptr ? group->m_nId : -1;
}

// ---- lists

namespace {

// Window of a page: positions from to to, both included.
bool Window(int* from, int* to, int begin, int count, int size)
{
    return CommonAPI_GetFromAndToIndex(from, to, begin, count, size);
}

// Numbers the items that qualify from 0 and takes those numbered from to to;
// stops after to.
template <typename Items, typename Qualifies, typename Take>
void TakeWindow(const Items& items, int from, int to, Qualifies qualifies, Take take)
{
    // With items A, B, C, D where B does not qualify, A is number 0, C is 1 and D is 2; a window
    // from 1 to 2 therefore takes C and D. Only qualifying items raise the number, so pages have
    // no gaps.
    int number = 0;
    for (const auto& item : items) {
        if (number > to) {
            break;
        }
        if (!qualifies(*item)) {
            continue;
        }
        if (number >= from) {
            take(*item);
        }
        ++number;
    }
}

}  // namespace

bool CContactGeneralModel::GetGroupList(ContactGroupListData* list, bool withBlacklist)
{
    if (list == nullptr) {
        return false;
    }
    int from = 0;
    int to = 0;
    // The window is computed over all groups, even when the blacklist group is left out; the walk
    // simply ends with the list if the window reaches further.
    if (!Window(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, GetCurrentGroupCount())) {
        return false;
    }
    TakeWindow(
        m_listGroup, from, to,
        [withBlacklist](const GroupData& group) { return withBlacklist || group.m_nId != DIR_GROUP_BLACKLIST; },
        [this, list](const GroupData& group) {
            ContactGroupData entry;
            MyGD2CGD(&entry, group);
            list->m_listData.push_back(entry);
        });
    // The total is for the whole list, not the page. Subtracting 1 relies on the list holding
    // exactly one blacklist group: 5 groups give 4 without it. Entries are appended, so the caller
    // supplies an empty m_listData.
    list->m_nTotalCount = GetCurrentGroupCount() - (withBlacklist ? 0 : 1);
    return true;
}

bool CContactGeneralModel::GetGroupSimpleList(ContactGroupSimpleListData* list)
{
    if (list == nullptr) {
        return false;
    }
    int from = 0;
    int to = 0;
    if (!Window(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, GetCurrentGroupCount())) {
        return false;
    }
    TakeWindow(
        m_listGroup, from, to, [](const GroupData& group) { return group.m_nId != DIR_GROUP_BLACKLIST; },
        [list](const GroupData& group) {
            ContactGroupSimpleData entry;
            entry.m_strDisplayName = group.m_strDisplayName;
            entry.m_nGroupId = group.m_nId;
            list->m_listData.push_back(entry);
        });
    list->m_nTotalCount = GetCurrentGroupCount() - 1;
    return true;
}

// DIR_GROUP_ALL also needs a record of its own in the group list, or the call fails. It selects
// every contact outside the blacklist group, while any other id selects just its own members.
bool CContactGeneralModel::GetContactListById(ContactGeneralItemListData* list, int groupId)
{
    if (list == nullptr || groupId < 0 || MyFindGroupById(groupId) == nullptr) {
        return false;
    }
    int from = 0;
    int to = 0;
    if (!Window(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, static_cast<int>(m_listContact.size()))) {
        return false;
    }
    int number = 0;
    for (const auto& item : m_listContact) {
        const bool qualifies = groupId == DIR_GROUP_ALL ? item->m_nGroupId != DIR_GROUP_BLACKLIST
                                                        : item->m_nGroupId == groupId;
        if (!qualifies) {
            continue;
        }
        // The walk goes on past the window, unlike TakeWindow, because number has to end up as the
        // total of qualifying contacts.
        if (number >= from && number <= to) {
            ContactGeneralItemData entry;
            if (MyID2CGID(&entry, *item)) {
                // Replaces the photo that MyID2CGID chose: this list shows the common contact
                // icon, while GetFavorateList keeps the contact's own photo.
                entry.m_strDefaultPhoto = Directory_GetDefaultIcon(DIRECTORY_ICON_CONTACT);
                list->m_listData.push_back(entry);
            }
        }
        // Raised even when the conversion failed, so such a contact uses up its place in the page
        // and in the total but yields no entry.
        ++number;
    }
    list->m_nTotalCount = number;
    return true;
}

bool CContactGeneralModel::GetContactList(ContactGeneralItemListData* list, const std::string& groupName)
{
    const GroupData* group = MyFindGroupByDisplayName(groupName);
    if (group == nullptr) {
        return false;
    }
    return GetContactListById(list, group->m_nId);
}

bool CContactGeneralModel::GetContactListByClickAction(ContactGeneralItemListData* list,
                                                       const std::string& clickAction)
{
    if (clickAction.empty()) {
        return false;
    }
    // The same prefix that MyGenLocalMenuList puts before the group id; the two strings must be
    // changed together.
    const int id = CommonAPI_ParseIdByClickAction(clickAction, "local_contact_x");
    if (id == -1) {
        return false;
    }
    return GetContactListById(list, id);
}

bool CContactGeneralModel::GetFavorateList(ContactGeneralItemListData* list)
{
    if (list == nullptr) {
        return false;
    }
    int from = 0;
    int to = 0;
    if (!Window(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, static_cast<int>(m_listContact.size()))) {
        return false;
    }
    TakeWindow(
        m_listContact, from, to, [](const ItemData& item) { return item.m_bFavorate; },
        [this, list](const ItemData& item) {
            ContactGeneralItemData entry;
            if (MyID2CGID(&entry, item)) {
                list->m_listData.push_back(entry);
            }
        });
    // TakeWindow stops after the page and cannot give a total, so the running counter is used. It
    // must be adjusted wherever a contact's m_bFavorate changes or a favourite is removed.
    list->m_nTotalCount = m_nCurrentFavorateCount;
    return true;
}

bool CContactGeneralModel::GetGroupDataById(ContactGroupData* record, int id)
{
    if (record == nullptr || id < 0) {
        return false;
    }
    const GroupData* group = MyFindGroupById(id);
    return group != nullptr && MyGD2CGD(record, *group);
}

bool CContactGeneralModel::GetContactData(ContactGeneralItemData* record, const std::string& name)
{
    const ItemData* item = MyFindContact(name);
    return item != nullptr && MyID2CGID(record, *item);
}

// The model owns the returned list and reuses it: the next call destroys the entries of the
// previous one, so callers must not keep pointers to them.
std::list<std::unique_ptr<MenuItemData>>* CContactGeneralModel::MyGenLocalMenuList()
{
    if (!m_pMenuList) {
        m_pMenuList.reset(new std::list<std::unique_ptr<MenuItemData>>());
    }
    m_pMenuList->clear();
    for (const auto& group : m_listGroup) {
        if (group->m_nId == DIR_GROUP_BLACKLIST) {
            continue;
        }
        std::unique_ptr<MenuItemData> entry(new MenuItemData());
        // Group 3 gives the id "local_contact_x3" and the click action
        // "OpenSubPage(local_contact_x3)", so the group can be told from the action alone.
        const std::string id = "local_contact_x" + std::to_string(group->m_nId);
        entry->m_strIdName = id;
        entry->m_strDisplayName = group->m_strDisplayName;
        entry->m_strClickAction = "OpenSubPage(" + id + ")";
        m_pMenuList->push_back(std::move(entry));
    }
    return m_pMenuList.get();
}

}  // namespace NS_DIRECTORY
