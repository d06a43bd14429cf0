// Dial routine: the user types a number for a new call.
#pragma once

#include <string>

#include "Talk/Routine/BaseRoutine.h"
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
};
