// BroadWorks mobility: the user's mobile phone rings as well as, or instead
// of, the desk phone. The command reads (GET) or writes (PUT) the
// "BroadworksMobility" service of a line (document root "BroadWorksMobility");
// the manager keeps the setting per line. Notifications: 2688 written, 2689
// read (wParam active), 2690 failed (wParam the error); lParam the line.
// The exported mobility functions do not reach this manager.
#pragma once

#include "BWCallControl/ServiceManager.h"
#include "BWCallControl/XSIServiceCmd.h"
#include "KRHashMap.h"

enum {
    MOBILITY_MSG_SET = 2688,
    MOBILITY_MSG_GET = 2689,
    MOBILITY_MSG_FAILED = 2690,
};

// Phones to ring.
enum {
    MOBILITY_RING_FIXED = 0,
    MOBILITY_RING_MOBILE = 1,
    MOBILITY_RING_BOTH = 2,
};

struct SMobility {
    typedef QEL_StringHelper::chReferenceStringT<char> String;
    SMobility() { Reset(); }
    void Reset()
    {
        m_bActive = false;
        m_nPhonesToRing = MOBILITY_RING_FIXED;
        m_strMobilePhoneNumber = "";
        m_bAlertClickToDialCalls = false;
        m_bAlertGroupPagingCalls = false;
        m_bEnableDiversionInhibitor = false;
        m_bRequireAnswerConfirmation = false;
        m_bBroadworksCallControl = false;
    }

    bool m_bActive;
    int m_nPhonesToRing;
    String m_strMobilePhoneNumber;
    bool m_bAlertClickToDialCalls;
    bool m_bAlertGroupPagingCalls;
    bool m_bEnableDiversionInhibitor;
    bool m_bRequireAnswerConfirmation;
    bool m_bBroadworksCallControl;
};

class CMobilityParse : public CXSIServiceCmd {
public:
    CMobilityParse();

    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;
    bool ParseReponseCmdFromFile(const char* lpszPath) override;

    void SetMobilityInfo(const SMobility& info) { m_mobilityInfo = info; }
    const SMobility& GetMobilityInfo() const { return m_mobilityInfo; }
    void SetLineID(int nLineId) { m_nLineID = nLineId; }
    int GetLineID() const { return m_nLineID; }

private:
    void LogValues(const char* lpszTitle) const;

    SMobility m_mobilityInfo;
    int m_nLineID;
};

class CMobilityManager : public CServiceSingleton<CMobilityManager> {
public:
    bool QueryMobility(int nLineId);
    // Writes the current line (the last one queried or read); -1 refused.
    bool SetMobility(const SMobility& info, int nLineId);
    bool GetMobilityInfo(SMobility& info, int nLineId);
    void SaveMobilityInfo(const SMobility& info, int nLineId);
    void CancelRequest();
    bool ExecCmd(EActionMethod eMethod, int nLineId, const SMobility* pInfo);

private:
    friend class CServiceSingleton<CMobilityManager>;
    CMobilityManager();

    QEL_StringHelper::chReferenceStringT<char> m_strGroupName;
    KRHashMap<int, SMobility, INT_HASH<int> > m_mapMobility;
    int m_nCurrentLineID;
};
