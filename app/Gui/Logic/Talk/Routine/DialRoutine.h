// Dial routine: the user types a number for a new call.
#pragma once

#include <string>

#include "Talk/Routine/BaseRoutine.h"
#include "Talk/Routine/DataDial.h"
#include "VoiceChannel/VoiceTypes.h"

class CDialRoutine : public CBaseRoutine {
public:
    CDialRoutine();
    ~CDialRoutine() override;

    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void BeforeExit() override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    void RefreshRoutine() override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    bool CanBeSetAsNoFocused() override;
    bool DialByCurrentRoutine(const std::string& number, const std::string& name, int accountId) override;
    void DestroyCallInfo() override;
    int GetHostSessionState() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;
    bool ProcessFuncKey(int key, const std::string& text, bool& refresh, bool& passOn) override;
    // Added slots.
    virtual bool OnKeyPress(int key);
    virtual bool OnTextChange(const char* text);
    virtual bool PreOnPhoneKeyPress(int key);
    virtual void SetAutoDialAndQuitTimer();

    bool CallOut(const std::string& number, std::string name, bool asDialled);
    void SetDialedNumber(const std::string& number);
    std::string GetDialedNumber() const;
    void SetMSGTone(TONE_TYPE tone);
    void PlayDialTone();
    void StopDialTone();
    // Whether the key may play its key tone on this screen.
    bool IsPlayKeyDTMF(int key);
    // Whether the key sends the typed number ("KeyAsSendSwitch").
    bool IsSendDigitKey(int key);
    // Moves the call to the line (ids 0 to 5) and dials what is typed.
    void ChangeAccount(int lineId);
    bool Redial();
    // Arms the dial-now auto-dial when the typed number is a dial-now number.
    bool DialNow();
    // Takes the shared line's appearance; false (the error screen follows)
    // when none is free.
    bool CheckBLA();

protected:
    void SetAutoQuit();
    void CancelAutoQuit();
    // Arms the auto-dial: after the pause, or after the dial-now delay.
    void SetAutoDial(bool dialNow);
    void CancelAutoDial();
    // The dial-now check 500 ms after a text change.
    void DialNowDelay();
    void SetHotLine();
    void SetPickupDialAfterCreate();
    void CancelMSGTone();
    bool IsNeedToPlayDialTone();
    void PlaySoftkeyDTMF(int key, const std::string& label);
    // Whether this session (or its topmost host) has the focus.
    bool IsFocused() const;
    // The call's line id, -1 without one.
    int LineId() const;
    // Fills the record's shared fields (number, call, TLS).
    void FillDataDial();

    DataDial m_dataDial;
    std::string m_strDialedNumber;
    bool m_bNeedSeizeLine;
    int m_iAutoQuitTimer;
    int m_iAutoDialTimer;
    int m_iHotlineTimer;
    int m_iMsgToneTimer;
    bool m_bDirectedPickup;
    int m_iDialNowTimer;
    int m_iFocusToneTimer;
};
