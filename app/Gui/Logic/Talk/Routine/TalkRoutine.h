// Talking routine: a call whose media runs (hold, transfer, conference,
// recording and video while talking).
#pragma once

#include "Talk/Common/TalkTypes.h"
#include "Talk/Routine/BaseRoutine.h"
#include "qel/rect.h"

class CDssKeyBindSession;
enum DssKey_Type : int;

class CTalkRoutine : public CBaseRoutine {
public:
    CTalkRoutine();
    ~CTalkRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void BeforeExit() override;
    void EndCall() override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    void RefreshRoutine() override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    bool CanBeSetAsNoFocused() override;
    int GetHostSessionState() override;
    bool BeAllowTransferTo() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    bool IsInPreTalkPark() override;
    // Added slots.
    virtual bool IsAllowAddToConf();
    virtual bool ControlLocalVideo(bool on);
    virtual bool IsAllowConf();
    virtual bool IsAllowTran();

    bool IsTranFailed() const;
    bool ReStartTalk(void* voiceParam);
    void SetTalkState();
    void SendAutoDTMF();
    void SetPreDTMFDelayTimer();
    void CancelPreDTMFDelayTimer();
    bool IsPlayHoldAlert();

    // Hold, transfer and conference.
    void HoldRoutine(bool hold, HOLD_TYPE kind, bool conference, bool force);
    void AttendedTransfer(CSingleSession* target);
    void SemiAttendedTransfer(CSingleSession* target);
    void BlindTransfer(const std::string& number);
    void ParkFailed(const char* text);
    // The transfer-failed alert while the call's session is focused (true: 3 s).
    void AlertForTransFailed(bool shortAlert);

    // Recording and video.
    void SetRecord(int action, DssKey_Type keyType);
    bool ProcessURLRecord(bool success, const char* text, bool show);
    void UpdateRecordStatus(int status);
    bool ReseizeVideo(QEL_BaseHelper::chRect local, QEL_BaseHelper::chRect remote);
};
