// The server call log: the call lists the BroadSoft server keeps for the
// phone's first line, read over XSI. The model builds the four list addresses
// from the configuration, downloads a list on request on a task-action worker
// into a file of its own under /tmp, parses the CallLogs document on the main
// thread, caches each list by its address and hands pages and details to the
// screens, which notification 2323 tells when a download has ended.
//
// Trust: the answer is read as data only (names, numbers, times, country
// codes); the credentials of the first line are sent to the configured
// address, and over plain "http" only with a warning in the log.
#pragma once

#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CallLog/CallLogData.h"
#include "Directory/BroadSoftConfigItem.h"
#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/trace.h"

namespace NS_TA {
class CNetworkFileAction;
}

namespace NS_CALLLOG {

// Notifications of the server call log.
enum {
    BSCALLLOG_MSG_LIST_LOADED = 2323,   // lParam 1 loaded, 0 failed, 401 refused; data: the address
    BSCALLLOG_MSG_CONFIG_CHANGED = 2324, // the configured lists changed
};

// Results of GetLogListByClickAction.
enum {
    BSCALLLOG_LIST_READY = 0,
    BSCALLLOG_LIST_DOWNLOADING = 1,
    BSCALLLOG_LIST_START_FAILED = 2,
    BSCALLLOG_LIST_NOT_CONFIGURED = 6,
    BSCALLLOG_LIST_NO_NETWORK = 7,
    BSCALLLOG_LIST_REFUSED = 11,
};

class CBSCallLogModel : public NS_TA::CTaskActionCallbackBase {
public:
    enum CallLogType {
        CLT_NONE = 0,
        CLT_PLACED = 1,
        CLT_RECEIVED = 2,
        CLT_MISSED = 3,
        CLT_ALL = 4,
    };
    enum ListState {
        LS_NEW = 0,
        LS_READY = 1,
        LS_DOWNLOADING = 2,
        LS_LOADED = 3,
        LS_FAILED = 4,
        LS_CANCELLED = 5,
    };

    // One cached list.
    struct ListItemData {
        ListItemData() { Reset(); }
        void Reset();

        std::list<std::unique_ptr<CallLogDetailData>> m_listData;
        int m_nState;
        CallLogType m_eType;
        // The download now awaited (results of earlier, cancelled ones are
        // dropped) and the file it writes.
        NS_TA::CNetworkFileAction* m_pJob;
        std::string m_strLocalPath;
    };

    static CBSCallLogModel* GetInstance();

    int GetLogListByClickAction(CallLogSimpleListData* list, const std::string& action, const std::string& text,
                                bool reload);
    bool GetLogDetailByIndex(CallLogDetailData* detail, int index);
    bool CancelDownload();
    bool ReloadBSCallLogConfig();
    bool MyClearConfigVector();
    bool MyClearMap();
    bool MyRemoveListByUrl(const std::string& address);
    int GetTotalConfigurableItemCount() const { return static_cast<int>(m_vecConfig.size()); }
    BroadSoftConfigItem* GetConfigDataByIndex(int index);
    void SetConfigDataByIndex(int index, const BroadSoftConfigItem& item);
    bool IsItemConfigured(int index);
    std::string GetConfiguredItemName(int index);
    bool IsBroadSoftCallLogConfigured();
    bool IsAddCountryCode() const;
    bool SetBSCallLogDisplayName(const char* name);
    std::string GetBSCallLogDisplayName() const { return m_strDisplayName; }

    // An XSI time ("2024-05-01T10:20:30+02:00"; "Z" or a +hh:mm / -hh:mm zone
    // is applied, without one the time is local); withSeconds false drops the
    // seconds.
    static time_t TransformTime2Time_t(const char* text, bool withSeconds);
    static std::string CallLogTime2DisplayTime(const char* text, bool withSeconds);
    static std::string CallLogTime2DetailTime(const char* text, int flag);

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

    // Parses a downloaded CallLogs document into the list (appended); false
    // for a missing file, a file that is not XML or not a call-log document.
    bool MyLoadDataFromFile(ListItemData* list, const std::string& path);

private:
    CBSCallLogModel();
    ~CBSCallLogModel() override;

    bool MyInit();
    bool MyFinal();
    bool MyLoadDataFromConfig();
    ListItemData* MyMakeReadyForDownload(const std::string& address);
    int MyExecDownload(const std::string& address, bool synchronous);
    bool MyCopyList(CallLogSimpleListData* list, const ListItemData& item);
    ListItemData* MyFind(const std::string& address);

    std::map<std::string, std::unique_ptr<ListItemData>> m_mapList;
    std::vector<std::unique_ptr<BroadSoftConfigItem>> m_vecConfig;
    std::string m_strCurrentUrl;
    std::string m_strDisplayName;
    std::string m_strPassword;
    // Masked in every log line while the model sends them: the line's SIP
    // password (log-in with the SIP credentials) and the password part of
    // the requests; each replaced when the configuration is read again.
    platform::ScopedLogSecret m_secretSipPassword;
    platform::ScopedLogSecret m_secretPassword;
    std::string m_strUserName;
    std::string m_strPort;
    bool m_bXSIAuthMode;
    int m_nNextFile;  // numbers the download files of the lists
};

}  // namespace NS_CALLLOG
