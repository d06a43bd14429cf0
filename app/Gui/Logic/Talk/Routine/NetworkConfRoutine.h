// Network conference routine: a call merged into a conference on the server.
#pragma once

#include "Talk/Routine/TalkRoutine.h"

class CNetworkConfRoutine : public CTalkRoutine {
public:
    CNetworkConfRoutine();
    ~CNetworkConfRoutine() override;

    void AfterRoutineCreate(void* param) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    int GetHostSessionState() override;
    bool IsAllowAddToConf() override;
    bool IsAllowConf() override;
    bool IsAllowTran() override;
};
