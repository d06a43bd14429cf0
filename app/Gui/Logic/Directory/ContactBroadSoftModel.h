// The server (BroadSoft) directory model: the group, enterprise, common,
// personal and custom directories that the first line's XSI account reads
// from the server. The configuration becomes a table of lists (index 0 the
// merged list "All Contact"); each list is downloaded on a task-action worker
// into a file of its own under /tmp, parsed on the main thread (following the
// server's paging), kept in memory by its address, merged into "All Contact"
// and handed to the screens in windows; notification 1920 tells the screens
// when a download has ended. Callers are named from the lists by number.
//
// Trust: the answers are read as data only (names and numbers); texts that go
// into addresses (search values, custom directory names given by the server)
// are percent-encoded; the credentials of the first line are sent to the
// configured address, over plain "http" only with a warning in the log, and
// never logged. Answer files are removed once handled.
//
// Threads: everything runs on the main thread; the lock guards only the
// rebuilding and reading of "All Contact" and the clearing of the store.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Directory/BroadSoft/ContactBroadSoftItems.h"
#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/thread.h"
#include "qel/trace.h"

namespace NS_TA {
class CNetworkFileAction;
}

namespace NS_DIRECTORY {
class CContactBSTSearchHelper;
}

namespace directory_testing {
void ResetBroadSoftModel();
int BroadSoftPendingJobs();
}

namespace NS_DIRECTORY {

// Notifications of the server directory.
enum {
    BSFT_MSG_LIST_LOADED = 1920,   // wParam list index + 1 (or -1); lParam 1 loaded, 0 failed, 401 refused
    BSFT_MSG_RELOAD_REFUSED = 1921,
    // The extra parameter of the probe's job, and the wParam of the 1920 that
    // reports a failed probe (lParam 401 refused, else 0).
    BSFT_PROBE = 777,
};

// Results of GetContactListByClickAction.
enum {
    BSFT_LIST_READY = 0,
    BSFT_LIST_DOWNLOADING = 1,
    BSFT_LIST_START_FAILED = 2,
    BSFT_LIST_NOT_CONFIGURED = 6,
    BSFT_LIST_NO_NETWORK = 7,
    BSFT_LIST_REFUSED = 11,
};

// Merge order: the lower-cased key of a before that of b (byte order).
bool Comp(const ContactBroadSoftItemBase* a, const ContactBroadSoftItemBase* b);
// Appends the entries of a and b merged by Comp to out (b first on equal
// keys; duplicates stay). a and b are not changed.
void mergeList(const std::list<ContactBroadSoftItemBase*>& a, const std::list<ContactBroadSoftItemBase*>& b,
               std::list<ContactBroadSoftItemBase*>& out);

class CContactBroadSoftModel : public NS_TA::CTaskActionCallbackBase {
public:
    enum ListState {
        LS_NEW = 0,
        LS_READY = 1,
        LS_DOWNLOADING = 2,
        LS_LOADED = 3,
        LS_FAILED = 4,
        LS_CANCELLED = 5,
    };

    // What merging and a text search read of an entry: its merge key (as
    // Comp orders) and the names its shown name is made of, copied one after
    // another so that a pass over many entries reads them in order.
    struct EntryRow {
        std::string_view Key() const { return std::string_view(m_pText, m_nKey); }
        // The first name, or the name of personal and common entries.
        std::string_view First() const { return std::string_view(m_pText + m_nKey, m_nFirst); }
        std::string_view Last() const { return std::string_view(m_pText + m_nKey + m_nFirst, m_nLast); }

        ContactBroadSoftItemBase* m_pEntry;
        const char* m_pText;  // in the list's m_strRowText
        // Lengths within the list's text, which never reaches 4 GiB (the
        // device's whole address space).
        uint32_t m_nKey;
        uint32_t m_nFirst;
        uint32_t m_nLast;
        int m_nKind;
    };

    // One downloaded list. Whoever removes a list deletes its entries first
    // ("All Contact" only borrows the entries of the others).
    struct ListItemData {
        ListItemData() : m_nSerial(0), m_nChanges(0), m_nRowsOf(0), m_nRowsEpoch(0) { Reset(); }
        void Reset()
        {
            m_listData.clear();
            ++m_nChanges;
            m_nState = LS_NEW;
            m_nTotalRecords = 0;
            m_nPageSize = 0;
        }

        std::list<ContactBroadSoftItemBase*> m_listData;
        int m_nState;
        unsigned m_nTotalRecords;  // "totalAvailableRecords" of the last page
        unsigned m_nPageSize;      // "numberOfRecords" of the last page
        // Tells a list apart from a later one stored under the same key, so
        // that a download started for a dropped list fills nothing.
        uint64_t m_nSerial;
        // Counts the changes of the entries (added, removed, replaced); the
        // rows are made again when they were made before the last one.
        uint64_t m_nChanges;
        uint64_t m_nRowsOf;
        uint64_t m_nRowsEpoch;
        std::vector<EntryRow> m_vecRows;
        std::string m_strRowText;
    };

    // Created on first use; lives until the process ends.
    static CContactBroadSoftModel* GetInstance();

    // Configured lists (index 0 is "All Contact").
    int GetTotalConfigurableItemCount() const { return static_cast<int>(m_vecConfig.size()); }
    BroadSoftConfigItem* GetConfigDataByIndex(int index);
    void SetConfigDataByIndex(int index, const BroadSoftConfigItem& item);
    BroadSoftConfigItem* GetConfigDataByUrl(const std::string& url);
    bool IsItemConfigured(int index) const;
    bool IsItemConfigured(std::string& url) const;
    // flag (may be null) receives the display-name-configured flag.
    std::string GetConfiguredItemName(int index, bool* flag) const;
    std::string GetConfiguredItemNameInConfigured(int n) const;
    bool GetConfiguredList(std::list<std::string>* names) const;
    bool GetConfigureUrlList(std::list<std::string>* urls) const;
    std::string GetCofigUrl(const std::string& clickAction) const;
    // The position + 1 of the list whose address is the url up to its "?",
    // else -1.
    int GetCofigIndexByFullUrl(const std::string& url) const;
    bool IsBroadSoftPhoneBookConfigured() const;
    std::string GetDisplayName() const { return m_strDisplayName; }
    bool IsCustomContact(const std::string& clickAction) const;
    bool IsPersonalV2(const std::string& clickAction) const;
    static bool IsCommonDir(const std::string& url);
    static bool IsPersonal(const std::string& url);
    static bool IsV1_0(const std::string& url);

    // The screens' window of a list (see the BSFT_LIST_ results).
    int GetContactListByClickAction(ContactBroadSoftListData* out, const std::string& clickAction,
                                    ContactBroadSoftItemData& criteria, bool dropSearchLists, bool search);
    // Clears every list and downloads every configured list again; false
    // (error id -14) without network.
    bool Update();
    bool CancelDownload();

    // Merged list and lookups.
    void ReCreatAllContactList(const std::list<std::string>& urls);
    bool IsOnlySearchEnterprise(const std::string& url) const;
    std::string GetContactNameByNumber(const std::string& number);
    ContactBroadSoftItemBase* GetBroadSoftContactByName(const std::string& name);
    int BroadSoft2Local(const std::string& name);
    int BroadSoft2Black(const std::string& name);
    bool CallOut(const std::string& number, const std::string& name);

    // Queries and paging.
    static void AddUrlParameter(std::string& url, const std::string& key, const std::string& value, bool wildcard,
                                bool exact);
    static void FilterParameters(std::string& url);
    bool PreSearchProcess(std::string& url, ContactBroadSoftItemData& criteria);
    void AddParameters(std::string& url, ContactBroadSoftItemData& criteria);
    static void SetSearchCriteriaModeOr(std::string& url, bool on);

    // The names of the server's custom directories.
    static void ClearCustomList(bool alsoUse);
    static void ResetCustomListStatus();

    // Search of the downloaded lists as the user types (see
    // CContactBSTSearchHelper): false for an empty url or before MyInit.
    bool Search(ContactBroadSoftListData* out, const std::string& url, const std::string& key);
    // The same on the list a click action names, which becomes the current
    // list; false for a list that is not configured.
    bool SearchLocal(ContactBroadSoftListData* out, const std::string& clickAction, const std::string& key);
    CContactBSTSearchHelper* GetSearchHelper() const { return m_pSearchHelper.get(); }

    // Personal directory edits, on a list whose address holds "personal"
    // and not "v1.0" (ignoring case). The list changes at once; the server
    // gets the change as an upload of the new entry (each upload sends a copy
    // of /config/data/Personal.xml of its own) or a DELETE of the entry's
    // address (its name percent-encoded). A change is a DELETE and, once it
    // succeeded, the upload of the new entry; a failed DELETE puts the old
    // entry back. After a refused DELETE or upload the list is downloaded
    // again (1920 follows) once no edit of it is on its way. Without network
    // nothing changes (error id -14); a name already there (ignoring case
    // when adding) gives error id -2.
    bool AddContact2Personal(ContactBroadSoftPersonal* entry);
    bool AddPersonal(const std::string& url, ContactBroadSoftPersonal& entry);
    bool EditPersonalContact(std::string clickAction, const std::string& oldName, ContactBroadSoftPersonal& entry);
    bool EditPersonal(const std::string& url, const std::string& oldName, ContactBroadSoftPersonal& entry);
    bool DeleteContactsInPersonal(std::list<std::string>& names, const std::string& clickAction);
    // Removes the entries locally and appends their names to the queue of
    // deletions, which goes to the server one DELETE at a time.
    bool BeforeDeleteList(const std::string& url, std::list<std::string>& names);
    // Sends the deletion of the next queued name (true while one is on its
    // way: the queue moves on at its result). A name that could not be sent
    // stays at the front of the queue.
    bool DeletePersonal(const std::string& url);
    // Writes the addition document /config/data/Personal.xml (atomically).
    bool SaveToFile(ContactBroadSoftPersonal& entry);
    size_t GetPendingDeleteCount() const { return m_listPendingDelete.size(); }

    // Refresh. PreLoad reads the configuration, starts the refresh timer
    // ("BstDirUpdateInterVal" minutes, 2 to 43200, else 60), builds the
    // reduced table (no custom lists, no display-name flags) and, when asked
    // and the network is up, probes the server with a download of the
    // personal list: its success builds the full table and loads the lists.
    bool PreLoad(bool probe);
    // -14 without network (nothing changes); else the custom-list index is
    // fetched again, the model stopped and PreLoad(probe) run: 0.
    int ReloadConfigure(bool probe);
    // The refresh timer: nothing during a call (true); no reload while the
    // server refuses line 0's credentials (false); else a reload.
    bool OnTimeoutMessage(QEL_MsgQueueHelper::msgObject& msg);
    static int64_t GetUpdatePeriodMs();
    bool IsRefreshTimerRunning() const { return m_timerUpdate.IsTimerRuning(); }

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

    // Parsing of a downloaded answer into the list stored under the key.
    bool MyLoadDataFromFile(const std::string& key, const std::string& path);
    bool MyLoadCustomListFromFile(std::string& names, const std::string& path);
    void MyInsertCustomConfig(const std::string& indexUrl, const std::string& names);

    int MyAddGroupItem(const std::string& key, const ContactBroadSoftGroup& item);
    int MyAddEnterpriseItem(const std::string& key, const ContactBroadSoftEnterprise& item);
    int MyAddPersonalItem(const std::string& key, const ContactBroadSoftPersonal& item);
    int MyAddCommonItem(const std::string& key, const ContactBroadSoftCommon& item);
    int MyAddCustomItem(const std::string& key, const ContactBroadSoftCustom& item);

    ListItemData* MyFindItemData(const std::string& url);
    const ListItemData* MyFindItemData(const std::string& url) const;
    int MyMakeReadyForDownload(const std::string& url);
    void MyClearMap(bool keep);
    // Starts the download of a list in state 1: 2 when started, else 4.
    int MyExecDownload(const std::string& url, bool notify, bool synchronous);
    const std::string& GetCurrentUrl() const { return m_strCurrentUrl; }

private:
    friend void directory_testing::ResetBroadSoftModel();
    friend int directory_testing::BroadSoftPendingJobs();
    // A fresh search rebuilds and walks the lists under the model's lock.
    friend class CContactBSTSearchHelper;

    enum JobKind {
        JOB_DOWNLOAD = 0,
        JOB_PROBE = 1,
        JOB_UPLOAD = 2,
        JOB_DELETE = 3,
    };
    // A job on its way: the file it writes (or the copy it uploads; empty for
    // a deletion) and the list it fills.
    struct PendingJob {
        std::string m_strLocalPath;
        uint64_t m_nListSerial;
        int m_nKind;
    };
    // A change waiting for the result of its DELETE.
    struct PendingEdit {
        ContactBroadSoftPersonal m_oldEntry;
        ContactBroadSoftPersonal m_newEntry;
    };

    CContactBroadSoftModel();
    ~CContactBroadSoftModel() override;

    bool MyInit();
    bool MyFinal();
    bool MyLoadDataFromConfig();
    void MyClearConfigVector();
    void MyAppendConfig(const std::string& name, const std::string& url, bool configured);
    void MyStartCustomIndex(const std::string& baseUrl);
    bool MyCopyList(ContactBroadSoftListData* out, const ListItemData& list);
    bool MyCopyList(ContactBroadSoftListData* out, const std::list<std::string>& urls);
    // Appends an entry the list takes over (deleted when there is no list).
    int MyAddItem(const std::string& key, ContactBroadSoftItemBase* copy);
    int MyAddItem(ListItemData* list, ContactBroadSoftItemBase* copy);
    void MySetState(ListItemData& list, int state);
    void MyDeleteEntries(ListItemData& list);
    // Starts a network file job: a download into the next free answer file,
    // an upload of body from a file of that cycle, or a deletion.
    NS_TA::CNetworkFileAction* MyStartJob(const std::string& url, bool notify, bool synchronous,
                                          uint64_t listSerial, bool* started, int kind = JOB_DOWNLOAD,
                                          const std::string* body = nullptr);
    bool MyReadAccount();
    void MyAppendStandardLists(bool nameFlags);
    void MyStartRefreshTimer();
    void MyStartProbe();
    void MyOnProbeResult(NS_TA::CNetworkFileAction* job);
    // Personal edits.
    bool MyExecPost(const std::string& url, std::string& name);
    bool MyExecDelete(const std::string& url, const std::string& name, bool synchronous);
    void MyDeleteNext(const std::string& entryUrl);
    void MyOnEditResult(NS_TA::CNetworkFileAction* job, int kind);
    bool MyUploadEntry(const std::string& url, ContactBroadSoftPersonal& entry);
    // The list an addition or change edits: null (error id -14) without
    // network, null (trace "pList == NULL") when none is stored there.
    ListItemData* MyEditedList(const std::string& url);
    // The address of an entry of a list: the list's address, "/" and the
    // name percent-encoded (dots too when the name is only dots).
    static std::string EntryUrl(const std::string& url, const std::string& name);
    // Removes (and deletes) one entry of a list; "All Contact" is merged
    // again when read.
    void MyRemoveEntry(ListItemData& list, std::list<ContactBroadSoftItemBase*>::iterator it);
    void MyInsertEntry(ListItemData& list, std::list<ContactBroadSoftItemBase*>::iterator before,
                       ContactBroadSoftItemBase* entry);
    void MyDropMerged();
    bool MyEditJobsInFlight(int kind) const;
    // Downloads a list again once no edit of the server's lists is on its way.
    void MyReloadWhenSettled(const std::string& url);
    void MyReloadList(const std::string& url);
    std::string MyNextTempFile();
    // The list key of a download address: the address without its paging.
    static std::string FilteredKey(const std::string& url);
    void MyFinishJob(NS_TA::CNetworkFileAction* job);
    void MyOnCustomIndexResult(NS_TA::CNetworkFileAction* job, const std::string& localPath);
    void MyNotifyLoaded(const std::string& key, const std::string& remoteUrl, int result);
    bool MyParseRoot(const std::string& key, const char* rootName, const void* node);
    void MyBuildNumberIndex();
    // The rows of a list's entries in its order, made again after a change.
    const std::vector<EntryRow>& MyRows(ListItemData& list);
    // The entry of "All Contact" that names the number (null: none).
    const ContactBroadSoftItemBase* MyWalkForNumber(const std::string& number) const;
    const BroadSoftConfigItem* MyConfigByAction(const std::string& clickAction) const;

    // The list store: keyed by list address, search address or "All Contact".
    std::map<std::string, ListItemData*> m_mapList;
    std::vector<BroadSoftConfigItem*> m_vecConfig;
    std::string m_strDisplayName;
    std::string m_strCurrentUrl;
    ListItemData* m_pAllContact;
    int m_nTmpFileCounter;  // the next number of the answer-file cycle
    std::string m_strXSIUserName;
    std::string m_strXSIPassword;
    // Masked in every log line while the model sends them: the line's SIP
    // password (log-in with the SIP credentials) and the password part of
    // the requests; each replaced when the account is read again.
    platform::ScopedLogSecret m_secretSipPassword;
    platform::ScopedLogSecret m_secretXSIPassword;
    std::string m_strXSIPort;
    std::string m_strBaseUrl;
    bool m_bEnterpriseConfigured;
    bool m_bXSIAuthMode;
    chCriticalSection m_lock;

    std::unique_ptr<CContactBSTSearchHelper> m_pSearchHelper;  // made by MyInit, dropped by MyFinal
    chThreadTimer m_timerUpdate;
    NS_TA::CNetworkFileAction* m_pProbeJob;  // the latest probe while on its way
    // Names still to be deleted, in their order, and changes waiting for
    // their DELETE by the entry's address; both outlive reloads.
    std::list<std::string> m_listPendingDelete;
    std::map<std::string, PendingEdit> m_mapPendingEdit;
    std::set<std::string> m_setReloadDue;
    std::map<NS_TA::CNetworkFileAction*, PendingJob> m_mapJobs;
    uint64_t m_nNextSerial;

    // "All Contact" is rebuilt only when a list changed since the last
    // rebuild or other lists are merged; the numbers of the merged entries
    // are indexed for caller names until then.
    uint64_t m_nGeneration;
    uint64_t m_nMergedGeneration;
    std::list<std::string> m_listMergedUrls;
    bool m_bMergedValid;
    bool m_bNumberIndexValid;
    int m_nLookupsSinceMerge;
    std::unordered_map<std::string_view, const ContactBroadSoftItemBase*> m_mapNumberIndex;
    // The rows of "All Contact" in its order, made with it; they read the
    // lists' rows, so they are good only while it is merged (m_bMergedValid).
    std::vector<EntryRow> m_vecMergedRows;
    std::vector<EntryRow> m_vecMergeScratch;
    // Bumped where the lists' entries may have changed without a list named:
    // every list makes its rows again.
    uint64_t m_nRowsEpoch;
};

}  // namespace NS_DIRECTORY
