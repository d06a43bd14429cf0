// Feature access codes: a feature switched on the phone is made known to the
// server by a short call to "sip:<code>@<server>" that the phone hangs up
// soon after. CCodeInfo keeps one feature's codes and what is still due;
// CFeatureCode places and ends the code calls and keeps the once-per-line
// start-up skip of the forward, DND and anonymous-call codes. Main thread only.
#pragma once

#include <string>

#include "KRList.h"
#include "qel/msgqueue.h"

class CCodeInfo {
public:
    CCodeInfo() = default;

    // False for null or an unchanged code; else stores it and makes it due.
    bool SetOnCode(const char* code);
    bool SetOffCode(const char* code);
    // on: the on code becomes due; the off code becomes due in every case.
    void SetSendFlag(int on);
    void CleanSendFlag();

    const char* GetOnCode() const { return m_strOnCode.c_str(); }
    const char* GetOffCode() const { return m_strOffCode.c_str(); }
    // The off code; without one, the on code that was last sent; else "".
    const char* GetSendOffCode() const;
    bool NeedSendOn() const { return m_bNeedSendOn && !m_strOnCode.empty(); }
    bool NeedSendOff() const { return m_bNeedSendOff && *GetSendOffCode() != '\0'; }
    void OnSendOnCode();
    void OnSendOffCode();

private:
    std::string m_strOnCode;
    std::string m_strOffCode;
    bool m_bNeedSendOn = false;
    bool m_bNeedSendOff = false;
    std::string m_strLastOnCode;
};

// One code call that has not been hung up yet.
struct Code_CallInfo {
    int iLineId;
    int iCallId;
};

// Start-up skip state of one send type: one flag per line 0 to 5.
struct CodeSendFlag {
    enum { LINES = 6 };
    explicit CodeSendFlag(int type) : iSendType(type) {}
    int iSendType;
    bool bStarted[LINES] = {false, false, false, false, false, false};
};

// Send types of the start-up skip.
enum {
    CODE_SEND_FORWARD = 1,
    CODE_SEND_DND = 2,
    CODE_SEND_ANONYMOUS = 3,
};

class CFeatureCode {
public:
    static CFeatureCode* GetInstance();

    // Places one code call on the line (-1: the default line). False for an
    // empty code, a line id outside -1..5 or a line that is not registered.
    bool SendCodeToServer(int lineId, const std::string& code);
    bool SendOnCode(int lineId, CCodeInfo& info);
    bool SendOffCode(int lineId, CCodeInfo& info);
    // The on code immediately followed by the target number.
    bool SendForwardOnCode(int lineId, CCodeInfo& info, const std::string& target);
    // True exactly once per send type and line after start-up (-1: all lines,
    // true when any of them was not marked yet).
    bool IsSkipCodeSend(int sendType, int lineId);
    // A SIP-side message about a code call (wParam = call id) sets its
    // hang-up time: 1.5 s after ringback, 10 s after anything else.
    bool ProcessSIPMsg(QEL_MsgQueueHelper::msgObject& msg);
    // Hangs up the code call whose timer expired.
    bool OnTimer(QEL_WPARAM timerId);
    void AddInitSendType(int sendType);
    // Back to the state of a fresh start: every pending code call is
    // forgotten (its timer stopped, nothing sent) and every send type is
    // unmarked again; the call-waiting state learnt from the configuration
    // is forgotten. For test fixtures.
    void Reset();

    // Code calls not hung up yet.
    int GetPendingCallCount() const { return static_cast<int>(m_listCodeCall.size()); }
    // Whether a code call not hung up yet has the call id: the talk logic
    // gives its own calls none of these ids, or their SIP messages would be
    // taken for the code call's (and the call hung up with it).
    bool IsCodeCallId(int callId) const;

private:
    CFeatureCode();
    ~CFeatureCode();
    CFeatureCode(const CFeatureCode&) = delete;
    CFeatureCode& operator=(const CFeatureCode&) = delete;

    bool SetCodeCallTimer(int callId, unsigned int message);
    // A fresh call id: not used by a pending code call nor by a call of the
    // talk logic.
    int NewCallId() const;
    bool IsCallIdTaken(int callId) const;

    static int OnSipMessage(QEL_MsgQueueHelper::msgObject& msg);
    static int OnTimerMessage(QEL_MsgQueueHelper::msgObject& msg);

    KRList<Code_CallInfo*> m_listCodeCall;
    KRList<CodeSendFlag*> m_listSendFlag;
};

// Seeds the C library's generator from the time of day and returns rand().
int GetRandNumber();

// The call-waiting code service. Configuration group 11 (0x10007): 1 when
// handled, -1 for any other group.
int OnCallWaitingConfigChange(QEL_MsgQueueHelper::msgObject& msg);
// Line state changed (2121): sends the line's call-waiting code when the line
// is usable. 0 for any other message id, else 1.
int CallWaiting_OnLineStateChanged(QEL_MsgQueueHelper::msgObject& msg);
