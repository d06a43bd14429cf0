// The local contact model's files: synchronous loads, background reload,
// saves, the dirty flags, the save timer and the update mark.

#include <sys/stat.h>

#include "CallLog/CallLogModel.h"
#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactFiles.h"
#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactLocalSaveAction.h"
#include "Directory/LocalContactSearchAction.h"
#include "Directory/directory_api.h"
#include "TaskAction/taskaction_api.h"
#include "qel/misc.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

const char* const kAllContacts = "All Contacts";
const char* const kBlacklist = "Blacklist";
const char* const kUpdateMarkFile = "/tmp/contact_update_mark.ini";

CContactGeneralModel::GroupData FixedGroup(int id)
{
    CContactGeneralModel::GroupData group;
    group.m_nId = id;
    group.m_strDisplayName = id == DIR_GROUP_ALL ? kAllContacts : kBlacklist;
    group.m_bReadOnly = true;
    return group;
}

// The default group file, built once.
const std::list<CContactGeneralModel::GroupData>& DefaultGroups()
{
    static const std::list<CContactGeneralModel::GroupData> groups = [] {
        std::list<CContactGeneralModel::GroupData> list;
        list.push_back(FixedGroup(DIR_GROUP_ALL));
        list.push_back(FixedGroup(DIR_GROUP_BLACKLIST));
        const char* const names[] = {"Company", "Family", "Friend"};
        int id = 2;
        for (const char* name : names) {
            CContactGeneralModel::GroupData group;
            group.m_nId = id++;
            group.m_strDisplayName = name;
            list.push_back(group);
        }
        return list;
    }();
    return groups;
}

// Writes the text of the records of list, with the root rootName, to the
// data file fileName (replaced whole); false (logged) when it failed.
template <typename List, typename Add>
bool SaveListFile(const List& list, const char* fileName, const char* rootName, Add add)
{
    const std::string path = contactfiles::DataPath(fileName);
    bool outOfMemory = false;
    const bool saved = contactfiles::SaveRecords(list, rootName, path, add, outOfMemory);
    if (!saved) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "Local contact: cannot save %s, trying again later\n", path.c_str());
    }
    return saved;
}

}  // namespace

bool CContactGeneralModel::CreateContactGroupList(const std::string& path)
{
    contactfiles::FileText text(contactfiles::kGroupRoot, DefaultGroups().size());
    for (const GroupData& group : DefaultGroups()) {
        text.AddGroup(group);
    }
    // Made whenever it is missing or empty, so the write need not wait for
    // the disk: a crash can only leave it missing or empty.
    if (!contactfiles::SaveText(text.Finish(), path, platform::Durability::kUnsynced)) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "Local contact: cannot write the default group file %s\n", path.c_str());
        return false;
    }
    return true;
}

bool CContactGeneralModel::MyCreateDefaultGroup()
{
    MyInsertGroup(FixedGroup(DIR_GROUP_ALL), false);
    MyInsertGroup(FixedGroup(DIR_GROUP_BLACKLIST), false);
    if (m_pIdGenerator) {
        m_pIdGenerator->SetBegin(1);
    }
    return true;
}

bool CContactGeneralModel::MyLoadGroupFromXmlFile(const std::string& name)
{
    const std::string path = contactfiles::DataPath(name);
    // An empty file holds no group (a crash while it was being made leaves
    // one): the phone would go on without its fixed groups.
    struct stat st;
    if (!QEL_MiscHelper::pathFileExist(path) ||
        (stat(platform::devicePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)) {
        CreateContactGroupList(path);
    }
    pugi::xml_document doc;
    doc.load_file(platform::devicePath(path).c_str(), contactfiles::kParseOptions);
    pugi::xml_node root = doc.child(contactfiles::kGroupRoot);
    if (!root) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "Local contact: no group list in %s\n", path.c_str());
        return false;
    }
    int largest = -1;
    bool changed = false;
    bool result = true;
    // The fixed groups first, so that a file holding more groups than the
    // list takes still keeps both; the others fill the room left for them.
    std::list<GroupData> ordinary;
    for (pugi::xml_node node = root.child("group"); node; node = node.next_sibling("group")) {
        GroupData group;
        contactfiles::ReadGroup(node, group);
        if (group.m_nId > largest) {
            largest = group.m_nId;
        }
        if (group.m_nId == DIR_GROUP_ALL && group.m_strDisplayName != kAllContacts) {
            group.m_strDisplayName = kAllContacts;
            changed = true;
        } else if (group.m_nId == DIR_GROUP_BLACKLIST && group.m_strDisplayName != kBlacklist) {
            group.m_strDisplayName = kBlacklist;
            changed = true;
        }
        if (group.m_nId == DIR_GROUP_ALL || group.m_nId == DIR_GROUP_BLACKLIST) {
            if (MyInsertGroup(group, false) < 0) {
                result = false;
            }
        } else {
            ordinary.push_back(group);
        }
    }
    const int room = m_nMaxGroupCount - 2;
    int placed = 0;
    for (const GroupData& group : ordinary) {
        if (placed >= room && !group.m_strDisplayName.empty()) {
            CommonUnits_SetErrorId(CU_ERR_GROUP_LIST_FULL);
            app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: group list full, group [%s] not loaded\n",
                    group.m_strDisplayName.c_str());
            result = false;
            continue;
        }
        if (MyInsertGroup(group, false) < 0) {
            result = false;
        } else {
            ++placed;
        }
    }
    if (MyFindGroupById(DIR_GROUP_ALL) == nullptr) {
        MyInsertGroup(FixedGroup(DIR_GROUP_ALL), false);
        changed = true;
    }
    if (MyFindGroupById(DIR_GROUP_BLACKLIST) == nullptr) {
        MyInsertGroup(FixedGroup(DIR_GROUP_BLACKLIST), false);
        changed = true;
    }
    if (m_pIdGenerator) {
        m_pIdGenerator->SetBegin(largest < 1 ? 1 : largest);
    }
    if (changed) {
        MySetGroupDirty(true);
    }
    return result;
}

bool CContactGeneralModel::MyLoadContactFromXmlFile(const std::string& name)
{
    ItemList none;
    return MyLoadContactFromXmlFile(name, none);
}

bool CContactGeneralModel::MyLoadContactFromXmlFile(const std::string& name, ItemList& spare)
{
    const std::string path = contactfiles::DataPath(name);
    pugi::xml_document doc;
    doc.load_file(platform::devicePath(path).c_str(), contactfiles::kParseOptions);
    pugi::xml_node root = doc.child(contactfiles::kContactRoot);
    if (!root) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: no contact list in %s\n", path.c_str());
        return false;
    }
    bool result = true;
    for (pugi::xml_node node = root.child("contact"); node; node = node.next_sibling("contact")) {
        int placed = 0;
        if (!spare.empty()) {
            // A record of the list replaced, with its list node and the
            // room of its texts: taken as it is, or read into again next.
            contactfiles::ReadContact(node, *spare.front());
            if (MyPlaceSpareContact(spare) < 0) {
                result = false;
            }
            continue;
        }
        // Read straight into the entry the list keeps (on the stack should
        // no memory be had for it: refused as it goes in).
        std::unique_ptr<ItemData> entry(new (std::nothrow) ItemData());
        if (entry) {
            contactfiles::ReadContact(node, *entry);
            placed = MyInsertContact(std::move(entry), false);
        } else {
            ItemData item;
            contactfiles::ReadContact(node, item);
            placed = MyInsertContact(std::move(item), false);
        }
        if (placed < 0) {
            result = false;
        }
    }
    return result;
}

bool CContactGeneralModel::ReloadGroupXml()
{
    const bool cleared = MyClearGroupList();
    const bool loaded = MyLoadGroupFromXmlFile(contactfiles::kGroupFileName);
    MyResetSearchKeys();  // cached hits show group names
    return cleared && loaded;
}

bool CContactGeneralModel::ReloadContactXml()
{
    // The records replaced are read into again rather than freed and made
    // anew; what the file does not fill is freed at the end of the load.
    ItemList replaced;
    replaced.swap(m_listContact);
    const bool cleared = MyClearContactList();
    const bool loaded = MyLoadContactFromXmlFile(contactfiles::kContactFileName, replaced);
    MyResetSearchKeys();
    return cleared && loaded;
}

// ---- background reload

bool CContactGeneralModel::MyStartReload()
{
    // The worker calls the keypad map and the path conversions, which only
    // read once made: make them here on the main thread first.
    std::string probe = "Config:";
    CommonUnits_Hide2Real(probe, PHFILE_RING);
    CommonUnits_ToKeyString("a");
    CContactLocalSaveAction* job = Directory_CreateLocalSaveAction();
    if (job == nullptr) {
        return false;
    }
    job->SetSync(false);
    job->SetRead(true);
    job->SetCallback(this);
    job->SetGroupDirty(true);
    job->SetGroupFilePath(contactfiles::DataPath(contactfiles::kGroupFileName));
    job->SetItemDirty(true);
    job->SetItemFilePath(contactfiles::DataPath(contactfiles::kContactFileName));
    if (!TaskAction_ExecAction(job)) {
        Directory_DestroyLocalSaveAction(job);
        return false;
    }
    return true;
}

bool CContactGeneralModel::ReloadGroupAndItemByHttp()
{
    if (m_bReloading) {
        // One job at a time: the next starts when this one's result is in,
        // so it reads what the files hold then.
        m_bReloadPending = true;
        return true;
    }
    if (!MyStartReload()) {
        return false;
    }
    m_bReloading = true;
    QelMsgHandler_NotifyApp(false, DIR_NOTIFY_RELOAD, 0, DIR_RELOAD_STARTED);
    return true;
}

void CContactGeneralModel::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactGeneralModel::OnTaskActionCallback begin\n");
    if (pTaskAction != nullptr && pTaskAction == m_pSearchAction) {
        MyOnSearchDone(m_pSearchAction);
        return;
    }
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_LOCAL_CONTACT_SAVE) {
        return;
    }
    auto* job = static_cast<CContactLocalSaveAction*>(pTaskAction);
    if (job->IsOperationSucceed() && job->IsRead()) {
        if (job->IsGroupDirty()) {
            MyClearGroupList();
            MyLoadGroupFromTaskAction(job);
        }
        if (job->IsItemDirty()) {
            MyClearContactList();
            MyLoadContactFromTaskAction(job);
        }
        QelMsgHandler_NotifyApp(false, DIR_NOTIFY_CONTACT_CHANGED, 0, 0);
    }
    Directory_DestroyLocalSaveAction(job);
    if (m_bReloadPending) {
        m_bReloadPending = false;
        if (MyStartReload()) {
            return;  // still reloading: edits stay refused until the last result
        }
    }
    m_bReloading = false;
    QelMsgHandler_NotifyApp(false, DIR_NOTIFY_RELOAD, 0, DIR_RELOAD_FINISHED);
}

bool CContactGeneralModel::MyLoadGroupFromTaskAction(CContactLocalSaveAction* job)
{
    if (job == nullptr) {
        return false;
    }
    int largest = -1;
    for (const GroupData& loaded : job->GetGroupList()) {
        std::unique_ptr<GroupData> group(new GroupData(loaded));
        if (group->m_nId > largest) {
            largest = group->m_nId;
        }
        if (group->m_nId == DIR_GROUP_ALL) {
            group->m_strDisplayName = kAllContacts;
        } else if (group->m_nId == DIR_GROUP_BLACKLIST) {
            group->m_strDisplayName = kBlacklist;
        }
        m_listGroup.push_back(std::move(group));
    }
    if (MyFindGroupById(DIR_GROUP_ALL) == nullptr) {
        m_listGroup.push_front(std::unique_ptr<GroupData>(new GroupData(FixedGroup(DIR_GROUP_ALL))));
    }
    if (MyFindGroupById(DIR_GROUP_BLACKLIST) == nullptr) {
        m_listGroup.push_back(std::unique_ptr<GroupData>(new GroupData(FixedGroup(DIR_GROUP_BLACKLIST))));
    }
    if (m_pIdGenerator) {
        m_pIdGenerator->SetBegin(largest <= 0 ? 1 : largest);
    }
    return true;
}

bool CContactGeneralModel::MyLoadContactFromTaskAction(CContactLocalSaveAction* job)
{
    if (job == nullptr) {
        return false;
    }
    std::list<SuperSearchItemData> pairs;
    for (const ItemData& loaded : job->GetItemList()) {
        std::unique_ptr<ItemData> item(new ItemData(loaded));
        // A contact of a group that is not there joins "All Contacts", as
        // on the synchronous load, so that it can be shown and edited.
        MyKeepInKnownGroup(*item);
        MyCountIn(*item, 1);
        const std::string* numbers[] = {&item->m_strMobileNumber, &item->m_strOfficeNumber,
                                        &item->m_strOtherNumber};
        for (const std::string* number : numbers) {
            if (!number->empty()) {
                SuperSearchItemData pair;
                pair.m_strName = item->m_strDisplayName;
                pair.m_strNumber = *number;
                pairs.push_back(pair);
            }
        }
        m_listContact.push_back(std::move(item));
        MyGroupCountsChanged();
    }
    NS_CALLLOG::CCallLogModel::GetInstance()->UpdateDispName(pairs);
    return true;
}

// ---- saving

void CContactGeneralModel::MyArmSaveRetry()
{
    timerSetThreadTimer(DIR_SAVE_TIMER_ID, DIR_SAVE_RETRY_MS);
}

bool CContactGeneralModel::SaveContactToXml()
{
    if (!m_bContactDirty) {
        return true;
    }
    if (!SaveListFile(m_listContact, contactfiles::kContactFileName, contactfiles::kContactRoot,
                      &contactfiles::FileText::AddContact)) {
        MyArmSaveRetry();
        return false;
    }
    m_bContactDirty = false;
    SetContactUpdateMark(1);
    if (!m_bGroupDirty) {
        timerKillThreadTimer(DIR_SAVE_TIMER_ID);
    }
    return true;
}

bool CContactGeneralModel::SaveGroupToXml()
{
    if (!m_bGroupDirty) {
        return true;
    }
    if (!SaveListFile(m_listGroup, contactfiles::kGroupFileName, contactfiles::kGroupRoot,
                      &contactfiles::FileText::AddGroup)) {
        MyArmSaveRetry();
        return false;
    }
    m_bGroupDirty = false;
    SetContactUpdateMark(2);
    if (!m_bContactDirty) {
        timerKillThreadTimer(DIR_SAVE_TIMER_ID);
    }
    return true;
}

void CContactGeneralModel::MySetContactDirty(bool dirty)
{
    if (dirty) {
        MyResetSearchKeys();
    }
    // A list still dirty from a failed save is saved again with this change.
    if (dirty != m_bContactDirty || dirty) {
        m_bContactDirty = dirty;
        if (dirty) {
            SaveContactToXml();
            QelMsgHandler_NotifyApp(false, DIR_NOTIFY_CONTACT_CHANGED, 0, 0);
        }
    }
}

void CContactGeneralModel::MySetGroupDirty(bool dirty)
{
    if (dirty) {
        MyResetSearchKeys();  // the search job's copy holds group names
    }
    if (dirty != m_bGroupDirty || dirty) {
        m_bGroupDirty = dirty;
        if (dirty) {
            SaveGroupToXml();
            QelMsgHandler_NotifyApp(false, DIR_NOTIFY_CONTACT_CHANGED, 0, 0);
        }
    }
}

bool CContactGeneralModel::OnTimeoutSaveContact(unsigned int timerId)
{
    if (timerId != DIR_SAVE_TIMER_ID) {
        return false;
    }
    return SaveContactToXml();
}

bool CContactGeneralModel::OnTimeoutSaveGroup(unsigned int timerId)
{
    if (timerId != DIR_SAVE_TIMER_ID) {
        return false;
    }
    return SaveGroupToXml();
}

void CContactGeneralModel::SetContactUpdateMark(int mark)
{
    QEL_REGISTRY handle = registryOpen(kUpdateMarkFile, "update");
    if (handle == nullptr) {
        return;
    }
    const int old = registryGetInt(handle, "type", 0);
    if (!registrySetInt(handle, "type", old | mark)) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "Local contact: cannot write the update mark\n");
    }
    registryFlush(handle);
    registryClose(handle);
}

}  // namespace NS_DIRECTORY
