// Call sessions and control (talk logic).
#pragma once

#include <functional>
#include <string>

// Whether the session manager holds at least one visible call session; with
// true, a list that holds only auto-redial sessions counts as empty.
bool talkLogic_SessionExist(bool ignoreAutoRedial);

// Kind of a call-out.
enum TALK_CALLOUT_TYPE : int {
    TCT_NORMAL = 0,
    TCT_PICKUP = 1,  // directed pickup
};

// Call mode of a call-out.
enum { TALK_CALL_MODE_NORMAL = 0, TALK_CALL_MODE_INTERCOM = 1 };

// Options of a call-out; a fresh record asks for a plain call.
struct CallOut_Param {
    int iBLFIndex = -1;
    int iCallMode = TALK_CALL_MODE_NORMAL;
    std::string strLocalNumber;
    int iFormat = 1;
    int eCallOutType = -1;  // TALK_CALLOUT_TYPE, -1 unset
    std::string strCode;
    // Kept with the call's information (the last text field).
    std::string strExtra;
};

// Starts a call to number (shown as name) on the line (-1 the default line);
// param may be null. True when the call was started.
bool talkLogic_CallOut(const std::string& number, const std::string& name, int lineId, CallOut_Param* param);
// Opens the dialling screen prefilled with number for the line (-1 default).
void talkLogic_EnterDialUI(const std::string& number, int lineId, TALK_CALLOUT_TYPE kind);
// Calls back the last caller.
void talkLogic_CallReturn();
// Whether a call session of the talk logic uses the call id (the ids the phone
// gives its own short calls must stay apart from them).
bool talkLogic_IsCallIdInUse(int callId);

namespace talk_placeholder {
// Sessions the placeholder session manager reports, until the talk logic is
// built: visible call sessions and, among them, auto-redial sessions.
void SetSessions(int visible, int autoRedial);
// Which call ids the placeholder's sessions use (talkLogic_IsCallIdInUse);
// none at start.
void SetCallIdInUse(std::function<bool(int)> inUse);
}  // namespace talk_placeholder
