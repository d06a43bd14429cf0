// Call completion (camp-on): a call that finds the callee busy can wait for
// the callee and call again as soon as the callee is free. One subscription
// exists at a time; it is carried out by the line's SIP client. Main thread
// only.
#pragma once

#include <string>

// The current subscription as the screens read it (the remote party's texts).
struct CallCompletionData {
    std::string m_strDisplayName;
    std::string m_strUserName;
    std::string m_strServer;
    int m_iCallId = 0;
    int m_iStatus = 0;
};

// Status of the subscription.
enum CallCompletionStatus {
    CC_STATUS_NONE = -1,       // no subscription
    CC_STATUS_REQUESTED = 0,   // asked of the server
    CC_STATUS_ACCEPTED = 1,    // the server took it
    CC_STATUS_BUSY = 2,        // the callee is busy: camp-on can be offered
    CC_STATUS_WAITING = 3,     // waiting for the callee
    CC_STATUS_FREE = 4,        // the callee is free: call-back can be offered
};

// Notification to the screens: wParam 1 the callee became free on the idle
// screen; wParam 0 the offer went away (lParam 0 in both cases).
enum { CALL_COMPLETION_NOTICE = 2423 };

// Creates the call-completion service, which registers its messages. True.
bool CallCompletion_Init();
// Ends every subscription, unregisters the messages and deletes the service. True.
bool CallCompletion_Final();
// Subscribes to the callee's state for an outgoing call (only while
// "CallCompletionSwitch" is 1 and no subscription exists). True when the
// request reached the line's SIP client.
bool CallCompletion_Subscibe(int accountId, int callId, const char* displayName, const char* user,
                             const char* server);
// Ends the subscription of that call; false when there is none.
bool CallCompletion_UnsubscribeByCallId(int callId);
// Ends the subscription of that line whose remote user and server match.
bool CallCompletion_UnsubscribeByInfo(int accountId, const char* user, const char* server);
// Ends every subscription. True.
bool CallCompletion_UnsubscribeAll();
// The user accepts the camp-on offer (status 2 goes to 3).
bool CallCompletion_Wait(int callId);
// The user calls the freed callee back (status 4 only): the subscription ends
// and the call goes out on the same line; the call's result.
bool CallCompletion_CallOut(int callId);
// The current subscription; false (data untouched) when switched off, when
// there is none or for a null pointer.
bool CallCompletion_GetSubscribeData(CallCompletionData* data);
