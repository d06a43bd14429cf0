// The local contact model: the phone's own address book, its groups and the
// blacklist (group 1), kept in memory by one object on the main thread and
// mirrored in /config/data/contact_group_list.xml and contact_list.xml.
//
// Every edit refuses with error id -13 while a background reload of both files
// runs; every edit that changes a list writes its file at once (atomically)
// and notifies the screens (1720); a write that fails keeps the list dirty
// and is tried again on the next change and by the save timer 83179.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "Directory/DirectoryDefine.h"
#include "TaskAction/TaskActionCallbackBase.h"

class XPortFactory;

namespace NS_DIRECTORY {

class CContactGeneralSearchHelper;
class CLocalContactSearchAction;
class CContactLocalSaveAction;

// Hands out new group ids.
class CRIdGenerator {
public:
    CRIdGenerator() : m_nLastId(-1) {}
    int SetBegin(int n) { return m_nLastId = n; }
    int GenId() { return ++m_nLastId; }
    int GetLast() const { return m_nLastId; }

private:
    int m_nLastId;
};

class CContactGeneralModel : public NS_TA::CTaskActionCallbackBase {
public:
    // One contact.
    struct ItemData {
        ItemData() { Reset(); }
        void Reset();

        std::string m_strDisplayName;
        std::string m_strOfficeNumber;
        std::string m_strMobileNumber;
        std::string m_strOtherNumber;
        std::string m_strRing;          // real path
        std::string m_strDefaultPhoto;  // real path
        std::string m_strNameIndex;     // keypad key string of the name
        int m_nLine;
        int m_nSelectedPhoto;
        int m_nGroupId;  // 1: blacklisted
        bool m_bFavorate;
    };
    // One group.
    struct GroupData {
        GroupData() { Reset(); }
        void Reset();

        int m_nId;  // 0 "All Contacts", 1 "Blacklist"
        std::string m_strDisplayName;
        std::string m_strRing;  // real path
        bool m_bReadOnly;
    };
    typedef std::list<std::unique_ptr<GroupData>> GroupList;
    typedef std::list<std::unique_ptr<ItemData>> ItemList;

    // Created (and loaded) on first use; the instance is stored before the
    // load, so code run by the load reaches the object under construction.
    static CContactGeneralModel* GetInstance();
    // The instance when it exists (no creation).
    static CContactGeneralModel* PeekInstance();
    static void ReleaseInstance();

    ~CContactGeneralModel() override;

    // ---- limits and counters
    int GetMaxContactCount() const { return m_nMaxContactCount; }
    int GetMaxBlackCount() const { return m_nMaxBlackCount; }
    int GetMaxGroupCount() const { return m_nMaxGroupCount; }
    // Each stores n and returns the previous limit.
    int SetMaxContactCount(int n);
    int SetMaxBlackCount(int n);
    int SetMaxGroupCount(int n);
    int GetCurrentGroupCount() const { return static_cast<int>(m_listGroup.size()); }
    // Contacts outside the blacklist.
    int GetCurrentContactCount() const { return static_cast<int>(m_listContact.size()) - m_nCurrentBlackCount; }
    int GetCurrentBlackCount() const { return m_nCurrentBlackCount; }
    int GetCurrentFavorateCount() const { return m_nCurrentFavorateCount; }

    // ---- small queries
    bool IsReloadGroupAndItemByHttp() const { return m_bReloading; }
    static bool MyIsGroupReadOnly(int id) { return id == DIR_GROUP_ALL || id == DIR_GROUP_BLACKLIST; }
    // The group position is the blacklist's (the last one).
    bool IsBlacklistIndex(int index) const { return index + 1 == GetCurrentGroupCount(); }
    // Calls the number, shown with the name, on the line.
    bool CallOut(const std::string& number, const std::string& name, int lineId);

    // ---- lists (pages of the lists; false for a null record or a refused window)
    bool GetGroupList(ContactGroupListData* list, bool withBlacklist);
    bool GetGroupSimpleList(ContactGroupSimpleListData* list);
    bool GetContactListById(ContactGeneralItemListData* list, int groupId);
    bool GetContactList(ContactGeneralItemListData* list, const std::string& groupName);
    bool GetContactListByClickAction(ContactGeneralItemListData* list, const std::string& clickAction);
    bool GetFavorateList(ContactGeneralItemListData* list);

    // ---- single records and names
    bool GetGroupDataById(ContactGroupData* record, int id);
    bool GetContactData(ContactGeneralItemData* record, const std::string& name);
    std::string GetGroupNameByIndex(int index) const;
    std::string MyGId2Name(int id) const;
    int GetContactGroupId(const std::string& name) const;
    bool IsContactExist(const std::string& name) const { return MyFindContact(name) != nullptr; }
    int GetGroupIdByGroupName(const std::string& name) const { return MyGName2Id(name); }
    int GetGIdByGName(const std::string& name) const { return MyGName2Id(name); }
    int MyGName2Id(const std::string& name) const;
    bool IsGroupExist(const std::string& name) const { return MyFindGroupByDisplayName(name) != nullptr; }

    // ---- files
    // Empty the list and load its file again.
    bool ReloadGroupXml();
    bool ReloadContactXml();
    // Writes the default group file; false when the write failed.
    bool CreateContactGroupList(const std::string& path);
    // The two fixed groups into the (empty) group list, not saved; ids from 2.
    bool MyCreateDefaultGroup();
    // Starts the background load of both files (a second request while one
    // runs starts when the first result arrives).
    bool ReloadGroupAndItemByHttp();
    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;
    // Write the file when its list is dirty; false when the write failed (the
    // list stays dirty and the save timer tries again).
    bool SaveContactToXml();
    bool SaveGroupToXml();
    // Writes groups and contacts in the V50 exchange format (real paths);
    // null or empty path: the default exchange file. False when not written.
    bool ExportContactAndGroup(std::string path);
    bool MyGetContactDirty() const { return m_bContactDirty; }
    bool MyGetGroupDirty() const { return m_bGroupDirty; }
    // Save-timer expiry: true only for 83179 and a successful save.
    bool OnTimeoutSaveContact(unsigned int timerId);
    bool OnTimeoutSaveGroup(unsigned int timerId);
    // ORs the mark into "type" of [update] in /tmp/contact_update_mark.ini
    // (1 contacts written, 2 groups written, 3 reload asked).
    void SetContactUpdateMark(int mark);

    // ---- editing (results and error ids as each operation states)
    int AddContactById(int groupId, const ContactGeneralItemData& contact);
    int AddContact(const ContactGeneralItemData& contact);
    int AddBlackContact(const ContactGeneralItemData& contact);
    bool SetContactGroupId(const std::string& name, int groupId);
    bool Local2Black(const std::string& name);
    bool Black2Local(const std::string& name);
    int UpdateContactData(const std::string& name, const ContactGeneralItemData& contact);
    bool RemoveContact(const std::string& name);
    bool RemoveContactList(std::list<std::string>& names);
    int IsListCanMove(std::list<std::string>& names, const std::string& groupName);
    int MoveListToGroup(std::list<std::string>& names, const std::string& groupName);
    bool ToFavorateList(std::list<std::string>& names);
    bool RemoveFavorateList(std::list<std::string>& names);
    bool RemoveAllFavorates();
    bool RemoveAllContactsByClickAction(const std::string& clickAction);
    int AddGroup(const ContactGroupData& group);
    int UpdateGroupData(const std::string& name, const ContactGroupData& group);
    bool RemoveGroup(const std::string& name);
    bool RemoveAllGroup();

    // ---- number lookups (exact numbers: mobile, office, other; first contact wins)
    const ItemData* MyFindContactByNumber(const std::string& number, const std::string& name) const;
    // Only contacts of the blacklist count.
    bool IsBlackContactNumber(const char* number) const;
    std::string GetContactNameByPhoneNumber(const char* number) const;
    // The stored photo path ("" when none).
    std::string GetContactImageByNumber(const char* number, const char* name) const;
    // The contact's ring when its file exists, else its group's ring.
    std::string GetContactRingByNumber(const char* number, const char* name) const;
    bool GetContactDataByNumber(ContactGeneralItemData* data, const char* number) const;
    // The name of the group of the named contact.
    std::string GetGroupRingByContact(const std::string& name) const;

    // ---- search (false with error id -13 while the files reload)
    // The group from a "local_contact_x" click action; the model's own cache.
    bool Search(ContactGeneralSearchItemListData* rec, const std::string& clickAction, const std::string& key);
    bool SearchWithMutlNumber(ContactGeneralSearchItemListData* rec, const std::string& clickAction,
                              const std::string& key);
    // On the worker "ThreadLocalContactSearch"; the finished search job goes to
    // the callback on the main thread (its hits in the job's result record).
    // A search asked while one runs starts when that one has been delivered.
    bool SearchAsync(const std::string& clickAction, const std::string& key, int beginIndex, int count,
                     NS_TA::CTaskActionCallbackBase* callback);
    // The group by display name, the window from rec.
    bool SearchWithMutlNumberAsync(ContactGeneralSearchItemListData* rec, const std::string& groupName,
                                   const std::string& key, NS_TA::CTaskActionCallbackBase* callback);

    // ---- menu
    std::list<std::unique_ptr<MenuItemData>>* MyGenLocalMenuList();

    // Read access for the number lookups and the search.
    const GroupList& Groups() const { return m_listGroup; }
    const ItemList& Contacts() const { return m_listContact; }
    CContactGeneralSearchHelper* GetSearchHelper() const { return m_pSearchHelper.get(); }
    CLocalContactSearchAction* GetSearchAction() const { return m_pSearchAction; }

    // Contact and group conversions between internal and interface records.
    bool MyGD2CGD(ContactGroupData* out, const GroupData& in) const;
    bool MyID2CGID(ContactGeneralItemData* out, const ItemData& in) const;
    const GroupData* MyFindGroupById(int id) const;
    const ItemData* MyFindContact(const std::string& name) const;

private:
    friend class ::XPortFactory;
    friend class CXPortBase;

    CContactGeneralModel();
    bool MyInit();
    bool MyFinal();

    bool MyClearContactList();
    bool MyClearGroupList();
    bool MyClearMenuList();

    bool MyCGD2GD(GroupData* out, int id, const ContactGroupData& in) const;
    bool MyCGID2ID(ItemData* out, int groupId, const ContactGeneralItemData& in, bool favourite) const;

    GroupData* MyFindGroupByIdMutable(int id);
    const GroupData* MyFindGDataByIndex(int index) const;
    GroupData* MyFindGroupByDisplayName(const std::string& name) const;
    ItemData* MyFindContactMutable(const std::string& name);
    int MyGetContactCountByGroupId(int id) const;

    bool MyLoadGroupFromXmlFile(const std::string& name);
    bool MyLoadContactFromXmlFile(const std::string& name);
    // The same, the records of spare (a list just replaced) read into again
    // in place of new ones while it lasts; what is left of it is freed.
    bool MyLoadContactFromXmlFile(const std::string& name, ItemList& spare);
    bool MyLoadGroupFromTaskAction(CContactLocalSaveAction* job);
    bool MyLoadContactFromTaskAction(CContactLocalSaveAction* job);
    bool MyStartReload();
    void MySetContactDirty(bool dirty);
    void MySetGroupDirty(bool dirty);
    void MyResetSearchKeys();
    void MyArmSaveRetry();

    // A contact of a group that is not there joins "All Contacts".
    void MyKeepInKnownGroup(ItemData& record) const;
    int MyInsertContact(const ItemData& record, bool save);
    int MyInsertContactNoCheckGroup(const ItemData& record, bool save);
    // The same, taking the record over (also one made already).
    int MyInsertContact(ItemData&& record, bool save);
    int MyInsertContact(std::unique_ptr<ItemData> entry, bool save);
    int MyInsertContactNoCheckGroup(ItemData&& record, bool save);
    // The insertion under the limits and the order: entry is the record made
    // already (record is *entry, freed when refused), or null to make it from
    // record once it is taken.
    int MyPlaceContact(ItemData& record, std::unique_ptr<ItemData> entry, bool save);
    // The same for the first record of spare, moved with its list node into
    // the list when it is taken (left in spare when refused); not saved.
    int MyPlaceSpareContact(ItemList& spare);
    // The limits and the order: the count MyPlaceContact gives, or a failure
    // (negative, the error set); place is where the record goes.
    int MyFindContactPlace(const ItemData& record, ItemList::iterator& place);
    // What follows an insertion: counts, call log, and the save when asked.
    void MyContactPlaced(const ItemData& inserted, bool save);
    bool MyUpdateAllContactGroupId(int fromId, int toId);
    int MyAddGroup(const ContactGroupData& group, int id);
    int MyInsertGroup(const GroupData& record, bool save);
    // Removes one contact: call log told, counts kept; the iterator after it.
    ItemList::iterator MyEraseContact(ItemList::iterator it);
    void MyCountIn(const ItemData& item, int sign);
    // Moves a contact to a group, keeping the blacklist count.
    void MyChangeGroup(ItemData& item, int groupId);
    // Sets or clears the favourite flag of the named contacts (each name once);
    // true when one changed.
    bool MySetFavorateOfList(const std::list<std::string>& names, bool favorate);
    // The store of the contacts is marked for saving when a list change changed one.
    void MySaveListChange(bool changed);
    void MyGroupCountsChanged() { m_bGroupCountValid = false; }
    bool MyRefuseWhileReloading() const;
    // Search and SearchWithMutlNumber: the group of the click action, searched
    // by the helper (every number of a contact when multiNumber is set).
    bool MySearch(ContactGeneralSearchItemListData* rec, const std::string& clickAction, const std::string& key,
                  bool multiNumber);

    struct AsyncSearch {
        std::string key;
        int groupId = -1;
        int begin = 0;
        int count = 0;
        bool multi = false;
        NS_TA::CTaskActionCallbackBase* callback = nullptr;
    };
    bool MyStartAsyncSearch(const AsyncSearch& search);
    void MyOnSearchDone(CLocalContactSearchAction* action);

    GroupList m_listGroup;
    ItemList m_listContact;
    std::unique_ptr<CRIdGenerator> m_pIdGenerator;
    std::unique_ptr<CContactGeneralSearchHelper> m_pSearchHelper;
    std::unique_ptr<std::list<std::unique_ptr<MenuItemData>>> m_pMenuList;
    CLocalContactSearchAction* m_pSearchAction;
    int m_nMaxGroupCount;
    int m_nMaxContactCount;
    int m_nMaxBlackCount;
    int m_nCurrentBlackCount;
    int m_nCurrentFavorateCount;
    bool m_bGroupDirty;
    bool m_bContactDirty;
    bool m_bReloading;
    // A reload asked while one ran: started when the running one's result arrives.
    bool m_bReloadPending;
    // Contacts per group id, rebuilt on demand after a removal or a group change
    // (inserting keeps it), so that a load in file order stays linear.
    mutable std::map<int, int> m_mapGroupCount;
    mutable bool m_bGroupCountValid;
    // The search job is queued, running or being delivered; a search asked
    // meanwhile waits here.
    bool m_bSearchRunning;
    bool m_bSearchPending;
    AsyncSearch m_pendingSearch;

    static CContactGeneralModel* s_pInstance;
};

// Order of the lists: case-insensitive names.
bool CompareGroup(const CContactGeneralModel::GroupData& a, const CContactGeneralModel::GroupData& b);
bool CompareItem(const CContactGeneralModel::ItemData& a, const CContactGeneralModel::ItemData& b);

}  // namespace NS_DIRECTORY
