// Finished routine: the screen shown after a call ended or failed.
#pragma once

#include "Talk/Routine/BaseRoutine.h"

class CFinishedRoutine : public CBaseRoutine {
public:
    CFinishedRoutine();
    ~CFinishedRoutine() override;

    // param: the text to show (const char*), or null.
    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    bool CanBeSetAsNoFocused() override;
    int GetHostSessionState() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;

    void SetToneDelay(int ms);
    void CancelToneDelay();
    bool CreateNewDial();
};
