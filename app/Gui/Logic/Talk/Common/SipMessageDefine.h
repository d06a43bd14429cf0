// Messages of the SIP user agent to the phone application's main thread
// "app_phoneCore" (ids 0xa0000 to 0xa0049), the user record the agent sends
// with call events and read access to its caller record.
//
// Unless an id says otherwise, wParam is the SIP call id of the call the
// message is about.
#pragma once

#include "Account/SipClientRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QEL_MsgQueueHelper {
class msgObject;
}

enum PHONE_MSG_SIP : unsigned int {
    PHONE_MSG_FIRST = 0xa0000,
    PHONE_MSG_REPORT_LINE_STATE = 0xa0001,
    // wParam account id, lParam how the text is read, data the number or URI.
    PHONE_MSG_MAKE_CALL = 0xa0002,
    PHONE_MSG_CALL_ESTABLISHED_PREVIEW = 0xa0003,  // data: VOICE_PARAM
    PHONE_MSG_CALL_TRYING = 0xa0004,
    // lParam 0 far end rings, 1 early media (data VOICE_PARAM), 2 second flag.
    PHONE_MSG_CALL_RINGBACK = 0xa0005,
    PHONE_MSG_CALL_ESTABLISHED = 0xa0006,       // data: VOICE_PARAM
    PHONE_MSG_CALL_SESSION_PROGRESS = 0xa0007,  // data: VOICE_PARAM
    PHONE_MSG_CALL_REMOTE_HOLD = 0xa0008,       // lParam non-zero held, 0 resumed
    PHONE_MSG_CALL_FAIL = 0xa0009,              // lParam SIP status, data reason text
    PHONE_MSG_CALL_FORWARDED = 0xa000a,         // data: sipua_user_info_t of the new far end
    PHONE_MSG_CALL_BE_TRANSFERED = 0xa000b,     // lParam new call id, data: sipua_user_info_t
    PHONE_MSG_CALL_REPLACED = 0xa000c,          // lParam replacing call id
    PHONE_MSG_CALL_INCOME = 0xa000d,            // lParam line id, data: caller record
    PHONE_MSG_CALL_FINISHED = 0xa000e,
    PHONE_MSG_NEW_VOICE_MESSAGE = 0xa000f,  // wParam account id, lParam unread count
    PHONE_MSG_INSTANCE_MESSAGE = 0xa0010,
    PHONE_MSG_INCOME_RINGTYPE_MESSAGE = 0xa0011,
    PHONE_MSG_BLF_STATUS_UPDATE = 0xa0012,
    PHONE_MSG_SMS_RESULT = 0xa0013,
    PHONE_MSG_COLOR_PICTURE = 0xa0014,
    PHONE_MSG_CALLEE_ID = 0xa0015,
    PHONE_MSG_IP_TV = 0xa0016,
    PHONE_MSG_CLICK_TO_DIAL = 0xa0017,
    PHONE_MSG_VIDEO_REQUEST = 0xa0018,
    PHONE_MSG_VIDEO_RESPONSE = 0xa0019,
    PHONE_MSG_I_FRAME_SYNC_REQUEST = 0xa001a,
    PHONE_MSG_GET_XM91SN = 0xa001b,
    PHONE_MSG_BLA_SEIZE_LINE = 0xa001c,  // lParam non-zero seized
    PHONE_MSG_TRANSFER_RESULT = 0xa001d,  // lParam 0 succeeded
    PHONE_MSG_BLA_STATUS_UPDATE = 0xa001e,
    PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT = 0xa001f,
    PHONE_MSG_CALL_COMPLETION_STATUS_UPDATE = 0xa0020,
    PHONE_MSG_XML_SIP_NOTIFY = 0xa0021,
    PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT = 0xa0022,
    PHONE_MSG_FEATURE_KEY_STATUS_UPDATE = 0xa0023,
    PHONE_MSG_BLF_LIST_UPDATE = 0xa0024,
    PHONE_MSG_CALL_CONFERENCE_STATUS = 0xa0025,
    PHONE_MSG_ACD_STATUS_UPDATE = 0xa0026,
    PHONE_MSG_VOICE_MAIL_CALL = 0xa0027,
    PHONE_MSG_PBXNSIP_BUTTON_MESSAGE = 0xa0028,
    PHONE_MSG_LAST = 0xa0029,
    // Ids past the name table.
    PHONE_MSG_SERVER_CHANGED = 0xa002c,           // wParam account id, data the new server
    PHONE_MSG_CALL_CENTER_NOTICE_1 = 0xa002d,     // call-center and hoteling notices
    PHONE_MSG_SCA_CALLSTATUS_INFO = 0xa0034,      // wParam account id, data status text
    PHONE_MSG_CALL_TEXT = 0xa0040,                // wParam account id, lParam 1 call, data number
    PHONE_MSG_PICKUP_LIST = 0xa0041,              // key status records of the pick-up menu
    PHONE_MSG_CALL_CENTER_NOTICE_2 = 0xa0043,
    PHONE_MSG_PARK_NOTIFY = 0xa0044,              // XML document of the park service
    PHONE_MSG_CALL_INFORMATION_UPDATE = 0xa0046,  // lParam 2 call-center text, 3 picture URL
    PHONE_MSG_CALL_CENTER_NOTICE_3 = 0xa0048,
    PHONE_MSG_SIP_RANGE_LAST = 0xa0049,  // last id of the SIP side's range
};

// Name of a SIP-side id for logging: the table's names for 0xa0000 to
// 0xa0029, "PHONE_MSG_SCA_CALLSTATUS_INFO" and
// "PHONE_MSG_CALL_INFORMATION_UPDATE"; "" for every other id.
const char* GetSipMessageName(unsigned int id);
// Number of entries of the name table (ids 0xa0000 to 0xa0029).
enum { SIP_MESSAGE_NAME_COUNT = 42 };

// The SIP user agent's user record sipua_user_info_t (display name, user part
// and server, 100 bytes each; Account/SipClientRequest.h) travels as the extra
// data of several call events and is the start of the caller record.

// Fills info from a received block: the bytes present are copied, fields the
// block does not reach (or the whole record for a null block) stay empty,
// and every field ends terminated. False, with a log line, when the block is
// shorter than the record.
bool ReadSipUserInfo(const void* data, int size, sipua_user_info_t& info);
bool ReadSipUserInfo(const QEL_MsgQueueHelper::msgObject& msg, sipua_user_info_t& info);

// The caller record sipua_ext_user_info_t: the extra data of
// PHONE_MSG_CALL_INCOME. Its total size is the SIP user agent's; the fields
// the phone reads lie at these offsets, and a field that lies past the block
// received reads as empty (a text stops at the end of its field or of the
// block, whichever comes first).
enum SIPUA_EXT_OFFSET {
    SIPUA_EXT_DISPLAY_NAME = 0,          // 100
    SIPUA_EXT_USER_NAME = 100,           // 100, number of the caller
    SIPUA_EXT_SERVER_NAME = 200,         // 100
    SIPUA_EXT_CALL_INFO = 300,           // 100, auto-answer request; "0" intercom
    SIPUA_EXT_RING_TEXT = 400,           // 40, name of a ring
    SIPUA_EXT_HEADER_NAME = 440,         // "Alert-Info" when a ring URL is stored
    SIPUA_EXT_NO_ALWAYS_FORWARD = 501,   // 1 byte: 1 exempts from always-forward
    SIPUA_EXT_PICTURE_FLAG = 502,        // 1 byte: 1 picture URL stored
    SIPUA_EXT_RING_URL_INFO = 600,       // 40
    SIPUA_EXT_URLS = 640,                // ring URL, NUL, picture URL
    SIPUA_EXT_DIVERTER_NAME = 900,       // 100
    SIPUA_EXT_DIVERTER_NUMBER = 1000,    // 100
};
// Widths of the fields (texts include their terminator).
enum SIPUA_EXT_WIDTH {
    SIPUA_EXT_TEXT_WIDTH = 100,
    SIPUA_EXT_RING_TEXT_WIDTH = 40,
    SIPUA_EXT_HEADER_NAME_WIDTH = 61,  // up to the exemption byte
    SIPUA_EXT_RING_URL_INFO_WIDTH = 40,
    SIPUA_EXT_URLS_WIDTH = 260,  // up to the diverter's name
    // The record as far as the phone reads it.
    SIPUA_EXT_KNOWN_SIZE = SIPUA_EXT_DIVERTER_NUMBER + SIPUA_EXT_TEXT_WIDTH,
};

// Read access to a received caller record. The view does not own the block:
// it lives as long as the message it came with.
class CSipCallerRecord {
public:
    CSipCallerRecord(const void* data, int size);
    explicit CSipCallerRecord(const QEL_MsgQueueHelper::msgObject& msg);

    bool IsEmpty() const { return m_data == nullptr || m_size <= 0; }
    int GetSize() const { return m_size; }

    std::string GetDisplayName() const { return GetText(SIPUA_EXT_DISPLAY_NAME, SIPUA_EXT_TEXT_WIDTH); }
    std::string GetUserName() const { return GetText(SIPUA_EXT_USER_NAME, SIPUA_EXT_TEXT_WIDTH); }
    std::string GetServerName() const { return GetText(SIPUA_EXT_SERVER_NAME, SIPUA_EXT_TEXT_WIDTH); }
    std::string GetCallInfo() const { return GetText(SIPUA_EXT_CALL_INFO, SIPUA_EXT_TEXT_WIDTH); }
    std::string GetRingText() const { return GetText(SIPUA_EXT_RING_TEXT, SIPUA_EXT_RING_TEXT_WIDTH); }
    std::string GetHeaderName() const { return GetText(SIPUA_EXT_HEADER_NAME, SIPUA_EXT_HEADER_NAME_WIDTH); }
    bool IsAlwaysForwardExempt() const { return GetByte(SIPUA_EXT_NO_ALWAYS_FORWARD) == 1; }
    bool HasPicture() const { return GetByte(SIPUA_EXT_PICTURE_FLAG) == 1; }
    std::string GetRingUrlInfo() const { return GetText(SIPUA_EXT_RING_URL_INFO, SIPUA_EXT_RING_URL_INFO_WIDTH); }
    // The ring URL when the header name is "Alert-Info" (else empty).
    std::string GetRingUrl() const;
    // The picture URL: after the ring URL's terminator when there is one,
    // else at the start of the URLs; empty without the picture flag.
    std::string GetPictureUrl() const;
    std::string GetDiverterName() const { return GetText(SIPUA_EXT_DIVERTER_NAME, SIPUA_EXT_TEXT_WIDTH); }
    std::string GetDiverterNumber() const { return GetText(SIPUA_EXT_DIVERTER_NUMBER, SIPUA_EXT_TEXT_WIDTH); }
    // The first three fields as a user record (see ReadSipUserInfo).
    bool GetUserInfo(sipua_user_info_t& info) const;

    // Text of at most width - 1 bytes at offset, stopping at a NUL, at the end
    // of the field or at the end of the block; "" past the block.
    std::string GetText(int offset, int width) const;
    // The byte at offset, 0 past the block.
    unsigned char GetByte(int offset) const;

private:
    const unsigned char* m_data;
    int m_size;
};

// A writable copy of a caller record (the received block stays as it came):
// at least SIPUA_EXT_KNOWN_SIZE bytes, the rest zero.
class CSipCallerRecordCopy {
public:
    CSipCallerRecordCopy(const void* data, int size);

    // Writes text into the field at offset, cut to width - 1 bytes and
    // terminated, the rest of the field cleared.
    void SetText(int offset, int width, const std::string& text);
    void SetDiverterName(const std::string& name) { SetText(SIPUA_EXT_DIVERTER_NAME, SIPUA_EXT_TEXT_WIDTH, name); }

    CSipCallerRecord View() const { return CSipCallerRecord(m_bytes.data(), static_cast<int>(m_bytes.size())); }
    const void* GetData() const { return m_bytes.data(); }
    int GetSize() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<unsigned char> m_bytes;
};
