// The session of one call: nearly every operation goes to the current routine,
// which the session swaps with EnterRoutine on each phase change. The session
// keeps the transfer and conference sponsors and runs the end-of-call steps
// (call-log entry, media stop, headset notice, screen removal).
#pragma once

#include <string>

#include "Talk/Common/CallInfo.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Session/BaseSession.h"

struct sipua_ext_user_info_t;

class CSingleSession : public CBaseSession {
public:
    CSingleSession();
    // Unmutes when nothing else talks, releases the routine and the call
    // information.
    ~CSingleSession() override;

    void OnFocusEvent(bool focused) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    void* GetDataToUI() override;
    void ExitSession(bool endCall, bool resetPhone) override;
    void RefreshSession() override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    // This session when its routine's call information carries the call id
    // (HoldsOwnCallID); final, so that the manager may ask HoldsOwnCallID.
    CBaseSession* GetSessionByCallID(int callId) final;
    void OnSubSessionExit(CBaseSession* sub) override;
    CCallInfo* GetCallInfoAsSub() override;
    bool CanBeSetAsNoFocused() override;
    void BeforeDelSession() override;
    void HoldSession(bool hold, HOLD_TYPE kind, bool conference) override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool DialByCurrentSession(const std::string& number, const std::string& name, int accountId) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    bool BeAllowTransferTo() override;
    bool IsTalkSession() override;
    bool IsInTalking() override;
    bool IsInHold() override;
    bool IsInHeld() override;
    void SetRecord(int action, DssKey_Type keyType) override;
    bool ProcessURLRecord(int callId, bool success, const char* text) override;
    bool SetMute(int mode, bool force) override;
    void ReStartTalk() override;
    void ResetRecordStatus() override;
    int GetSessionState() override;
    bool ReseizeVideo(QEL_BaseHelper::chRect local, QEL_BaseHelper::chRect remote) override;
    bool ControlSessionVideo(bool on) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    bool IsAllowPlayRingTone() override;
    bool IsAllowAddToConf() override;
    bool FarMute(int callId, bool farMute) override;
    // Makes a routine of state current (see the source for the steps).
    virtual bool EnterRoutine(ROUTINE_STATE state, CCallInfo* callInfo, void* data, bool bindKey);

    CBaseRoutine* GetRoutine() const { return m_pRoutine; }
    CCallInfo* GetCallInfo() const { return m_pRoutine != nullptr ? m_pRoutine->GetCallInfo() : nullptr; }
    bool BeMulticastPage() const;
    bool BePageOut() const;
    int GetMulticastPriority() const;
    bool BeHaveThisCallID(int callId) const;
    bool HoldsOwnCallID(int callId) const
    {
        const CCallInfo* info = GetCallInfo();
        return info != nullptr && info->m_iCallID == callId;
    }
    bool InLocalConf() const;
    bool IsFirstSubInConf() const;

    // Sponsors: the call this consultation call was started from.
    CSingleSession* GetSponsorSession(SPONSOR_TYPE type) const;
    void SetSponsorSession(SPONSOR_TYPE type, CSingleSession* session);
    void SetFollowSession(SPONSOR_TYPE type, CSingleSession* session);
    void FwdSponsorOrFollow(SPONSOR_TYPE type, CSingleSession* other);
    CSingleSession* GetFollowSession(SPONSOR_TYPE type) const;
    bool InTransfer() const;
    bool InPreConf() const;
    void CancelSponsor(SPONSOR_TYPE type);
    void TranCurrentSession();
    void StopHoldButUnstopSession();

    void SetAutoRedialCallOut(bool on) { m_bAutoRedialCallOut = on; }
    bool GetAutoRedialCallOut() const { return m_bAutoRedialCallOut; }
    void SetCauseType(int type) { m_iCauseType = type; }
    int GetCauseType() const { return m_iCauseType; }

    // The call-log entry of the call and the redial or call-return values;
    // the forward name and number are used for a forwarded call only.
    void SaveCallLog(CCallInfo* callInfo, std::string forwardName, std::string forwardNumber);

private:
    CBaseRoutine* m_pRoutine;
    CSingleSession* m_pTranSponsor;
    CSingleSession* m_pConfSponsor;
    bool m_bAutoRedialCallOut;
    int m_iCauseType;
};

// The session as a single session, or null, without a cast through the type
// information: the manager's walk by call id reads single sessions directly.
inline CSingleSession* AsSingleSession(CBaseSession* session)
{
    return session->IsSingleSession() ? static_cast<CSingleSession*>(session) : nullptr;
}
