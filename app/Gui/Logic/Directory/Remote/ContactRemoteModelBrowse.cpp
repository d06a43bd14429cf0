// The remote phonebook model for the directory screens: windows of a page's
// rows, phonebooks opened by click action, soft keys, entering and leaving
// pages, search phonebooks, copies into the local directory and calls.
//
// A row is a menu or an entry of the page, in the page's order; soft keys
// and paging keys are never rows. Every operation that names a row by its
// index counts rows the same way, so the row the user picked is the one
// entered, read or copied.
#include "Directory/ContactGeneralModel.h"
#include "Directory/ContactRemoteModel.h"
#include "Directory/Remote/ContactRemoteSearch.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"

namespace NS_DIRECTORY {

namespace {

bool IsRow(const ContactRemoteItemBase* item)
{
    return Base2Menu(item) != nullptr || Base2Unit(item) != nullptr;
}

ContactRemoteItemData RowOf(const ContactRemoteItemBase* item)
{
    ContactRemoteItemData row;
    if (const ContactRemoteMenu* menu = Base2Menu(item)) {
        row.m_nType = ContactRemoteItemData::TYPE_MENU;
        row.m_strName = menu->m_strName;
    } else if (const ContactRemoteUnit* unit = Base2Unit(item)) {
        row.m_nType = ContactRemoteItemData::TYPE_ENTRY;
        row.m_strName = unit->m_strName;
        row.m_listNumber = unit->m_listNumber;
    }
    return row;
}

}  // namespace

// FILE_DOWNLOAD_READY, a page whose download has not begun, has no code of its own and ends in the
// default as REMOTE_LIST_ERROR.
int CContactRemoteModel::StatusToListCode(FileDownloadStatus status)
{
    switch (status) {
    case FILE_DOWNLOADING:
        return REMOTE_LIST_DOWNLOADING;
    case FILE_DOWNLOADED:
        return REMOTE_LIST_OK;
    case FILE_DOWNLOAD_FAIL:
        return REMOTE_LIST_FAILED;
    case FILE_DOWNLOAD_CANCELED:
        return REMOTE_LIST_CANCELED;
    case FILE_DOWNLOAD_OVER_LEVEL:
        return REMOTE_LIST_OVER_LEVEL;
    case FILE_DOWNLOAD_NO_NEED:
        return REMOTE_LIST_NOTHING;
    default:
        return REMOTE_LIST_ERROR;
    }
}

// An empty url stands for the current page; null means there is none or the tree does not know it.
// The caller must hold m_lock for as long as it uses the node, since a refresh may release it. The
// const_cast lets const readers and changing methods share this lookup.
CContactRemoteModel::RemoteNode* CContactRemoteModel::MyPageNode(const std::string& url) const
{
    const std::string& key = url.empty() ? m_strCurrentUrl : url;
    if (key.empty()) {
        return nullptr;
    }
    return const_cast<RemoteTree&>(m_tree).Find(key);
}

// Turns a row index into a child. With the children soft key, menu, entry, index 0 is the menu,
// index 1 the entry, and index 2 gives null. The caller holds m_lock.
CContactRemoteModel::RemoteNode* CContactRemoteModel::MyRowChild(RemoteNode* page, int index) const
{
    if (page == nullptr || index < 0) {
        return nullptr;
    }
    int row = 0;
    for (RemoteNode* child : page->GetChildren()) {
        if (!IsRow(child->GetData().m_pItem)) {
            continue;
        }
        if (row == index) {
            return child;
        }
        ++row;
    }
    return nullptr;
}

// Appends the requested rows to m_listData without clearing it first. RemoteWindow works out the
// window from the number of children, which may include soft keys, so the true total is known only
// after the walk.
bool CContactRemoteModel::MyCopyRows(RemoteNode* page, ContactRemoteListData* list) const
{
    int from = 0;
    int to = 0;
    if (!RemoteWindow(&from, &to, list->m_nIndexFrom, list->m_nCountToGet, page->GetChildCount())) {
        return false;
    }
    int row = 0;
    for (const RemoteNode* child : page->GetChildren()) {
        const ContactRemoteItemBase* item = child->GetData().m_pItem;
        if (!IsRow(item)) {
            continue;
        }
        // Both ends belong to the window. The loop goes on past its end to finish counting: with a
        // soft key and four rows and a window from 1 to 2, rows 1 and 2 are copied and the total
        // is 4.
        if (row >= from && row <= to) {
            list->m_listData.push_back(RowOf(item));
        }
        ++row;
    }
    list->m_nSelectedIndex = 0;
    list->m_nTotalCount = row;
    return true;
}

// Only reads the tree and starts no download. Rows are delivered just for a page that is fully
// downloaded; any other state comes back as its list code, and the list is left as it was.
int CContactRemoteModel::GetContactList(ContactRemoteListData* list, const std::string& url)
{
    if (list == nullptr) {
        return REMOTE_LIST_ERROR;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (url.empty() && m_strCurrentUrl.empty()) {
        return REMOTE_LIST_NO_URL;
    }
    RemoteNode* page = MyPageNode(url);
    if (page == nullptr) {
        return REMOTE_LIST_ERROR;
    }
    const FileDownloadStatus status = page->GetData().m_eStatus;
    if (status != FILE_DOWNLOADED) {
        return StatusToListCode(status);
    }
    return MyCopyRows(page, list) ? REMOTE_LIST_OK : REMOTE_LIST_ERROR;
}

// Checks shared by the two click action methods. code is set on every path, and a slot is returned
// only together with REMOTE_LIST_OK, so a caller that gets null can pass the code straight on. An
// unknown id and a slot without a URL have different codes.
const CContactRemoteModel::RemoteConfigItem* CContactRemoteModel::MySlotToList(const ContactRemoteListData* list,
                                                                              const std::string& clickAction,
                                                                              int* code) const
{
    *code = REMOTE_LIST_ERROR;
    if (list == nullptr || clickAction.empty()) {
        return nullptr;
    }
    const RemoteConfigItem* slot = Slot(CommonAPI_ParseIdByClickAction(clickAction, "remote_phonebook_x"));
    *code = slot == nullptr ? REMOTE_LIST_NO_SLOT : slot->m_strUrl.empty() ? REMOTE_LIST_NO_URL : REMOTE_LIST_OK;
    return *code == REMOTE_LIST_OK ? slot : nullptr;
}

int CContactRemoteModel::GetContactListByClickAction(ContactRemoteListData* list, const std::string& clickAction)
{
    int code = REMOTE_LIST_ERROR;
    const RemoteConfigItem* slot = MySlotToList(list, clickAction, &code);
    if (slot == nullptr) {
        return code;
    }
    const std::string url = slot->m_strUrl;
    // Set even if the page has not arrived yet: OnPageDownloaded notifies only for the current
    // page, and this is how the screen learns that its list can be read.
    SetCurrentUrl(url);
    return GetContactList(list, url);
}

// With download set, a new search is started with key and the answer is REMOTE_LIST_DOWNLOADING or
// an error; the rows are fetched by a later call without download. Such a call reads the rows that
// are there, and starts a search itself only if the phonebook is still waiting for one. For a
// phonebook already loaded, key is not looked at.
int CContactRemoteModel::GetSearchListByClickAction(ContactRemoteListData* list, const std::string& clickAction,
                                                    const std::string& key, bool download)
{
    int code = REMOTE_LIST_ERROR;
    const RemoteConfigItem* slot = MySlotToList(list, clickAction, &code);
    if (slot == nullptr) {
        return code;
    }
    if (!slot->m_bIsSearch) {
        return REMOTE_LIST_ERROR;
    }
    const std::string url = slot->m_strUrl;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_strCurrentUrl = url;
    RemoteNode* node = m_tree.Find(url);
    if (node == nullptr) {
        return REMOTE_LIST_ERROR;
    }
    if (download) {
        // Whatever an earlier key's answer brought goes, also when that
        // download is still on its way (its answer is then dropped).
        MyReleaseChildren(node);
        node->GetData().m_eStatus = FILE_DOWNLOAD_READY;
    }
    const FileDownloadStatus status = node->GetData().m_eStatus;
    if (status == FILE_DOWNLOAD_READY) {
        // Stored only when a download begins, so the remembered key stays the one the present rows
        // were asked for with.
        m_strSearchKey = key;
        // Only handed to a worker here: the answer is parsed later.
        return MyExecDownload(url, false) == FILE_DOWNLOADING ? REMOTE_LIST_DOWNLOADING : REMOTE_LIST_ERROR;
    }
    if (status == FILE_DOWNLOADED) {
        return MyCopyRows(node, list) ? REMOTE_LIST_OK : REMOTE_LIST_ERROR;
    }
    return StatusToListCode(status);
}

// Follows a soft key of the current page to the page it links to. If none matches, the current
// page stays. If one does, it becomes current even when its list is not loaded yet, and the result
// then tells its state.
int CContactRemoteModel::GetContactListBySoftkey(ContactRemoteListData* list, int key)
{
    if (list == nullptr) {
        return REMOTE_LIST_NO_URL;
    }
    std::string target;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        RemoteNode* page = m_strCurrentUrl.empty() ? nullptr : m_tree.Find(m_strCurrentUrl);
        if (page == nullptr) {
            return REMOTE_LIST_NO_URL;
        }
        for (const RemoteNode* child : page->GetChildren()) {
            const ContactRemoteHotKey* hotKey = Base2HotKey(child->GetData().m_pItem);
            // A soft key is recognised by the first character of its name, and the first match
            // wins: key 49 matches a name starting with "1". Without the cast, a byte such as 0xE9
            // would be negative where char is signed and never equal 233.
            if (hotKey != nullptr && !hotKey->m_strName.empty() &&
                static_cast<unsigned char>(hotKey->m_strName[0]) == key) {
                target = child->GetKey();
                break;
            }
        }
        if (target.empty()) {
            return REMOTE_LIST_NO_URL;
        }
        m_strCurrentUrl = target;
    }
    return GetContactList(list, target);
}

// Returns 1 when the row's page was entered, 2 when there is no such row or it is an entry, and 0
// when nothing could be entered. status is written only for a menu whose page is not loaded; with
// a negative index or no current page the result is 0 as well, and status keeps its old value.
int CContactRemoteModel::EnterContactByIndex(int index, int* status, const std::string& url)
{
    if (index < 0) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (url.empty() && m_strCurrentUrl.empty()) {
        return 0;
    }
    RemoteNode* child = MyRowChild(MyPageNode(url), index);
    if (child == nullptr) {
        return 2;
    }
    const ItemData& data = child->GetData();
    if (Base2Menu(data.m_pItem) == nullptr) {
        return 2;  // an entry
    }
    if (data.m_eStatus == FILE_DOWNLOADED) {
        m_strCurrentUrl = child->GetKey();
        return 1;
    }
    if (status != nullptr) {
        *status = StatusToListCode(data.m_eStatus);
    }
    return 0;
}

// Moves one page up. A phonebook's first page lies directly below the root; from there the result
// is false and the current page stays, so the caller has to leave by itself or ask for the root.
bool CContactRemoteModel::LeaveBack(bool toRoot)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (toRoot) {
        m_strCurrentUrl = RootUrl();
        return true;
    }
    RemoteNode* node = m_strCurrentUrl.empty() ? nullptr : m_tree.Find(m_strCurrentUrl);
    if (node == nullptr || node->GetParent() == nullptr || node->GetParent() == m_tree.GetRoot()) {
        return false;
    }
    m_strCurrentUrl = node->GetParent()->GetKey();
    return true;
}

bool CContactRemoteModel::LeaveOut()
{
    // With an empty current url, Update(false) fails and GetContactList without a url answers
    // REMOTE_LIST_NO_URL until a page is opened again.
    SetCurrentUrl(std::string());
    return true;
}

std::string CContactRemoteModel::GetTitle() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const RemoteNode* node = MyPageNode(std::string());
    return node != nullptr ? node->GetData().m_strTitle : std::string();
}

// The index counts menus as well: on a page with a menu followed by an entry, 0 gives false and 1
// gives the entry. Name and numbers are copied under the lock, so the result outlives a refresh.
bool CContactRemoteModel::GetUnitContactByIndex(ContactRemoteUnit* unit, int index, const std::string& url) const
{
    if (unit == nullptr || index < 0) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const RemoteNode* child = MyRowChild(MyPageNode(url), index);
    const ContactRemoteUnit* entry = child != nullptr ? Base2Unit(child->GetData().m_pItem) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    unit->m_strName = entry->m_strName;
    unit->m_listNumber = entry->m_listNumber;
    return true;
}

bool CContactRemoteModel::GetUnitContactByIndex(ContactRemoteItemData* item, int index) const
{
    if (item == nullptr) {
        return false;
    }
    ContactRemoteUnit unit;
    if (!GetUnitContactByIndex(&unit, index, std::string())) {
        return false;
    }
    item->m_nType = ContactRemoteItemData::TYPE_ENTRY;
    item->m_strName = unit.m_strName;
    item->m_listNumber = unit.m_listNumber;
    return true;
}

// The entry is copied out first, so m_lock is no longer held by this method when the local
// directory is called. Returns -1 when the row is not an entry or there is no local directory,
// otherwise whatever adding the contact returned.
int CContactRemoteModel::MyCopyEntryToLocal(int index, bool black)
{
    ContactRemoteUnit unit;
    if (!GetUnitContactByIndex(&unit, index, std::string())) {
        return -1;
    }
    ContactGeneralItemData record;
    record.m_strDisplayName = unit.m_strName;
    // The first three numbers: mobile, office, other; the rest has no place.
    std::string* slots[] = {&record.m_strMobileNumber, &record.m_strOfficeNumber, &record.m_strOtherNumber};
    size_t n = 0;
    for (const std::string& number : unit.m_listNumber) {
        if (n == sizeof(slots) / sizeof(slots[0])) {
            break;
        }
        *slots[n++] = number;
    }
    CContactGeneralModel* local = CContactGeneralModel::GetInstance();
    if (local == nullptr) {
        return -1;
    }
    return black ? local->AddBlackContact(record) : local->AddContactById(DIR_GROUP_ALL, record);
}

int CContactRemoteModel::Remote2Local(int index)
{
    return MyCopyEntryToLocal(index, false);
}

int CContactRemoteModel::Remote2Black(int index)
{
    return MyCopyEntryToLocal(index, true);
}

bool CContactRemoteModel::CallOut(const std::string& number, const std::string& name, int line)
{
    return talkLogic_CallOut(number, name, line, nullptr);
}

// Reads the separate paging list, not the tree, and only after a paging download has succeeded.
// The two flags are only ever set to true here, so the caller must pass them in as false;
// otherwise the total comes out too small.
bool CContactRemoteModel::GetPageListData(ContactRemoteListData* list) const
{
    if (list == nullptr || m_ePageStatus != FILE_DOWNLOADED) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    list->m_nTotalCount = static_cast<int>(m_listPaging.size());
    int number = 0;
    int wanted = list->m_nCountToGet;
    for (const ContactRemoteItemBase* item : m_listPaging) {
        if (const ContactRemotePageKey* key = Base2PageKey(item)) {
            if (key->m_strName == "next-page") {
                list->m_bHasNextPage = true;
            } else if (key->m_strName == "previous-page") {
                list->m_bHasPreviousPage = true;
            }
            // Skipped before number is raised, so paging links take up no index.
            continue;
        }
        // The counter goes up for each remaining item, copied or not. With m_nIndexFrom 2 and
        // m_nCountToGet 3, items 0 and 1 are passed over and 2, 3 and 4 are copied, if they are
        // entries. Another kind of item uses up an index but not the wanted count.
        if (number++ < list->m_nIndexFrom || wanted <= 0) {
            continue;
        }
        if (Base2Unit(item) != nullptr) {
            list->m_listData.push_back(RowOf(item));
            --wanted;
        }
    }
    // The total started as the size of the whole list, paging links included. Twelve items with a
    // next and a previous link leave 10.
    list->m_nTotalCount -= (list->m_bHasNextPage ? 1 : 0) + (list->m_bHasPreviousPage ? 1 : 0);
    return true;
}

}  // namespace NS_DIRECTORY
