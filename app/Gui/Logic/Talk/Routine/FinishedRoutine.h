// Finished routine: the screen shown after a call ended or failed.
#pragma once

#include <string>

#include "Talk/Routine/BaseRoutine.h"

class CCallInfo;

// Status of the auto-redial: 0 off, 1 asking the user, 2 counting down.
enum AUTOREDIAL_STATUS : int {
    AUTOREDIAL_IDLE = 0,
    AUTOREDIAL_QUESTION = 1,
    AUTOREDIAL_COUNTDOWN = 2,
};

struct AUTOREDIAL_DATA {
    int iRemainTimes = 0;
    int iInterval = 0;
    AUTOREDIAL_STATUS eStatus = AUTOREDIAL_IDLE;
    std::string strText;
};

// The finished screen's record ("CDlgFinishedUI").
struct DataCallFinished {
    bool bReasonText = false;     // the text is a reason, not a talk time
    bool bInvalidAccount = false;  // "Invalid account": no new call from here
    std::string strText;          // the talk time ("%2d:%2d:%2d") or the reason
    CCallInfo* pCallInfo = nullptr;  // the ended call's information (not owned)
    bool bShowActions = true;
    bool bAutoRedial = false;
    AUTOREDIAL_DATA tAutoRedial;
};

class CFinishedRoutine : public CBaseRoutine {
public:
    CFinishedRoutine();
    ~CFinishedRoutine() override;

    // param: the text to show (const char*), or null.
    void AfterRoutineCreate(void* param) override;
    void BeforeRoutineDestroy(bool replaced) override;
    void OnFocusEvent(bool focused) override;
    bool OnTimer(QEL_WPARAM timerId, bool& refresh) override;
    bool OnSIPMsg(QEL_MsgQueueHelper::msgObject& msg, bool& refresh) override;
    bool OnActionEvent(DataUI2Logic* action, bool& refresh) override;
    bool ProcessBeforeCallOut(const std::string& number, CAccount* account) override;
    void* GetDataToUI() override;
    bool CanBeSetAsNoFocused() override;
    int GetHostSessionState() override;
    bool ProcessNoBindDsskey(CDssKey* key, bool& refresh) override;
    bool ProcessFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessUnFocusSessionInDsskey(CDssKeyBindSession* key, bool& refresh) override;
    bool ProcessChannelKey(int key, bool& refresh) override;

    void SetToneDelay(int ms);
    void CancelToneDelay();
    bool CreateNewDial();
    QEL_WPARAM ToneDelayTimerId() const { return reinterpret_cast<QEL_WPARAM>(&m_iToneDelay); }

protected:
    // A key that places or takes a call, pressed on this screen: the page,
    // pickup, dial screen or call the key stands for. With leaveFirst the
    // screen is left (no call ended) before anything but a page. False with
    // refresh cleared for other keys.
    bool CallByKey(CDssKey* key, bool& refresh, bool leaveFirst);
    // The new dialling session of CreateNewDial; with exitThis this session
    // exits before the new one takes the focus.
    bool OpenNewDial(bool exitThis);

    int m_iToneDelay;  // period of the leave timer, -1 idle
    DataCallFinished m_tData;
};
