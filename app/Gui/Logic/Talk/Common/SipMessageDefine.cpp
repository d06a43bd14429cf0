// Names of the SIP-side messages and the readers of the records they carry.
#include "Talk/Common/SipMessageDefine.h"

#include <algorithm>
#include <cstring>

#include "qel/msgqueue.h"
#include "qel/trace.h"

namespace {

// Turns SIP-side message ids into names for the log and reads the blocks these messages carry
// without going past the bytes received. ReadSipUserInfo copies fields out into the caller's
// struct, while CSipCallerRecord only points into the block and cuts out each text on demand, so
// the block must outlive it. CSipCallerRecordCopy owns its bytes and serves when a field has to
// change. Short or null blocks yield empty texts and zero bytes.
const int kLogModule = 3;

// Indexed by id minus PHONE_MSG_FIRST, so the order must follow the enum: PHONE_MSG_CALL_INCOME,
// 0xa000d, is entry 13. A name left out would shift those after it and leave a null pointer at the
// end.
const char* const kSipMessageNames[SIP_MESSAGE_NAME_COUNT] = {
    "PHONE_MSG_FIRST",
    "PHONE_MSG_REPORT_LINE_STATE",
    "PHONE_MSG_MAKE_CALL",
    "PHONE_MSG_CALL_ESTABLISHED_PREVIEW",
    "PHONE_MSG_CALL_TRYING",
    "PHONE_MSG_CALL_RINGBACK",
    "PHONE_MSG_CALL_ESTABLISHED",
    "PHONE_MSG_CALL_SESSION_PROGRESS",
    "PHONE_MSG_CALL_REMOTE_HOLD",
    "PHONE_MSG_CALL_FAIL",
    "PHONE_MSG_CALL_FORWARDED",
    "PHONE_MSG_CALL_BE_TRANSFERED",
    "PHONE_MSG_CALL_REPLACED",
    "PHONE_MSG_CALL_INCOME",
    "PHONE_MSG_CALL_FINISHED",
    "PHONE_MSG_NEW_VOICE_MESSAGE",
    "PHONE_MSG_INSTANCE_MESSAGE",
    "PHONE_MSG_INCOME_RINGTYPE_MESSAGE",
    "PHONE_MSG_BLF_STATUS_UPDATE",
    "PHONE_MSG_SMS_RESULT",
    "PHONE_MSG_COLOR_PICTURE",
    "PHONE_MSG_CALLEE_ID",
    "PHONE_MSG_IP_TV",
    "PHONE_MSG_CLICK_TO_DIAL",
    "PHONE_MSG_VIDEO_REQUEST",
    "PHONE_MSG_VIDEO_RESPONSE",
    "PHONE_MSG_I_FRAME_SYNC_REQUEST",
    "PHONE_MSG_GET_XM91SN",
    "PHONE_MSG_BLA_SEIZE_LINE",
    "PHONE_MSG_TRANSFER_RESULT",
    "PHONE_MSG_BLA_STATUS_UPDATE",
    "PHONE_MSG_CALL_COMPLETION_SUBSCRIBE_RESULT",
    "PHONE_MSG_CALL_COMPLETION_STATUS_UPDATE",
    "PHONE_MSG_XML_SIP_NOTIFY",
    "PHONE_MSG_FEATURE_KEY_SUBSCRIBE_RESULT",
    "PHONE_MSG_FEATURE_KEY_STATUS_UPDATE",
    "PHONE_MSG_BLF_LIST_UPDATE",
    "PHONE_MSG_CALL_CONFERENCE_STATUS",
    "PHONE_MSG_ACD_STATUS_UPDATE",
    "PHONE_MSG_VOICE_MAIL_CALL",
    "PHONE_MSG_PBXNSIP_BUTTON_MESSAGE",
    "PHONE_MSG_LAST",
};

// Copies at most width - 1 bytes of the field at offset of a block of size
// bytes into out (width bytes), stopping at a NUL; always terminated.
void copyField(char* out, int width, const unsigned char* data, int size, int offset)
{
    memset(out, 0, static_cast<size_t>(width));
    if (data == nullptr || offset >= size) {
        return;
    }
    // With size 250 and offset 200, a 100-byte field gets min(99, 50) = 50 bytes.
    const int avail = std::min(width - 1, size - offset);
    for (int i = 0; i < avail && data[offset + i] != 0; ++i) {
        out[i] = static_cast<char>(data[offset + i]);
    }
}

}  // namespace

const char* GetSipMessageName(unsigned int id)
{
    if (id >= PHONE_MSG_FIRST && id <= PHONE_MSG_LAST) {
        return kSipMessageNames[id - PHONE_MSG_FIRST];
    }
    if (id == PHONE_MSG_SCA_CALLSTATUS_INFO) {
        return "PHONE_MSG_SCA_CALLSTATUS_INFO";
    }
    if (id == PHONE_MSG_CALL_INFORMATION_UPDATE) {
        return "PHONE_MSG_CALL_INFORMATION_UPDATE";
    }
    return "";
}

bool ReadSipUserInfo(const void* data, int size, sipua_user_info_t& info)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // A null block counts as 0 bytes, so the copies below still clear their fields and the size
    // test then reports failure.
    if (bytes == nullptr || size < 0) {
        size = 0;
    }
    copyField(info.display_name, sizeof(info.display_name), bytes, size, 0);
    copyField(info.user_name, sizeof(info.user_name), bytes, size, 100);
    copyField(info.server, sizeof(info.server), bytes, size, 200);
    // Tested after the copies, so that a short block is used as far as it goes: 150 bytes give the
    // display name, up to 50 bytes of the user name and an empty server.
    if (size < static_cast<int>(sizeof(sipua_user_info_t))) {
        app_log(kLogModule, APP_LOG_WARNING, "[TALK] user record of %d bytes, %d expected\n", size,
                static_cast<int>(sizeof(sipua_user_info_t)));
        return false;
    }
    return true;
}

bool ReadSipUserInfo(const QEL_MsgQueueHelper::msgObject& msg, sipua_user_info_t& info)
{
    return ReadSipUserInfo(msg.GetExtraData(), msg.GetExtraSize(), info);
}

// A null block or a negative size is stored as size 0, which makes the offset tests of GetText and
// GetByte refuse every read.
CSipCallerRecord::CSipCallerRecord(const void* data, int size)
    : m_data(static_cast<const unsigned char*>(data)), m_size(data == nullptr || size < 0 ? 0 : size)
{
}

CSipCallerRecord::CSipCallerRecord(const QEL_MsgQueueHelper::msgObject& msg)
    : CSipCallerRecord(msg.GetExtraData(), msg.GetExtraSize())
{
}

std::string CSipCallerRecord::GetText(int offset, int width) const
{
    if (m_data == nullptr || offset < 0 || width <= 1 || offset >= m_size) {
        return std::string();
    }
    const int avail = std::min(width - 1, m_size - offset);
    const unsigned char* begin = m_data + offset;
    // The search is limited to avail bytes because the block need not hold a NUL; without one the
    // text takes all of them.
    const void* nul = memchr(begin, 0, static_cast<size_t>(avail));
    const int length = nul != nullptr ? static_cast<int>(static_cast<const unsigned char*>(nul) - begin) : avail;
    return std::string(reinterpret_cast<const char*>(begin), static_cast<size_t>(length));
}

unsigned char CSipCallerRecord::GetByte(int offset) const
{
    if (m_data == nullptr || offset < 0 || offset >= m_size) {
        return 0;
    }
    return m_data[offset];
}

std::string CSipCallerRecord::GetRingUrl() const
{
    if (GetHeaderName() != "Alert-Info") {
        return std::string();
    }
    return GetText(SIPUA_EXT_URLS, SIPUA_EXT_URLS_WIDTH);
}

std::string CSipCallerRecord::GetPictureUrl() const
{
    if (!HasPicture()) {
        return std::string();
    }
    if (GetHeaderName() != "Alert-Info") {
        return GetText(SIPUA_EXT_URLS, SIPUA_EXT_URLS_WIDTH);
    }
    // With a 30-character ring URL the picture URL starts at 640 + 30 + 1 = 671 and has 900 - 671
    // = 229 bytes. A ring URL of 259 characters leaves width 0, which GetText answers with an
    // empty text.
    const std::string ring = GetRingUrl();
    const int start = SIPUA_EXT_URLS + static_cast<int>(ring.size()) + 1;
    const int width = SIPUA_EXT_URLS + SIPUA_EXT_URLS_WIDTH - start;
    return GetText(start, width);
}

bool CSipCallerRecord::GetUserInfo(sipua_user_info_t& info) const
{
    return ReadSipUserInfo(m_data, m_size, info);
}

CSipCallerRecordCopy::CSipCallerRecordCopy(const void* data, int size)
{
    const int kept = data == nullptr || size < 0 ? 0 : size;
    // Padding to 1100 bytes lets SetText reach the diverter fields even when the block received
    // was shorter; a longer block keeps its full size.
    m_bytes.assign(static_cast<size_t>(std::max(kept, static_cast<int>(SIPUA_EXT_KNOWN_SIZE))), 0);
    if (kept > 0) {
        memcpy(m_bytes.data(), data, static_cast<size_t>(kept));
    }
}

void CSipCallerRecordCopy::SetText(int offset, int width, const std::string& text)
{
    if (offset < 0 || width <= 0 || offset + width > static_cast<int>(m_bytes.size())) {
        return;
    }
    // Clearing the whole width removes the tail of a longer old text and provides the terminator,
    // as at most width - 1 bytes are written after it.
    memset(m_bytes.data() + offset, 0, static_cast<size_t>(width));
    const size_t n = std::min(text.size(), static_cast<size_t>(width - 1));
    memcpy(m_bytes.data() + offset, text.data(), n);
}
