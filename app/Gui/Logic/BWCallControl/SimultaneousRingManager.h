// Simultaneous ring (personal): whether calls to a line also ring a list of
// other numbers, and which. The command reads (GET) or writes (PUT) the
// "SimultaneousRingPersonal" service of a line; the manager keeps the last
// known setting per line. Notifications: 2601 written, 2602 read (wParam 0,
// lParam the line), 2603 failed (wParam the error).
#pragma once

#include <map>
#include <vector>

#include "BWCallControl/ServiceManager.h"
#include "BWCallControl/XSIServiceCmd.h"

enum {
    SIMRING_MSG_SET = 2601,
    SIMRING_MSG_GET = 2602,
    SIMRING_MSG_FAILED = 2603,
};

struct SSimRingLocation {
    typedef QEL_StringHelper::chReferenceStringT<char> String;
    SSimRingLocation() { Reset(); }
    void Reset()
    {
        m_bAnswerConfirmationRequired = false;
        m_strAddress = "";
    }

    bool m_bAnswerConfirmationRequired;
    String m_strAddress;
};

struct SSimultaneousRing {
    SSimultaneousRing() { Reset(); }
    void Reset()
    {
        bActive = false;
        m_bDoNotRingIfOnCall = true;
        m_vecLocations.clear();
    }

    bool bActive;
    // False: ring for all incoming calls.
    bool m_bDoNotRingIfOnCall;
    std::vector<SSimRingLocation> m_vecLocations;
};

class CSimultaneousRingParse : public CXSIServiceCmd {
public:
    CSimultaneousRingParse();

    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;
    bool ParseReponseCmdFromFile(const char* lpszPath) override;

    void SetSimultaneousRingInfo(const SSimultaneousRing& info) { m_simRingInfo = info; }
    const SSimultaneousRing& GetSimultaneousRingInfo() const { return m_simRingInfo; }
    void SetLineID(int nLineId) { m_nLineID = nLineId; }
    int GetLineID() const { return m_nLineID; }
    void ParseSimRingLocation(const pugi::xml_node& node);

private:
    SSimultaneousRing m_simRingInfo;
    int m_nLineID;
};

class CSimultaneousRingManager : public CServiceSingleton<CSimultaneousRingManager> {
public:
    bool QuerySimultaneousRing(int nLineId);
    // A line other than -1 becomes the current line; with none, refused.
    bool SetSimultaneousRing(const SSimultaneousRing& info, int nLineId);
    bool GetSimultaneousRingInfo(SSimultaneousRing& info, int nLineId);
    // Whether the number is a location of the current line.
    bool CheckNumberExit(const char* lpszNumber);
    void SaveSimultaneousRingInfo(const SSimultaneousRing& info, int nLineId);
    void CancelRequest();
    bool ExecCmd(EActionMethod eMethod, int nLineId, const SSimultaneousRing* pInfo);
    int GetCurrentLineID() const { return m_nCurrentLineID; }

private:
    friend class CServiceSingleton<CSimultaneousRingManager>;
    CSimultaneousRingManager();

    QEL_StringHelper::chReferenceStringT<char> m_strGroupName;
    std::map<int, SSimultaneousRing> m_mapSimRing;
    int m_nCurrentLineID;
};
