// Ringback routine: the far end of an outgoing call rings.
#pragma once

#include "Talk/Routine/ConnectingRoutine.h"

class CRingbackRoutine : public CConnectingRoutine {
public:
    CRingbackRoutine();
    ~CRingbackRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void BeforeExit() override;
    void OnFocusEvent(bool focused) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool CanBeSetAsNoFocused() override;
    int GetHostSessionState() override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    void ProcessBeforeEnterTalk() override;

    // The local ringback tone, or the far end's early media.
    void PlayRingbackTone();
    void StopRingbackTone();
};
