// Call sessions and control (talk logic).
#pragma once

#include <functional>
#include <string>
#include <utility>

// Whether the session manager holds at least one visible call session; with
// true, a list that holds only auto-redial sessions counts as empty.
bool talkLogic_SessionExist(bool ignoreAutoRedial);

// Offers the multicast pages that wait again (after DND went off).
void talkLogic_RestartWaitPaging();
class CDssKeyBindSession;
// A page sent to the multicast group address (ip:port), shown as label; key
// (may be null) becomes the page's key. False while no new call is allowed or
// a page sent exists already.
bool talkLogic_CallPagingOut(const std::string& label, const std::string& address, CDssKeyBindSession* key);
// Starts or stops the stream of the page that holds the call id.
bool talkLogic_PagingTalkSwitch(int callId, bool start);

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

// Kind of a call-out, kept with the call's information.
enum TALK_CALLOUT_TYPE : int {
    TALK_CALLOUT_NORMAL = 0,
    TALK_CALLOUT_PICKUP = 1,  // directed pickup
};

// Options of a call-out (a null record: none); a fresh record asks for a
// plain call.
struct CallOut_Param {
    // A BLF appearance named in the call (";BLF-Index="), -1 none.
    int m_iBLFIndex = -1;
    // An intercom call.
    bool m_bIntercom = false;
    // A local number named in the call (";local_number=").
    std::string m_strLocalNumber;
    // Dial plan and area code applied to a plain number.
    bool m_bFormatNumber = true;
    // Kind stored with the call; -1 leaves the call's own.
    TALK_CALLOUT_TYPE m_eCallOutType = static_cast<TALK_CALLOUT_TYPE>(-1);
    // A code named in the call (";code=").
    std::string m_strCode;
    // Digits sent as DTMF once the call is answered.
    std::string m_strAutoDTMF;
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

// Opens the pre-dial screen with the first key pressed on the idle screen
// (the line is the default one; accountId is not used).
void talkLogic_EnterPredialUI(int key, int accountId);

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

// ---- user actions of the talk screens
enum TALK_ACTION_TYPE : int {
    TALK_ACTION_NONE = 0,
    TALK_ACTION_KEYPRESS = 1,      // wParam key code, data the key's text or null
    TALK_ACTION_TEXT_CHANGE = 2,   // data std::string* the edited text
    TALK_ACTION_SEND = 3,
    TALK_ACTION_DPICKUP = 4,
    TALK_ACTION_PICKUP = 5,
    TALK_ACTION_CANCEL = 6,        // wParam 2 when sent by the phone's hang-up message
    TALK_ACTION_NEWCALL = 7,
    TALK_ACTION_ANSWER = 8,
    TALK_ACTION_REFUSE = 9,
    TALK_ACTION_IGNORE = 10,
    TALK_ACTION_FWD_TO = 11,
    TALK_ACTION_HOLD = 12,
    TALK_ACTION_UNHOLD = 13,
    TALK_ACTION_SWAP = 14,
    TALK_ACTION_MUTE = 15,
    TALK_ACTION_TRAN = 16,
    TALK_ACTION_CONF = 17,
    TALK_ACTION_SPLIT = 18,
    TALK_ACTION_VIDEO_RESIZE = 19,
    TALK_ACTION_FOCUS_SESSION = 20,  // wParam session id
    TALK_ACTION_VIDEO_OFF = 21,
    TALK_ACTION_VIDEO_ON = 22,
    TALK_ACTION_PRE_KEYPRESS = 23,
    TALK_ACTION_VOLUME_CHANGE = 24,
    TALK_ACTION_RESUME_RING = 25,
    TALK_ACTION_DOOR_OPTION = 26,
    TALK_ACTION_MOBOTIX_CTRL = 27,
    TALK_ACTION_OPEN_DOOR = 28,
    TALK_ACTION_REDIAL = 29,
    TALK_ACTION_GROUP_LISTEN = 30,
    TALK_ACTION_PUBLIC_HOLD = 31,
    TALK_ACTION_PRIVATE_HOLD = 32,
    TALK_ACTION_HOLD_SWITCH = 33,
    TALK_ACTION_SCREEN_FOCUS = 34,
    TALK_ACTION_ACCOUNT_CHANGE = 35,
    TALK_ACTION_OK = 36,
    TALK_ACTION_REMOVE_PARTY = 37,
    TALK_ACTION_FAR_MUTE = 38,
    TALK_ACTION_CONF_MANAGER = 39,
    TALK_ACTION_CONF_SCREEN = 40,
    TALK_ACTION_PARK = 42,
    TALK_ACTION_GROUP_PARK = 43,
    TALK_ACTION_RETRIEVE_PARK = 44,
    TALK_ACTION_OEM_FLASH = 45,
    TALK_ACTION_VOICE_MAIL = 46,
    TALK_ACTION_CALL_INFO = 47,
    TALK_ACTION_EXIT_ALERT = 48,
    TALK_ACTION_TRAN_TO_SESSION = 49,
};

// Dial data of the dialling screens' actions (TALK_ACTION_SEND,
// TALK_ACTION_DPICKUP, TALK_ACTION_CONF, TALK_ACTION_RETRIEVE_PARK): the
// number, then the name.
typedef std::pair<std::string, std::string> TalkDialData;

// One user action for the talk logic; the data block is the caller's and
// lives during the call only.
struct DataUI2Logic {
    TALK_ACTION_TYPE eAction = TALK_ACTION_NONE;
    unsigned int wActionParam = 0;
    int lActionParam = 0;
    void* pData = nullptr;
};

// A user action on the talk screen of a session. True only when a key press
// was taken by the call (other actions give false).
bool talkLogic_UIEvent(int sessionId, TALK_ACTION_TYPE action, unsigned int wParam, int lParam, void* data);

// ---- queries and actions of the other libraries
int talkLogic_GetFocusSessionID();
int talkLogic_GetFocusedSessionID();
// The session's state (0 without such a session).
int talkLogic_GetSessionStateBySessionID(int sessionId);
bool talkLogic_SetSessionCauseType(int sessionId, int cause);
// Masks the text in every log line for as long as the session's call lives
// (a password-dial number that the caller dialled inside a longer one). False
// when the session has no call or the text is empty.
bool talkLogic_HoldLogSecret(int sessionId, const std::string& secret);
int talkLogic_GetSessionCauseType(int sessionId);
bool talkLogic_IsSessionInPrePark(int sessionId);
bool talklogic_IsCurrentSessionInPrePark();
bool talklogic_IsRingSessionExist();
bool talkLogic_IsSessionCallIncoming();
bool talkLogic_IsInTalk();
// Sends each digit as DTMF with a pause of interval x 10 microseconds (100
// below 1) after each.
bool talklogic_SendDtmf(int sessionId, const std::string& digits, bool flag, int interval);
bool talklogic_BeHaveHoldSession();
// Ends callA's call, then resumes callB; false (and nothing ended) when
// either is missing.
bool talkLogic_ReconnectCall(int callA, int callB);
bool talkLogic_ExitSession(int callId);
bool talkLogic_UnHoldSession(int callId);
bool talkLogic_HoldSession(int callId);
void talkLogic_ExitFocusSession();
// Holds callB, resumes callA and focuses it.
bool talkLogic_AlternateCall(int callA, int callB);
// Blind transfer of the call to number (the call must talk); the focused
// form holds every call first.
bool talkLogic_BlindTransfer(int callId, const char* number);
void talkLogic_BlindTransfer(const std::string& number);
// Consultation call to number from the talking call, for an attended transfer.
bool talkLogic_AttendedTransfer(int callId, const std::string& number);
void talkLogic_AttendedTransfer(const std::string& number);
bool talkLogic_IsExistThisCall(int callId);
int talklogic_GetNumberOfAllowTranTo();
// Moves the focus to the next or previous visible session, wrapping round.
void talkLogic_SwitchFocusSession(bool next);
bool talkLogic_SetFocusSessionByID(int sessionId);
struct DataLogic2UI;
void talkLogic_GetDataByAccountBlaIndex(int accountId, int blaIndex, DataLogic2UI& data);
class CCallInfo;
CCallInfo* talkLogic_GetIncomingCallInfo();
bool talkLogic_GetIncomingCallNum(std::string& text);
bool talkLogic_GetRemoteInfoByCallID(int callId, std::string& number, std::string& server);
// Answers the focused ringing call; false when it does not ring.
bool talkLogic_AcceptIncomingCall();
// Whether the focused session rings and its ring plays.
bool talkLogic_IsSessionPlayingRing();
// Answers the ringing call with the id and focuses it; false when that call
// does not ring.
bool talkLogic_AnswerCall(int callId);
// Deflects the ringing call with the id to number and redraws; false when
// that call does not ring.
bool talkLogic_DeflectCall(int callId, const std::string& number);
// A key pressed while the talk screens may not be shown.
bool talkLogic_OnKeyPress(int key);

// ---- what the function keys call
// Retrieves the call parked at number on the line at once; with an empty
// number opens the retrieve-park dialling screen.
void talkLogic_EnterRetrieveParkUI(const std::string& number, int accountId);

// Calls placed and screens opened by the programmable keys (key is the
// pressed CDssKeyBindSession).
class CDssKeyBindSession;
// A new call with the key's number on the key's line, the key bound to it as
// its host key; true when the call started.
bool talkLogic_CallOut(void* key);
// The dialling screen bound to the key (as line key for a line key) on the
// key's line, with nothing typed yet.
void talkLogic_EnterDialUI(void* key);
// Takes over the shared-line appearance of the line; true when the call started.
bool talkLogic_CallOutBySCALine(int accountId, int appearanceIndex);
