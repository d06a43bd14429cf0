// Shared-line connecting routine: seizes the shared line before the call-out.
#pragma once

#include <string>

#include "Talk/Routine/ConnectingRoutine.h"
#include "Talk/talk_api.h"

// What the call-out hands the shared-line connecting routine: the call to
// place once the appearance is seized.
struct BLAConnect_Param {
    BLAConnect_Param();
    ~BLAConnect_Param();
    BLAConnect_Param(const BLAConnect_Param& other);
    BLAConnect_Param& operator=(const BLAConnect_Param& other);

    std::string strNumber;        // number to call
    std::string strName;          // name shown for the callee
    CallOut_Param tCallOutParam;  // options of the call-out
};

class CBLAConnectingRoutine : public CConnectingRoutine {
public:
    CBLAConnectingRoutine();
    ~CBLAConnectingRoutine() override;

    // param: a BLAConnect_Param, or null (then nothing happens).
    void AfterRoutineCreate(void* param) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    // Added slot: chooses the appearance; false when the line has none free
    // (the shared-line error follows on a 1 ms timer).
    virtual bool CheckBLA();

    // Whether the appearance must be seized before the call is sent.
    bool BeNeedSeizeLine();
    // The callee shown while the line is seized.
    void SetRemoteInfo();
    // Sends the call (param may be null) and moves on to the connecting
    // routine, or to the finished screen with the call-out's error.
    void CallOut(const std::string& number, const char* name, CallOut_Param* param);

    const BLAConnect_Param& GetParam() const { return m_tBLAParam; }

private:
    BLAConnect_Param m_tBLAParam;
};
