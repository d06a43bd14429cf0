// Pre-retrieve-park routine: the user chooses a parked call to retrieve.
#pragma once

#include "Talk/Routine/DialRoutine.h"

class CPreRetrieveParkRoutine : public CDialRoutine {
public:
    CPreRetrieveParkRoutine();
    ~CPreRetrieveParkRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    void RefreshRoutine() override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    void* GetDataToUI() override;
    int GetHostSessionState() override;
    bool DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId) override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool OnKeyPress(int key) override;
    // Added slot: the park-retrieve call-out.
    virtual bool CallOut(const std::string& number, std::string name);

private:
    int m_iParkFocusTimer;  // restarts the dial tone 100 ms after the focus came
};
