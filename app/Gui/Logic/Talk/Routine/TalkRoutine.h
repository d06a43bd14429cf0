// Talking routine: a call whose media runs (hold, transfer, conference,
// recording and video while talking).
#pragma once

#include <string>

#include "Talk/Common/TalkTypes.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Routine/DataDial.h"
#include "qel/rect.h"

class CDssKey;
class CDssKeyBindSession;
enum DssKey_Type : int;

// Talk state of a call: talking, held by this phone, held by the far end.
enum TALK_STATE : int {
    TS_TALK = 0,
    TS_HOLD = 1,
    TS_HELD = 2,
};

// Door-station camera commands.
enum MOBOTIX_DEVICE_CTRL_TYPE : int {
    MOBOTIX_LEFT = 0,
    MOBOTIX_RIGHT = 1,
    MOBOTIX_UP = 2,
    MOBOTIX_DOWN = 3,
    MOBOTIX_OK = 4,
};

// The talking screen's record ("CDlgTalkingUI").
struct DataTalking2UI {
    // 0 plain talk, 1 transfer request sent, 2 in a transfer being set up,
    // 3 being transferred, 4 server conference.
    int nTalkType = 0;
    bool bAllowTran = true;
    bool bAllowConf = true;
    bool bAllowSwap = false;
    bool bTranFailed = false;
    int nParkFailed = 0;
    std::string strParkFailedInfo;
    CCallInfo* pCallInfo = nullptr;  // not owned
    bool bEncrypt = false;
};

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
    virtual bool ControlLocalVideo(bool stop);
    virtual bool IsAllowConf();
    virtual bool IsAllowTran();

    bool IsTranFailed() const;
    bool ReStartTalk(void* voiceParam);
    void SetTalkState();
    void SendAutoDTMF();
    void SetPreDTMFDelayTimer();
    void CancelPreDTMFDelayTimer();
    bool IsPlayHoldAlert();

    // Hold, transfer and conference. HoldRoutine: stopVoice stops the
    // media instead of holding it in the voice engine; false when nothing
    // was done.
    bool HoldRoutine(bool hold, HOLD_TYPE kind, bool conference, bool stopVoice);
    bool HoldPagingTalk(bool hold);
    void SetHoldAlertTimer();
    void CancelHoldAlertTimer();
    bool IsAllowSwap();
    void SwapToAnother();
    void EstablishNewDial(bool confSponsor);
    void EstablishTran();
    void EnterPreTran();
    void EstablishAttendedSession(const std::string& number);
    void AttendedTransfer(CSingleSession* target);
    void SemiAttendedTransfer(CSingleSession* target);
    void BlindTransfer(const std::string& number);
    bool TransferToSession(int sessionId);
    bool TransferViaDSSkey(CDssKey* key);
    void AlertForTransFailed(bool shortAlert);
    void ExitTransFailedAlert();
    void EnterRecall();
    void EstablishConf();
    // A conference of this call and other on the line's conference server.
    void EstablishNetworkConf(CSingleSession* other);

    // User actions.
    bool OnKeyPress(int key);
    bool OnTextChange(const char* text);
    void EstablishPark();
    void ExitPrePark();
    void ParkFailed(const char* text);
    bool ExitParkFailed();
    void SendTranDTMF();
    void SendDTMFString(const char* text, bool flag);
    void OpenDoor();
    void SetMobotixControl(int type);

    bool IsTransferring() const { return m_bTransferring; }
    // The ringing routine reported the answer of this call (event 16).
    void SetAnswerReported() { m_bAnswerUnconfirmed = false; }
    // Timer ids (the members' addresses).
    QEL_WPARAM HoldAlertTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iHoldAlertTimer); }
    QEL_WPARAM HoldDelayTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iHoldDelayTimer); }
    QEL_WPARAM TranFailedTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iTranFailedTimer); }
    QEL_WPARAM BlindTranTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iBlindTranTimer); }
    QEL_WPARAM PreDTMFTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iPreDTMFDelayTimer); }
    QEL_WPARAM RecordStatusTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iRecordStatusTimer); }

    // Recording and video.
    // keyIndex: the absolute index of the Record (25) or URL-record (35) key.
    void SetRecord(int keyIndex, DssKey_Type keyType);
    bool ProcessURLRecord(bool success, const char* text, bool light);
    // Re-lights the recording keys of the call on (non-zero) or off.
    void UpdateRecordStatus(int on);
    void SetRecordLight(CDssKey* key, bool on);
    // New video windows: the remote one first.
    bool ReseizeVideo(QEL_BaseHelper::chRect remote, QEL_BaseHelper::chRect local);

protected:
    // Arms or cancels one of the timer members (period in ms; -1 idle).
    void ArmTimer(int& timer, int periodMs);
    void KillTimer(int& timer);
    bool TranFailedStep();
    // Asks the line to hand this call to the target's call and lets the target go.
    void RequestAttendedTransfer(CSingleSession* target);

    int m_iRecordStatusTimer;
    int m_iHoldAlertTimer;
    DataTalking2UI m_dataTalking;
    int m_iHoldDelayTimer;
    bool m_bTransferring;
    int m_iTranFailedTimer;
    int m_iBlindTranTimer;
    int m_iPreDTMFDelayTimer;
    bool m_bInPreTalkPark;
    DataDial m_dataDial;
    std::string m_strParkNumber;
    bool m_bShortTranFailedAlert;
    // Tone repeats of the running transfer-failed alert (this call's own,
    // from 0 at each alert).
    int m_iTranFailedToneCount;
    // An answered incoming call entered the talk before the far end confirmed
    // it (the answer timer won): its first confirmation still reports the
    // answer (action-URL event 16).
    bool m_bAnswerUnconfirmed;

public:
    // Tone repeats of the last transfer-failed alert that played a tone.
    static int s_iTranFailedToneCount;
};
