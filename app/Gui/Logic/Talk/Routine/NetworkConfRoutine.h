// Network conference routine: a call merged into a conference on the server.
#pragma once

#include "Talk/Routine/TalkRoutine.h"

class CNetworkConfRoutine : public CTalkRoutine {
public:
    CNetworkConfRoutine();
    ~CNetworkConfRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void OnFocusEvent(bool focused) override;
    void* GetDataToUI() override;
    int GetHostSessionState() override;
    bool IsAllowTran() override;

    // Asks the server to add a talking call to this conference.
    void AddToConf(CSingleSession* session);
};
