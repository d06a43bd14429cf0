// Calling-line identity of a line: delivery blocking (the line's own number
// withheld on outgoing calls, the anonymous call state) and anonymous call
// rejection. Both services carry one flag "active", so one command serves
// both with the service name set per request. Notifications: 2579 / 2580
// delivery blocking written / read, 2581 / 2582 rejection written / read
// (wParam the state on a read), 2583 either failed (wParam the error); lParam
// the line.
#pragma once

#include <map>

#include "BWCallControl/ServiceManager.h"
#include "BWCallControl/XSIServiceCmd.h"

extern const char* const kszBroadsoftACServiceName;   // "CallingLineIDDeliveryBlocking"
extern const char* const kszBroadsoftACRServiceName;  // "AnonymousCallRejection"

enum {
    CLID_MSG_BLOCKING_SET = 2579,
    CLID_MSG_BLOCKING_GET = 2580,
    CLID_MSG_REJECTION_SET = 2581,
    CLID_MSG_REJECTION_GET = 2582,
    CLID_MSG_FAILED = 2583,
};

class CAnonymousCall : public CXSIServiceCmd {
public:
    CAnonymousCall();

    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;
    bool ParseReponseCmdFromFile(const char* lpszPath) override;

    void SetAnonymousCallState(bool bOn) { m_bState = bOn; }
    bool GetAnonymousCallState() const { return m_bState; }
    void SetLineID(int nLineId) { m_nLineID = nLineId; }
    int GetLineID() const { return m_nLineID; }

private:
    bool m_bState;
    int m_nLineID;
};

class CCLIDManager : public CServiceSingleton<CCLIDManager> {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    bool QueryAnonymousCallState(int nLineId);
    bool QueryAnonymousCallRejectionState(int nLineId);
    bool SetAnonymousCallState(bool bOn, int nLineId);
    bool SetAnonymousCallRejectionState(bool bOn, int nLineId);
    // The cached flags; false for a line never read.
    bool GetAnonymousCallState(int nLineId);
    bool GetAnonymousCallRejectionState(int nLineId);
    void SaveAnonymousCallState(bool bOn, int nLineId);
    void SaveAnonymousCallRejectionState(bool bOn, int nLineId);
    // Drops the pending requests of both services.
    void CancelRequest();
    bool ExecCmd(String strServiceName, EActionMethod eMethod, int nLineId, bool bOn);

private:
    friend class CServiceSingleton<CCLIDManager>;
    CCLIDManager();

    String m_strGroupName;
    std::map<int, bool> m_mapAnonymousCall;
    std::map<int, bool> m_mapAnonymousCallRejection;
};
