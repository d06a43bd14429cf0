// The remote phonebook's tree: the services the page parsers build it with
// (any thread, each under the model lock), the downloads of its nodes and the
// release of subtrees.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include <unistd.h>

#include "Directory/ContactRemoteModel.h"
#include "Directory/directory_api.h"
#include "Setting/Status/StatusController.h"
#include "TaskAction/taskaction_api.h"
#include "common/commonapi.h"
#include "platform/device.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Process-wide: numbers of the temporary page files and of entry keys.
std::atomic<unsigned int> g_nDownloadCounter{0};
// Not reset when a tree is released, so an entry added later does not reuse the key of one that is
// gone.
std::atomic<unsigned int> g_nEntryCounter{0};

// Must stay the same text as the mark in ContactRemoteModelConfig.cpp: slot URLs are cut right
// after it there, and MyAddNode cuts parent URLs the same way to find their nodes.
const char* const kSearchMark = "search.php";

// The name a child sorts by: a menu's or an entry's own, else empty (paging
// keys carry kind 0, soft keys are not sorted by name).
const std::string& SortName(const ContactRemoteItemBase* item)
{
    // Static because a reference to it is returned; MySortChildrenByUrl keeps the address of the
    // name while it sorts.
    static const std::string kNone;
    if (const ContactRemoteMenu* menu = Base2Menu(item)) {
        return menu->m_strName;
    }
    if (const ContactRemoteUnit* unit = Base2Unit(item)) {
        return unit->m_strName;
    }
    return kNone;
}

// 0 menus, entries and paging keys; 1 soft keys; 2 children without an item.
int SortRank(const ContactRemoteItemBase* item)
{
    if (item == nullptr) {
        return 2;
    }
    return Base2HotKey(item) != nullptr ? 1 : 0;
}

// Eight bytes as one big-endian number.
uint64_t BigEndian64(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        // The first byte ends up most significant: seven zero bytes would leave just the last one,
        // and 0,0,0,0,0,0,1,2 gives 258. Comparing two such numbers therefore compares the bytes
        // from left to right.
        value = value << 8 | bytes[i];
    }
    return value;
}

// Menus and soft keys (a paging key has kind 0).
bool IsPageLink(const ContactRemoteItemBase* item)
{
    return Base2Menu(item) != nullptr || Base2HotKey(item) != nullptr;
}

}  // namespace

// One per thread, so the tree services find the parse they are working for without being passed
// it, and calls from other threads are not mistaken for part of it.
thread_local CContactRemoteModel::PageParse* CContactRemoteModel::s_pParse = nullptr;

// Makes this parse the thread's current one and remembers the one before it in outer. Nested
// parses must therefore end in reverse order, on the thread that began them, as objects on the
// stack do.
CContactRemoteModel::PageParse::PageParse(const CContactRemoteModel* owner, const std::string& pageUrl,
                                          unsigned long downloadSerial)
    : model(owner),
      url(pageUrl),
      serial(downloadSerial),
      entries(0),
      overtaken(false),
      searchPage(pageUrl.find(kSearchMark) != std::string::npos),
      node(nullptr),
      nodeRevision(0),
      outer(s_pParse)
{
    s_pParse = this;
}

CContactRemoteModel::PageParse::~PageParse()
{
    s_pParse = outer;
}

CContactRemoteModel::PageParse* CContactRemoteModel::MyCurrentParse() const
{
    // Looks at the innermost parse alone and ignores it if it belongs to another model, whose URLs
    // and serials mean nothing in this tree.
    return s_pParse != nullptr && s_pParse->model == this ? s_pParse : nullptr;
}

bool CContactRemoteModel::MyParseOvertaken() const
{
    return MyParseOvertaken(MyCurrentParse());
}

// A parse is overtaken once its page's node is gone or carries another download serial, as happens
// when MyExecDownload starts the page again. The caller must hold the lock, since the tree is read
// here.
bool CContactRemoteModel::MyParseOvertaken(PageParse* parse) const
{
    // Outside a parse, or in one with serial 0, there is no download to compare with, so additions
    // are let through.
    if (parse == nullptr || parse->serial == 0) {
        return false;
    }
    // The flag stays set once raised: the remaining items of the page are refused without another
    // lookup, and the log gets one line instead of one for each item.
    if (!parse->overtaken) {
        const RemoteNode* node = MyParseNode(parse);
        if (node != nullptr && node->GetData().m_nDownloadSerial == parse->serial) {
            return false;
        }
        parse->overtaken = true;
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote page overtaken, the rest not parsed: %s\n", parse->url.c_str());
    }
    return true;
}

// Finds the node of the page being parsed, with a lookup only when the tree index has changed
// since the last one. MyAddNode refreshes the revision after its own insertion, so a page with
// many entries does not cost a lookup for each.
CContactRemoteModel::RemoteNode* CContactRemoteModel::MyParseNode(PageParse* parse) const
{
    if (parse->node == nullptr || parse->nodeRevision != m_tree.revision()) {
        // Nodes leave the tree only through its index: while the index is as
        // it was, the node found last is still there.
        parse->node = m_tree.Find(parse->url);
        parse->nodeRevision = m_tree.revision();
    }
    return parse->node;
}

// Entry for callers that bring a ready ItemData. On nullptr the item inside data has not been
// deleted here; MyAddItemNode, by contrast, deletes what it cannot add.
CContactRemoteModel::RemoteNode* CContactRemoteModel::MyAddNodeByUrl(ItemData&& data, const std::string& parentUrl)
{
    PageParse* parse = MyCurrentParse();
    if (parentUrl.empty()) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: no parent for [%s]\n", data.m_strUrl.c_str());
        return nullptr;
    }
    if (MyParseOvertaken(parse)) {
        return nullptr;
    }
    return MyAddNode(std::move(data), parentUrl, parse);
}

// Hangs data under the node of parentUrl and fills in its level, order and serial. The caller must
// hold the lock and have checked that the parse is not overtaken.
CContactRemoteModel::RemoteNode* CContactRemoteModel::MyAddNode(ItemData&& data, const std::string& parentUrl,
                                                                PageParse* parse)
{
    if (parentUrl.empty()) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: no parent for [%s]\n", data.m_strUrl.c_str());
        return nullptr;
    }
    // The usual case, an item added to the page being parsed, can use the parse's remembered node.
    // Search pages are excluded because their parent is looked up by the cut URL.
    const bool onPage = parse != nullptr && !parse->searchPage && parentUrl == parse->url;
    RemoteNode* parent = nullptr;
    if (onPage) {
        parent = MyParseNode(parse);
    } else {
        // The tree knows a search phonebook by its URL up to the mark, so a parent ending in
        // search.php?q=a is looked up as the one ending in search.php, whatever the query was.
        const size_t mark = parentUrl.find(kSearchMark);
        parent = mark == std::string::npos ? m_tree.Find(parentUrl)
                                           : m_tree.Find(parentUrl.substr(0, mark + strlen(kSearchMark)));
    }
    if (parent == nullptr) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: parent [%s] not found\n", parentUrl.c_str());
        return nullptr;
    }
    data.m_nLevel = parent->GetData().m_nLevel + 1;
    // The new number is stored in m_nLastAddOrder only after the insertion succeeds, so a refused
    // duplicate uses none up. MyKeepEntryLimit relies on these numbers to tell which entries came
    // first.
    data.m_nAddOrder = m_nLastAddOrder + 1;
    // No download has been started for this node yet; MyExecDownload gives it a serial when one
    // is.
    data.m_nDownloadSerial = 0;
    // Noted before data is moved into the tree.
    const bool emptyKey = data.m_strUrl.empty();
    RemoteNode* node = parent->AddUniqueChild(std::move(data), data.m_strUrl);
    if (node == nullptr) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: duplicate [%s]\n", data.m_strUrl.c_str());
        return nullptr;
    }
    ++m_nLastAddOrder;
    if (onPage && parse->node == parent) {
        // The only change to the index is this node's.
        parse->nodeRevision = m_tree.revision();
    }
    if (emptyKey) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: empty key\n");
        // A node without a URL has nothing to fetch, so a status that would ask for a download
        // becomes FILE_DOWNLOAD_NO_NEED.
        FileDownloadStatus& status = node->GetData().m_eStatus;
        if (status != FILE_DOWNLOADED && status != FILE_DOWNLOAD_NO_NEED) {
            status = FILE_DOWNLOAD_NO_NEED;
        }
    }
    return node;
}

int CContactRemoteModel::MyAddItemNode(ContactRemoteItemBase* item, std::string key, FileDownloadStatus status,
                                       const std::string& pageUrl)
{
    return MyAddItemNode(item, std::move(key), status, pageUrl, MyCurrentParse());
}

// Takes ownership of item: it ends up in the tree or is deleted here, so the caller must not touch
// it after either result. The caller must hold the lock. Returns 0 when added, -1 otherwise.
int CContactRemoteModel::MyAddItemNode(ContactRemoteItemBase* item, std::string key, FileDownloadStatus status,
                                       const std::string& pageUrl, PageParse* parse)
{
    if (MyParseOvertaken(parse)) {
        delete item;
        return -1;
    }
    const bool pageLink = IsPageLink(item);
    // Beyond the limit a link is still added and shown in the tree, but its page will not be
    // fetched. The count is compared before this item is added, so with a limit of 100 the 101st
    // link is the first one affected.
    if (pageLink && status == FILE_DOWNLOAD_READY && m_nPageNodeCount >= DIR_REMOTE_PAGE_NODE_LIMIT) {
        status = FILE_DOWNLOAD_NO_NEED;
        if (!m_bPageLimitLogged) {
            m_bPageLimitLogged = true;
            app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "remote phonebook: more than %d pages, the rest not fetched\n",
                    static_cast<int>(DIR_REMOTE_PAGE_NODE_LIMIT));
        }
    }
    ItemData data;
    data.m_strUrl = std::move(key);
    data.m_eStatus = status;
    data.m_pItem = item;
    // Not overtaken since the check above: the lock has been held since.
    if (item == nullptr || MyAddNode(std::move(data), pageUrl, parse) == nullptr) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: [%s] not added\n", data.m_strUrl.c_str());
        delete item;
        return -1;
    }
    // Counted after the insertion, so refused links leave no trace. MyReleaseChildren takes links
    // off by the same IsPageLink test; the two must agree or the count drifts.
    if (pageLink) {
        ++m_nPageNodeCount;
    }
    return 0;
}

// Adds one phonebook entry under its page. The unit's content is moved into the tree, so the
// caller should not count on it after the call.
int CContactRemoteModel::MyAddUnitContact(ContactRemoteUnit& unit, const std::string& pageUrl)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const unsigned int index = g_nEntryCounter.fetch_add(1) + 1;
    // A page parse is charged when it ends; one page alone never keeps more
    // than the limit, so what it brings beyond that is dropped at once.
    PageParse* parse = MyCurrentParse();
    // Within a parse the page's own entries are compared, not the total. With a limit of 1000 and
    // 900 held, a page of 300 is taken in whole, and MyKeepEntryLimit brings the 1200 back to
    // 1000.
    if ((parse != nullptr ? parse->entries : m_nEntryCount) >= m_nEntryLimit) {
        MyNoteEntryLimit();
        return -1;
    }
    // An unsigned 32-bit number has at most ten digits, so to_chars cannot run out of room.
    char digits[16];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof(digits), index).ptr - digits);
    std::string key;
    key.reserve(pageUrl.size() + 7 + count);
    // Entries have no URL of their own, so the key is made from the page URL and the counter:
    // index 12 gives the page URL followed by <Index>12. The 7 here and in the reserve is the
    // length of that marker.
    key.append(pageUrl).append("<Index>", 7).append(digits, count);
    if (MyAddItemNode(new (std::nothrow) ContactRemoteUnit(std::move(unit)), std::move(key), FILE_DOWNLOADED, pageUrl,
                      parse) != 0) {
        return -1;
    }
    // Both counts rise only after a successful insertion: the total is what the tree holds, the
    // other what this parse has brought.
    ++m_nEntryCount;
    if (parse != nullptr) {
        ++parse->entries;
    }
    return 0;
}

// Logs the limit once and stays silent while the flag is set. The mutex is recursive, so callers
// that already hold it may call this.
void CContactRemoteModel::MyNoteEntryLimit()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_bEntryLimitLogged) {
        m_bEntryLimitLogged = true;
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "remote phonebook: more than %d entries, the rest dropped\n",
                m_nEntryLimit);
    }
}

// Brings the total back within the limit. It walks the tree from the root, each page before the
// pages it links to and links in the order they were added, and lets pages keep entries until the
// room is used up.
void CContactRemoteModel::MyKeepEntryLimit()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_nEntryCount <= m_nEntryLimit || m_tree.GetRoot() == nullptr) {
        return;
    }
    auto added = [](const RemoteNode* a, const RemoteNode* b) {
        return a->GetData().m_nAddOrder < b->GetData().m_nAddOrder;
    };
    // A negative limit would turn into a huge size_t and keep everything; the max makes it zero.
    size_t room = static_cast<size_t>(std::max(m_nEntryLimit, 0));
    std::vector<RemoteNode*> pending{m_tree.GetRoot()};
    std::vector<RemoteNode*> links;
    std::vector<unsigned long> orders;
    while (!pending.empty()) {
        RemoteNode* node = pending.back();
        pending.pop_back();
        links.clear();
        orders.clear();
        for (RemoteNode* child : node->GetChildren()) {
            if (Base2Unit(child->GetData().m_pItem) != nullptr) {
                orders.push_back(child->GetData().m_nAddOrder);
            } else {
                links.push_back(child);
            }
        }
        if (orders.size() > room) {
            // The page keeps the first entries it brought.
            std::nth_element(orders.begin(), orders.begin() + static_cast<long>(room), orders.end());
            // The lowest add order that has to go. With room for 2 and entries numbered 10, 11, 12
            // and 13, this is 12, so 10 and 11 stay. Once room is 0 it is the smallest number, and
            // the page loses all its entries.
            const unsigned long firstDropped = orders[room];
            // The item is deleted inside the test because its node is removed as soon as the test
            // returns true. Links return false and stay, whatever their number.
            node->RemoveChildrenIf([this, firstDropped](RemoteNode* child) {
                ItemData& data = child->GetData();
                if (Base2Unit(data.m_pItem) == nullptr || data.m_nAddOrder < firstDropped) {
                    return false;
                }
                delete data.m_pItem;
                data.m_pItem = nullptr;
                --m_nEntryCount;
                return true;
            });
            room = 0;
        } else {
            room -= orders.size();
        }
        // The linked pages next, the first one added on top.
        std::sort(links.begin(), links.end(), added);
        // Inserted in reverse because the walk takes from the back, which makes the first link
        // added the next page visited.
        pending.insert(pending.end(), links.rbegin(), links.rend());
    }
    // The index may still refer to entries deleted above, so it is dropped before the lock is
    // released.
    MyDropNumberIndex();
    MyNoteEntryLimit();
}

// The tree gets a clone and the caller keeps its menu. The menu's URL serves as the node's key,
// which is also what MyExecDownload later looks up and fetches.
int CContactRemoteModel::MyAddMenuContact(ContactRemoteMenu& menu, FileDownloadStatus status,
                                          const std::string& pageUrl)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return MyAddItemNode(CloneRemoteItem(&menu), menu.m_strUrl, status, pageUrl);
}

// Works like MyAddMenuContact, with a clone of the soft key under its own URL, and counts towards
// the same page limit.
int CContactRemoteModel::MyAddHotKeyContact(ContactRemoteHotKey& hotKey, FileDownloadStatus status,
                                            const std::string& pageUrl)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return MyAddItemNode(CloneRemoteItem(&hotKey), hotKey.m_strUrl, status, pageUrl);
}

int CContactRemoteModel::MyAddPageKeyContact(const ContactRemotePageKey& pageKey, FileDownloadStatus status,
                                             const std::string& pageUrl)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return MyAddItemNode(CloneRemoteItem(&pageKey), pageKey.m_strUrl, status, pageUrl);
}

// Sets the title on the page's node. Returns -1 for an empty or unknown URL, and for an overtaken
// parse, whose title must not replace that of the newer download.
int CContactRemoteModel::MySetTitle(const std::string& title, const std::string& url)
{
    if (url.empty()) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RemoteNode* node = m_tree.Find(url);
    if (node == nullptr || MyParseOvertaken()) {
        return -1;
    }
    node->GetData().m_strTitle = title;
    return 0;
}

// Reorders the page's children in place: by rank first, then by name. Children with equal names
// keep the order they had. An overtaken parse leaves the order alone.
void CContactRemoteModel::MySortChildrenByUrl(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RemoteNode* node = m_tree.Find(url);
    if (node == nullptr || MyParseOvertaken()) {
        return;
    }
    // The sort keys once per child, then a stable sort of them. The first
    // 16 bytes of each name, zero-filled, as two big-endian numbers order
    // the names as std::string does wherever they differ; where they are
    // equal the whole names decide.
    struct Key {
        uint64_t head[2];
        int rank;
        // Points into the item, or to the shared empty name. It stays valid because the lock is
        // held until the sort is done and no item changes meanwhile.
        const std::string* name;
        RemoteNode* node;
    };
    std::vector<RemoteNode*>& children = node->GetChildren();
    std::vector<Key> keys;
    keys.reserve(children.size());
    for (RemoteNode* child : children) {
        const ContactRemoteItemBase* item = child->GetData().m_pItem;
        const std::string& name = SortName(item);
        // The zero fill puts a shorter name before a longer one that begins with it: Al against
        // Alan differs at the third byte, 0 against a. Names alike in their first 16 bytes are
        // left to the full comparison.
        unsigned char head[16] = {};
        memcpy(head, name.data(), std::min<size_t>(name.size(), sizeof(head)));
        keys.push_back(Key{{BigEndian64(head), BigEndian64(head + 8)}, SortRank(item), &name, child});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        if (a.head[0] != b.head[0]) {
            return a.head[0] < b.head[0];
        }
        if (a.head[1] != b.head[1]) {
            return a.head[1] < b.head[1];
        }
        return *a.name < *b.name;
    });
    // Written back after the sort, so the children vector holds the same nodes throughout, just in
    // another order.
    for (size_t i = 0; i < keys.size(); ++i) {
        children[i] = keys[i].node;
    }
}

// Returns 0 when url is not in the tree, else the first n for which url(n) is free: with url and
// url(1) present the answer is 2. The number is sure to be free only as long as the caller keeps
// the lock.
int CContactRemoteModel::MyFindMixedUrlTimes(const std::string& url) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_tree.Find(url) == nullptr) {
        return 0;
    }
    int n = 1;
    char suffix[16];
    for (;; ++n) {
        snprintf(suffix, sizeof(suffix), "(%d)", n);
        if (m_tree.Find(url + suffix) == nullptr) {
            return n;
        }
    }
}

// Builds the address to fetch for a search phonebook: the whole URL of its slot, with the
// placeholders filled in.
std::string CContactRemoteModel::RepalceUrl(const std::string& url) const
{
    std::string full = url;
    for (const RemoteConfigItem* slot : m_vecConfig) {
        if (slot->m_strUrl == url) {
            full = slot->m_strFullUrl;
            break;
        }
    }
    // The search key is put in last, so what the user typed is not itself scanned for the #IP and
    // #MAC marks.
    full = CommonAPI_TranslateString(full, "#IP", netGetWanIP());
    PhoneStatusData status;
    NS_SETTING::CStatusController* controller = NS_SETTING::CStatusController::GetInstance();
    if (controller != nullptr) {
        controller->GetPhoneStatusData(&status);
    }
    full = CommonAPI_TranslateString(full, "#MAC", status.m_strMac);
    // The user's key is a query value: encoded so that it cannot add
    // parameters or change the path.
    return CommonAPI_TranslateString(full, "#SEARCH", CommonAPI_PercentEncode(m_strSearchKey, "+"));
}

// Starts the download of a node and returns its status. With sync the page is fetched and parsed
// before the return; otherwise the job is queued and FILE_DOWNLOADING comes back.
CContactRemoteModel::FileDownloadStatus CContactRemoteModel::MyExecDownload(const std::string& url, bool sync)
{
    if (url.empty()) {
        return FILE_DOWNLOAD_NO_NEED;
    }
    CContactRemoteAction* action = nullptr;
    FileDownloadStatus status = FILE_DOWNLOAD_FAIL;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        RemoteNode* node = m_tree.Find(url);
        if (node == nullptr) {
            return FILE_DOWNLOAD_FAIL;
        }
        ItemData& data = node->GetData();
        // One download at a time: a node that is loading, loaded, failed or canceled just reports
        // its status. MyReleaseTree makes a loaded one ready again.
        if (data.m_eStatus != FILE_DOWNLOAD_READY) {
            return data.m_eStatus;
        }
        // Levels count from the parent in MyAddNode, so links that lead ever deeper come to an end
        // here. With a limit of 3, a node on level 3 is fetched and one on level 4 is marked
        // instead.
        if (data.m_nLevel > m_nLevelLimit) {
            data.m_eStatus = FILE_DOWNLOAD_OVER_LEVEL;
            return data.m_eStatus;
        }
        // The tree keeps the cut URL of a search phonebook, while the request needs the filled-in
        // one. The job therefore gets both: remote to fetch, and url through SetNodeUrl to find
        // the node again.
        const std::string remote = IsSearchContact(url) ? RepalceUrl(url) : url;
        if (NS_TA::GetNetworkFileProtocolType(remote) == NS_TA::TA_PROTOCOL_NONE) {
            // Only http, https, ftp and tftp links are fetched.
            app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: link not fetched: %s\n", remote.c_str());
            data.m_eStatus = FILE_DOWNLOAD_NO_NEED;
            return data.m_eStatus;
        }
        char localPath[64];
        // The counter gives each download its own file, so two running at once do not overwrite
        // each other: counter 7 gives RemoteDirectory.0000000007.xml. The path takes 36 bytes with
        // its terminator.
        snprintf(localPath, sizeof(localPath), "/tmp/RemoteDirectory.%010u.xml", g_nDownloadCounter.fetch_add(1));
        action = Directory_CreateContactRemoteAction(localPath, remote.c_str());
        if (action != nullptr) {
            action->SetRead(true);
            action->SetSync(sync);
            action->SetCallback(this);
            action->SetNodeUrl(url);
            action->SetModelGeneration(m_nGeneration);
            // Whatever an earlier download of the node still brings is not
            // this one's.
            data.m_nDownloadSerial = ++m_nLastDownloadSerial;
            action->SetDownloadSerial(data.m_nDownloadSerial);
            if (!sync) {
                // The job is only queued here: its completion comes later on
                // the main thread. Kept before it is queued (the lock is
                // held), so that its completion always finds it.
                m_setRunningJobs.insert(action);
                data.m_eStatus = TaskAction_ExecAction(action) ? FILE_DOWNLOADING : FILE_DOWNLOAD_FAIL;
                status = data.m_eStatus;
                if (status != FILE_DOWNLOADING) {
                    // The job was not accepted, so no completion will come to clean up; it is
                    // taken out of the set and destroyed here.
                    m_setRunningJobs.erase(action);
                    Directory_DestroyContactRemoteAction(action);
                }
                return status;
            }
            // Set before the lock is released, so that another call for the same URL sees a
            // running download and does not start a second one.
            data.m_eStatus = FILE_DOWNLOADING;
        } else {
            data.m_eStatus = FILE_DOWNLOAD_FAIL;
            return data.m_eStatus;
        }
    }
    // A job run here: it parses into the tree before it returns, and no
    // completion follows.
    TaskAction_ExecAction(action);
    status = action->IsOperationSucceed() ? FILE_DOWNLOADED : FILE_DOWNLOAD_FAIL;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // If the node was removed or started again meanwhile, its status is left alone, but the
        // caller still gets the result of this job.
        MyTakeJobResult(action, status);
    }
    // The page has been parsed by now and its file is of no more use. The path comes from the
    // action, so the file goes first.
    unlink(platform::devicePath(action->GetFilePath()).c_str());
    Directory_DestroyContactRemoteAction(action);
    return status;
}

// Stores a finished job's result in its node. False means the job is outdated, because the node is
// gone or belongs to a later download; its result must then not be applied.
bool CContactRemoteModel::MyTakeJobResult(const CContactRemoteAction* action, FileDownloadStatus result)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RemoteNode* node = m_tree.Find(action->GetNodeUrl());
    if (node == nullptr || node->GetData().m_nDownloadSerial != action->GetDownloadSerial()) {
        return false;
    }
    // A cancellation outlasts the job: its result does not overwrite the status, yet the return is
    // true because the job is still the node's latest.
    if (node->GetData().m_eStatus != FILE_DOWNLOAD_CANCELED) {
        node->GetData().m_eStatus = result;
    }
    return true;
}

// Parses a downloaded page on behalf of the download with this serial, after checking that the
// node still waits for it.
bool CContactRemoteModel::MyParseJobPage(unsigned long serial, const std::string& localPath, const std::string& url,
                                         const std::string& content)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        const RemoteNode* node = m_tree.Find(url);
        if (node == nullptr || node->GetData().m_nDownloadSerial != serial) {
            app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote page overtaken, not parsed: %s\n", url.c_str());
            return false;
        }
    }
    // The lock is released before parsing, so a long page does not hold up other threads. From
    // here on the services check the serial through this object, each time under the lock; it must
    // live until the parsing returns.
    PageParse parse(this, url, serial);
    return ParseDownloadedFile(localPath, url, content);
}

// Reads the page from localPath; the content argument is not used. A canceled node is refused
// before the file is opened.
bool CContactRemoteModel::ParseDownloadedFile(const std::string& localPath, const std::string& url,
                                              const std::string&)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        RemoteNode* node = m_tree.Find(url);
        if (node != nullptr && node->GetData().m_eStatus == FILE_DOWNLOAD_CANCELED) {
            return false;
        }
    }
    return MyLoadDataFromFile(localPath, url);
}

// Throws away what a downloaded page brought and makes it ready to be fetched again. Nodes in
// another status are left as they are, and true then still means that the node exists.
bool CContactRemoteModel::MyReleaseTree(const std::string& url)
{
    if (url.empty()) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RemoteNode* node = m_tree.Find(url);
    if (node == nullptr) {
        return false;
    }
    if (node->GetData().m_eStatus == FILE_DOWNLOADED) {
        node->GetData().m_eStatus = FILE_DOWNLOAD_READY;
        MyReleaseChildren(node);
    }
    return true;
}

// Deletes the items of the whole subtree below node and takes them off the counts; node itself and
// its item stay. The walk uses a list rather than recursion, so a deep tree does not use up the
// stack.
void CContactRemoteModel::MyReleaseChildren(RemoteNode* node)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<RemoteNode*> pending(node->GetChildren().begin(), node->GetChildren().end());
    while (!pending.empty()) {
        RemoteNode* n = pending.back();
        pending.pop_back();
        ContactRemoteItemBase*& item = n->GetData().m_pItem;
        // The kind has to be read before the item is deleted. Entries and page links have separate
        // counts, and a node without an item changes neither.
        if (Base2Unit(item) != nullptr) {
            --m_nEntryCount;
        } else if (IsPageLink(item)) {
            --m_nPageNodeCount;
        }
        delete item;
        item = nullptr;
        pending.insert(pending.end(), n->GetChildren().begin(), n->GetChildren().end());
    }
    // The nodes go after the walk, which still needs their child lists; their items have been
    // deleted and cleared by then.
    node->RemoveChildren();
    // What the caller-name index holds is gone with them.
    MyDropNumberIndex();
}

}  // namespace NS_DIRECTORY
