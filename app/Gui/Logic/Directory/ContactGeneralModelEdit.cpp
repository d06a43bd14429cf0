// Editing of the local contacts and groups.
#include <strings.h>

#include <algorithm>

#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_api.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactFiles.h"
#include "Directory/ContactGeneralModel.h"
#include "common/commonapi.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Edits the contacts and groups held in the model's two lists and keeps the counters, the cached
// group counts and the call log in step with them. The public edits refuse during a reload, look
// up the names they are given and then change the list and mark it dirty. A new or renamed contact
// passes through MyFindContactPlace, which checks the limits and finds its place, and then
// MyContactPlaced, which does the counting; removals go through MyEraseContact. Both lists must
// stay in case-insensitive name order, because an insertion stops at the first greater name. A
// contact refers to its group by id only, so removing a group first moves its contacts to "All
// Contacts".
bool SameNameNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Passes a contact's three numbers and a name to the call log. An insertion passes the contact's
// name; a removal passes an empty one.
void SendCallLogUpdate(const std::string& office, const std::string& mobile, const std::string& other,
                       const std::string& name)
{
    if (NS_CALLLOG::CCallLogModel::GetInstance()->Entries().empty()) {
        return;  // no entry to rename
    }
    CallLogUpdateData data;
    data.m_strOfficeNumber = office;
    data.m_strMobileNumber = mobile;
    data.m_strOtherNumber = other;
    data.m_strDisplayName = name;
    CallLog_UpdateLog(data);
}

// Takes a name out of the list when it is there (each name is used once).
bool TakeName(std::list<std::string>& names, const std::string& name)
{
    // The match is exact, case included, and only the first occurrence goes. With Ann listed twice
    // and one contact Ann, the second Ann stays in the list, so the caller's early exit on an
    // empty list does not happen.
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        return false;
    }
    names.erase(it);
    return true;
}

// Sets the error id and returns -1, so a caller can refuse in a single return statement. FailBool
// does the same for operations that return bool.
int Fail(int errorId)
{
    CommonUnits_SetErrorId(errorId);
    return -1;
}

bool FailBool(int errorId)
{
    CommonUnits_SetErrorId(errorId);
    return false;
}

}  // namespace

// Called at the start of the public edits; it sets the error itself, so the caller only returns
// its own failure value.
bool CContactGeneralModel::MyRefuseWhileReloading() const
{
    if (m_bReloading) {
        CommonUnits_SetErrorId(CU_ERR_CONTACT_SYNCING);
        return true;
    }
    return false;
}

// Adds sign to the counters this contact takes part in: 1 after an insertion, -1 before a removal.
// A blacklisted favourite changes both. The group id and favourite flag must be the same at both
// calls, otherwise the counters drift from the list.
void CContactGeneralModel::MyCountIn(const ItemData& item, int sign)
{
    if (item.m_nGroupId == DIR_GROUP_BLACKLIST) {
        m_nCurrentBlackCount += sign;
    }
    if (item.m_bFavorate) {
        m_nCurrentFavorateCount += sign;
    }
}

// Adjusts the blacklist count from the old and the new id, so the old id must be read before it is
// overwritten. From blacklist to blacklist the two steps cancel out. No limit is checked and
// nothing is marked for saving; both are left to the caller.
void CContactGeneralModel::MyChangeGroup(ItemData& item, int groupId)
{
    if (item.m_nGroupId == DIR_GROUP_BLACKLIST) {
        --m_nCurrentBlackCount;
    }
    if (groupId == DIR_GROUP_BLACKLIST) {
        ++m_nCurrentBlackCount;
    }
    item.m_nGroupId = groupId;
    MyGroupCountsChanged();
}

// Works on a copy of the names, so the caller's list stays as it was. One pass over the contacts
// is enough, and it ends early once every name has been found.
bool CContactGeneralModel::MySetFavorateOfList(const std::list<std::string>& names, bool favorate)
{
    std::list<std::string> left(names);
    bool changed = false;
    for (auto& item : m_listContact) {
        if (left.empty()) {
            break;
        }
        // TakeName has to run first: a contact that already has the wanted flag still uses up its
        // name, but neither moves the counter nor counts as a change.
        if (TakeName(left, item->m_strDisplayName) && item->m_bFavorate != favorate) {
            item->m_bFavorate = favorate;
            m_nCurrentFavorateCount += favorate ? 1 : -1;
            changed = true;
        }
    }
    return changed;
}

void CContactGeneralModel::MySaveListChange(bool changed)
{
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: save XML begin!\n");
    if (changed) {
        MySetContactDirty(true);
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: save XML end!\n");
}

// The record is destroyed by the erase, so the call log and the counters are served from it first.
// The contacts are not marked dirty here; callers do that once after their last removal, so that
// removing many contacts does not save for each one.
CContactGeneralModel::ItemList::iterator CContactGeneralModel::MyEraseContact(ItemList::iterator it)
{
    const ItemData& item = **it;
    // The empty name tells the call log that these numbers no longer belong to a contact.
    SendCallLogUpdate(item.m_strOfficeNumber, item.m_strMobileNumber, item.m_strOtherNumber, std::string());
    MyCountIn(item, -1);
    MyGroupCountsChanged();
    return m_listContact.erase(it);
}

// ---- contacts

int CContactGeneralModel::AddContactById(int groupId, const ContactGeneralItemData& given)
{
    const ContactGeneralItemData contact = contactfiles::StoredContact(given);
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    if (MyFindGroupById(groupId) == nullptr) {
        return Fail(CU_ERR_INVALID_GROUP_ID);
    }
    // The blacklist and the other contacts have separate limits, and GetCurrentContactCount leaves
    // blacklisted contacts out. A full blacklist therefore does not stop an ordinary contact from
    // being added, nor the other way round.
    if (groupId == DIR_GROUP_BLACKLIST) {
        if (m_nCurrentBlackCount >= m_nMaxBlackCount) {
            return Fail(CU_ERR_BLACKLIST_FULL);
        }
    } else {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: current contact count: %d\n", GetCurrentContactCount());
        if (GetCurrentContactCount() >= m_nMaxContactCount) {
            return Fail(CU_ERR_CONTACT_LIST_FULL);
        }
    }
    ItemData record;
    if (!MyCGID2ID(&record, groupId, contact, false)) {
        return -1;
    }
    // The key string is derived from the converted name, so it has to follow the conversion. The
    // insertion does not compute it.
    record.m_strNameIndex = CommonUnits_ToKeyString(record.m_strDisplayName);
    return MyInsertContactNoCheckGroup(std::move(record), true);
}

int CContactGeneralModel::AddContact(const ContactGeneralItemData& contact)
{
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    // Group names go through StoredText when a group is added, so the name looked up here has to
    // take the same form to match.
    const GroupData* group = MyFindGroupByDisplayName(contactfiles::StoredText(contact.m_strGroupName));
    if (group == nullptr) {
        return Fail(CU_ERR_GROUP_NOT_EXISTED);
    }
    return AddContactById(group->m_nId, contact);
}

int CContactGeneralModel::AddBlackContact(const ContactGeneralItemData& contact)
{
    return AddContactById(DIR_GROUP_BLACKLIST, contact);
}

// Called before an insertion so that no contact enters the list with a group id that has no group.
// The repair changes the record itself and sets no error.
void CContactGeneralModel::MyKeepInKnownGroup(ItemData& record) const
{
    if (MyFindGroupById(record.m_nGroupId) == nullptr) {
        record.m_nGroupId = DIR_GROUP_ALL;
    }
}

int CContactGeneralModel::MyInsertContactNoCheckGroup(const ItemData& record, bool save)
{
    return MyInsertContactNoCheckGroup(ItemData(record), save);
}

int CContactGeneralModel::MyInsertContactNoCheckGroup(ItemData&& record, bool save)
{
    return MyPlaceContact(record, nullptr, save);
}

int CContactGeneralModel::MyInsertContact(std::unique_ptr<ItemData> entry, bool save)
{
    MyKeepInKnownGroup(*entry);
    // The reference is taken before entry is moved from. It stays valid because moving a
    // unique_ptr hands over the pointer and leaves the record where it is.
    ItemData& record = *entry;
    return MyPlaceContact(record, std::move(entry), save);
}

// Changes nothing in the list, so a refused record leaves no trace. The limits come first, then a
// walk to the first greater name, which is where the record belongs. An equal name in any group,
// ignoring case, refuses it. The count returned covers contacts of the record's own group, or of
// all groups for "All Contacts".
int CContactGeneralModel::MyFindContactPlace(const ItemData& record, ItemList::iterator& place)
{
    if (record.m_nGroupId == DIR_GROUP_BLACKLIST) {
        if (m_nCurrentBlackCount >= m_nMaxBlackCount) {
            return Fail(CU_ERR_BLACKLIST_FULL);
        }
    } else if (GetCurrentContactCount() >= m_nMaxContactCount) {
        return Fail(CU_ERR_CONTACT_LIST_FULL);
    }
    int counter = 0;
    place = m_listContact.begin();
    if (!m_listContact.empty() &&
        strcasecmp(m_listContact.back()->m_strDisplayName.c_str(), record.m_strDisplayName.c_str()) < 0) {
        // After the last one (the common case of a load in file order): no
        // name can be equal, and every contact of the group is met.
        place = m_listContact.end();
        counter = record.m_nGroupId == DIR_GROUP_ALL ? static_cast<int>(m_listContact.size())
                                                     : MyGetContactCountByGroupId(record.m_nGroupId);
    }
    for (; place != m_listContact.end(); ++place) {
        const ItemData& item = **place;
        if (item.m_nGroupId == record.m_nGroupId || record.m_nGroupId == DIR_GROUP_ALL) {
            ++counter;
        }
        const int cmp = strcasecmp(item.m_strDisplayName.c_str(), record.m_strDisplayName.c_str());
        if (cmp == 0) {
            return Fail(CU_ERR_CONTACT_NAME_EXISTED);
        }
        // The list is sorted, so no equal name can follow a greater one. For "Bob" in Adam, Carl,
        // Dave the walk stops at Carl, and Bob is inserted before him.
        if (cmp > 0) {
            break;
        }
    }
    return counter;
}

void CContactGeneralModel::MyContactPlaced(const ItemData& inserted, bool save)
{
    // A valid cache is kept up to date with a single increment. An invalid one is left alone,
    // since it is rebuilt from the list when next needed and that rebuild will include this
    // contact.
    if (m_bGroupCountValid) {
        ++m_mapGroupCount[inserted.m_nGroupId];
    }
    SendCallLogUpdate(inserted.m_strOfficeNumber, inserted.m_strMobileNumber, inserted.m_strOtherNumber,
                      inserted.m_strDisplayName);
    MyCountIn(inserted, 1);
    if (save) {
        MySetContactDirty(true);
    }
}

// Without an entry, the record is moved from only after a place was found, so a refusal leaves the
// caller's record intact. With an entry, a refusal frees it when the parameter goes out of scope.
int CContactGeneralModel::MyPlaceContact(ItemData& record, std::unique_ptr<ItemData> entry, bool save)
{
    ItemList::iterator place;
    const int counter = MyFindContactPlace(record, place);
    if (counter < 0) {
        return counter;
    }
    if (!entry) {
        entry.reset(new (std::nothrow) ItemData(std::move(record)));
        if (!entry) {
            return Fail(CU_ERR_ALLOC_MEMORY);
        }
    }
    const ItemData& inserted = **m_listContact.insert(place, std::move(entry));
    MyContactPlaced(inserted, save);
    return counter;
}

// Reuses both the record and its list node, so nothing is allocated for them. The spare list must
// not be empty. After a refusal the record is still at its front, and the caller has to drop or
// overwrite it before trying the next one.
int CContactGeneralModel::MyPlaceSpareContact(ItemList& spare)
{
    ItemData& record = *spare.front();
    MyKeepInKnownGroup(record);
    ItemList::iterator place;
    const int counter = MyFindContactPlace(record, place);
    if (counter < 0) {
        return counter;
    }
    // Splicing moves the node without touching the record, so the reference taken above still
    // names the contact now in the list.
    m_listContact.splice(place, spare, spare.begin());
    MyContactPlaced(record, false);
    return counter;
}

int CContactGeneralModel::MyInsertContact(const ItemData& record, bool save)
{
    return MyInsertContact(ItemData(record), save);
}

int CContactGeneralModel::MyInsertContact(ItemData&& record, bool save)
{
    MyKeepInKnownGroup(record);
    return MyInsertContactNoCheckGroup(std::move(record), save);
}

bool CContactGeneralModel::SetContactGroupId(const std::string& name, int groupId)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    ItemData* item = MyFindContactMutable(name);
    if (item == nullptr) {
        return FailBool(CU_ERR_CONTACT_NOT_EXISTED);
    }
    if (MyFindGroupById(groupId) == nullptr) {
        return FailBool(CU_ERR_GROUP_NOT_EXISTED);
    }
    // A contact already in the wanted group gives false without setting an error id, which tells
    // this case apart from an unknown contact or group.
    if (item->m_nGroupId == groupId) {
        return false;
    }
    MyChangeGroup(*item, groupId);
    MySetContactDirty(true);
    return true;
}

bool CContactGeneralModel::Local2Black(const std::string& name)
{
    // An unknown name is not in the blacklist either, so it goes on to SetContactGroupId, which
    // reports the missing contact.
    if (GetContactGroupId(name) != DIR_GROUP_BLACKLIST) {
        return SetContactGroupId(name, DIR_GROUP_BLACKLIST);
    }
    return FailBool(CU_ERR_CONTACT_NOT_LOCAL);
}

bool CContactGeneralModel::Black2Local(const std::string& name)
{
    if (GetContactGroupId(name) == DIR_GROUP_BLACKLIST) {
        return SetContactGroupId(name, DIR_GROUP_ALL);
    }
    return FailBool(CU_ERR_CONTACT_NOT_BLACK);
}

// Changes a contact found by name, ignoring case. A new name changes its place in the sorted list,
// so the contact is removed and inserted again; with the same name it is edited in place, field by
// field, and saved only when a field differs. Returns a count of contacts of the target group, or
// -1.
int CContactGeneralModel::UpdateContactData(const std::string& givenName, const ContactGeneralItemData& given)
{
    const std::string name = contactfiles::StoredText(givenName);
    ContactGeneralItemData contact = contactfiles::StoredContact(given);
    contact.m_strGroupName = contactfiles::StoredText(given.m_strGroupName);
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    if (name.empty()) {
        return Fail(CU_ERR_ARGS);
    }
    if (GetContactGroupId(name) < 0) {
        return Fail(CU_ERR_CONTACT_NOT_EXISTED);
    }
    const GroupData* target = MyFindGroupByDisplayName(contact.m_strGroupName);
    if (target == nullptr) {
        return Fail(CU_ERR_GROUP_NOT_EXISTED);
    }
    const int targetId = target->m_nId;
    // Names that differ only in case count as the same name. Without this, the search for an
    // existing contact would find the one being edited and refuse the change.
    const bool rename = !SameNameNoCase(name, contact.m_strDisplayName);
    if (rename && MyFindContact(contact.m_strDisplayName) != nullptr) {
        return Fail(CU_ERR_CONTACT_NAME_EXISTED);
    }
    int counter = 0;
    for (auto it = m_listContact.begin(); it != m_listContact.end(); ++it) {
        ItemData& item = **it;
        if (item.m_nGroupId == targetId || targetId == DIR_GROUP_ALL) {
            ++counter;
        }
        if (!SameNameNoCase(item.m_strDisplayName, name)) {
            continue;
        }
        // Limits of the group change, checked before anything is touched.
        const bool intoBlack = targetId == DIR_GROUP_BLACKLIST && item.m_nGroupId != DIR_GROUP_BLACKLIST;
        // Only crossing the blacklist border uses room under another limit. A move between two
        // ordinary groups changes neither count, so it is allowed even when the contact list is
        // full.
        const bool outOfBlack = targetId != DIR_GROUP_BLACKLIST && item.m_nGroupId == DIR_GROUP_BLACKLIST;
        if (intoBlack && m_nCurrentBlackCount >= m_nMaxBlackCount) {
            return Fail(CU_ERR_BLACKLIST_FULL);
        }
        if (outOfBlack && GetCurrentContactCount() >= m_nMaxContactCount) {
            return Fail(CU_ERR_CONTACT_LIST_FULL);
        }
        if (rename) {
            // The new record is complete before the old one is erased, because the favourite flag
            // is read from the old one and the interface record does not supply it.
            ItemData record;
            MyCGID2ID(&record, targetId, contact, item.m_bFavorate);
            record.m_strNameIndex = CommonUnits_ToKeyString(record.m_strDisplayName);
            // Erasing first also frees the contact's own slot. With 500 of 500 contacts the count
            // drops to 499, so the insertion's limit check lets the renamed contact back in.
            MyEraseContact(it);
            return MyInsertContactNoCheckGroup(std::move(record), true);
        }
        // The count moves here while the group id is assigned further down. The two belong
        // together, and no return may come between them.
        if (intoBlack) {
            ++m_nCurrentBlackCount;
        } else if (outOfBlack) {
            --m_nCurrentBlackCount;
        }
        bool changed = false;
        std::string* stored[] = {&item.m_strOfficeNumber, &item.m_strMobileNumber, &item.m_strOtherNumber};
        const std::string* given[] = {&contact.m_strOfficeNumber, &contact.m_strMobileNumber,
                                      &contact.m_strOtherNumber};
        for (int i = 0; i < 3; ++i) {
            if (*stored[i] == *given[i]) {
                continue;
            }
            // A changed number takes two updates: one gives the old number an empty name, the
            // other gives the new number the contact's name. For mobile 100 changed to 200, gone
            // holds 100 and no name, now holds 200 and the stored name. The old number must be
            // reported before it is overwritten.
            CallLogUpdateData gone;
            CallLogUpdateData now;
            std::string* goneField[] = {&gone.m_strOfficeNumber, &gone.m_strMobileNumber, &gone.m_strOtherNumber};
            std::string* nowField[] = {&now.m_strOfficeNumber, &now.m_strMobileNumber, &now.m_strOtherNumber};
            *goneField[i] = *stored[i];
            CallLog_UpdateLog(gone);
            *stored[i] = *given[i];
            *nowField[i] = *stored[i];
            now.m_strDisplayName = item.m_strDisplayName;
            CallLog_UpdateLog(now);
            changed = true;
        }
        if (item.m_strRing != contact.m_strRing) {
            item.m_strRing = contact.m_strRing;
            changed = true;
        }
        if (item.m_strDefaultPhoto != contact.m_strDefaultPhoto) {
            item.m_strDefaultPhoto = contact.m_strDefaultPhoto;
            changed = true;
        }
        if (item.m_nSelectedPhoto != contact.m_nSelectedPhoto) {
            item.m_nSelectedPhoto = contact.m_nSelectedPhoto;
            changed = true;
        }
        if (item.m_nLine != contact.m_nLine) {
            item.m_nLine = contact.m_nLine;
            changed = true;
        }
        if (item.m_nGroupId != targetId) {
            item.m_nGroupId = targetId;
            MyGroupCountsChanged();
            changed = true;
        }
        if (changed) {
            MySetContactDirty(true);
        }
        return counter;
    }
    return -1;
}

bool CContactGeneralModel::RemoveContact(const std::string& name)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    for (auto it = m_listContact.begin(); it != m_listContact.end(); ++it) {
        if ((*it)->m_strDisplayName == name) {
            MyEraseContact(it);
            MySetContactDirty(true);
            return true;
        }
    }
    return FailBool(CU_ERR_CONTACT_NOT_EXISTED);
}

// Names without a contact are ignored and the result is still true; false is returned only during
// a reload. The names are copied, so the caller's list is not used up.
bool CContactGeneralModel::RemoveContactList(std::list<std::string>& names)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: remove from memory!\n");
    std::list<std::string> left(names);
    bool removed = false;
    for (auto it = m_listContact.begin(); it != m_listContact.end() && !left.empty();) {
        if (TakeName(left, (*it)->m_strDisplayName)) {
            it = MyEraseContact(it);
            removed = true;
        } else {
            ++it;
        }
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: save to XML begin!\n");
    if (removed) {
        MySetContactDirty(true);
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: save to XML end!\n");
    return true;
}

bool CContactGeneralModel::RemoveAllContactsByClickAction(const std::string& clickAction)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    const int id = CommonAPI_ParseIdByClickAction(clickAction, "local_contact_x");
    bool removed = false;
    // A click action that yields no valid id removes nothing and still returns true. The id of
    // "All Contacts" matches every contact, whatever its group.
    if (id >= 0) {
        for (auto it = m_listContact.begin(); it != m_listContact.end();) {
            if (id == DIR_GROUP_ALL || (*it)->m_nGroupId == id) {
                it = MyEraseContact(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    if (removed) {
        MySetContactDirty(true);
    }
    return true;
}

// Checks a move without making it. Returns 0 when the contacts fit, otherwise the error id as the
// result, which this method does not set itself; only the refusal during a reload sets one.
int CContactGeneralModel::IsListCanMove(std::list<std::string>& names, const std::string& groupName)
{
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    const GroupData* group = MyFindGroupByDisplayName(groupName);
    if (group == nullptr) {
        return CU_ERR_GROUP_NOT_EXISTED;
    }
    const bool toBlack = group->m_nId == DIR_GROUP_BLACKLIST;
    const int room = toBlack ? m_nMaxBlackCount - m_nCurrentBlackCount : m_nMaxContactCount - GetCurrentContactCount();
    std::list<std::string> left(names);
    int crossing = 0;
    for (const auto& item : m_listContact) {
        if (left.empty()) {
            break;
        }
        if (!TakeName(left, item->m_strDisplayName)) {
            continue;
        }
        const bool inBlack = item->m_nGroupId == DIR_GROUP_BLACKLIST;
        // Only contacts that cross the blacklist border need room. With 98 of 100 blacklist places
        // used, room is 2; of three names moved there, one already blacklisted, crossing is 2 and
        // the move fits.
        if (toBlack != inBlack) {
            ++crossing;
        }
    }
    if (crossing > room) {
        return toBlack ? CU_ERR_BLACKLIST_FULL : CU_ERR_CONTACT_LIST_FULL;
    }
    return 0;
}

int CContactGeneralModel::MoveListToGroup(std::list<std::string>& names, const std::string& groupName)
{
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    // The whole list is checked before the first contact moves, so a move that does not fit
    // changes nothing.
    const int check = IsListCanMove(names, groupName);
    if (check != 0) {
        CommonUnits_SetErrorId(check);
        return check;
    }
    const int targetId = MyGName2Id(groupName);
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: change contact group from memory!\n");
    std::list<std::string> left(names);
    bool moved = false;
    for (auto& item : m_listContact) {
        if (left.empty()) {
            break;
        }
        // The name is taken before the group is compared, so a contact already in the target group
        // is also ticked off and the loop can end early.
        if (!TakeName(left, item->m_strDisplayName) || item->m_nGroupId == targetId) {
            continue;
        }
        MyChangeGroup(*item, targetId);
        moved = true;
    }
    MySaveListChange(moved);
    return 0;
}

// Used when a group is removed. Checks no limits, and marks the contacts for saving once, after
// the last one has moved.
bool CContactGeneralModel::MyUpdateAllContactGroupId(int fromId, int toId)
{
    if (fromId == toId) {
        return true;
    }
    bool moved = false;
    for (auto& item : m_listContact) {
        if (item->m_nGroupId != fromId) {
            continue;
        }
        MyChangeGroup(*item, toId);
        moved = true;
    }
    if (moved) {
        MySetContactDirty(true);
    }
    return true;
}

bool CContactGeneralModel::ToFavorateList(std::list<std::string>& names)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: change contact favorate from memory!\n");
    const bool changed = MySetFavorateOfList(names, true);
    MySaveListChange(changed);
    return true;
}

bool CContactGeneralModel::RemoveFavorateList(std::list<std::string>& names)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    app_log(DIR_LOG_MODULE, APP_LOG_INFO, "Local contact: remove favorate list from memory!\n");
    const bool changed = MySetFavorateOfList(names, false);
    MySaveListChange(changed);
    return true;
}

bool CContactGeneralModel::RemoveAllFavorates()
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    bool changed = false;
    for (auto& item : m_listContact) {
        if (item->m_bFavorate) {
            item->m_bFavorate = false;
            changed = true;
        }
    }
    // With every flag now cleared the count can be set outright, without counting down in the
    // loop.
    m_nCurrentFavorateCount = 0;
    if (changed) {
        MySetContactDirty(true);
    }
    return true;
}

// ---- groups

int CContactGeneralModel::AddGroup(const ContactGroupData& given)
{
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    ContactGroupData group(given);
    group.m_strDisplayName = contactfiles::StoredText(given.m_strDisplayName);
    return MyAddGroup(group, -1);
}

// Adds a group under a new id when id is -1, or under the given one, which is how a rename keeps
// the group's id and with it its contacts. Both name and id must be free, so a group being renamed
// has to be out of the list first.
int CContactGeneralModel::MyAddGroup(const ContactGroupData& group, int id)
{
    if (MyFindGroupByDisplayName(group.m_strDisplayName) != nullptr) {
        return Fail(CU_ERR_GROUP_NAME_EXISTED);
    }
    if (GetCurrentGroupCount() >= m_nMaxGroupCount) {
        return Fail(CU_ERR_GROUP_LIST_FULL);
    }
    if (id == -1) {
        id = m_pIdGenerator ? m_pIdGenerator->GenId() : -1;
        if (id < 0) {
            return Fail(CU_ERR_INVALID_GROUP_ID);
        }
    } else if (MyFindGroupById(id) != nullptr) {
        return Fail(CU_ERR_GROUP_NAME_EXISTED);
    }
    GroupData record;
    if (!MyCGD2GD(&record, id, group)) {
        return -1;
    }
    return MyInsertGroup(record, true);
}

// Keeps the order of the group list: "All Contacts" first, "Blacklist" last, the others between
// them by name, ignoring case. Returns the position of the new group.
int CContactGeneralModel::MyInsertGroup(const GroupData& record, bool save)
{
    if (record.m_strDisplayName.empty() || GetCurrentGroupCount() >= m_nMaxGroupCount) {
        return -1;
    }
    // The walk below passes over "All Contacts" and stops at the blacklist without comparing their
    // names, so a second group with either fixed name has to be caught here.
    if (!m_listGroup.empty() && m_listGroup.front()->m_strDisplayName == "All Contacts" &&
        record.m_strDisplayName == "All Contacts") {
        return Fail(CU_ERR_GROUP_NAME_EXISTED);
    }
    if (m_listGroup.size() > 1 && m_listGroup.back()->m_strDisplayName == "Blacklist" &&
        record.m_strDisplayName == "Blacklist") {
        return Fail(CU_ERR_GROUP_NAME_EXISTED);
    }
    // Position counts along with the iterator. Inserting "Kin" into All Contacts, Friends, Work,
    // Blacklist passes two groups and stops at Work, giving position 2.
    int position = 0;
    auto place = m_listGroup.begin();
    for (; place != m_listGroup.end(); ++place, ++position) {
        const GroupData& group = **place;
        if (group.m_nId == DIR_GROUP_ALL) {
            continue;
        }
        if (group.m_nId == DIR_GROUP_BLACKLIST) {
            break;
        }
        const int cmp = strcasecmp(group.m_strDisplayName.c_str(), record.m_strDisplayName.c_str());
        if (cmp == 0) {
            return Fail(CU_ERR_GROUP_NAME_EXISTED);
        }
        if (cmp > 0) {
            break;
        }
    }
    std::unique_ptr<GroupData> copy(new (std::nothrow) GroupData(record));
    if (!copy) {
        return Fail(CU_ERR_ALLOC_MEMORY);
    }
    if (record.m_nId == DIR_GROUP_ALL) {
        m_listGroup.push_front(std::move(copy));
        position = 0;
    } else if (record.m_nId == DIR_GROUP_BLACKLIST) {
        // The count before the append is the index of the new last entry. IsBlacklistIndex relies
        // on the blacklist being last.
        position = GetCurrentGroupCount();
        m_listGroup.push_back(std::move(copy));
    } else {
        m_listGroup.insert(place, std::move(copy));
    }
    if (save) {
        MySetGroupDirty(true);
    }
    return position;
}

int CContactGeneralModel::UpdateGroupData(const std::string& givenName, const ContactGroupData& given)
{
    const std::string name = contactfiles::StoredText(givenName);
    ContactGroupData group(given);
    group.m_strDisplayName = contactfiles::StoredText(given.m_strDisplayName);
    if (MyRefuseWhileReloading()) {
        return -1;
    }
    if (name.empty()) {
        return -1;
    }
    const bool rename = name != group.m_strDisplayName;
    int position = 0;
    for (auto it = m_listGroup.begin(); it != m_listGroup.end(); ++it, ++position) {
        GroupData& stored = **it;
        if (stored.m_strDisplayName != name) {
            continue;
        }
        // With the name unchanged the ring is the only thing that can differ, and the order is not
        // affected, so the group is edited where it stands.
        if (!rename) {
            if (stored.m_strRing != group.m_strRing) {
                stored.m_strRing = group.m_strRing;
                MySetGroupDirty(true);
            }
            return position;
        }
        if (MyFindGroupByDisplayName(group.m_strDisplayName) != nullptr) {
            return Fail(CU_ERR_GROUP_NAME_EXISTED);
        }
        // Taken out for the re-insertion under the new name; put back as it
        // was when that is refused.
        std::unique_ptr<GroupData> old = std::move(*it);
        // The moved-from node holds a null pointer, so it must leave the list before MyAddGroup
        // searches it. Taking it out also frees its id and one place under the group limit, which
        // the re-insertion needs.
        auto next = m_listGroup.erase(it);
        const int oldId = old->m_nId;
        const int placed = MyAddGroup(group, oldId);
        if (placed < 0) {
            // Erasing from a list leaves other iterators valid, and a refused MyAddGroup inserts
            // nothing, so next still marks the old position.
            m_listGroup.insert(next, std::move(old));
            return -1;
        }
        return placed;
    }
    return -1;
}

bool CContactGeneralModel::RemoveGroup(const std::string& name)
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    for (auto it = m_listGroup.begin(); it != m_listGroup.end(); ++it) {
        if ((*it)->m_strDisplayName != name) {
            continue;
        }
        if (MyIsGroupReadOnly((*it)->m_nId)) {
            return FailBool(-6);
        }
        // The contacts leave before the group does, so none is left with the id of a group that no
        // longer exists.
        MyUpdateAllContactGroupId((*it)->m_nId, DIR_GROUP_ALL);
        m_listGroup.erase(it);
        MySetGroupDirty(true);
        return true;
    }
    return FailBool(CU_ERR_GROUP_NOT_EXISTED);
}

// Removes every group except the two fixed ones and sends their contacts to "All Contacts". Having
// nothing to remove counts as a failure with an error id. The groups are marked dirty once at the
// end, the contacts once for each removed group that had some.
bool CContactGeneralModel::RemoveAllGroup()
{
    if (MyRefuseWhileReloading()) {
        return false;
    }
    bool removed = false;
    for (auto it = m_listGroup.begin(); it != m_listGroup.end();) {
        if (MyIsGroupReadOnly((*it)->m_nId)) {
            ++it;
            continue;
        }
        MyUpdateAllContactGroupId((*it)->m_nId, DIR_GROUP_ALL);
        it = m_listGroup.erase(it);
        removed = true;
    }
    if (!removed) {
        return FailBool(CU_ERR_GROUP_NOT_EXISTED);
    }
    MySetGroupDirty(true);
    return true;
}

}  // namespace NS_DIRECTORY
