// The park, group-park and retrieve requests over XSI, one helper per
// request. The manager keeps each helper until it has finished: a helper
// finishes at every end of its sequence (the park request handed over, no
// call found, a failed lookup) by posting 2558 with its id, and the manager
// then deletes it; the message is posted, so a helper is never deleted inside
// its own callbacks.
#pragma once

#include "CallPark/CallParkActionCmds.h"
#include "_chString.h"

class GetCallIDHelper;

enum { CALLPARK_MSG_HELPER_FINISHED = 2558 };

class CCallParkHelperBase {
public:
    typedef QEL_StringHelper::chReferenceStringT<char> String;

    // The id comes from a counter and is not used by any pending helper.
    CCallParkHelperBase();
    virtual ~CCallParkHelperBase();
    CCallParkHelperBase(const CCallParkHelperBase&) = delete;
    CCallParkHelperBase& operator=(const CCallParkHelperBase&) = delete;

    // The server's id of the call to park; the base does nothing.
    virtual void ProcessCallIDCallBack(const String& strCallId);

    int GetHelperID() const { return m_nHelperId; }
    // Reports the helper as finished (once).
    void OnProcessCmdFinish();
    bool IsFinished() const { return m_bFinished; }

private:
    int m_nHelperId;
    bool m_bFinished;
};

class CCallParkCmdHelper : public CCallParkHelperBase {
public:
    CCallParkCmdHelper();
    ~CCallParkCmdHelper() override;
    bool DoCallPark(int nLocalCallId, const String& strExtension, const String& strRemoteNumber, int nAccountId);
    void ProcessCallIDCallBack(const String& strCallId) override;

private:
    String m_strExtension;
    int m_nAccountId;
    GetCallIDHelper* m_pGetCallIDHelper;
    int m_nLocalCallId;
    CParkExtensionSecret m_extensionSecret;
};

class CGroupCallParkCmdHelper : public CCallParkHelperBase {
public:
    CGroupCallParkCmdHelper();
    ~CGroupCallParkCmdHelper() override;
    bool DoGroupCallPark(int nLocalCallId, const String& strRemoteNumber, int nAccountId);
    void ProcessCallIDCallBack(const String& strCallId) override;

private:
    GetCallIDHelper* m_pGetCallIDHelper;
    int m_nAccountId;
    int m_nLocalCallId;
};

class CRetrieveParkCmdHelper : public CCallParkHelperBase {
public:
    bool DoRetrieveParkPark(const String& strExtension, int nAccountId);

private:
    CParkExtensionSecret m_extensionSecret;
};
