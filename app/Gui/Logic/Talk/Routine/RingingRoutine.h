// Ringing routine: an incoming call rings; it is answered, refused, forwarded
// or left to its timers. Also receives the result of a ring download.
#pragma once

#include <string>
#include <vector>

#include "TaskAction/TaskActionCallbackBase.h"
#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Routine/CallCenterInfo.h"
#include "Talk/Routine/DataDial.h"

#include "VoiceChannel/VoiceTypes.h"

class CDssKeyBLFBase;
class CCallInfo;
struct sipua_ext_user_info_t;
namespace NS_TA {
class CRingFileAction;
}

// What the ringing dialog shows.
struct DataRing {
    bool bShowCallInfo = false;  // call-center information arrived for the call
    bool bRecall = false;        // a recall
    bool bSilence = false;       // the ring is silenced or its volume is 0
    std::string strFWDDisplay;   // name (or number) of the party that diverted the call
    std::string strFWDNumber;    // number of that party
    CCallInfo* pCallInfo = nullptr;
};

class CRingingRoutine : public CBaseRoutine, public NS_TA::CTaskActionCallbackBase {
public:
    CRingingRoutine();
    ~CRingingRoutine() override;

    // param: the caller record (sipua_ext_user_info_t), or null.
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
    bool DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId) override;
    int GetHostSessionState() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    // Added slots.
    virtual void RefuseIncomingCall(bool keepLog);
    virtual bool AnswerIncomingCall(bool switchChannel, int avType);
    void OnTaskActionCallback(NS_TA::CTaskAction* action) override;
    virtual bool OnTextChange(const char* text);

    // Ring and call-waiting tone.
    void PlayRing();
    void StopRing();
    void IgnoreCurrentSession();
    bool IsNeedToPlayRing();
    bool IsPlayingRing() const;
    bool BeShowSilence();
    bool OnVolumeChange(int volume);
    void PlayCallWaitingTone();
    void StopCallWaitingTone();
    bool BeTimerCallWaitingTone() const { return false; }
    bool IsIgnored() const { return false; }

    // Timers.
    void SetAutoAnswerTimer(int ms, bool tone);
    void SetRefuseCallTimer();
    void SetAutoRefuseCallTimer();
    void SetIntercomToneTimer();
    void CancelAutoAnswerTimer();
    void CancelRefuseCallTimer();
    void CancelAutoRefuseCallTimer();
    void CancelIntercomToneTimer();
    void SetFWDTimer();
    void CancelFWDTimer();

    void Established(QEL_MsgQueueHelper::msgObject& msg);
    void GetFWDDisplay(sipua_ext_user_info_t* record);

    // Ring choice and auto answer.
    void GetIncomingCallRing(void* record);
    bool GetRingFromSIPInfo(void* record);
    std::string GetRingPathByName(const char* name, bool bellcoreFolder, bool useDefault);
    void GetRingFileByPath(std::string folder, std::vector<std::string>& list);
    void GetCallWaitingToneType(void* record);
    void GetIncomingCallPic(void* record);
    bool ProcessAutoAnswer(void* record);
    bool AutoAnswerBySIPInfo(void* record);

    // Call-center information and BLF keys.
    bool SetCallCenterInfo(std::string& xml);
    void SetShowCallInfo(bool show);
    void EnterCallInfo();
    void ExitrCallInfo();
    bool ProcessBLF(CDssKeyBLFBase* key);

    // Deflection.
    void ForwardIncomingCall(const char* target);
    void EnterPreFWD();
    void ExitPreFWD();
    bool IsInFWD() const;
    bool OnKeyPress(int key);
    void CancelRingTimer() {}

    QEL_WPARAM AutoRefuseTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iAutoRefuseCallTimer); }
    QEL_WPARAM AnswerTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iAnswerTimer); }
    const std::string& GetRingPath() const { return m_strRingPath; }
    TONE_TYPE GetCallWaitingTone() const { return m_eCallWaitingTone; }
    CHANNEL_MODE GetAnswerChannel() const { return m_eAnswerChannel; }
    bool IsAnswered() const { return m_bAnswered; }
    bool IsRingDownloading() const { return m_bRingDownloading; }
    const CallCenterInfo& GetCallCenterInfo() const { return m_callCenterInfo; }
    bool IsInCallInfo() const { return m_bInCallInfo; }
    const std::string& GetFWDTarget() const { return m_strFWDTarget; }
    QEL_WPARAM FWDTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iFWDTimer); }
    int GetFWDTimer() const { return m_iFWDTimer; }

protected:
    std::string m_strFWDTarget;
    bool m_bInFWD;
    std::string m_strRingPath;
    bool m_bRingDownloading;
    CHANNEL_MODE m_eAnswerChannel;
    bool m_bSilence;
    bool m_bAnswered;
    int m_iAutoAnswerTimer;
    int m_iRefuseCallTimer;
    int m_iAutoRefuseCallTimer;
    int m_iFWDTimer;
    int m_iIntercomToneTimer;
    TONE_TYPE m_eCallWaitingTone;
    DataRing m_dataRing;
    bool m_bPlayingRing;
    bool m_bAllowClickAnswer;
    int m_iAnswerTimer;
    NS_TA::CRingFileAction* m_pRingFileAction;
    bool m_bInCallInfo;
    int m_iRingVolume;
    bool m_bRefuseSent;  // the line was answered with a refusal or a forward
    DataDial m_dataDial;              // the forward entry's record
    CallCenterInfo m_callCenterInfo;  // the call-center view's record
};
