// Remote office: the calls of a line handled at another number. The command
// reads (GET) or writes (PUT) the "RemoteOffice" service of a line; the
// manager keeps the setting per line. Notifications: 2590 written, 2591 read
// (wParam active, lParam the line, data the number with its NUL), 2592 failed
// (wParam the error).
#pragma once

#include <map>

#include "BWCallControl/ServiceManager.h"
#include "BWCallControl/XSIServiceCmd.h"

enum {
    REMOTEOFFICE_MSG_SET = 2590,
    REMOTEOFFICE_MSG_GET = 2591,
    REMOTEOFFICE_MSG_FAILED = 2592,
};

struct SRemoteOffice {
    typedef QEL_StringHelper::chReferenceStringT<char> String;
    SRemoteOffice() { Reset(); }
    void Reset()
    {
        m_bActive = false;
        m_strRemoteNumber = "";
    }

    bool m_bActive;
    String m_strRemoteNumber;
};

class CRemoteOfficeParse : public CXSIServiceCmd {
public:
    CRemoteOfficeParse();

    bool SaveRequestCmdToFile(const char* lpszPath) override;
    void OnRequestError(NS_TA::TaskActionErrorType eError) override;
    void OnXSIActionResponse(const char* lpszPath) override;
    bool ParseReponseCmdFromFile(const char* lpszPath) override;

    void SetRemoteOfficeState(bool bActive) { m_bActive = bActive; }
    bool GetRemoteOfficeState() const { return m_bActive; }
    void SetRemotePhoneNumber(const char* lpszNumber) { m_strRemoteNumber = lpszNumber != nullptr ? lpszNumber : ""; }
    const char* GetRemotePhoneNumber() const { return m_strRemoteNumber; }
    void SetLineID(int nLineId) { m_nLineID = nLineId; }
    int GetLineID() const { return m_nLineID; }

private:
    bool m_bActive;
    String m_strRemoteNumber;
    int m_nLineID;
};

class CRemoteOfficeManager : public CServiceSingleton<CRemoteOfficeManager> {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    bool QueryRemoteOffice(int nLineId);
    bool SetRemoteOffice(bool bActive, String strNumber, int nLineId);
    // Always true; a line never read gives an inactive, empty record.
    bool GetRemoteOfficeInfo(SRemoteOffice& info, int nLineId);
    void SaveRemoteOffice(bool bActive, String strNumber, int nLineId);
    void CancelRequest();
    bool ExecCmd(EActionMethod eMethod, int nLineId, bool bActive, String strNumber);

private:
    friend class CServiceSingleton<CRemoteOfficeManager>;
    CRemoteOfficeManager();

    String m_strGroupName;
    std::map<int, SRemoteOffice> m_mapRemoteOffice;
};
