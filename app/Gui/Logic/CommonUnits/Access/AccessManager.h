// Remote-control confirmation: call requests from the SIP side and action-URI
// commands from a server run at once, wait for the user's consent, or are
// dropped. Main thread "app_phoneCore" only.
#pragma once

#include <string>

#include "qel/msgqueue.h"

// The messages the access manager controls.
enum AccessControlledMessage {
    ACCESS_MSG_MAKE_CALL = 0xa0002,          // call request from the SIP side
    ACCESS_MSG_ACTION_URI = 0x30017,         // action-URI command
    ACCESS_MSG_ACTION_URI_NOTIFY = 0x30020,  // action-URI command
    ACCESS_MSG_ACTION_URI_EXT = 0x30021,     // action-URI command
};

// A request held while the user is asked.
struct ActionURIMsg {
    unsigned int message = 0;  // 0 when nothing is held
    QEL_WPARAM wParam = 0;
    QEL_LPARAM lParam = 0;
    // The message's extra data taken as text, up to its first NUL.
    std::string extraText;
    // "DisplayNameValue" as it was when a call request arrived.
    std::string displayName;
};

class CAccessManager {
public:
    static CAccessManager* GetInstance();

    // 1: the request may run now (or the message is not a remote request);
    // 0: it was held while the user is asked, or dropped.
    int ProcessMsg(QEL_MsgQueueHelper::msgObject& msg);
    // The user's answer to the open question.
    void SetPermissions(int allow);
    // Saves / restores "DisplayNameValue" for the call requests that read it.
    void CacheAssistData(ActionURIMsg& msg);
    void RestoreAssistData(const ActionURIMsg& msg);
    // Forgets the held request.
    void Clear();
    // Whether a request is waiting to be asked about (the delay-notify flag).
    bool IsDelayNotify() const;
    void ClearDelayNotifyFlag();

    // Asks the user about the held request when no question is open and the
    // idle screen is shown; true when the question was asked now. The idle
    // screen's shown hook calls it, so a request held while another screen
    // was shown is asked about when the phone is back on the idle screen.
    bool AskHeldRequest();
    // Whether a question is open (waiting for the user's answer).
    bool IsWaitingAnswer() const { return m_iWaitingAnswer != 0; }
    // Whether a request is held.
    bool HasHeldRequest() const { return m_heldMsg.message != 0; }

    CAccessManager(const CAccessManager&) = delete;
    CAccessManager& operator=(const CAccessManager&) = delete;

private:
    CAccessManager();
    ~CAccessManager();

    static void OnIdleScreenShown();

    int m_iWaitingAnswer;
    int m_iDelayNotify;
    ActionURIMsg m_heldMsg;
};

// Exported interface of the access check (callers: talk logic, action URI).
// msg is a QEL_MsgQueueHelper::msgObject*; null gives false. True when the
// request may run now.
bool accessCtr_Process(void* msg);
bool accessCtr_NeedRequest();
void accessCtr_ClearDelayNotifyFlag();
void accessCtr_SetPermissions(bool allow);
