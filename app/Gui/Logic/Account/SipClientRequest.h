// Requests of the phone to a line's SIP client thread ("app_sipClient<line>"
// or "app_PSTN") and the byte layouts of their extra data. The SIP user agent
// is another process: ids, fields and layouts here are a contract with it.
// Every block is plain bytes (no pointers), so it is the same on the device
// and on any host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Message ids posted to a line's SIP client. Each carries wParam (unsigned),
// lParam (int) and, for some ids, an extra data block.
enum SipClientRequestId : unsigned int {
    SIP_REQ_REFRESH_REGISTER = 0x40002,  // w line id, l 0
    SIP_REQ_CALL_INVITE = 0x40003,       // w call id, l media type + flags, target URI + NUL
    SIP_REQ_CALL_HANGUP = 0x40004,       // w call id, l 0
    SIP_REQ_DTMF = 0x40005,              // w call id, l DTMF code, or 20 (I-frame) with optional text
    SIP_REQ_HOLD = 0x40006,              // w call id, l bit 0 hold, bit 1 second flag
    SIP_REQ_CALL_ACCEPT = 0x40007,       // w call id, l 0 for media types 1 and 3, else 1
    SIP_REQ_CALL_REFUSE = 0x40008,       // w call id, l refusal code
    SIP_REQ_CALL_FORWARD = 0x40009,      // w call id, l 0, target URI + NUL
    SIP_REQ_CALL_TRANSFER = 0x4000a,     // w call id, l consulted call id or -1, target URI + NUL
    SIP_REQ_TEXT_MESSAGE = 0x4000b,      // w text length, l URI length, text + URI + NUL
    SIP_REQ_VIDEO_TYPE = 0x4000d,        // w call id, l video type
    SIP_REQ_CONF_SETUP = 0x4000f,        // w conference call id, l 2, SipConferenceCalls
    SIP_REQ_CONF_ADD = 0x40010,          // w conference call id, l added call id
    SIP_REQ_AD_CONTROL = 0x40011,        // w call id, l 1 on / 0 off
    SIP_REQ_FLASH = 0x40014,             // w call id, l 0
    SIP_REQ_SCA_SEIZE = 0x40016,         // w call id, l 1 seize / 0 release, appearance text + NUL
    SIP_REQ_BLA_HOLD = 0x40017,          // w call id, l hold flag, appearance text + NUL (hold type 1)
    SIP_REQ_BLA_HOLD_OTHER = 0x40018,    // w call id, l hold flag, appearance text + NUL (other types)
    SIP_REQ_CALL_COMPLETION = 0x4001a,   // w call id, l 1 subscribe / 0 unsubscribe, SipCallCompletionBlock
    SIP_REQ_CALL_RECORD = 0x4001b,       // w call id, l new recording flag
    SIP_REQ_CSTA = 0x4001c,              // w line id, l text length, XML text without NUL
    SIP_REQ_ACD_STATE = 0x4001d,         // w line id, l agent action (0 login), login: SIP_ACD_LOGIN_SIZE bytes
    SIP_REQ_INFO = 0x40021,              // w call id, l 0 or 6, caller's block
    SIP_REQ_HOTELING = 0x40029,          // w hoteling action, l 0, SipHotelingLogin
    SIP_REQ_QUEUE_STATUS = 0x40030,      // w 0 or 1, l 0
};

// lParam of SIP_REQ_DTMF for an I-frame request.
enum { SIP_DTMF_IFRAME_REQUEST = 20 };

// The SIP user agent's user record: three NUL-terminated texts of 100 bytes.
struct sipua_user_info_t {
    char display_name[100];
    char user_name[100];
    char server[100];
};
static_assert(sizeof(sipua_user_info_t) == 300, "sipua_user_info_t is 300 bytes");
static_assert(offsetof(sipua_user_info_t, display_name) == 0, "display name at byte 0");
static_assert(offsetof(sipua_user_info_t, user_name) == 100, "user name at byte 100");
static_assert(offsetof(sipua_user_info_t, server) == 200, "server at byte 200");

// Call-completion subscription (SIP_REQ_CALL_COMPLETION): the target's user
// record, NUL-padded, then one trailing byte of no meaning (sent as 0).
struct SipCallCompletionBlock {
    sipua_user_info_t user;
    char reserved;
};
static_assert(sizeof(SipCallCompletionBlock) == 301, "call-completion block is 301 bytes");
static_assert(offsetof(SipCallCompletionBlock, reserved) == 300, "trailing byte at 300");

// Network conference set-up (SIP_REQ_CONF_SETUP): the two joined calls.
struct SipConferenceCalls {
    int32_t firstCallId;
    int32_t secondCallId;
};
static_assert(sizeof(SipConferenceCalls) == 8, "conference block is 8 bytes");
static_assert(offsetof(SipConferenceCalls, secondCallId) == 4, "second call id at byte 4");

// Hoteling log on / off (SIP_REQ_HOTELING): two NUL-padded texts.
struct SipHotelingLogin {
    char user[100];
    char password[100];
};
static_assert(sizeof(SipHotelingLogin) == 200, "hoteling block is 200 bytes");
static_assert(offsetof(SipHotelingLogin, password) == 100, "password at byte 100");

// Sizes of blocks whose inner layout belongs to the feature that sends them.
enum {
    SIP_ACD_LOGIN_SIZE = 200,        // SIP_REQ_ACD_STATE login record
    SIP_INFO_DOOR_CAMERA_SIZE = 512,  // SIP_REQ_INFO door-camera control
};

// Fills a user record: every byte zeroed, each text copied bounded and
// NUL-terminated (cut to 99 characters). Null texts stay empty.
void sipua_FillUserInfo(sipua_user_info_t& record, const char* displayName, const char* userName,
                        const char* server);
// The same for the call-completion block (trailing byte 0).
void sipua_FillCallCompletion(SipCallCompletionBlock& block, const char* displayName, const char* userName,
                              const char* server);
void sipua_FillHotelingLogin(SipHotelingLogin& block, const char* user, const char* password);
// Fills one fixed text field of a record: zeroed, the text copied bounded and
// NUL-terminated (cut to width - 1 characters). A null text stays empty.
void sipua_FillTextField(char* field, size_t width, const char* text);

// Reads one NUL-terminated text of a fixed field without passing its end
// (a field without a NUL gives its whole width).
std::string sipua_FieldText(const char* field, size_t width);

// "appearance-index=%d" of the shared and bridged line requests.
std::string sipua_AppearanceIndexText(int index);
