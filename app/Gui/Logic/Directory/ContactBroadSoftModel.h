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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Directory/BroadSoft/ContactBroadSoftItems.h"
#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/thread.h"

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

    // One downloaded list. Whoever removes a list deletes its entries first
    // ("All Contact" only borrows the entries of the others).
    struct ListItemData {
        ListItemData() : m_nSerial(0) { Reset(); }
        void Reset()
        {
            m_listData.clear();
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

    // Re-reads the configuration and rebuilds the model: 0, or -14 without
    // network.
    int ReloadConfigure(bool rebuild);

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

    // A download on its way: the file it writes and the list it fills.
    struct PendingJob {
        std::string m_strLocalPath;
        uint64_t m_nListSerial;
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
    // Starts a network file job into the next free answer file.
    NS_TA::CNetworkFileAction* MyStartJob(const std::string& url, bool notify, bool synchronous,
                                          uint64_t listSerial, bool* started);
    std::string MyNextTempFile();
    // The list key of a download address: the address without its paging.
    static std::string FilteredKey(const std::string& url);
    void MyFinishJob(NS_TA::CNetworkFileAction* job);
    void MyOnCustomIndexResult(NS_TA::CNetworkFileAction* job, const std::string& localPath);
    void MyNotifyLoaded(const std::string& key, const std::string& remoteUrl, int result);
    bool MyParseRoot(const std::string& key, const char* rootName, const void* node);
    void MyBuildNumberIndex();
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
    std::string m_strXSIPort;
    std::string m_strBaseUrl;
    bool m_bEnterpriseConfigured;
    bool m_bXSIAuthMode;
    chCriticalSection m_lock;

    std::unique_ptr<CContactBSTSearchHelper> m_pSearchHelper;  // made by MyInit, dropped by MyFinal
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
};

}  // namespace NS_DIRECTORY
