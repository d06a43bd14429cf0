// Auto-redial routine: waits to place the failed call again.
#pragma once

#include "Talk/Routine/FinishedRoutine.h"

class CAutoRedialRoutine : public CFinishedRoutine {
public:
    CAutoRedialRoutine();
    ~CAutoRedialRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    bool CanBeSetAsNoFocused() override;
    int GetHostSessionState() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;

    void SetAutoRedialTimeOut(int ms);
    bool CreateNewDial();

private:
    int m_iRedialTimeout;  // the offer's timer: 5000 ms while armed, -1 idle
};

// The state of a redial series across its attempts (one object for the
// process; main thread only).
class CAutoRedialManager {
public:
    CAutoRedialManager();
    void Init();
    void LoadConfig();
    AUTOREDIAL_STATUS GetStatus() const;
    void SetStatus(AUTOREDIAL_STATUS status);
    int GetRemainRedialTimes() const;
    int GetRedialInterval() const;
    void DescreaseTimers();
    bool BeAllowAutoRedial() const;
    bool BeCountDownFinished();
    void StopAutoRedial(bool force);

private:
    AUTOREDIAL_STATUS m_eStatus;
    int m_iRemainTimes;
    int m_iInterval;
};
CAutoRedialManager* GetAutoRedialManagerInstance();
