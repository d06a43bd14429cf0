// Common helpers of the talk logic.
#include "Talk/Common/CommonFunctions.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "DssKey/dsskey_api.h"
#include "common/commonapi.h"
#include "VoiceChannel/voicechannel_api.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/talkui.h"

namespace {

const int kLogModule = 3;
// With the closing NUL a part fills at most 100 bytes, the width of the fields in a SIP user
// record.
const size_t kUriPartMax = 99;

// One character of a UTF-8 text: its code point and its bytes as written
// (a byte that starts no valid sequence stands for itself).
struct Utf8Char {
    uint32_t code;
    std::string bytes;
};

std::vector<Utf8Char> decodeUtf8(const std::string& text)
{
    std::vector<Utf8Char> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = 1;
        uint32_t code = c;
        // The lead byte gives the length and the first payload bits. C0 and C1 could only spell
        // ASCII in a longer form, and bytes above F4 would pass the last Unicode code point, so
        // neither opens a sequence.
        if (c >= 0xc2 && c <= 0xdf) {
            n = 2;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            n = 3;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            n = 4;
            code = c & 0x07;
        }
        // The length is checked before any following byte is read, so a sequence cut off at the
        // end of the text is never read past it.
        bool valid = i + n <= text.size();
        for (size_t k = 1; valid && k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xc0) != 0x80) {
                valid = false;
            } else {
                // Each following byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 0x29 gives
                // 0xE9.
                code = (code << 6) | (cc & 0x3f);
            }
        }
        // A broken sequence uses up one byte only, and decoding resumes at the next: E2 41 gives
        // the lone E2 and then "A". Joining the bytes of all entries therefore gives back the
        // input.
        if (!valid) {
            n = 1;
            code = 0x80000000u | c;  // matches no filter character
        }
        out.push_back({code, text.substr(i, n)});
        i += n;
    }
    return out;
}

// Splits "user@host" (host up to the first white space), each part cut to 99
// characters. False when either part is missing.
bool splitUserHost(const std::string& text, std::string& user, std::string& host)
{
    // The first "@" divides the text, so "a@b@c" gives the user "a" and the host "b@c".
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        return false;
    }
    user = text.substr(0, std::min(at, kUriPartMax));
    const size_t start = at + 1;
    size_t end = start;
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes from 0x80 up.
    while (end < text.size() && !isspace(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    // The user has already been written at this point, so callers may use the two outputs only
    // after a true result.
    if (end == start) {
        return false;
    }
    host = text.substr(start, std::min(end - start, kUriPartMax));
    return true;
}

void copyBounded(char* out, const std::string& text)
{
    // Writes up to 100 bytes including the NUL and cannot see the size of the target, so each
    // buffer passed in must hold that many.
    const size_t n = std::min(text.size(), kUriPartMax);
    memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

// ---------------------------------------------------------------- timers

void SetTimer(int& timer)
{
    // The variable is both the timer's identity and its interval, and the raised value is stored
    // back in it. After CancelTimer it holds -1, so set the interval again before restarting, or
    // the timer runs with 1.
    if (timer < 1) {
        timer = 1;
    }
    timerSetThreadTimer(TimerId(timer), static_cast<unsigned int>(timer));
}

bool CancelTimer(int& timer)
{
    // The value -1 marks a timer that is not running, so a second cancel does nothing and returns
    // false.
    if (timer == -1) {
        return false;
    }
    timer = -1;
    timerKillThreadTimer(TimerId(timer));
    return true;
}

// ---------------------------------------------------------------- keys

bool IsDigitKey(int key)
{
    // These are the sixteen DTMF symbols; the letters count in upper case only.
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'D') || key == '*' || key == '#';
}

bool IsSendDigitKey(int key)
{
    // The setting is read at each key, so a change applies at once. Both possible send keys also
    // pass IsDigitKey, so a caller that tests for digits first would never see the send key.
    switch (configParser_GetConfigInt("KeyAsSendSwitch")) {
    case 1:
        return key == '#';
    case 2:
        return key == '*';
    default:
        return false;
    }
}

bool IsChannelKeyToExit(int key)
{
    // Each key ends the call screen only if no other audio path is still in use. Hands-free and
    // on-hook need both the speaker and the handset inactive, and on-hook also spares a headset
    // call. The headset key works the other way round and needs the headset to be the current
    // channel.
    switch (key) {
    case PHONE_KEY_HANDFREE:
        return !voice_GetHandfreeStatus() && !voice_GetHandsetStatus();
    case PHONE_KEY_HANDSET_ON_HOOK:
        return !voice_IsCallCenterMode() && !voice_GetHandfreeStatus() && !voice_GetHandsetStatus() &&
               voice_GetCurrentChannel() != CHANNEL_HEADSET;
    case PHONE_KEY_EHS_CLOSE:
        return !voice_IsCallCenterMode() && voice_GetCurrentChannel() == CHANNEL_HEADSET;
    default:
        return false;
    }
}

std::string GetDigitKeyString(int key)
{
    return talkUI_GetInputChar(configParser_GetConfigString("DialingIMEName"), key);
}

bool IsCallKeyType(int type)
{
    switch (type) {
    case DT_PICKUP:
    case DT_CALLPARK:
    case DT_VOICEMAIL:
    case DT_SPEEDDIAL:
    case DT_INTERCOM:
    case DT_LINE:
    case DT_BLF:
    case DT_GROUPPICKUP:
    case DT_PAGING:
    case DT_BLFLIST:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- numbers and texts

std::string HidePSW(const std::string& number)
{
    const std::string prefix = configParser_GetConfigString("PSWDialPrefix");
    // The size test leaves a number that is still shorter than the prefix untouched.
    if (configParser_GetConfigInt("EnablePSWDial") == 0 || number.empty() || number.size() < prefix.size()) {
        return number;
    }
    std::string shown = number;
    if (!prefix.empty() && number.compare(0, prefix.size(), prefix) == 0) {
        const int length = configParser_GetConfigInt("PSWDialLength");
        // Only the configured count of characters behind the prefix is masked. With the prefix
        // "*9" and the length 3, "*912345" is shown as "*9***45", and "*91" as "*9*". A length of
        // 0 or less masks nothing; testing it before the cast keeps a negative value from becoming
        // a huge size.
        const size_t end = length > 0 ? std::min(shown.size(), prefix.size() + static_cast<size_t>(length))
                                      : prefix.size();
        for (size_t i = prefix.size(); i < end; ++i) {
            shown[i] = '*';
        }
    }
    return shown;
}

void RemoveInvalidChar(std::string& number)
{
    const std::string filter = configParser_GetConfigString("CallNumFilter");
    if (number.empty() || filter.empty()) {
        return;
    }
    std::vector<uint32_t> set;
    // Filter and number are compared by whole characters. A byte comparison could remove part of a
    // multi-byte character that merely shares a byte with the filter. With the filter "- ", "12-3
    // 4" becomes "1234".
    for (const Utf8Char& c : decodeUtf8(filter)) {
        set.push_back(c.code);
    }
    std::string kept;
    for (const Utf8Char& c : decodeUtf8(number)) {
        if (std::find(set.begin(), set.end(), c.code) == set.end()) {
            kept += c.bytes;
        }
    }
    number = kept;
}

void ReplaceChar(std::string& text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
}

void ReplaceSubString(std::string& text, std::string from, std::string to)
{
    QEL_TraceHelper::qelErrorMessage(!from.empty(), "CommonFunctions", __LINE__, "nOldTextLen > 0");
    // An empty search text would match at every position, so the text is left unchanged.
    if (from.empty()) {
        return;
    }
    text = CommonAPI_TranslateString(text, from, to);
}

std::string FormatSIPNumber(const std::string& number, const std::string& server)
{
    std::string user;
    std::string host;
    const std::string body = number.compare(0, 4, "sip:") == 0 ? number.substr(4) : number;
    if (splitUserHost(body, user, host)) {
        RemoveInvalidChar(user);
        ReplaceChar(host, '*', '.');
        return "sip:" + user + "@" + host;
    }
    // Without any host no URI can be built, and the number goes back exactly as given, unfiltered.
    if (server.empty()) {
        return number;
    }
    std::string whole = number;
    RemoveInvalidChar(whole);
    return "sip:" + whole + "@" + server;
}

void GetSipInfoFromURI(std::string uri, char* user, char* server)
{
    if (user == nullptr || server == nullptr) {
        return;
    }
    if (uri.compare(0, 4, "sip:") == 0) {
        uri.erase(0, 4);
    }
    // The limit applies to the whole URI before it is split, so user, "@" and host share 99
    // characters and a long user shortens the host.
    if (uri.size() > kUriPartMax) {
        uri.resize(kUriPartMax);
    }
    const size_t at = uri.find('@');
    // Without an "@" everything is the user and the server buffer is not written. Callers must
    // therefore initialise it beforehand.
    if (at == std::string::npos) {
        copyBounded(user, uri);
        return;
    }
    std::string u;
    std::string h;
    // The split fails for "100@" and "@host". The first then gives the user "100", the second an
    // empty user, and in both cases the server buffer stays as it was.
    if (splitUserHost(uri, u, h)) {
        copyBounded(user, u);
        copyBounded(server, h);
        return;
    }
    // An "@" at either end: what stands before it is the user.
    copyBounded(user, uri.substr(0, at));
}

bool IsAllDigit(const char* text)
{
    // Null is refused, but an empty text passes because the loop finds nothing to reject. A caller
    // that needs a number must check for emptiness itself.
    if (text == nullptr) {
        return false;
    }
    for (const char* p = text; *p != 0; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
    }
    return true;
}

bool IsValidIP(const char* text)
{
    return netIsValidIP(text);
}

std::string GetCodeShowInfo(QEL_MsgQueueHelper::msgObject& msg)
{
    const std::string configured = configParser_GetConfigString("Code403Info");
    // The configured text replaces the reason sent with the message, but for code 403 only.
    if (msg.lParam == 403 && !configured.empty()) {
        return configured;
    }
    const char* data = static_cast<const char*>(msg.GetExtraData());
    const int size = msg.GetExtraSize();
    if (data != nullptr && size > 0) {
        // The data need not end in a NUL, so the search is bounded by the size. Five bytes "Busy"
        // plus NUL and four bytes "Busy" both give "Busy".
        const void* nul = memchr(data, 0, static_cast<size_t>(size));
        const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - data)
                                             : static_cast<size_t>(size);
        return std::string(data, length);
    }
    // Another code without a reason: the screen shows its own text.
    return std::string();
}

// ---------------------------------------------------------------- time and numbers

int GetRand()
{
    static bool seeded = false;
    // Seeding happens at the first call only. Doing it each time would restart the sequence, and
    // two calls with the same clock reading would return the same number.
    if (!seeded) {
        struct timeval now;
        gettimeofday(&now, nullptr);
        srand(static_cast<unsigned int>(now.tv_sec + now.tv_usec));
        seeded = true;
    }
    return rand();
}

int64_t GetCurrentTick()
{
    const time_t now = netGetLocalTime();
    struct tm fields;
    if (localtime_r(&now, &fields) == nullptr) {
        return 0;
    }
    // The calendar fields are packed into bits: seconds from bit 0, minutes from 6, hours from 12,
    // day from 17, month from 22, year from 26. 10:20:30 fills the low bits with 40960 + 1280 + 30
    // = 42270. This is a stamp, not a count: from 10:20:59 to 10:21:00 it grows by 5, so a
    // difference is not a number of seconds.
    const uint32_t packed = static_cast<uint32_t>(fields.tm_year % 100) * (1u << 26) +
                            static_cast<uint32_t>(fields.tm_mon + 1) * (1u << 22) +
                            static_cast<uint32_t>(fields.tm_mday) * (1u << 17) +
                            static_cast<uint32_t>(fields.tm_hour) * (1u << 12) +
                            static_cast<uint32_t>(fields.tm_min) * (1u << 6) + static_cast<uint32_t>(fields.tm_sec);
    return static_cast<int64_t>(static_cast<int32_t>(packed));
}

// ---------------------------------------------------------------- media parameters

bool VoiceParamCompare(const VOICE_PARAM* a, const VOICE_PARAM* b)
{
    // Null equals nothing, not even another null.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // Raw bytes are compared, including whatever follows the NUL of a text. Blocks with equal
    // texts but different leftovers count as different, so a block should be zeroed before it is
    // filled, as ReadVoiceParam does.
    return memcmp(a, b, 1120) == 0;
}

int NegotiationParamCodec(VOICE_PARAM* a, VOICE_PARAM* b, CODEC_TYPE type)
{
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    auto audio = [a, b]() {
        const bool aPorts = a->iAudioRemotePort != 0 || a->iAudioLocalPort != 0;
        const bool bPorts = b->iAudioRemotePort != 0 || b->iAudioLocalPort != 0;
        // A side with neither a local nor a remote port has no audio, and then there is nothing to
        // agree on.
        if (!aPorts || !bPorts) {
            return 0;
        }
        // The payload number alone is not enough, since RTP assigns the dynamic numbers per
        // session. The names are compared with their case, so "g722" and "G722" differ here
        // although IsHDTalking accepts both.
        const bool same = a->iAudioDecPayload == b->iAudioDecPayload &&
                          strncmp(a->szAudioDecName, b->szAudioDecName, sizeof(a->szAudioDecName)) == 0 &&
                          a->iAudioEncPayload == b->iAudioEncPayload &&
                          strncmp(a->szAudioEncName, b->szAudioEncName, sizeof(a->szAudioEncName)) == 0;
        return same ? 2 : 0;
    };
    auto video = [a, b]() {
        const bool aPorts = a->iVideoRemotePort != 0 || a->iVideoLocalPort != 0;
        const bool bPorts = b->iVideoRemotePort != 0 || b->iVideoLocalPort != 0;
        if (aPorts && bPorts) {
            const bool same = a->iVideoDecPayload == b->iVideoDecPayload &&
                              strncmp(a->szVideoDecName, b->szVideoDecName, sizeof(a->szVideoDecName)) == 0 &&
                              a->iVideoEncPayload == b->iVideoEncPayload &&
                              strncmp(a->szVideoEncName, b->szVideoEncName, sizeof(a->szVideoEncName)) == 0;
            return same ? 3 : 0;
        }
        // Reached only when at least one side has no video ports. A port found now means exactly
        // one side has video, reported as 4; no port at all gives 0.
        const bool anyPort = a->iVideoRemotePort != 0 || a->iVideoLocalPort != 0 || b->iVideoRemotePort != 0 ||
                             b->iVideoLocalPort != 0;
        return anyPort ? 4 : 0;
    };
    switch (type) {
    case CODEC_TYPE_AUDIO:
        return audio();
    case CODEC_TYPE_VIDEO:
        return video();
    case CODEC_TYPE_AUDIO_VIDEO: {
        const int a2 = audio();
        // Audio decides first: without matching audio the result is 0 and video is not examined.
        if (a2 != 2) {
            return a2;
        }
        const int v = video();
        // Matching video gives 3 and one-sided video 4. A video result of 0 becomes 2, so 2 stands
        // for matching audio both without video and with differing video codecs.
        return v != 0 ? v : 2;
    }
    default:
        return 0;
    }
}

namespace {

// A text field of the block, bounded by its width.
std::string field(const char* text, size_t width)
{
    // Bounded by the full width, so a text that fills its field without a NUL is logged whole and
    // not read past.
    return std::string(text, strnlen(text, width));
}

#define VP_INT(label, value) app_log(kLogModule, APP_LOG_INFO, label ":%d\n", static_cast<int>(value))
// Expects a local pointer named p, which PrintVoice provides. The temporary string lives until the
// end of the statement, so its c_str() stays valid during the log call.
#define VP_TEXT(label, member) \
    app_log(kLogModule, APP_LOG_INFO, label ":%s\n", field(p->member, sizeof(p->member)).c_str())
// The brackets make an empty option visible in the log as "()".
#define VP_SRTP(label, member) \
    app_log(kLogModule, APP_LOG_INFO, label ":(%s)\n", field(p->member, sizeof(p->member)).c_str())

}  // namespace

void PrintVoice(VOICE_PARAM* param)
{
    if (param == nullptr) {
        qelWarningMessage(0, "CommonFunctions", __LINE__, "pTalkParam != NULL");
        return;
    }
    const VOICE_PARAM* p = param;
    app_log(kLogModule, APP_LOG_INFO, "Voice Param:\n");
    VP_INT("DTMF Payload", p->iDtmfPayload);
    VP_TEXT("Local IP Address", szLocalIP);
    app_log(kLogModule, APP_LOG_INFO, "Audio Param\n");
    VP_TEXT("Audio Remote IP Address", szAudioRemoteIP);
    VP_INT("Audio Local Port", p->iAudioLocalPort);
    VP_INT("Audio Local Bandwidth", p->iAudioLocalBandwidth);
    VP_INT("Audio Local RTCP Port", p->iAudioLocalRtcpPort);
    VP_INT("Audio Remote Port", p->iAudioRemotePort);
    VP_INT("Audio Remote Bandwidth", p->iAudioRemoteBandwidth);
    VP_INT("Audio Remote RTCP Port", p->iAudioRemoteRtcpPort);
    VP_INT("Audio Codec Rate", p->iAudioRate);
    VP_INT("Audio Dec Codec Payload", p->iAudioDecPayload);
    VP_TEXT("Audio Dec Codec Name", szAudioDecName);
    VP_TEXT("Audio Dec Codec Para", szAudioDecParam);
    VP_INT("Audio Enc Codec Payload", p->iAudioEncPayload);
    VP_TEXT("Audio Enc Codec Name", szAudioEncName);
    VP_TEXT("Audio Enc Codec Para", szAudioEncParam);
    VP_SRTP("Audio SRTP Encode Option", szAudioSrtpEncOption);
    VP_SRTP("Audio SRTP Decode Option", szAudioSrtpDecOption);
    VP_INT("Audio Send Recv", p->iAudioSendRecvMode);
    app_log(kLogModule, APP_LOG_INFO, "Video Param\n");
    VP_TEXT("Video Remote IP Address", szVideoRemoteIP);
    VP_INT("Video Local Port", p->iVideoLocalPort);
    VP_INT("Video Local Bandwidth", p->iVideoLocalBandwidth);
    VP_INT("Video Local RTCP Port", p->iVideoLocalRtcpPort);
    VP_INT("Video Remote Port", p->iVideoRemotePort);
    VP_INT("Video Remote Bandwidth", p->iVideoRemoteBandwidth);
    VP_INT("Video Remote RTCP Port", p->iVideoRemoteRtcpPort);
    // The four entries are left, top, width and height, as CCallInfo::SetVideoPositionToVPMParam
    // stores them.
    VP_INT("Video Local xPos", p->aVideoLocalRect[0]);
    VP_INT("Video Local yPos", p->aVideoLocalRect[1]);
    VP_INT("Video Local Width", p->aVideoLocalRect[2]);
    VP_INT("Video Local Height", p->aVideoLocalRect[3]);
    VP_INT("Video Remote xPos", p->aVideoRemoteRect[0]);
    VP_INT("Video Remote yPos", p->aVideoRemoteRect[1]);
    VP_INT("Video Remote Width", p->aVideoRemoteRect[2]);
    VP_INT("Video Remote Height", p->aVideoRemoteRect[3]);
    VP_INT("Video Codec Rate", p->iVideoRate);
    VP_INT("Video Dec Codec Payload", p->iVideoDecPayload);
    VP_TEXT("Video Dec Codec Name", szVideoDecName);
    VP_TEXT("Video Dec Codec Para", szVideoDecParam);
    VP_INT("Video Enc Codec Payload", p->iVideoEncPayload);
    VP_TEXT("Video Enc Codec Name", szVideoEncName);
    VP_TEXT("Video Enc Codec Para", szVideoEncParam);
    VP_SRTP("Video SRTP Encode Option", szVideoSrtpEncOption);
    VP_SRTP("Video SRTP Decode Option", szVideoSrtpDecOption);
    VP_INT("Video Send Recv", p->iVideoSendRecvMode);
}

#undef VP_INT
#undef VP_TEXT
#undef VP_SRTP

bool ReadVoiceParam(const QEL_MsgQueueHelper::msgObject& msg, VOICE_PARAM& param)
{
    // Zeroing first means that fields a short message does not reach read as 0 or as empty texts
    // instead of old contents.
    memset(&param, 0, sizeof(param));
    const void* data = msg.GetExtraData();
    const int size = data == nullptr ? 0 : msg.GetExtraSize();
    // A negative size counts as 0, because the cast would otherwise turn it into a huge length. A
    // message larger than the block is cut to the block's size and still accepted.
    const size_t n = std::min(static_cast<size_t>(size < 0 ? 0 : size), sizeof(param));
    if (n > 0) {
        memcpy(&param, data, n);
    }
    // Every text ends inside its field.
    param.szLocalIP[sizeof(param.szLocalIP) - 1] = 0;
    param.szAudioRemoteIP[sizeof(param.szAudioRemoteIP) - 1] = 0;
    param.szVideoRemoteIP[sizeof(param.szVideoRemoteIP) - 1] = 0;
    param.szAudioEncName[sizeof(param.szAudioEncName) - 1] = 0;
    param.szAudioDecName[sizeof(param.szAudioDecName) - 1] = 0;
    param.szAudioEncParam[sizeof(param.szAudioEncParam) - 1] = 0;
    param.szAudioDecParam[sizeof(param.szAudioDecParam) - 1] = 0;
    param.szVideoEncName[sizeof(param.szVideoEncName) - 1] = 0;
    param.szVideoDecName[sizeof(param.szVideoDecName) - 1] = 0;
    param.szVideoEncParam[sizeof(param.szVideoEncParam) - 1] = 0;
    param.szVideoDecParam[sizeof(param.szVideoDecParam) - 1] = 0;
    param.szAudioSrtpEncOption[sizeof(param.szAudioSrtpEncOption) - 1] = 0;
    param.szAudioSrtpDecOption[sizeof(param.szAudioSrtpDecOption) - 1] = 0;
    param.szVideoSrtpEncOption[sizeof(param.szVideoSrtpEncOption) - 1] = 0;
    param.szVideoSrtpDecOption[sizeof(param.szVideoSrtpDecOption) - 1] = 0;
    // Checked only after the texts are closed, so the block can be read even when the result is
    // false. A message of 200 bytes leaves its 200 bytes in place and zeros behind them.
    if (n < sizeof(param)) {
        app_log(kLogModule, APP_LOG_WARNING, "[TALK] media block of %d bytes, %d expected\n", size,
                static_cast<int>(sizeof(param)));
        return false;
    }
    return true;
}
