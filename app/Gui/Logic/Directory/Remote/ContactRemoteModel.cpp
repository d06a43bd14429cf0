// The remote phonebook model: life, refresh, cancelling, job completions,
// the refresh timer and the paging loader.
#include "Directory/ContactRemoteModel.h"

#include <unistd.h>

#include <algorithm>
#include <shared_mutex>

#include "CommonUnits/commonunits_status.h"
#include "Directory/DirectoryMessage.h"
#include "Directory/Remote/ContactRemoteSearch.h"
#include "Directory/directory_api.h"
#include "TaskAction/taskaction_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// Held shared by a page job while it parses into the model, exclusively by
// GetInstance when it creates and by ReleaseInstance when it destroys.
std::shared_timed_mutex& LifeLock()
{
    static std::shared_timed_mutex lock;
    return lock;
}
// The constructor and MyFinal both raise this before taking the value, so a model created after
// another was released does not repeat an earlier number, and the first one is 1.
unsigned long g_nNextGeneration = 0;

const char* const kPagingFile = "/tmp/RemotePage.xml";

}  // namespace

CContactRemoteModel* CContactRemoteModel::m_pInst = nullptr;

CContactRemoteModel* CContactRemoteModel::GetInstance()
{
    {
        std::shared_lock<std::shared_timed_mutex> read(LifeLock());
        if (m_pInst != nullptr) {
            return m_pInst;
        }
    }
    CContactRemoteModel* model = new CContactRemoteModel();
    {
        // This lock must be gone again before MyInit runs: a job started there takes the same lock
        // shared in ParseForJob and could not get it while it is held exclusively.
        std::unique_lock<std::shared_timed_mutex> write(LifeLock());
        m_pInst = model;
    }
    // Initialised once published, so that the jobs it starts find it.
    model->MyInit();
    return model;
}

// The exclusive lock waits until a running ParseForJob or VisitEntriesUnder has left the model.
// Whoever comes afterwards finds m_pInst null and returns false. The delete can then run on the
// local pointer with the lock already released.
void CContactRemoteModel::ReleaseInstance()
{
    CContactRemoteModel* model = nullptr;
    {
        std::unique_lock<std::shared_timed_mutex> write(LifeLock());
        model = m_pInst;
        m_pInst = nullptr;
    }
    delete model;
}

// Entry point for jobs, which name the model by generation instead of holding a pointer to it. A
// model starts with, say, generation 1; ReloadConfigure raises it to 2 through MyFinal, and a job
// still carrying 1 is refused here. Both shared locks stay held until the page is parsed, so
// neither the model nor its generation can change halfway. The order is LifeLock first, then
// m_parseGate.
bool CContactRemoteModel::ParseForJob(unsigned long generation, unsigned long serial, const std::string& localPath,
                                      const std::string& url, const std::string& content)
{
    std::shared_lock<std::shared_timed_mutex> read(LifeLock());
    if (m_pInst == nullptr) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook gone, page not parsed\n");
        return false;
    }
    std::shared_lock<std::shared_timed_mutex> gate(m_pInst->m_parseGate);
    if (m_pInst->m_nGeneration != generation) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook loaded again, old page not parsed\n");
        return false;
    }
    return m_pInst->MyParseJobPage(serial, localPath, url, content);
}

// Walks the tree depth first with its own stack and calls visit for the entries in page order.
// False means only that there is no model; an unknown url gives true with no visit. The callback
// runs with LifeLock held shared and m_lock held, so it must not release the model, which would
// wait for this very lock, nor change the tree, since pending holds bare node pointers.
bool CContactRemoteModel::VisitEntriesUnder(const std::string& url,
                                            const std::function<void(const ContactRemoteUnit&)>& visit)
{
    std::shared_lock<std::shared_timed_mutex> read(LifeLock());
    if (m_pInst == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_pInst->m_lock);
    std::vector<const RemoteNode*> pending;
    auto pushChildren = [&pending](const RemoteNode* node) {
        const std::vector<RemoteNode*>& children = node->GetChildren();
        // Added in reverse because the stack is popped from its end: children A, B, C go on as C,
        // B, A, and A is visited first.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    const RemoteNode* start = m_pInst->m_tree.Find(url);
    if (start == nullptr) {
        return true;
    }
    // The phonebook nodes are given no item in MyInitTopChildren, so the loop below would take
    // them for neither an entry nor a menu and drop them. Their children are therefore pushed
    // directly, last phonebook first, which leaves the first one on top.
    if (start == m_pInst->m_tree.GetRoot()) {
        // Every phonebook, in slot order.
        for (auto it = start->GetChildren().rbegin(); it != start->GetChildren().rend(); ++it) {
            pushChildren(*it);
        }
    } else {
        pushChildren(start);
    }
    while (!pending.empty()) {
        const RemoteNode* node = pending.back();
        pending.pop_back();
        const ContactRemoteItemBase* item = node->GetData().m_pItem;
        if (const ContactRemoteUnit* unit = Base2Unit(item)) {
            visit(*unit);
        } else if (Base2Menu(item) != nullptr) {
            pushChildren(node);
        }
    }
    return true;
}

CContactRemoteModel::CContactRemoteModel()
    : m_nEntryCount(0),
      m_nEntryLimit(DIR_REMOTE_ENTRY_LIMIT),
      m_nLevelLimit(DIR_REMOTE_LEVEL_LIMIT),
      m_nPageNodeCount(0),
      m_bPageLimitLogged(false),
      m_bEntryLimitLogged(false),
      m_nLastDownloadSerial(0),
      m_nLastAddOrder(0),
      m_ePageStatus(FILE_DOWNLOAD_READY),
      m_pSearchHelper(nullptr),
      m_nGeneration(++g_nNextGeneration),
      m_nUpdateMs(0),
      m_nNumberIndexRevision(0),
      m_bNumberIndexValid(false),
      m_nNumberWalkRevision(0),
      m_bNumberWalked(false)
{
    // OnMessage finds the model through m_pInst, so between construction and publication a timer
    // message has no effect.
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, &CContactRemoteModel::OnMessage);
}

// The order matters: first no timer message can come in, then MyFinal stops the timer, retires the
// generation and empties the tree, and only then are the searches and jobs let go.
CContactRemoteModel::~CContactRemoteModel()
{
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, &CContactRemoteModel::OnMessage);
    MyFinal();
    for (auto& running : m_mapCallBack) {
        TaskAction_DestroyRemoteContactSearchAction(running.first);
    }
    m_mapCallBack.clear();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Jobs still on their way: their completion will not reach this model.
    // A job still running is deleted by its worker when it is done.
    std::set<NS_TA::CTaskAction*> running;
    running.swap(m_setRunningJobs);
    for (NS_TA::CTaskAction* job : running) {
        job->Release();
    }
    MyClearPagingList();
}

// Returns whether the job was still registered. Synchronous paging jobs are never entered in the
// set, so for them this does nothing and returns false.
bool CContactRemoteModel::MyForgetJob(NS_TA::CTaskAction* job)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_setRunningJobs.erase(job) != 0;
}

// Two helpers remember hits: the model's own, which exists only between MyInit and MyFinal, and
// the shared one, which is reset in any case.
void CContactRemoteModel::MyResetSearches()
{
    if (m_pSearchHelper != nullptr) {
        m_pSearchHelper->ResetKey();
    }
    CContactRemoteSearchHelper::Shared().ResetKey();
}

// Each step builds on the one before: the top nodes are attached below the root by RootUrl(), and
// they are made from the slots that the configuration has just filled. The result is true only
// when at least one download is under way; a configuration without any phonebook to fetch gives
// false although the model is usable.
bool CContactRemoteModel::MyInit()
{
    if (m_pSearchHelper == nullptr) {
        m_pSearchHelper = new CContactRemoteSearchHelper();
    }
    StartUpdateTimer();
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        ItemData root;
        root.m_strUrl = RootUrl();
        // The root stands for the list of phonebooks and has no page of its own to fetch, so it
        // counts as loaded from the start.
        root.m_eStatus = FILE_DOWNLOADED;
        root.m_nLevel = 0;
        m_tree.SetRoot(root, root.m_strUrl);
        m_nEntryCount = 0;
        m_nPageNodeCount = 0;
        m_bEntryLimitLogged = false;
    }
    MyLoadDataFromConfigXml("remote_phonebook_list.xml");
    MyInitTopChildren();
    CommonUnits_RemoveStatus(DIR_STATUS_REMOTE_FAILED);
    return ReDownload(RootUrl()) == FILE_DOWNLOADING;
}

// Empties the model but keeps the object, so MyInit can fill it again, as ReloadConfigure does.
// The root node stays too, only its children go. The result is true when the slots were cleared
// and a root existed.
bool CContactRemoteModel::MyFinal()
{
    {
        // Taking the gate exclusively waits for pages being parsed. With the new generation set,
        // ParseForJob refuses jobs of the old tree and OnPageDownloaded discards their answers, so
        // nothing old is written into the tree that follows.
        std::unique_lock<std::shared_timed_mutex> gate(m_parseGate);
        m_nGeneration = ++g_nNextGeneration;
    }
    // What the searches remember goes with the tree.
    delete m_pSearchHelper;
    m_pSearchHelper = nullptr;
    CContactRemoteSearchHelper::Shared().ResetKey();
    timerKillThreadTimer(DIR_REMOTE_UPDATE_TIMER_ID);
    m_nUpdateMs = 0;
    const bool slots = MyClearConfigVector();
    bool root = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        RemoteNode* node = m_tree.GetRoot();
        if (node != nullptr) {
            MyReleaseChildren(node);
            node->GetData().m_eStatus = FILE_DOWNLOAD_READY;
            root = true;
        }
    }
    return slots && root;
}

void CContactRemoteModel::MyInitTopChildren()
{
    for (const RemoteConfigItem* slot : m_vecConfig) {
        ItemData data;
        data.m_strTitle = slot->m_strName;
        data.m_strUrl = slot->m_strUrl;
        // A slot without a URL has nothing to fetch, and a search phonebook is fetched only with a
        // key, through GetSearchListByClickAction. Both still get their node, so the top level
        // mirrors the slots.
        data.m_eStatus = slot->m_strUrl.empty() || slot->m_bIsSearch ? FILE_DOWNLOAD_NO_NEED : FILE_DOWNLOAD_READY;
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        MyAddNodeByUrl(std::move(data), RootUrl());
    }
}

// Works on the same object, so pointers from GetInstance stay valid. The result is true even when
// no download could be started.
bool CContactRemoteModel::ReloadConfigure()
{
    platform::journal::record("CContactRemoteModel::ReloadConfigure()");
    MyFinal();
    MyInit();
    return true;
}

void CContactRemoteModel::ProcessAutoUpdate()
{
    platform::journal::record("CContactRemoteModel::ProcessAutoUpdate()");
    StartUpdateTimer();
}

void CContactRemoteModel::StartUpdateTimer()
{
    // A missing or too small setting is raised to the minimum here. The upper bound below has to
    // be applied before the multiplication: 0x7FFFFFFF / 1000 is 2147483, so a setting of 3000000
    // seconds becomes 2147483000 ms, which still fits, where 3000000 * 1000 would overflow.
    const int seconds = std::max(configParser_GetConfigInt("SRemoteNameFlashTime"),
                                 static_cast<int>(DIR_REMOTE_MIN_UPDATE_SECONDS));
    // The period in milliseconds stays within an int (about 24 days at most).
    const int kMaxSeconds = 0x7FFFFFFF / 1000;
    m_nUpdateMs = std::min(seconds, kMaxSeconds) * 1000;
    timerSetThreadTimer(DIR_REMOTE_UPDATE_TIMER_ID, static_cast<unsigned int>(m_nUpdateMs));
}

// Without all, the phonebook that holds the current page is refreshed. When no page is current the
// url is empty, and ReDownload answers FILE_DOWNLOAD_FAIL without notifying anyone.
int CContactRemoteModel::Update(bool all)
{
    return ReDownload(all ? std::string(RootUrl()) : GetCurrentUrl());
}

// Loads whole phonebooks again, never a single page: the root url means all of them, and any other
// url is first traced to the phonebook above it. The old nodes are released before the new
// download starts. FILE_DOWNLOADING means that a download was started, not that a page has
// arrived; the arrival is handled in OnPageDownloaded.
int CContactRemoteModel::ReDownload(const std::string& url)
{
    if (url.empty()) {
        return FILE_DOWNLOAD_FAIL;
    }
    // Checked before anything is released, so that without a network the pages loaded earlier
    // remain usable.
    if (!IsNetworkConnected()) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote phonebook: network not ready\n");
        return DIR_REMOTE_NO_NETWORK;
    }
    // Both helpers' remembered hits would outlive the entries.
    MyResetSearches();
    int result = FILE_DOWNLOAD_FAIL;
    if (url == RootUrl()) {
        CommonUnits_RemoveStatus(DIR_STATUS_REMOTE_FAILED);
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_bPageLimitLogged = false;
            m_bEntryLimitLogged = false;
            for (const RemoteConfigItem* slot : m_vecConfig) {
                if (!slot->m_strUrl.empty()) {
                    MyReleaseTree(slot->m_strUrl);
                }
            }
        }
        result = MyExecDownloadTopChildren() ? FILE_DOWNLOADING : FILE_DOWNLOAD_FAIL;
    } else {
        // A url that is not in the tree is passed on as it stands.
        std::string top = url;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            RemoteNode* node = m_tree.Find(url);
            RemoteNode* root = m_tree.GetRoot();
            // Climbs until the parent is the root: with root > A > B > C, starting from C ends at
            // A, and A is what gets loaded again.
            while (node != nullptr && node->GetParent() != nullptr && node->GetParent() != root) {
                node = node->GetParent();
            }
            if (node != nullptr && node != root) {
                top = node->GetKey();
                ItemData& data = node->GetData();
                if (data.m_eStatus == FILE_DOWNLOAD_FAIL) {
                    // A failed phonebook is tried again.
                    MyReleaseChildren(node);
                    data.m_eStatus = FILE_DOWNLOAD_READY;
                }
            }
            m_bPageLimitLogged = false;
            m_bEntryLimitLogged = false;
            MyReleaseTree(top);
        }
        result = MyExecDownload(top, false);
    }
    // Results other than these two, for example a page that lies too deep, send no notification.
    if (result == FILE_DOWNLOADING) {
        QelMsgHandler_NotifyApp(false, DIR_NOTIFY_REMOTE_DOWNLOADING, 0, 0);
    } else if (result == FILE_DOWNLOAD_FAIL) {
        QelMsgHandler_NotifyApp(false, DIR_NOTIFY_REMOTE_PAGE_LOADED, 0, 0);
    }
    return result;
}

// Collects the urls under the lock and starts the downloads after it is released, working from
// copied strings, because node pointers might not survive until then. True when at least one
// download is on its way.
bool CContactRemoteModel::MyExecDownloadTopChildren()
{
    std::vector<std::string> keys;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        RemoteNode* root = m_tree.GetRoot();
        if (root == nullptr) {
            return false;
        }
        for (RemoteNode* child : root->GetChildren()) {
            ItemData& data = child->GetData();
            if (data.m_eStatus == FILE_DOWNLOADING) {
                // Still on its way: no second download; it counts as started.
                keys.push_back(data.m_strUrl);
                continue;
            }
            data.m_eStatus = data.m_strUrl.empty() ? FILE_DOWNLOAD_NO_NEED : FILE_DOWNLOAD_READY;
            // A search phonebook cannot be fetched without a key. Marking it as downloaded keeps
            // it out of this round and lets GetContactList go on to its rows instead of reporting
            // a status.
            if (IsSearchContact(data.m_strUrl)) {
                data.m_eStatus = FILE_DOWNLOADED;
                continue;
            }
            if (data.m_eStatus == FILE_DOWNLOAD_READY) {
                keys.push_back(data.m_strUrl);
            }
        }
    }
    bool started = false;
    for (const std::string& key : keys) {
        // The call has to stand left of the ||. The other way round, the first success would
        // short-circuit the expression and the remaining phonebooks would not be started.
        started = MyExecDownload(key, false) == FILE_DOWNLOADING || started;
    }
    return started;
}

// Stops no job; it only changes states. Below the given node, menus that are waiting or loading
// become cancelled, while loaded and failed ones keep their state, and so does the node itself. An
// empty url means the whole tree. The paging state is cancelled first, even when the url turns out
// to be unknown, so that OnPagingDownloaded drops an answer still to come.
bool CContactRemoteModel::CancelDownload(const std::string& url)
{
    const std::string key = url.empty() ? std::string(RootUrl()) : url;
    m_ePageStatus = FILE_DOWNLOAD_CANCELED;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RemoteNode* node = m_tree.Find(key);
    if (node == nullptr) {
        return false;
    }
    std::vector<RemoteNode*> pending(node->GetChildren().begin(), node->GetChildren().end());
    while (!pending.empty()) {
        RemoteNode* n = pending.back();
        pending.pop_back();
        ItemData& data = n->GetData();
        if (Base2Menu(data.m_pItem) != nullptr &&
            (data.m_eStatus == FILE_DOWNLOAD_READY || data.m_eStatus == FILE_DOWNLOADING)) {
            data.m_eStatus = FILE_DOWNLOAD_CANCELED;
        }
        pending.insert(pending.end(), n->GetChildren().begin(), n->GetChildren().end());
    }
    return true;
}

// Appends the keys of failed nodes in tree order; what the caller already has in the list stays
// there.
bool CContactRemoteModel::GetFailedMissonList(std::list<std::string>* list) const
{
    if (list == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The tree's iterator needs a non-const tree. The loop only reads.
    RemoteTree& tree = const_cast<RemoteTree&>(m_tree);
    for (RemoteTree::iterator it = tree.begin(); it != tree.end(); ++it) {
        if ((*it).m_eStatus == FILE_DOWNLOAD_FAIL) {
            list->push_back(it->GetKey());
        }
    }
    return true;
}

// ---- completions

void CContactRemoteModel::OnTaskActionCallback(NS_TA::CTaskAction* action)
{
    if (action == nullptr) {
        return;
    }
    // The request type alone decides the cast, so it must agree with the action's real class.
    // OnPageDownloaded and OnPagingDownloaded destroy the action on each of their paths, so it
    // must not be touched after the switch.
    switch (action->GetRequestType()) {
    case NS_TA::TA_REQUEST_REMOTE_PHONEBOOK_PAGE:
        OnPageDownloaded(static_cast<CContactRemoteAction*>(action));
        break;
    case NS_TA::TA_REQUEST_NETWORK_FILE:
        OnPagingDownloaded(static_cast<NS_TA::CNetworkFileAction*>(action));
        break;
    case NS_TA::TA_REQUEST_REMOTE_PHONEBOOK_SEARCH:
        OnSearchDone(static_cast<CContactRemoteSearchAction*>(action));
        break;
    default:
        break;
    }
}

// Settles the outcome of a page job. An answer passes two tests: its generation must be the
// model's, and MyTakeJobResult must still accept it for its node. On each way out the temporary
// file is removed and the action destroyed, in that order, because the file's path comes from the
// action.
void CContactRemoteModel::OnPageDownloaded(CContactRemoteAction* action)
{
    MyForgetJob(action);
    if (action->GetModelGeneration() != m_nGeneration) {
        // Started before the phonebooks were loaded again: not this tree's.
        unlink(platform::devicePath(action->GetFilePath()).c_str());
        Directory_DestroyContactRemoteAction(action);
        return;
    }
    const FileDownloadStatus result = action->IsOperationSucceed() ? FILE_DOWNLOADED : FILE_DOWNLOAD_FAIL;
    const std::string url = action->GetNodeUrl();
    bool taken = false;
    bool current = false;
    {
        // The result is entered and the current page compared under one lock, so the user cannot
        // move to another page between the two.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        taken = MyTakeJobResult(action, result);
        current = m_strCurrentUrl == url;
    }
    if (!taken) {
        // The node was released, or downloaded again since: what it shows
        // now is another download's.
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote page overtaken, answer dropped: %s\n", url.c_str());
        unlink(platform::devicePath(action->GetFilePath()).c_str());
        Directory_DestroyContactRemoteAction(action);
        return;
    }
    if (result == FILE_DOWNLOAD_FAIL) {
        app_log(DIR_LOG_MODULE, APP_LOG_INFO, "remote page failed (%d): %s\n",
                static_cast<int>(action->GetTaskActionErrorType()), url.c_str());
    }
    // Only the page on display is announced. Results for other pages just rest in the tree until
    // somebody opens them.
    if (current) {
        QelMsgHandler_NotifyApp(false, DIR_NOTIFY_REMOTE_PAGE_LOADED, 0, result == FILE_DOWNLOAD_FAIL ? 1 : 0);
    }
    unlink(platform::devicePath(action->GetFilePath()).c_str());
    Directory_DestroyContactRemoteAction(action);
}

// Runs as the completion of an asynchronous job and is called directly by MyExecLoadPaging for a
// synchronous one. It destroys the action in both cases.
void CContactRemoteModel::OnPagingDownloaded(NS_TA::CNetworkFileAction* action)
{
    MyForgetJob(action);
    // Any other state means the request was given up, for instance by CancelDownload. The answer
    // is then dropped without a notification.
    if (m_ePageStatus != FILE_DOWNLOADING) {
        TaskAction_DestroyNetworkFileAction(action);
        return;
    }
    // A file that arrived but cannot be parsed counts as failed too. The current url moves to the
    // new page only on success, so after a failure the user stays where he was.
    if (action->IsOperationSucceed() && MyPrasePageFile(action->GetFilePath())) {
        m_ePageStatus = FILE_DOWNLOADED;
        SetCurrentUrl(action->GetFilePathRemote());
    } else {
        m_ePageStatus = FILE_DOWNLOAD_FAIL;
    }
    QelMsgHandler_NotifyApp(false, DIR_NOTIFY_REMOTE_PAGING_LOADED, 0, m_ePageStatus != FILE_DOWNLOADED ? 1 : 0);
    TaskAction_DestroyNetworkFileAction(action);
}

// ---- refresh timer

int CContactRemoteModel::OnMessage(QEL_MsgQueueHelper::msgObject& msg)
{
    // A tick that comes while a talk session exists is dropped here and not kept for later, so no
    // refresh replaces the phonebooks during a call.
    if (msg.message != TM_TIMER || talkLogic_SessionExist(false)) {
        return 0;
    }
    if (m_pInst != nullptr) {
        m_pInst->OnTimeout(msg.wParam);
    }
    return 0;
}

void CContactRemoteModel::OnTimeout(QEL_WPARAM id)
{
    // The handler is registered for timer messages in general, so the id has to be checked.
    if (id == DIR_REMOTE_UPDATE_TIMER_ID) {
        ReDownload(RootUrl());
    }
}

// ---- paging pages

CContactRemoteModel::FileDownloadStatus CContactRemoteModel::MyExecLoadPaging(const std::string& url, bool sync)
{
    if (url.empty()) {
        return FILE_DOWNLOAD_FAIL;
    }
    NS_TA::CNetworkFileAction* action = TaskAction_CreateNetworkFileAction(kPagingFile, url.c_str());
    if (action == nullptr) {
        return FILE_DOWNLOAD_FAIL;
    }
    {
        // The items and the previous and next urls of the last paging page go before the new
        // request, so they are lost even if that request fails.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        MyClearPagingList();
    }
    // Has to be set before the job runs, because OnPagingDownloaded ignores an answer that finds
    // any other state.
    m_ePageStatus = FILE_DOWNLOADING;
    action->SetRead(true);
    action->SetSync(sync);
    action->SetCallback(this);
    // Registered before it is started, so that even a very quick completion finds the job in the
    // set, and the destructor can release one that is still out. A synchronous job is finished and
    // destroyed before this method returns and needs no entry.
    if (!sync) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_setRunningJobs.insert(action);
    }
    if (!TaskAction_ExecAction(action)) {
        MyForgetJob(action);
        TaskAction_DestroyNetworkFileAction(action);
        return FILE_DOWNLOAD_FAIL;
    }
    if (sync) {
        // No completion follows a job run here.
        OnPagingDownloaded(action);
    }
    // Also the result of a synchronous run, whether it worked or not. The outcome is in
    // GetPageStatus.
    return FILE_DOWNLOADING;
}

bool CContactRemoteModel::ReqPagingList(bool)
{
    return false;
}

// The list owns its items. This takes no lock itself; the callers hold m_lock.
void CContactRemoteModel::MyClearPagingList()
{
    for (ContactRemoteItemBase* item : m_listPaging) {
        delete item;
    }
    m_listPaging.clear();
    m_strPreviousPageUrl.clear();
    m_strNextPageUrl.clear();
}

CContactRemoteModel::FileDownloadStatus CContactRemoteModel::GetPageStatus() const
{
    return m_ePageStatus;
}

std::string CContactRemoteModel::GetPreviousPageUrl() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_strPreviousPageUrl;
}

std::string CContactRemoteModel::GetNextPageUrl() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_strNextPageUrl;
}

size_t CContactRemoteModel::GetPagingListSize() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_listPaging.size();
}

// ---- state

std::string CContactRemoteModel::GetCurrentUrl() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_strCurrentUrl;
}

void CContactRemoteModel::SetCurrentUrl(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_strCurrentUrl = url;
}

void CContactRemoteModel::SetSearchKey(const std::string& key)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_strSearchKey = key;
}

int CContactRemoteModel::GetEntryCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_nEntryCount;
}

// Fills a snapshot that the caller can keep after the lock is released: texts are copied, and
// parent and children are given as keys, which can be passed back in here to walk the tree.
bool CContactRemoteModel::GetNodeInfo(const std::string& url, NodeInfo* info) const
{
    if (info == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const RemoteNode* node = m_tree.Find(url);
    if (node == nullptr) {
        return false;
    }
    *info = NodeInfo();
    info->data = node->GetData();
    const ContactRemoteItemBase* item = info->data.m_pItem;
    // The item belongs to the tree and may be deleted with its node at any later refresh, so its
    // address must not leave with the copy. The local pointer is used only while the lock is held.
    info->data.m_pItem = nullptr;
    if (const ContactRemotePageKey* key = Base2PageKey(item)) {
        // A page key's own kind is 0, the same as the plain base value, so it is reported with a
        // number outside RemoteItemKind, the next one after REMOTE_ITEM_HOTKEY.
        info->itemType = 4;
        info->name = key->m_strName;
        info->itemUrl = key->m_strUrl;
    } else if (const ContactRemoteMenu* menu = Base2Menu(item)) {
        info->itemType = REMOTE_ITEM_MENU;
        info->name = menu->m_strName;
        info->itemUrl = menu->m_strUrl;
    } else if (const ContactRemoteUnit* unit = Base2Unit(item)) {
        info->itemType = REMOTE_ITEM_UNIT;
        info->name = unit->m_strName;
        info->numbers = unit->m_listNumber;
    } else if (const ContactRemoteHotKey* hotKey = Base2HotKey(item)) {
        info->itemType = REMOTE_ITEM_HOTKEY;
        info->name = hotKey->m_strName;
        info->itemUrl = hotKey->m_strUrl;
    }
    for (const RemoteNode* child : node->GetChildren()) {
        info->children.push_back(child->GetKey());
    }
    if (node->GetParent() != nullptr) {
        info->parent = node->GetParent()->GetKey();
    }
    return true;
}

}  // namespace NS_DIRECTORY
