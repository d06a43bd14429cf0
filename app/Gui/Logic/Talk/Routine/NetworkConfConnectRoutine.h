// Network conference connecting routine: the call to the conference server.
#pragma once

#include "Talk/Routine/ConnectingRoutine.h"

class CNetworkConfConnectRoutine : public CConnectingRoutine {
public:
    CNetworkConfConnectRoutine();
    ~CNetworkConfConnectRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void OnFocusEvent(bool focused) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    int GetHostSessionState() override;
};
