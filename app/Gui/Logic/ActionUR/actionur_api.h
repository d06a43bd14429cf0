// Action URL and action URI (libEventHooks): HTTP notifications of the
// phone's events to the configured servers, and the remote requests a server
// sends back (keys, dialling, calls, DND, forward, reboot, provisioning).
// Main thread "app_phoneCore" only.
#pragma once

#include <string>

// Action-URL events, the ids the senders pass (1 to 42; the configuration key
// of each is in ActionUrl/ActionUrl.cpp).
enum {
    ACTION_URL_SETUP_COMPLETED = 1,  // "AUSetupCompleted"
    ACTION_URL_LOG_ON = 2,           // "AULogOn"
    ACTION_URL_LOG_OFF = 3,          // "AULogOff"
    ACTION_URL_REGISTER_FAILED = 4,  // "AURegisterFailed"
    ACTION_URL_IP_CHANGED = 38,      // "AUIpChanged"
};

// The call data a sender passes with an event: fourteen texts, empty unless
// the sender fills them. The line-account and DND senders fill the first
// three, the forward sender those and the last three, the call sender the
// first eleven. m_strAccountId and m_strNoAnswerDelay travel with the record;
// no variable reads them.
struct ActionUrlData {
    std::string m_strActiveUrl;       // "$active_url": "sip:" + user name + "@" + server
    std::string m_strActiveUser;      // "$active_user": the line's user name
    std::string m_strActiveHost;      // "$active_host": the line's server
    std::string m_strLocal;           // "$local": the line's SIP address
    std::string m_strDisplayLocal;    // "$display_local": display name, else user name
    std::string m_strRemote;          // "$remote": "sip:" + remote number + "@" + remote server
    std::string m_strDisplayRemote;   // "$display_remote"
    std::string m_strCallId;          // "$call_id", decimal
    std::string m_strDuration;        // "$duration": talk seconds, decimal
    std::string m_strCallDirection;   // "$callDirection": "in" or "out"
    std::string m_strCallNumber;      // "$callNumber": the remote number
    std::string m_strAccountId;       // line id, decimal (forward events)
    std::string m_strTarget;          // "$target": the forward target
    std::string m_strNoAnswerDelay;   // no-answer delay in seconds, decimal (forward events)

    void Reset() { *this = ActionUrlData(); }
};

// Start-up: creates the action-URI object, then the action-URL object; true
// when both exist.
bool ActionUr_Init();
// Teardown: releases the action-URI object (the action-URL object stays
// until the process ends).
void ActionUr_Final();

// Both senders first journal their call, then send (the action-URL object is
// made on first use). The journal line:
//   "ActionUR_SendUrl(<event>)"
//   "ActionUR_SendUrlAndData(<event>, <active_url>, <active_user>, <active_host>"
//   then, when any of the eight call fields (local .. callNumber) is set,
//   ", <local>, <display_local>, <remote>, <display_remote>, <call_id>,
//   <duration>, <callDirection>, <callNumber>", then ", target=<target>" when
//   the target is set, then ")".
// True when the event's own URL was fetched (asynchronously; the answer is
// not waited for). False before start-up has ended (g_bAfterInit), for an
// event outside 1 to 42, an empty or blank key, or no job.
bool ActionUR_SendUrl(int event);
bool ActionUR_SendUrlAndData(int event, const ActionUrlData& data);
// Sends the phone's address, model and lines to the UC server ("AUUCServer")
// at once, whatever the start-up state.
void ActionUR_SendPhoneInfo();
