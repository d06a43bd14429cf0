// The remote phonebook: up to five XML phonebooks downloaded from configured
// URLs, with every page they link to (down to level 4), kept in one keyed
// tree whose keys are the page URLs.
//
// The model lives on the main thread: the screens, the refresh timer and the
// job completions run there. Pages are downloaded and parsed on the
// task-action worker of request type 12; the parsers reach the tree only
// through the services below, each of which takes the model lock. Nothing is
// notified while the lock is held. A search takes its helper's lock before
// the model lock, never the other way round.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Directory/DirectoryDefine.h"
#include "Directory/Remote/ContactRemoteAction.h"
#include "Directory/Remote/ContactRemoteItems.h"
#include "Directory/Remote/TinyTree.h"
#include "Directory/directory_testing.h"  // the test hook the model befriends
#include "TaskAction/TaskActionCallbackBase.h"

namespace NS_DIRECTORY {

// Notifications to the screens (wParam 0).
enum {
    DIR_NOTIFY_REMOTE_PAGE_LOADED = 1822,    // lParam 1 failed, 0 succeeded
    DIR_NOTIFY_REMOTE_DOWNLOADING = 1823,    // a refresh started a download
    DIR_NOTIFY_REMOTE_PAGING_LOADED = 1824,  // lParam 1 failed, 0 succeeded
};
// Status-list entry of a remote phonebook failure.
enum { DIR_STATUS_REMOTE_FAILED = 18 };
// The refresh timer's id and its shortest period.
enum { DIR_REMOTE_UPDATE_TIMER_ID = 91110, DIR_REMOTE_MIN_UPDATE_SECONDS = 120 };
// Bounds of the tree: entries, depth, and nodes of pages still to download.
enum { DIR_REMOTE_ENTRY_LIMIT = 5000, DIR_REMOTE_LEVEL_LIMIT = 4, DIR_REMOTE_PAGE_NODE_LIMIT = 2000 };
// ReDownload without network.
enum { DIR_REMOTE_NO_NETWORK = -14 };

class CContactRemoteSearchHelper;
class CContactRemoteSearchAction;

class CContactRemoteModel : public NS_TA::CTaskActionCallbackBase {
public:
    enum FileDownloadStatus {
        FILE_DOWNLOAD_STATUS_NONE = 0,
        FILE_DOWNLOAD_READY = 1,       // a download may start
        FILE_DOWNLOADING = 2,          // downloading
        FILE_DOWNLOADED = 3,           // in the tree, or nothing to fetch
        FILE_DOWNLOAD_FAIL = 4,        // download or parse failed
        FILE_DOWNLOAD_CANCELED = 5,    // cancelled
        FILE_DOWNLOAD_OVER_LEVEL = 6,  // deeper than the level limit
        FILE_DOWNLOAD_NO_NEED = 7,     // no URL, a search phonebook not searched, or a link not fetched
    };

    // The value of a tree node.
    struct ItemData {
        std::string m_strTitle;
        std::string m_strUrl;  // the node's key: never changed while the node is in the tree
        FileDownloadStatus m_eStatus;
        ContactRemoteItemBase* m_pItem;  // owned by the model; none for the root and the phonebooks
        int m_nLevel;
        // The download of the node started last (0: none): only its job's
        // answer is parsed into the node and taken as its result.
        unsigned long m_nDownloadSerial;
        // When the node was added (increasing over the tree): a page's
        // children in document order, the phonebooks in slot order.
        unsigned long m_nAddOrder;
        ItemData() { Reset(); }
        void Reset()
        {
            m_strTitle.clear();
            m_strUrl.clear();
            m_eStatus = FILE_DOWNLOAD_STATUS_NONE;
            m_pItem = nullptr;
            m_nLevel = -1;
            m_nDownloadSerial = 0;
            m_nAddOrder = 0;
        }
    };

    // One configured phonebook of the list file.
    struct RemoteConfigItem {
        std::string m_strName;
        std::string m_strUrl;  // cut just after "search.php" for a search phonebook
        bool m_bIsSearch;
        std::string m_strFullUrl;  // the configured URL, for a search phonebook
        RemoteConfigItem() { Reset(); }
        void Reset()
        {
            m_strName.clear();
            m_strUrl.clear();
            m_bIsSearch = false;
            m_strFullUrl.clear();
        }
    };

    // The tree keeps each node's key in its value only (m_strUrl).
    struct ItemDataKey {
        static const std::string& Get(const ItemData& data) { return data.m_strUrl; }
    };
    typedef TinyTree<ItemData, std::string, ItemDataKey> RemoteTree;
    typedef RemoteTree::TinyNode RemoteNode;

    // A copy of one node for readers outside the lock.
    struct NodeInfo {
        ItemData data;  // m_pItem is not to be followed
        int itemType = -1;  // -1 no item; kinds of ContactRemoteItemBase; 4 a page key
        std::string name;   // of the item
        std::string itemUrl;
        std::list<std::string> numbers;
        std::vector<std::string> children;  // keys, in order
        std::string parent;
    };

    // ---- life (main thread)
    static CContactRemoteModel* GetInstance();
    // Runs the destructor (MyFinal, the timer handler unregistered).
    static void ReleaseInstance();
    // MyFinal then MyInit; true.
    bool ReloadConfigure();
    // (Re)starts timer 91110 with max("SRemoteNameFlashTime", 120) seconds.
    void ProcessAutoUpdate();
    // ReDownload of "<URL>All" (all) or of the current URL.
    int Update(bool all);
    // Refreshes the phonebook that holds url, or all for "<URL>All": 2 a
    // download started, 4 none, -14 without network (nothing changes).
    int ReDownload(const std::string& url);
    // Marks the pending menu downloads under url (empty: the root) cancelled.
    bool CancelDownload(const std::string& url);
    // Appends the key of every failed node; false for a null list.
    bool GetFailedMissonList(std::list<std::string>* list) const;

    // ---- configuration slots
    int GetTotalConfigurableItemCount() const;
    bool IsItemConfigured(int index) const;
    bool IsRemotePhoneBookConfigured() const;
    std::string GetConfiguredItemName(int index) const;
    std::string GetConfiguredItemUrl(int index) const;
    bool GetConfiguredList(std::list<std::string>* names) const;
    std::string GetDisplayName() const;
    // isSearch of the slot the click action ("remote_phonebook_x") names.
    bool IsSearchType(const std::string& clickAction) const;
    // The list file "/config/data/" + fileName into the five slots.
    bool MyLoadDataFromConfigXml(const std::string& fileName);
    // Makes sure the file exists with a root element.
    bool MyPreLoadConfigure(const std::string& path);
    // Writes the empty template; the save's result.
    bool MyCreateConfigure(const std::string& path);
    bool MyClearConfigVector();
    bool IsSearchContact(const std::string& url) const;
    std::string GetFulUrl(const std::string& url) const;

    // ---- searches and the caller-name lookup
    // A search of the downloaded entries with the model's helper, under the
    // current page, the page of slot (when it names one) or all (all).
    bool Search(RemoteSearchListData* list, int slot, bool all);
    // The same on the search worker with the process-wide helper; the result
    // reaches callback on its thread as a search job of its own (nothing
    // when callback is gone by then). False when nothing was started.
    bool SearchAsync(const std::string& key, int from, int count, NS_TA::CTaskActionCallbackBase* callback,
                     std::string& clickAction, bool all);
    // Number searches over every entry in index order: an empty key finds
    // all, a key starting with a digit, "*" or "#" the numbers, another key
    // the names. One number per hit (the matching one, or an empty text for
    // a name search) or all numbers of the hits inside the window.
    bool SearchWithOneNumber(RemoteSearchListData* data);
    bool SearchWithMultNumber(RemoteSearchListData* data);
    // The name of the first entry in index order with exactly that number;
    // empty unless "SearchNameFromRemoteSwitch" is 1.
    std::string GetContactNameByNumber(const std::string& number) const;
    bool IsSearchOn() const;
    // For the search helpers (any thread): visits the entries under url
    // ("<URL>All": under every phonebook), depth first in child order, with
    // the model lock held, while the model of the process lives. False when
    // there is none.
    static bool VisitEntriesUnder(const std::string& url, const std::function<void(const ContactRemoteUnit&)>& visit);

    // ---- browsing (main thread); list codes are RemoteListCode
    int GetContactList(ContactRemoteListData* list, const std::string& url);
    int GetContactListByClickAction(ContactRemoteListData* list, const std::string& clickAction);
    // Asks a search phonebook's server for key (download), or lists its
    // answer: 1 when the download started.
    int GetSearchListByClickAction(ContactRemoteListData* list, const std::string& clickAction,
                                   const std::string& key, bool download);
    // Follows the current page's soft key whose name begins with the byte key.
    int GetContactListBySoftkey(ContactRemoteListData* list, int key);
    // Enters the row index of page url (empty: the current page): 1 entered,
    // 0 not (status: the menu page's list code), 2 no menu there.
    int EnterContactByIndex(int index, int* status, const std::string& url);
    bool LeaveBack(bool toRoot);
    bool LeaveOut();
    std::string GetTitle() const;
    // The entry at row index of page url (empty: the current page).
    bool GetUnitContactByIndex(ContactRemoteUnit* unit, int index, const std::string& url) const;
    bool GetUnitContactByIndex(ContactRemoteItemData* item, int index) const;
    // Copies the entry at row index of the current page into the local
    // contacts or the blacklist: the local directory's result, -1 without one.
    int Remote2Local(int index);
    int Remote2Black(int index);
    bool CallOut(const std::string& number, const std::string& name, int line);
    // The rows of the paging list; false unless a paging page is loaded.
    bool GetPageListData(ContactRemoteListData* list) const;
    // The list code of a node status.
    static int StatusToListCode(FileDownloadStatus status);

    // ---- tree-building services of the page parsers (any thread; each takes
    // the model lock). An added entry takes the unit's name and numbers (the
    // unit is left empty); menus and keys are copied. While a page job
    // parses, they refuse everything once another download of its node has
    // started. Entries of a page are charged to the entry limit when its
    // parse ends (MyKeepEntryLimit); outside a page parse each is charged as
    // it comes.
    int MyAddUnitContact(ContactRemoteUnit& unit, const std::string& pageUrl);
    int MyAddMenuContact(ContactRemoteMenu& menu, FileDownloadStatus status, const std::string& pageUrl);
    int MyAddHotKeyContact(ContactRemoteHotKey& hotKey, FileDownloadStatus status, const std::string& pageUrl);
    int MyAddPageKeyContact(const ContactRemotePageKey& pageKey, FileDownloadStatus status,
                            const std::string& pageUrl);
    int MySetTitle(const std::string& title, const std::string& url);
    void MySortChildrenByUrl(const std::string& url);
    FileDownloadStatus MyExecDownload(const std::string& url, bool sync);
    int MyFindMixedUrlTimes(const std::string& url) const;
    // False when the node is cancelled; otherwise the parse of the page.
    bool ParseDownloadedFile(const std::string& localPath, const std::string& url, const std::string& content);
    // Loads a downloaded page and parses it with the parser its root names,
    // then keeps the tree within the entry limit.
    bool MyLoadDataFromFile(const std::string& localPath, const std::string& url);

    // ---- paging pages
    // Downloads a paging page to "/tmp/RemotePage.xml": 2 started, 4 not.
    FileDownloadStatus MyExecLoadPaging(const std::string& url, bool sync);
    // Appends the entries and paging keys of a paging page; false when the
    // file does not load or has no directory root.
    bool MyPrasePageFile(const std::string& localPath);
    bool ReqPagingList(bool next);
    FileDownloadStatus GetPageStatus() const;
    std::string GetPreviousPageUrl() const;
    std::string GetNextPageUrl() const;
    size_t GetPagingListSize() const;

    // ---- state read by the screens
    std::string GetCurrentUrl() const;
    void SetCurrentUrl(const std::string& url);
    // The key that replaces "#SEARCH" in a search phonebook's URL.
    void SetSearchKey(const std::string& key);
    int GetEntryCount() const;
    // A copy of node url; false when there is none.
    bool GetNodeInfo(const std::string& url, NodeInfo* info) const;

    // ---- messages
    void OnTaskActionCallback(NS_TA::CTaskAction* action) override;
    // Timer message 0x8113: the refresh, unless a call exists. 0.
    static int OnMessage(QEL_MsgQueueHelper::msgObject& msg);

    static const char* RootUrl() { return "<URL>All"; }

private:
    CContactRemoteModel();
    ~CContactRemoteModel() override;
    CContactRemoteModel(const CContactRemoteModel&) = delete;
    CContactRemoteModel& operator=(const CContactRemoteModel&) = delete;

    bool MyInit();
    bool MyFinal();
    void MyInitTopChildren();
    void StartUpdateTimer();
    void OnTimeout(QEL_WPARAM id);
    // Adds a node under parentUrl; the new node or none. data is moved into
    // the node only when it is added. The caller holds the lock.
    RemoteNode* MyAddNodeByUrl(ItemData&& data, const std::string& parentUrl);
    // Adds a node holding item (owned from now: deleted when not added); 0
    // added, -1 not. The caller holds the lock.
    int MyAddItemNode(ContactRemoteItemBase* item, std::string key, FileDownloadStatus status,
                      const std::string& pageUrl);
    bool MyExecDownloadTopChildren();
    // A page parse, from its start to its end on one thread (the innermost
    // one of the thread is the current one).
    struct PageParse {
        PageParse(const CContactRemoteModel* owner, const std::string& pageUrl, unsigned long downloadSerial);
        ~PageParse();
        PageParse(const PageParse&) = delete;
        PageParse& operator=(const PageParse&) = delete;
        const CContactRemoteModel* model;
        std::string url;       // the page's node
        unsigned long serial;  // the node download it is the answer of; 0: not a job's
        int entries;           // entries it added
        bool overtaken;
        bool searchPage;       // url holds "search.php"
        // The page's node as last found, and the tree's revision then.
        RemoteNode* node;
        uint64_t nodeRevision;
        PageParse* outer;
    };
    // The innermost page parse of this thread.
    static thread_local PageParse* s_pParse;
    // The page parse running on this thread for this model, or none.
    PageParse* MyCurrentParse() const;
    // The node of the parse's page, or none; under the lock.
    RemoteNode* MyParseNode(PageParse* parse) const;
    // Whether the page job parsing on this thread was overtaken by another
    // download of its node (logged once); under the lock.
    bool MyParseOvertaken() const;
    // The same for parse (none: false).
    bool MyParseOvertaken(PageParse* parse) const;
    // MyAddNodeByUrl and MyAddItemNode for the page parse running on this
    // thread (none outside a parse); MyAddNode after the check that parse
    // is not overtaken.
    RemoteNode* MyAddNode(ItemData&& data, const std::string& parentUrl, PageParse* parse);
    int MyAddItemNode(ContactRemoteItemBase* item, std::string key, FileDownloadStatus status,
                      const std::string& pageUrl, PageParse* parse);
    // Keeps the first entries of the tree up to the limit and removes the
    // rest: the phonebooks in slot order, each page's entries before those
    // of the pages it links to, pages and entries in document order. So a
    // phonebook is kept whole or cut at its end.
    void MyKeepEntryLimit();
    // The parse of MyLoadDataFromFile, without the entry limit's charge.
    bool MyParsePage(const std::string& localPath, const std::string& url);
    // Logs the first entry dropped for the limit in a refresh.
    void MyNoteEntryLimit();
    // Whether a page job's answer is the one its node waits for; when it is,
    // the node takes result (unless cancelled). Under the lock.
    bool MyTakeJobResult(const CContactRemoteAction* action, FileDownloadStatus result);
    bool MyReleaseTree(const std::string& url);
    // Deletes the items of node's descendants and removes them.
    void MyReleaseChildren(RemoteNode* node);
    std::string RepalceUrl(const std::string& url) const;
    void MyClearPagingList();
    // Drops the job from the running ones; false when it was not there.
    bool MyForgetJob(NS_TA::CTaskAction* job);
    void OnPageDownloaded(CContactRemoteAction* action);
    void OnPagingDownloaded(NS_TA::CNetworkFileAction* action);
    const RemoteConfigItem* Slot(int index) const;
    // The configured slot a click action names for a list; none with the
    // list code why.
    const RemoteConfigItem* MySlotToList(const ContactRemoteListData* list, const std::string& clickAction,
                                         int* code) const;
    // The URL a search runs under (see Search).
    std::string MySearchUrl(int slot, bool all) const;
    void OnSearchDone(CContactRemoteSearchAction* action);
    // Forgets the remembered hits of both search helpers.
    void MyResetSearches();
    // Under the lock: the node of url (empty: the current page) and its
    // child shown as row index (menus and entries in their order).
    RemoteNode* MyPageNode(const std::string& url) const;
    RemoteNode* MyRowChild(RemoteNode* page, int index) const;
    // Appends the rows of the window to list: false when the window is
    // outside the page.
    bool MyCopyRows(RemoteNode* page, ContactRemoteListData* list) const;
    int MyCopyEntryToLocal(int index, bool black);
    // Number searches: one or all numbers per hit.
    bool MySearchNumbers(RemoteSearchListData* data, bool allNumbers);
    // Caller names, under the lock: the walk of the tree in index order, the
    // number index (built for the tree as it is now) and its look-up.
    const ContactRemoteUnit* MyWalkForNumber(const std::string& number) const;
    void MyBuildNumberIndex() const;
    const ContactRemoteUnit* MyIndexedForNumber(const std::string& number) const;
    void MyDropNumberIndex();

    static CContactRemoteModel* m_pInst;

    mutable std::recursive_mutex m_lock;  // the model lock: tree, items, counts
    RemoteTree m_tree;
    std::vector<RemoteConfigItem*> m_vecConfig;
    std::string m_strDisplayName;
    std::string m_strCurrentUrl;
    std::string m_strSearchKey;
    int m_nEntryCount;
    int m_nEntryLimit;
    int m_nLevelLimit;
    int m_nPageNodeCount;      // menu and soft-key nodes added for download
    bool m_bPageLimitLogged;   // once per refresh
    bool m_bEntryLimitLogged;  // once per refresh
    unsigned long m_nLastDownloadSerial;  // the last one given to a node download
    unsigned long m_nLastAddOrder;        // the last one given to a node
    FileDownloadStatus m_ePageStatus;
    std::list<ContactRemoteItemBase*> m_listPaging;
    std::string m_strPreviousPageUrl;
    std::string m_strNextPageUrl;
    CContactRemoteSearchHelper* m_pSearchHelper;
    // The receiver of each running search job, with its identity.
    struct SearchReceiver {
        NS_TA::CTaskActionCallbackBase* callback;
        unsigned long serial;
    };
    std::map<CContactRemoteSearchAction*, SearchReceiver> m_mapCallBack;
    // Page and paging jobs started on a worker whose completion has not been
    // handled yet (under the model lock): the model holds their creator's
    // reference, dropped at the completion or when the model goes.
    std::set<NS_TA::CTaskAction*> m_setRunningJobs;
    // Changes at every initialisation: a job of an earlier one is neither
    // parsed nor taken as the answer of a node of the same key now.
    std::atomic<unsigned long> m_nGeneration;
    // Held shared by a parse running on a worker, exclusively while the
    // generation changes (so no parse of an earlier one goes on meanwhile).
    std::shared_timed_mutex m_parseGate;
    int m_nUpdateMs;  // the refresh period now running
    // The caller-name index (under the model lock): every entry's numbers,
    // by hash, each hash's in the order the walk meets them. Valid for the
    // tree revision it was built for. The first look-up after the tree
    // changed walks the tree; the next one builds the index.
    struct NumberIndexEntry {
        size_t hash;
        const RemoteNode* node;
    };
    mutable std::vector<NumberIndexEntry> m_vecNumberIndex;
    mutable uint64_t m_nNumberIndexRevision;
    mutable bool m_bNumberIndexValid;
    mutable uint64_t m_nNumberWalkRevision;  // of the last look-up that walked
    mutable bool m_bNumberWalked;

public:
    int GetUpdatePeriodMs() const { return m_nUpdateMs; }

private:

    friend class CContactRemoteAction;
    friend std::string directory_testing::RemoteNameByNumberWalk(const std::string& number);
    // For a page job on its worker: ParseDownloadedFile of the model of that
    // generation while it lives (ReleaseInstance waits for it), when the
    // job's download is still the one its node waits for; false when that
    // model is gone or the download was overtaken.
    static bool ParseForJob(unsigned long generation, unsigned long serial, const std::string& localPath,
                            const std::string& url, const std::string& content);
    bool MyParseJobPage(unsigned long serial, const std::string& localPath, const std::string& url,
                        const std::string& content);
};

}  // namespace NS_DIRECTORY
