// What a call-center server tells about the queue a ringing call came from,
// as the view "CDlgACDCallInfo" shows it.
#pragma once

#include <string>

struct CallCenterInfo {
    CallCenterInfo() { Reset(); }
    // Empty texts; -1 in every number (not given).
    void Reset()
    {
        strUserId.clear();
        strCallCenterName.clear();
        iNumCallsInQueue = -1;
        iWaitTime = -1;
        iLongestWaitingTime = -1;
    }

    std::string strUserId;          // "ccUserId"
    std::string strCallCenterName;  // "callCenterName"
    int iNumCallsInQueue;           // "numCallsInQueue"
    int iWaitTime;                  // "waitTime": this call's wait, as sent
    int iLongestWaitingTime;        // "longestWaitingTime", as sent
};
