// Recall routine: a transferred or parked call comes back and rings.
#pragma once

#include "Talk/Routine/RingingRoutine.h"

class CRecallRoutine : public CRingingRoutine {
public:
    CRecallRoutine();
    ~CRecallRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void EndCall() override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    int GetHostSessionState() override;
    void RefuseIncomingCall(bool keepLog) override;
    bool AnswerIncomingCall(bool switchChannel, int avType) override;
};
