// The talk logic manager: start-up, the dispatch of SIP-side messages, timers,
// user and key actions to the sessions, incoming-call admission, the call-out
// road and the refresh of the talk screens.
#pragma once

#include <list>
#include <string>

#include "Talk/Common/TalkTypes.h"
#include "_chString.h"
#include "Talk/talk_api.h"
#include "VoiceChannel/VoiceTypes.h"
#include "qel/types.h"

// Turns messages and user actions into work on call sessions through one shared object.
// EnterCallOut offers the number to the focused session, holds the sessions, picks a line and asks
// the focused session for consent before it builds a session and its call information.
// ProcessCallOut then chooses the session's routine, and CallOut sends the invite. The dialling
// screens build the same pair but enter a dialling routine first. Until a routine takes the call
// information, the code that created it or ProcessCallOut must delete it.
class CAccount;
class CBaseSession;
class CCallInfo;
class CDssKeyBindSession;
class CDialRoutine;
class CSingleSession;
struct DataUI2Logic;
struct DataLogic2UI;
struct LDAPSearchInfo;
struct sipua_ext_user_info_t;

namespace QEL_MsgQueueHelper {
class msgObject;
}
namespace NS_TA {
struct LDAPITEMINFO;
}

// Why the talk screens are refreshed.
enum UPDATE_REASON : int {
    UPDATE_DEFAULT = 0,
    UPDATE_MUTE = 1,
    UPDATE_HOLD = 2,
    UPDATE_VIDEO = 3,
};

// The record of the talk screens' error pop-up.
struct Error_Info {
    int iErrorCode = -1;
    std::string strText;
};

class CTalklogicManager {
public:
    static CTalklogicManager& GetInstance();

    void Init();
    void Uninit();

    // Dispatch.
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg);
    bool OnTimer(QEL_WPARAM timerId);
    bool OnConfigChange(QEL_MsgQueueHelper::msgObject& msg);
    bool OnCableMSG(QEL_MsgQueueHelper::msgObject& msg);
    bool OnUpdateMsg(QEL_MsgQueueHelper::msgObject& msg);
    bool ProcessAction(int sessionId, DataUI2Logic* action);
    bool ProcessDsskeyAction(CBaseSession* session, int action, QEL_WPARAM wParam, QEL_LPARAM lParam, void* data);
    bool ProcessClickToDial(QEL_WPARAM wParam, QEL_LPARAM lParam, bool& refresh);
    void UpdateWnd(UPDATE_REASON reason = UPDATE_DEFAULT);
    void DelayUpdateUI(unsigned int ms);
    bool IsDelayUpdate() const;
    void ShowInfo(int errorCode);
    void SetLight(CBaseSession* session);
    void PlayNewMailTone(TONE_TYPE tone);
    void StopAutoRedial();
    void ExitOtherModule();
    void SetExistAllSessionTimer();
    void CancelExistAllSessionTimer();
    bool GetMuteStatus() const { return m_bMuteStatus; }
    // Stores the flag only; no screen is refreshed from here.
    void SetMuteStatus(bool muted) { m_bMuteStatus = muted; }
    bool GetCallInIntercom() const { return m_bCallInIntercom; }
    void SetCallInIntercom(bool on) { m_bCallInIntercom = on; }
    bool IsNetworkAvailable() const;
    int GetAmountOfSession(bool onlyVisible) const;
    bool IsMaxSessionNum() const;
    int GetFocusedSessionIndex() const;
    std::list<DataLogic2UI>* GetSessionData(int start, int count);
    void GetDataToUI(DataLogic2UI& data);
    void GetDataByAccountBlaIndex(int account, int index, DataLogic2UI& data);

    // Incoming calls.
    int ProcessIncomingCall(QEL_MsgQueueHelper::msgObject& msg);
    bool ProcessCallForward(CAccount* account, int callId, int forwardKind);
    bool RefuseCallByDNDOn(CAccount* account);
    bool IsRefuseIntercomCall() const;
    std::string GetNameFromContact(const char* number, bool searchRemote);
    bool SearchFromLDAP(CSingleSession* session);
    bool ProcessLdap(LDAPSearchInfo* info, CCallInfo* callInfo, std::list<NS_TA::LDAPITEMINFO>& results);
    void UpdateCallerImage(int callId, const char* url);
    void ProcessBeforeAnswerCall(CSingleSession* session);
    bool ProcessCallParkNotifyMsg(QEL_MsgQueueHelper::msgObject& msg);
    int EnterCallParkNotify(QEL_MsgQueueHelper::msgObject& msg);
    // True when the notice's record is one the park manager posted and keeps
    // (else logged): only then is the notice taken.
    static bool IsParkManagersNotice(const QEL_MsgQueueHelper::msgObject& msg);
    void SaveNoTalkingCallLog(CAccount* account, sipua_ext_user_info_t* caller, CALL_TYPE type, int callId,
                              int forwardType);

    // Outgoing calls.
    bool EnterCallOut(const std::string& number, const std::string& name, int accountId, bool joinConf,
                      CallOut_Param* param);
    // True means that some routine was entered, which may be the finished screen. If none was and
    // the session had none before, both callInfo and session are deleted here, so callers test
    // CBaseSession::IsAlive before they touch the session again.
    bool ProcessCallOut(CSingleSession* session, CCallInfo* callInfo, const char* number, const std::string& name,
                        CallOut_Param* param, bool allowSeize);
    // Null arguments return false with errorText untouched. Flags add up: appearance 2 on a line
    // that needs seizing, with intercom set, gives 0x10 + 4 = 0x14 and the suffix
    // ";appearance-index=2". Emergency numbers skip the block-out rule.
    bool CallOut(CCallInfo* callInfo, const char* number, const char* name, std::string& errorText,
                 CallOut_Param* param);
    // Falls back in order: the requested line if usable, the line of the server name, a usable
    // line, one with a server, then direct IP if enabled. Null when all fail.
    CAccount* GetUsableAccount(int accountId, const std::string& server);
    bool IsAccountEnableToCallout(CAccount* account);
    // False stops the call-out, yet EnterCallOut still returns true because the request counts as
    // handled.
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account);
    bool DialByCurrentSession(const std::string& number, const std::string& name, int accountId);
    CDialRoutine* GetDialRoutineFromCurrentSession();
    bool BeDialRoutine();
    bool SetNumberToCurrentSession(const std::string& number);
    bool FormatAccountAndNumber(CCallInfo* callInfo, std::string& number, const char* name, bool format);
    void GetReplaceNumber(std::string& number, int accountId);
    bool EnterDialUI(int accountId);
    // False also when the dialling screen in front took the number; true means a new session was
    // made.
    bool EnterDialUI(const std::string& number, int accountId, TALK_CALLOUT_TYPE kind);
    // False when the finished screen was shown instead.
    bool EnterPredialUI(int key, int accountId);
    // A non-empty number returns true without a session, whatever the retrieval brings.
    bool EnterRetrieveParkUI(const QEL_StringHelper::chReferenceStringT<char>& number, int accountId);
    bool DialByDsskey(CDssKeyBindSession* key, bool skipBefore);
    // An empty number falls back to the key's own. Line -1 means a usable line is looked up.
    bool CallOutByDsskey(CDssKeyBindSession* key, bool skipBefore, const std::string& number);
    bool EnterDialUI(CDssKeyBindSession* key, const std::string& number);
    // Dials the line's own user name; index is stored first because CallOut may read it.
    bool CallOutBySCALine(int accountId, int index);
    int ProcessMakeCallMessage(QEL_MsgQueueHelper::msgObject& msg);

private:
    // The SIP-side messages OnSIPMsg does not route by call id; out of line,
    // so that the routing of every other message stays short.
    __attribute__((noinline)) bool OnSIPMsgOfItsOwn(QEL_MsgQueueHelper::msgObject& msg);

    CTalklogicManager();
    CTalklogicManager(const CTalklogicManager&) = delete;
    CTalklogicManager& operator=(const CTalklogicManager&) = delete;

    bool m_bMuteStatus;
    int m_iExitAllSessionTimer;
    bool m_bCallInIntercom;
    bool m_bCableConnected;
    unsigned int m_iDelayUpdateTimer;
};
