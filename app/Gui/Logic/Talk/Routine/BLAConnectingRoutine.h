// Shared-line connecting routine: seizes the shared line before the call-out.
#pragma once

#include "Talk/Routine/ConnectingRoutine.h"

struct BLAConnect_Param;

class CBLAConnectingRoutine : public CConnectingRoutine {
public:
    CBLAConnectingRoutine();
    ~CBLAConnectingRoutine() override;

    // param: a BLAConnect_Param, or null.
    void AfterRoutineCreate(void* param) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
};
