// Sessions: what the talk logic keeps for each call the user sees. The
// session manager holds every session in one list; a session may be hosted by
// another (a party of a local conference, a side of a transferred call) and is
// then hidden. CBaseSession is the abstract base of the three kinds.
#pragma once

#include <string>

#include "Talk/Common/TalkTypes.h"
#include "qel/rect.h"
#include "qel/types.h"

class CAccount;
class CCallInfo;
class CDssKey;
class CDssKeyBindSession;
struct DataUI2Logic;
struct DataLogic2UI;
enum DssKey_Type : int;

namespace QEL_MsgQueueHelper {
class msgObject;
}

// Session states as GetSessionState reports them.
enum SESSION_STATE : int {
    SESSION_UNKNOWN = 0,
    SESSION_PREDIAL = 1,
    SESSION_DIALING = 2,
    SESSION_PRETRAN = 3,
    SESSION_PRE_RETRIEVEPARK = 5,
    SESSION_CONNECTING = 6,
    SESSION_RINGBACK = 7,
    SESSION_CONNECTING_TRAN = 8,
    SESSION_RINGBACK_TRAN = 9,
    SESSION_RINGING = 10,
    SESSION_TALKING = 11,
    SESSION_BLINDTRANSFER = 12,
    SESSION_FINISHED = 13,
    SESSION_NETCONF_CONNECT = 14,
    SESSION_NETCONF = 15,
    SESSION_LOCALCONF = 18,
    SESSION_BETRANSFERRED = 19,
    SESSION_AUTO_REDIAL = 20,
    SESSION_RECALL = 21,
    SESSION_PARK_NOTIFY = 22,
};

class CBaseSession {
public:
    CBaseSession();
    // Drops every key binding of the session.
    virtual ~CBaseSession();

    virtual void OnFocusEvent(bool focused);
    virtual bool OnActionEvent(DataUI2Logic* action, bool& refresh) = 0;
    virtual void* GetDataToUI() = 0;
    virtual void ExitSession(bool endCall, bool resetPhone) = 0;
    virtual void RefreshSession();
    virtual bool OnTimer(QEL_WPARAM timerId, bool& refresh) = 0;
    virtual bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) = 0;
    virtual CBaseSession* GetSessionByCallID(int callId) = 0;
    virtual void OnSubSessionExit(CBaseSession* sub) = 0;
    virtual void OnSubSessionChanged(CBaseSession* sub);
    virtual CCallInfo* GetCallInfoAsSub() = 0;
    virtual bool CanBeSetAsNoFocused();
    // Last step before the session manager deletes the session.
    virtual void BeforeDelSession();
    virtual void HoldSession(bool hold, HOLD_TYPE kind, bool conference) = 0;
    virtual bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) = 0;
    virtual bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) = 0;
    virtual bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) = 0;
    virtual bool DialByCurrentSession(const std::string& number, const std::string& name, int accountId);
    virtual bool ProcessBeforeCallOut(const std::string& number, CAccount* account) = 0;
    virtual bool BeAllowTransferTo();
    virtual bool IsTalkSession() = 0;
    virtual bool IsInTalking() = 0;
    virtual bool IsInHold() = 0;
    virtual bool IsInHeld() = 0;
    virtual void SetRecord(int action, DssKey_Type keyType) = 0;
    virtual bool ProcessURLRecord(int callId, bool success, const char* text) = 0;
    virtual bool SetMute(int mode, bool force) = 0;
    virtual void ReStartTalk();
    virtual void ResetRecordStatus();
    virtual int GetSessionState();
    virtual bool ReseizeVideo(QEL_BaseHelper::chRect local, QEL_BaseHelper::chRect remote);
    virtual bool ControlSessionVideo(bool on) = 0;
    virtual bool ProcessChannelKey(int key, bool& refresh) = 0;
    virtual bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) = 0;
    virtual bool IsAllowPlayRingTone() = 0;
    virtual bool IsAllowSubsessionEstablishTalk();
    virtual bool IsAllowAddToConf() = 0;
    virtual bool FarMute(int callId, bool farMute) = 0;

    int GetSessionID() const { return m_iSessionID; }
    CBaseSession* GetHostSession() const { return m_pHostSession; }
    // Whether this is a CSingleSession (see AsSingleSession).
    bool IsSingleSession() const { return m_bSingleSession; }
    bool IsHide() const { return m_bHide; }
    int GetLastSessionID() const { return m_iLastSessionID; }
    const std::string& GetDlgName() const { return m_strDlgName; }
    bool IsFocused() const { return m_bFocused; }

    // Stores the host; a hosted session is hidden.
    void SetHostSession(CBaseSession* host);
    // A changed value re-lights the session's keys.
    void SetHide(bool hide);
    // Remembers the id of previous (null: unchanged).
    void SetLastSessionID(CBaseSession* previous);
    CBaseSession* GetTopestHostSession() const;
    bool IsFocusedSession() const;
    bool IsTopestHostSessionFocused() const;
    bool IsThisOrTopestHostSesssionFocused() const;
    bool IsAllowToSetAsFocused() const;
    bool IsDialSession() const;
    bool IsConnectSession() const;
    bool IsRingingSession() const;
    // Switches the talk-screen dialog (the screens are told unless this is
    // the first name).
    void ChangeUI(const char* dialogName);
    // With exactly two sessions in the whole list, the other one.
    CBaseSession* GetAnotherSession() const;
    // Answers or refuses the first ringing call; false when there is none.
    bool ProcessIncomingCall(bool answer);
    // The answer of a URL-record request (wParam success, lParam call id).
    bool OnURLRecrdMsg(QEL_MsgQueueHelper::msgObject& msg);
    // Talk time as "hh:mm:ss" ("00:00:00" when the screens have none).
    std::string GetTalkDuration() const;
    int GetTalkDurationSec() const;
    void SetDataLogicToUI(DataLogic2UI& data);

    // Id allocation: 1 to 300, then 0 and on; ids of live sessions are
    // skipped.
    static int MyGetSessionID();
    static void MyResetSessionID();
    // Whether session is a session object not yet destroyed (only the
    // address is compared: a dangling pointer may be passed).
    static bool IsAlive(const CBaseSession* session);

protected:
    // A call key of this session pressed while another session has the focus:
    // the key brings this one forward; other keys are not this session's.
    bool FocusOnCallKey(CDssKeyBindSession* key, bool& refresh);
    int m_iSessionID;
    std::string m_strDlgName;
    bool m_bFocused;
    bool m_bHide;
    CBaseSession* m_pHostSession;
    int m_iLastSessionID;
    int m_iSessionState;
    bool m_bSingleSession;  // set by CSingleSession

    static int m_iIncreasedID;
};
