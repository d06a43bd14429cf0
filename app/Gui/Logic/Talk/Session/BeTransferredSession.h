// A call the remote side is transferring to this phone: groups the talk side
// (the call being transferred) and the ringback side (the new call).
#pragma once

#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/BaseSession.h"

class CSingleSession;

class CBeTransferredSession : public CBaseSession {
public:
    CBeTransferredSession();
    ~CBeTransferredSession() override;

    void OnFocusEvent(bool focused) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    void* GetDataToUI() override;
    void ExitSession(bool endCall, bool resetPhone) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    CBaseSession* GetSessionByCallID(int callId) override;
    void OnSubSessionExit(CBaseSession* sub) override;
    CCallInfo* GetCallInfoAsSub() override;
    void HoldSession(bool hold, HOLD_TYPE kind, bool conference) override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    bool IsTalkSession() override;
    bool IsInTalking() override;
    bool IsInHold() override;
    bool IsInHeld() override;
    void SetRecord(int action, DssKey_Type keyType) override;
    bool ProcessURLRecord(int callId, bool success, const char* text) override;
    bool SetMute(int mode, bool force) override;
    void ReStartTalk() override;
    void ResetRecordStatus() override;
    bool ControlSessionVideo(bool on) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    bool IsAllowPlayRingTone() override;
    bool IsAllowAddToConf() override;
    bool FarMute(int callId, bool farMute) override;

    void AddTalkSession(CSingleSession* session);
    void AddRingbackSession(CSingleSession* session);
    bool IsCurrentTalk() const;
    void ChangeCurrentSession(bool toTalk);
    void SetFocusedAfterExit(CSingleSession* session);
    void ExitSessionAndSub();
    bool OnSIPMsgTalkSession(QEL_MsgQueueHelper::msgObject& msg, bool& refresh);
    bool OnSIPMsgRingbackSession(QEL_MsgQueueHelper::msgObject& msg, bool& refresh);
    CSingleSession* GetTalkSession() const { return m_pTalkSession; }
    CSingleSession* GetRingbackSession() const { return m_pRingbackSession; }

private:
    CSingleSession* MyCurrentSession() const;

    CSingleSession* m_pTalkSession;
    CSingleSession* m_pRingbackSession;
    bool m_bCurrentTalk;
    DataTalking2UI m_dataTalking;
};

// The grouping of a call the remote side transfers to this phone: a new
// transferred-call session, added after ringback, hosts talk (this phone's
// call) and ringback (the new call), takes over talk's host, the focus when
// talk had it, and talk's key binding. False when the session could not be
// added.
bool GroupBeTransferredSessions(CSingleSession* talk, CSingleSession* ringback);
