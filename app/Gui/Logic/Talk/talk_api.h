// Call sessions and control (talk logic).
#pragma once

#include <functional>
#include <string>

// Whether the session manager holds at least one visible call session; with
// true, a list that holds only auto-redial sessions counts as empty.
bool talkLogic_SessionExist(bool ignoreAutoRedial);

// Starts waiting for multicast paging calls again (after DND went off).
void talkLogic_RestartWaitPaging();

// Whether the focused call is talking: false without sessions; true when the
// focused session is not a single-call session or is in its talking routine.
bool talkLogic_IsSessionInTalking();
// Whether every call session is ringing (false without sessions).
bool talkLogic_IsAllSessionRinging();
// The user's microphone mute state (true when muted).
bool talkLogic_GetMuteStatus();
// Whether the focused single-call session is dialling and wants a key tone
// for the key.
bool talkLogic_IsPlayKeyDTMF(int key);
// Talking and colour-ringback state of the focused session; the caller sets
// both to false beforehand, they are only ever set here.
void talkLogic_GetTalkAndColorRingbackStatus(bool& talking, bool& colorRingback);
// True for the dial digits: '0' to '9', 'A' to 'D', '*' and '#'.
bool IsDigitKey(int key);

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
// State of the placeholder's sessions that the queries above report (each
// only while a session exists): focused call talking, every session ringing,
// colour ringback playing, dialling routine wanting key tones; and the user's
// mute state.
void SetTalking(bool talking);
void SetAllRinging(bool ringing);
void SetColorRingback(bool on);
void SetPlayKeyDTMF(bool on);
void SetMuted(bool muted);

// Which call ids the placeholder's sessions use (talkLogic_IsCallIdInUse);
// none at start.
void SetCallIdInUse(std::function<bool(int)> inUse);
}  // namespace talk_placeholder

namespace QEL_MsgQueueHelper {
class msgObject;
}
// Messages of the Bluetooth headset's buttons, handled on "app_phoneCore".
enum {
    TALK_MSG_BT_REDIAL = 0x3002b,    // redial the last dialled number
    TALK_MSG_BT_END_CALL = 0x3002c,  // end the focused call
};
// The talk logic's handler of phone messages (registered by the talk logic's
// start-up for its messages, 0x3002b and 0x3002c among them).
int talk_ProcessPhoneMsg(QEL_MsgQueueHelper::msgObject& msg);
