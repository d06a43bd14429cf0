// Connecting routine: an outgoing call waits for the far end.
#pragma once

#include "Account/SipClientRequest.h"
#include "Talk/Routine/BaseRoutine.h"

// What the connecting dialog shows (connecting, ringback and shared-line
// connecting routines); all zero until the routine fills it.
struct DataConnect {
    bool bTransfer = false;          // the consultation call of a transfer
    CCallInfo* pCallInfo = nullptr;  // the call (not owned)
    bool bTLS = false;               // the call's line uses TLS
    int nSessionState = 0;           // the session's state; 0 without a session
};

class CConnectingRoutine : public CBaseRoutine {
public:
    CConnectingRoutine();
    ~CConnectingRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    bool CanBeSetAsNoFocused() override;
    void DestroyCallInfo() override;
    int GetHostSessionState() override;
    bool BeAllowTransferTo() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    // Added slot: called just before the talk starts on the answer.
    virtual void ProcessBeforeEnterTalk();

    // The last callee identity received (all zero before the first).
    const sipua_user_info_t& GetCalleeInfo() const { return m_tCalleeInfo; }

protected:
    // Whether the session is the consultation call of a transfer.
    bool HasTransferSponsor() const;
    // The far end answered (established or session progress).
    void ProcessAnswer(QEL_MsgQueueHelper::msgObject& msg);
    bool ProcessCalleeID(QEL_MsgQueueHelper::msgObject& msg, bool& refresh);

    DataConnect m_dataConnect;
    sipua_user_info_t m_tCalleeInfo;
};
