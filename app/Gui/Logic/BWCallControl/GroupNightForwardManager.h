// Group night forwarding: the group's forwarding outside business hours and
// on holidays. The phone only reads it: the command fetches the
// "GroupNightForwarding" service of a line (mode, holiday and business-hours
// schedules); the manager keeps it per line. Notifications: 2699 written,
// 2700 read, 2701 failed (wParam the error); lParam the line. The exported
// night-forwarding functions do not reach this manager.
#pragma once

#include "BWCallControl/ServiceManager.h"
#include "BWCallControl/XSIServiceCmd.h"
#include "KRHashMap.h"

enum {
    GNF_MSG_SET = 2699,
    GNF_MSG_GET = 2700,
    GNF_MSG_FAILED = 2701,
};

struct SGroupNightForward {
    typedef QEL_StringHelper::chReferenceStringT<char> String;
    SGroupNightForward() { Reset(); }
    void Reset()
    {
        m_strUserNightForwardingMode = "";
        m_strHolidayScheduleName = "";
        m_strHolidayScheduleLevel = "";
        m_strBusinessHoursName = "";
        m_strBusinessHoursLevel = "";
        m_strReserved = "";
    }

    String m_strUserNightForwardingMode;
    String m_strHolidayScheduleName;
    String m_strHolidayScheduleLevel;
    String m_strBusinessHoursName;
    String m_strBusinessHoursLevel;
    String m_strReserved;  // filled by nothing
};

class CGroupNightForwardParse : public CXSIServiceCmd {
public:
    CGroupNightForwardParse();

    // Nothing is ever written: a PUT carries no document.
    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;
    bool ParseReponseCmdFromFile(const char* lpszPath) override;

    void SetGroupNightForwardInfo(const SGroupNightForward& info) { m_gnfInfo = info; }
    const SGroupNightForward& GetGroupNightForwardInfo() const { return m_gnfInfo; }
    void SetLineID(int nLineId) { m_nLineID = nLineId; }
    int GetLineID() const { return m_nLineID; }

private:
    SGroupNightForward m_gnfInfo;
    int m_nLineID;
};

class CGroupNightForwardManager : public CServiceSingleton<CGroupNightForwardManager> {
public:
    bool QueryGroupNightForward(int nLineId);
    bool SetGroupNightForward(const SGroupNightForward& info, int nLineId);
    bool GetGroupNightForwardInfo(SGroupNightForward& info, int nLineId);
    void SaveGroupNightForwardInfo(const SGroupNightForward& info, int nLineId);
    void CancelRequest();
    bool ExecCmd(EActionMethod eMethod, int nLineId, const SGroupNightForward* pInfo);

private:
    friend class CServiceSingleton<CGroupNightForwardManager>;
    CGroupNightForwardManager();

    QEL_StringHelper::chReferenceStringT<char> m_strGroupName;
    KRHashMap<int, SGroupNightForward, INT_HASH<int> > m_mapGroupNightForward;
    int m_nCurrentLineID;
};
