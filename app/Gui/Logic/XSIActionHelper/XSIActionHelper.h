// The XSI request layer: every XSI request of the call services and of call
// park goes through the one helper. It builds the URL and the credentials
// from the line's account settings at each request, has the command write
// its body into a temporary file, starts a network file job and keeps the
// command in the table of pending requests until the job's answer comes back
// on the main thread; then the command hears of the answer or the error and
// is deleted. A network loss (0x2002 while the network is down) abandons every
// pending request; a feature may cancel its own by group name.
//
// Temporary files are /tmp/xsiaction_cmd0 to /tmp/xsiaction_cmd20 in turn; a
// name that a job still uses (pending, or cancelled and not yet back) is
// skipped, and with all 21 in use the next free number above 20 is taken. Each
// file is removed once its answer or error has been handled.
//
// Trust: the XSI and SIP passwords are log secrets; credentials sent over
// plain "http" are sent as configured, with a warning in the log.
#pragma once

#include <list>
#include <string>

#include "TaskAction/TaskActionCallbackBase.h"
#include "XSIActionHelper/XSIActionCmdBase.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace NS_TA {
class CNetworkFileAction;
}

class CXSIActionHelper : public NS_TA::CTaskActionCallbackBase {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    // One pending request. It owns the command and one reference to the job.
    struct SActionMeta {
        SActionMeta(CXSIActionCmdBase* pCmd, NS_TA::CNetworkFileAction* pAction);
        ~SActionMeta();
        SActionMeta(const SActionMeta&) = delete;
        SActionMeta& operator=(const SActionMeta&) = delete;

        int m_nRequestId;
        std::string m_strGroupName;
        CXSIActionCmdBase* m_pCmd;
        NS_TA::CNetworkFileAction* m_pAction;
        std::string m_strLocalPath;
        int m_nLineId;  // the line the request was made for
    };

    static CXSIActionHelper* GetInstance();

    // Starts a request; ownership of pCmd passes to the helper in every case.
    // 1 sent, 2 refused, 3 failed before or while starting (the command has
    // heard of the failure and is deleted). nRequestId receives the request's
    // id (positive, increasing) for CancelSpecificRequest.
    int DoAction(CXSIActionCmdBase* pCmd, const String& strGroup, int& nRequestId, int nLineId);
    // Drop pending requests without telling their commands; the jobs run on
    // and their answers are dropped.
    void CancelGroupRequest(const char* lpszGroup);
    void CancelSpecificRequest(int nRequestId);
    void CancelAllRequest();

    void OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction) override;
    // Every pending request fails with 41.
    void OnNetworkException();
    static int OnProcessNetworkMsg(QEL_MsgQueueHelper::msgObject& msg);

    void SetTemporalDirPath(const String& strPath) { m_strTmpDirPath = static_cast<const char*>(strPath); }

    // The steps of a request, also read by the tests.
    void GetUserInfo(int nLineId);
    std::string GetFullURL(CXSIActionCmdBase* pCmd);
    std::string GetUniqueTmpFileName();
    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetPassword() const { return m_strPassword; }
    const std::string& GetBaseURL() const { return m_strBaseURL; }
    // Jobs started and not yet back (pending, cancelled or abandoned).
    size_t JobsInFlight() const { return m_listAction.size() + m_listDetached.size(); }

    static void CheckAddEndSlash(std::string& strText);
    static void RemoveEndSlash(std::string& strText);

    // Destroys the helper as process exit does (test builds only, through
    // xsiactionhelper_testing.h).
    static void DestroyInstance();

private:
    typedef std::list<SActionMeta*> ActionList;

    CXSIActionHelper();
    ~CXSIActionHelper() override;

    ActionList::iterator FindAction(NS_TA::CTaskAction* pTaskAction);
    // True when a job not yet back uses the path.
    bool IsPathInUse(const std::string& strPath) const;
    // Deletes the command and keeps the job's record until its answer is back.
    void Detach(SActionMeta* pMeta);
    // Deletes the command, the record and the local file of a request that
    // did not start.
    static void Discard(SActionMeta* pMeta);
    static void RemoveLocalFile(const std::string& strPath);

    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strServer;
    int m_nPort;
    std::string m_strVersion;
    std::string m_strBaseURL;
    std::string m_strTmpDirPath;
    ActionList m_listAction;
    int m_nLineID;
    // Beside the table: requests that left it while their jobs still run.
    ActionList m_listDetached;
    bool m_bSipAuth;
    std::string m_strServerType;
    platform::ScopedLogSecret m_secretPassword;
    platform::ScopedLogSecret m_secretLinePassword;
};
