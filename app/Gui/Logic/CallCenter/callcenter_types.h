// Call center: the agent and hoteling states and the records the models and
// their callers exchange.
#pragma once

#include <cstddef>
#include <string>

// Agent state as the server reports it.
enum ACD_STATUS : int {
    AS_IDLE = 0,         // logged off
    AS_AVAILABLE = 1,    // ready
    AS_UNAVAILABLE = 2,  // not ready
    AS_WRAPUP = 3,       // working after call
};

// A requested change of the agent state.
enum ACD_ACTION : int {
    AA_LOGIN = 0,    // "loggedOn"
    AA_AVAIL = 1,    // "ready"
    AA_UNAVAIL = 2,  // "notReady"
    AA_LOGOUT = 3,   // "loggedOff"
    AA_WRAPUP = 4,   // "workingAfterCall"
};

// Kind of agent model of the ACD line.
enum ACD_TYPE : int {
    AT_NONE = 0,   // no ACD line (CACDModelBase)
    AT_PLAIN = 1,  // login and state requests as plain SIP-client messages (CACDModelCosmocom)
    AT_CSTA = 2,   // CSTA agent-state documents over SIP (ACDModel)
};

// Hoteling state of the guest of the hoteling line.
enum HOTELING_STATUS : int {
    HS_LOGGED_OUT = 0,
    HS_LOGGED_IN = 1,
};

// Login record of the plain variant, posted to the line's SIP client:
// two NUL-terminated texts of at most 99 characters, zero-filled.
struct acd_accout {
    char user[100];
    char password[100];
};
static_assert(sizeof(acd_accout) == 200, "acd_accout is 200 bytes");
static_assert(offsetof(acd_accout, password) == 100, "password at byte 100");

// Queue status of the ACD line.
struct CallCenterQueueStatus {
    enum { STATUS_NONE = -1, STATUS_EMPTY = 0, STATUS_NORMAL = 1, STATUS_THRESHOLD_EXCEEDED = 2 };
    CallCenterQueueStatus() { Reset(); }
    void Reset()
    {
        strUserId.clear();
        strQueueName.clear();
        iStatus = STATUS_NONE;
    }
    std::string strUserId;     // call-center user id
    std::string strQueueName;  // queue name
    int iStatus;
};

// A supervisor the agent may escalate to.
struct Supervisor {
    std::string strName;
    std::string strNumber;
};

// A disposition code the agent may send for a call.
struct DispCode {
    std::string strCode;
    std::string strName;
};

// One hoteling login (login flag 1) or logout (0) request.
struct hoteling_Request {
    hoteling_Request() { Reset(); }
    void Reset()
    {
        strUserId.clear();
        strPassword.clear();
        iLogin = -1;
        bAutoLogin = false;
    }
    std::string strUserId;
    std::string strPassword;
    int iLogin;
    bool bAutoLogin;
};

// Argument of CallCenter_Login.
struct ACDLogin {
    std::string strUser;
    std::string strPassword;
    bool bAutoLogin = false;
    bool bACDOnly = false;  // false: hoteling login first
};
