// Park notify routine: a call parked on the line waits to be retrieved.
#pragma once

#include "Talk/Routine/BaseRoutine.h"
#include "_chString.h"

// The parked party, as the parking library hands it over inside this process
// (the extra data of notice 0x9fd holds the two string handles).
struct DataParkNotify {
    QEL_StringHelper::chReferenceStringT<char> strNumber;       // user part of the parked party
    QEL_StringHelper::chReferenceStringT<char> strDisplayName;  // its display name
};
static_assert(sizeof(DataParkNotify) == 2 * sizeof(void*), "DataParkNotify holds two string handles");

class CParkNotifyRoutine : public CBaseRoutine {
public:
    CParkNotifyRoutine();
    ~CParkNotifyRoutine() override;

    // param: a DataParkNotify record, or null.
    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void EndCall() override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    void RefreshRoutine() override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    int GetHostSessionState() override;
    bool BeAllowTransferTo() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;

    void PalyNotifyAlert();
    void SetNotifyAlertTimer();
    void CancelNotifyAlertTimer();
    void RetrievePark();

private:
    int m_iNotifyAlertTimer;
    DataParkNotify m_dataParkNotify;
};
