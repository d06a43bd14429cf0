// Shared-line connecting routine: seizes the shared line before the call-out.
#pragma once

#include <string>

#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/talk_api.h"

// What the call-out hands the routine: the call to place once the line is
// seized.
struct BLAConnect_Param {
    std::string strNumber;
    std::string strName;
    CallOut_Param tCallOutParam;
};

class CBLAConnectingRoutine : public CConnectingRoutine {
public:
    CBLAConnectingRoutine();
    ~CBLAConnectingRoutine() override;

    // param: a BLAConnect_Param, or null.
    void AfterRoutineCreate(void* param) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
};
