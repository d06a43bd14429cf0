// The requests of the anywhere locations. For each command the helper builds
// the URL from the XSI settings of the model's line (read when the line is
// set), writes the request body into a numbered file of its folder, starts a
// network file job and keeps the request pending until the job is back on
// the main thread; then the command reads the answer and goes to the model,
// or the model hears of the failure (action type and error).
//
// Files are <folder>anywhere_cmd0 to anywhere_cmd20 in turn; a name that a
// job still uses (pending, or dropped and not yet back) is skipped, and with
// every name in use the next free number above 20 is taken. A file is
// removed once its answer or error has been handled, also when its request
// was dropped.
//
// Trust: the XSI and SIP passwords are log secrets; credentials sent over
// plain "http" are sent as configured, with a warning in the log.
#pragma once

#include <string>
#include <vector>

#include "TaskAction/TaskActionCallbackBase.h"
#include "qel/trace.h"

class IAnywhereCmdParser;
namespace NS_TA {
class CNetworkFileAction;
}

// Results of DoAction.
enum {
    ANYWHERE_ACTION_SENT = 1,
    ANYWHERE_ACTION_REFUSED = 2,
    ANYWHERE_ACTION_FAILED = 3,
};

class CAnywhereHttpActionHelper : public NS_TA::CTaskActionCallbackBase {
public:
    // One pending request: owns the command and one reference to the job.
    struct SActionMeta {
        SActionMeta(IAnywhereCmdParser* pCmd, NS_TA::CNetworkFileAction* pAction);
        ~SActionMeta();
        SActionMeta(const SActionMeta&) = delete;
        SActionMeta& operator=(const SActionMeta&) = delete;

        IAnywhereCmdParser* m_pCmd;
        NS_TA::CNetworkFileAction* m_pAction;
        std::string m_strLocalPath;
    };
    typedef std::vector<SActionMeta*> ActionList;

    CAnywhereHttpActionHelper();
    ~CAnywhereHttpActionHelper() override;

    // Reads the line's XSI settings and builds the base URL.
    void SetLineId(int nLineId);
    // The line of the latest SetLineId (-1 before any).
    int GetLineId() const { return m_nLineId; }
    // Folder of the request and answer files, a plain prefix ending in "/".
    void SetTemporalDirPath(const std::string& strFolder) { m_strTmpDirPath = strFolder; }
    // Starts a request; the helper owns the command from now on. 1 sent, 2
    // refused, 3 failed (with 2 and 3 the model has heard of the failure and
    // the command is gone).
    int DoAction(IAnywhereCmdParser* pCmd);
    // Drop the newest pending request, or all of them, without a report.
    void CancelLatestRequest();
    void CancelAllRequest();
    // Every pending request fails with 41. Always true.
    bool OnNetworkException();

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;

    // The steps of a request, also read by the tests.
    void updateCmdURIPrefix();
    std::string genFullURI(IAnywhereCmdParser* pCmd) const;
    std::string genUniqueTmpFilename();
    ActionList::iterator findAction(NS_TA::CTaskAction* pTaskAction);
    static void checkAddEndSlash(std::string& strText);

    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetPassword() const { return m_strPassword; }
    const std::string& GetBaseURL() const { return m_strBaseURL; }
    size_t PendingCount() const { return m_vecPending.size(); }
    // The local paths of the pending requests, oldest first.
    std::vector<std::string> PendingPaths() const
    {
        std::vector<std::string> paths;
        for (const SActionMeta* pMeta : m_vecPending) {
            paths.push_back(pMeta->m_strLocalPath);
        }
        return paths;
    }
    // Jobs started and not yet back (pending or dropped).
    size_t JobsInFlight() const { return m_vecPending.size() + m_vecDropped.size(); }
    // The process-wide file counter from 0 again (tests only).
    static void ResetFileCounter();

private:
    bool IsPathInUse(const std::string& strPath) const;
    // Deletes the command; the record stays beside until the job is back.
    void Drop(SActionMeta* pMeta);
    static void RemoveLocalFile(const std::string& strPath);
    // Reports the failure of a request that did not start and releases it.
    int Fail(SActionMeta* pMeta, NS_TA::TaskActionErrorType eError, int nResult);

    int m_nLineId;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strBaseURL;
    std::string m_strTmpDirPath;
    ActionList m_vecPending;
    ActionList m_vecDropped;
    std::string m_strServerType;
    platform::ScopedLogSecret m_secretPassword;
    platform::ScopedLogSecret m_secretLinePassword;
};
