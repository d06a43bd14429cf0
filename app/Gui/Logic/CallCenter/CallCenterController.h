// The process-wide call-center controller: it owns the agent model of the
// ACD line and the hoteling model, handles the feature's messages on the
// main thread, chooses the agent model's variant and drives the combined
// hoteling and agent login and logout. Main thread only.
//
// Messages handled (one handler, in this order of registration):
//   0x10006  line-state report            rebuilds the agent model, re-evaluates the hoteling line
//   0x9e8    agent-state event (2536)     the agent state of the feature synchronisation
//   0xa0022  feature-key subscription     the agent login that follows a hoteling login
//   0xa0026  plain variant: agent state
//   0xa002d  plain variant: report
//   0xa0043  hoteling report              state and name, refusal, subscription result
//   0xa0048  queue-status document
#pragma once

#include "CallCenter/ACDModelBase.h"
#include "CallCenter/HotelingModel.h"
#include "CallCenter/callcenter_types.h"
#include "qel/thread.h"

class ACDModel;

class CallCenterController : public chMsgProcesser {
public:
    // Created on first use (the initialisation runs then).
    static CallCenterController* GetInstance();

    void RegistMsg();
    bool Login(ACDLogin& login);
    bool Logout();

    bool IsACDOn() const;
    bool IsHotelingOn() const;
    int GetHotelingStatus() const;
    // The ACD line's switches ("AccountEnable..." equal to 1); false without ACD line.
    bool IsQueueStatusOn() const;
    bool IsEnableQueueStatusLightOn() const;
    bool IsCallInfoOn() const;
    int GetCallInfoShowTime() const;
    bool IsEmergencyEscalationOn() const;
    bool IsDispCodeOn() const;
    bool IsTraceOn() const;

    CACDModelBase* GetAcdModel() const { return m_pAcdModel; }
    // The agent model when it is the CSTA variant, else null.
    ACDModel* GetCstaModel() const;
    HotelingModel* GetHotelingModel() const { return m_pHotelingModel; }

    // Replaces the agent model by the variant the line calls for (type 0 for
    // a line that does not exist).
    void SetACDModelByAccID(int line);
    // A hoteling subscription result (or a line's usability) for a line.
    void ProcessSubscibeResult(bool ok, int line);
    int ProcessMessage(QEL_MsgQueueHelper::msgObject& msg);

    // Tests: ends the controller as process exit would.
    static void DestroyInstance();

private:
    CallCenterController();
    ~CallCenterController() override;
    void MyInit();
    void MyFinal();

    void OnLineState(QEL_MsgQueueHelper::msgObject& msg);
    void OnAgentState(QEL_MsgQueueHelper::msgObject& msg);
    void OnFeatureKeySubscribe(QEL_MsgQueueHelper::msgObject& msg);
    void OnPlainStatus(QEL_MsgQueueHelper::msgObject& msg);
    void OnPlainReport(QEL_MsgQueueHelper::msgObject& msg);
    void OnHotelingReport(QEL_MsgQueueHelper::msgObject& msg);
    void OnQueueStatus(QEL_MsgQueueHelper::msgObject& msg);

    bool OnAcdLoginTimer(QEL_MsgQueueHelper::msgObject& msg);
    bool OnHotelingLoginTimer(QEL_MsgQueueHelper::msgObject& msg);
    bool OnAcdAfterHotelingTimer(QEL_MsgQueueHelper::msgObject& msg);

    bool SendHotelingLogout();
    bool AcdLineSwitch(const char* key) const;

    CACDModelBase* m_pAcdModel = nullptr;
    chThreadTimer m_timerAcdLogin;
    HotelingModel* m_pHotelingModel = nullptr;
    chThreadTimer m_timerHotelingLogin;
    chThreadTimer m_timerAcdAfterHoteling;
    bool m_bAcdLoginFollowsHoteling = false;
    bool m_bHotelingLogoutWaits = false;
    bool m_bRegistered = false;
};
