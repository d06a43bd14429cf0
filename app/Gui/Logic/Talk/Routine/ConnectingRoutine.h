// Connecting routine: an outgoing call waits for the far end.
#pragma once

#include "Talk/Routine/BaseRoutine.h"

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
    // Added slot.
    virtual void ProcessBeforeEnterTalk();
};
