// Action URL: HTTP notifications of phone events.
#pragma once

#include <string>

// Action-URL events.
enum {
    ACTION_URL_LOG_ON = 2,           // "AULogOn"
    ACTION_URL_LOG_OFF = 3,          // "AULogOff"
    ACTION_URL_REGISTER_FAILED = 4,  // "AURegisterFailed"
    ACTION_URL_IP_CHANGED = 38,
};

// The values put in for the variables of an action URL: fourteen texts. The
// line accounts fill the first three; the talk logic fills the first eleven.
struct ActionUrlData {
    std::string active_url;     // "sip:" + user name + "@" + server name
    std::string active_user;    // user name
    std::string active_host;    // server name
    std::string local;          // the line's SIP address
    std::string display_local;  // the line's display name
    std::string remote;         // "sip:" + remote number + "@" + remote server
    std::string display_remote;
    std::string call_id;
    std::string duration;       // talk seconds
    std::string callDirection;  // "out" or "in"
    std::string callNumber;
    std::string reserved1;
    std::string target;
    std::string reserved2;
};

// Sends the action URL configured for the event with the record's texts put
// in for its variables; nothing before start-up has finished (g_bAfterInit).
// False when the action-URL object is missing or the event has no URL.
bool ActionUR_SendUrlAndData(int event, const ActionUrlData& data);
// Sends the action URL configured for the event with empty call data; false
// when the action-URL object does not exist or the event has no URL.
bool ActionUR_SendUrl(int event);
