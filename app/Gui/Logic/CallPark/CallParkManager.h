// The call park manager: park, group park and retrieve for the talk logic,
// by feature code ("CallParkMode" 1) or over XSI (any other value), and the
// server's park notifications. Settings are read at each use.
#pragma once

#include "CallPark/CallParkHelpers.h"
#include "CallPark/ParkSIPMSGHelper.h"
#include "_chList.h"
#include "qel/msgqueue.h"

class CCallParkManager {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    CCallParkManager();
    ~CCallParkManager();
    CCallParkManager(const CCallParkManager&) = delete;
    CCallParkManager& operator=(const CCallParkManager&) = delete;

    // True when the request was started (the call placed, or the first
    // request handed to the request layer).
    bool CallPark(int nCallId, const String& strExtension, const String& strRemoteNumber, int nAccountId);
    bool GroupCallPark(int nCallId, const String& strRemoteNumber, int nAccountId);
    bool RetrieveCallPark(const String& strExtension, int nAccountId);

    void ProcessCallParkMSG(QEL_MsgQueueHelper::msgObject& msg);
    void ClearCmdHelperByID(long nId);

    bool IsHelperPending(int nId) const;
    int PendingHelpers() const { return m_listHelpers.size(); }
    int InFlightNotifies() const { return m_parkSipHelper.InFlight(); }
    const ParkSIPMSGHelper& GetParkSIPMSGHelper() const { return m_parkSipHelper; }

private:
    QEL_ListHelper::chObjList_dynamic<CCallParkHelperBase*, 16> m_listHelpers;
    ParkSIPMSGHelper m_parkSipHelper;
};

// The manager, made on first use and kept until process exit.
CCallParkManager* GetCallParkManager();
// Handler of 0xa0044, 2557 and 2558: passes the message to the manager; 1.
int callParkProcessMSG(QEL_MsgQueueHelper::msgObject& msg);
