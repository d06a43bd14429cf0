// Common helpers of the talk logic against the real configuration store,
// voice channel and thread timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Talk/Common/CommonFunctions.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "ui/talkui.h"
#include "voice/voice_fixture.h"

namespace {

// The tests share process-wide state, so what one of them sets can reach the next. This class
// resets the scripted talk screens and the faked local time and leaves the remainder to the voice
// fixture.
class CommonFunctionsTest : public voicetest::VoiceTest {
protected:
    // The derived part is undone before the base class tears down what it was built on. Setting
    // the local time to 0 drops the moment chosen by the packed-time test.
    void TearDown() override
    {
        platform::ui::resetTalkScreens();
        platform::setLocalTime(0);
        voicetest::VoiceTest::TearDown();
    }
};

// ---------------------------------------------------------------- timers

std::vector<QEL_WPARAM> g_expired;
// Advancing the clock can also fire timers of the code under test. The handler counts an expiry
// when its id is listed here, so the size checks on g_expired see the test's own timers and no
// others.
std::vector<QEL_WPARAM> g_watched;  // the test's own timer ids
// A plain function has no object to write to, hence the two vectors at namespace scope. They keep
// their contents between tests, so a test that counts expiries has to clear or assign both before
// it arms a timer.
int recordExpiry(QEL_MsgQueueHelper::msgObject& msg)
{
    if (std::find(g_watched.begin(), g_watched.end(), msg.wParam) != g_watched.end()) {
        g_expired.push_back(msg.wParam);
    }
    return 1;
}

// SetTimer and CancelTimer take the period variable by reference and use it twice: its address is
// the timer's id and its value is the period, corrected in place. The variable must stay at the
// same address from SetTimer to CancelTimer; a copy would name a different timer.
TEST_F(CommonFunctionsTest, TimerIdIsTheMemberAddressAndPeriodsBelowOneAreRaised)
{
    QelMsgHandler_RegisterMsgHandle(TM_TIMER, TM_TIMER, recordExpiry);
    g_expired.clear();
    int zero = 0;
    int negative = -5;
    int period = 300;
    // The ids can be taken before the timers are armed because they depend on the address and not
    // on the value, which SetTimer is about to change for two of them.
    g_watched = {TimerId(zero), TimerId(negative), TimerId(period)};
    SetTimer(zero);
    SetTimer(negative);
    SetTimer(period);
    EXPECT_EQ(1, zero);
    EXPECT_EQ(1, negative);
    EXPECT_EQ(300, period);

    // After 1 ms the two raised timers have expired once each, and the 300 ms one has 299 ms to
    // go.
    platform::advanceClock(1);
    EXPECT_EQ(2u, g_expired.size());
    // An expired timer is still registered, so the first cancel returns true. Cancelling also sets
    // the variable to -1, and a second cancel of the same variable finds nothing and returns
    // false.
    EXPECT_TRUE(CancelTimer(zero));
    EXPECT_TRUE(CancelTimer(negative));
    EXPECT_FALSE(CancelTimer(zero));
    EXPECT_EQ(-1, zero);
    g_expired.clear();
    // 1 + 299 = 300 ms since the timer was armed, so exactly one expiry is due. The two short
    // timers had to be cancelled first, or they could add entries of their own.
    platform::advanceClock(299);
    ASSERT_EQ(1u, g_expired.size());
    EXPECT_EQ(TimerId(period), g_expired[0]);
    EXPECT_EQ(reinterpret_cast<QEL_WPARAM>(&period), g_expired[0]);

    EXPECT_TRUE(CancelTimer(period));
    g_expired.clear();
    platform::advanceClock(1000);
    EXPECT_TRUE(g_expired.empty());
    QelMsgHandler_UnregisterMsgHandle(TM_TIMER, TM_TIMER, recordExpiry);
}

// ---------------------------------------------------------------- keys

TEST_F(CommonFunctionsTest, DigitAndSendKeys)
{
    for (int key : {'0', '9', '*', '#', 'A', 'D'}) {
        EXPECT_TRUE(IsDigitKey(key)) << key;
    }
    // Near misses: 'E' follows the last accepted letter, and '/' and ':' are the neighbours of '0'
    // and '9' in ASCII. The low byte of 0x1000039 is 0x39, which is '9', so a key code cut down to
    // a char would be accepted by mistake.
    for (int key : {int('E'), int('a'), int('/'), int(':'), 0x1000039}) {
        EXPECT_FALSE(IsDigitKey(key)) << key;
    }
    struct Case {
        int setting;
        bool hash;
        bool star;
    };
    // 1 selects '#' and 2 selects '*'. The value 3 selects neither, which shows that the setting
    // is compared as a number and not tested bit by bit, since 3 would then match both.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}, Case{3, false, false}}) {
        configParser_SetConfigInt("KeyAsSendSwitch", c.setting);
        EXPECT_EQ(c.hash, IsSendDigitKey('#')) << c.setting;
        EXPECT_EQ(c.star, IsSendDigitKey('*')) << c.setting;
        EXPECT_FALSE(IsSendDigitKey('5'));
    }
}

TEST_F(CommonFunctionsTest, ChannelKeysEndTheCallByTheAudioState)
{
    struct Case {
        const char* name;
        bool onHook;
        bool handsfree;
        bool headset;
        bool callCenter;
        bool handsfreeKey;
        bool onHookKey;
        bool ehsOffKey;
    };
    // With the handset off hook or hands-free on, no key ends the call. Comparing each row with
    // its call-center twin shows what HeadsetTrainingSwitch takes away: the on-hook key when idle
    // and the EHS key on the headset. The hands-free key keeps working in both pairs.
    const Case cases[] = {
        {"Idle", true, false, false, false, true, true, false},
        {"HandsetOffHook", false, false, false, false, false, false, false},
        {"HandsfreeOn", true, true, false, false, false, false, false},
        {"Headset", true, false, true, false, true, false, true},
        {"HeadsetCallCenter", true, false, true, true, true, false, false},
        {"IdleCallCenter", true, false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        // The voice manager is renewed first so that the channel picked for one row does not carry
        // over to the next. Hook state and configuration follow, and the channel is switched last,
        // on top of them.
        CVoiceManagerTestAccess::Renew();
        init(c.onHook);
        configParser_SetConfigInt("HeadsetTrainingSwitch", c.callCenter ? 1 : 0);
        sessions(1);
        if (c.headset) {
            voice_SwitchChannel(CHANNEL_HEADSET);
        }
        if (c.handsfree) {
            voicetest::vm().SetHandfreeStatus(true);
        }
        EXPECT_EQ(c.handsfreeKey, IsChannelKeyToExit(PHONE_KEY_HANDFREE)) << c.name;
        EXPECT_EQ(c.onHookKey, IsChannelKeyToExit(PHONE_KEY_HANDSET_ON_HOOK)) << c.name;
        EXPECT_EQ(c.ehsOffKey, IsChannelKeyToExit(PHONE_KEY_EHS_CLOSE)) << c.name;
        EXPECT_FALSE(IsChannelKeyToExit(PHONE_KEY_HEADSET)) << c.name;
        EXPECT_FALSE(IsChannelKeyToExit('5')) << c.name;
    }
}

TEST_F(CommonFunctionsTest, DigitKeyStringComesFromTheDialInputMethod)
{
    // The scripted screen knows one mapping, '2' to "a" under the method "abc". '3' has no mapping
    // there and comes back as the digit itself, and so does '2' once another method is configured.
    configParser_SetConfigString("DialingIMEName", "abc");
    platform::ui::setTalkInputChar("abc", '2', "a");
    EXPECT_EQ("a", GetDigitKeyString('2'));
    EXPECT_EQ("3", GetDigitKeyString('3'));
    configParser_SetConfigString("DialingIMEName", "123");
    EXPECT_EQ("2", GetDigitKeyString('2'));
}

// ---------------------------------------------------------------- numbers

TEST_F(CommonFunctionsTest, PasswordDigitsAreMasked)
{
    // Masking needs the switch, a prefix and a length together. The stars replace at most
    // PSWDialLength characters after the prefix, fewer when the number ends earlier: "9912" has
    // two left, so it shows two stars and not three.
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "99");
    configParser_SetConfigInt("PSWDialLength", 3);
    struct Case {
        const char* number;
        const char* shown;
    };
    const Case cases[] = {
        {"9912345", "99***45"},  // prefix, three stars, the rest
        {"99123", "99***"},
        {"9912", "99**"},  // ends inside the masked stretch
        {"99", "99"},      // the prefix alone
        {"9", "9"},        // shorter than the prefix
        {"1299345", "1299345"},  // prefix elsewhere
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string number = c.number;
        EXPECT_EQ(c.shown, HidePSW(number)) << c.number;
        // The masked text is for display; the number passed in must still be dialable afterwards.
        EXPECT_EQ(c.number, number);
    }
    configParser_SetConfigInt("EnablePSWDial", 0);
    EXPECT_EQ("9912345", HidePSW("9912345"));
    // Switched on again so that the empty prefix alone is the reason for showing the number whole.
    // An empty prefix would otherwise match at the start of every number.
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "");
    EXPECT_EQ("9912345", HidePSW("9912345"));
}

TEST_F(CommonFunctionsTest, FilteredCharactersAreDropped)
{
    std::string number = "(010) 555-12-34";
    RemoveInvalidChar(number);
    EXPECT_EQ("(010) 555-12-34", number);  // no filter: unchanged

    configParser_SetConfigString("CallNumFilter", "-()");
    // The string is edited in place. The space stays because it is not in the filter, which lists
    // single characters and not classes of them.
    RemoveInvalidChar(number);
    EXPECT_EQ("010 5551234", number);

    // Characters of more than one byte are filtered as characters.
    configParser_SetConfigString("CallNumFilter", "\xC2\xB7-");
    // The literal is split after \xB7 because a hex escape takes in all hex digits that follow,
    // and "34" would become part of it. The two bytes \xC3\xA9 form one character outside the
    // filter and must survive together.
    std::string spaced = "12\xC2\xB7" "34-5\xC3\xA9";
    RemoveInvalidChar(spaced);
    EXPECT_EQ("12345\xC3\xA9", spaced);

    std::string text = "1*2*3";
    ReplaceChar(text, '*', '.');
    EXPECT_EQ("1.2.3", text);
    ReplaceSubString(text, ".", "--");
    EXPECT_EQ("1--2--3", text);

    // An empty string passes as all digits while null does not, so a caller that needs a number
    // has to check for emptiness itself.
    EXPECT_TRUE(IsAllDigit(""));
    EXPECT_TRUE(IsAllDigit("0123"));
    EXPECT_FALSE(IsAllDigit("12a"));
    EXPECT_FALSE(IsAllDigit(nullptr));
    EXPECT_TRUE(IsValidIP("10.0.0.1"));
    EXPECT_TRUE(IsValidIP("fe80::1"));
    // Three parts are refused even though inet_aton would accept such a short form.
    EXPECT_FALSE(IsValidIP("10.0.0"));
    EXPECT_FALSE(IsValidIP(nullptr));
}

TEST_F(CommonFunctionsTest, SipUrisOfTransferTargets)
{
    configParser_SetConfigString("CallNumFilter", "-");
    struct Case {
        const char* number;
        const char* server;
        const char* uri;
    };
    // The filter applies to the user part, and '*' in a typed host stands for '.'. A text that
    // already starts with "sip:" is kept up to the first space and ignores the server argument.
    // Without a host the server is appended; without either, the bare number comes back with no
    // scheme.
    const Case cases[] = {
        {"10-01@pbx*example*org", "", "sip:1001@pbx.example.org"},
        {"sip:1001@10.0.0.1 junk", "srv", "sip:1001@10.0.0.1"},
        {"10-01", "pbx.example.org", "sip:1001@pbx.example.org"},
        {"1001", "", "1001"},
        {"1001@", "srv", "sip:1001@@srv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.uri, FormatSIPNumber(c.number, c.server)) << c.number;
    }
    // Parts of 200 characters are cut to 99.
    const std::string longUser(200, '1');
    const std::string longHost(200, 'h');
    EXPECT_EQ("sip:" + std::string(99, '1') + "@" + std::string(99, 'h'),
              FormatSIPNumber(longUser + "@" + longHost, ""));

    char user[100];
    char server[100];
    // A marker value: when the URI has no '@', the server buffer is not written, so the caller
    // must initialise it. Both buffers hold 100 bytes, room for the longest result of 99
    // characters and its terminator.
    strcpy(server, "untouched");
    GetSipInfoFromURI("sip:2002", user, server);
    EXPECT_STREQ("2002", user);
    EXPECT_STREQ("untouched", server);
    GetSipInfoFromURI("sip:2002@pbx.example.org", user, server);
    EXPECT_STREQ("2002", user);
    EXPECT_STREQ("pbx.example.org", server);
    // The scheme is matched with regard to case, so "SIP:" stays in the user part.
    GetSipInfoFromURI("SIP:3003@host", user, server);
    EXPECT_STREQ("SIP:3003", user);
    // The user part reaches the full 99 characters, so the "sip:" in front does not count towards
    // the limit.
    GetSipInfoFromURI("sip:" + longUser + "@" + longHost, user, server);
    EXPECT_EQ(99u, strlen(user));
    // 50 characters of user and the '@' use up 51 of the 99, which leaves 48 for the host.
    GetSipInfoFromURI(std::string(50, 'u') + "@" + longHost, user, server);
    EXPECT_EQ(std::string(50, 'u'), user);
    EXPECT_EQ(48u, strlen(server));  // the text was cut to 99 characters first
}

TEST_F(CommonFunctionsTest, FailedCallText)
{
    struct Case {
        const char* configured;
        long code;
        const char* reason;  // null: no extra data
        const char* shown;
    };
    // For code 403 the configured text wins over the reason in the message, and the reason is the
    // fallback when nothing is configured. Other codes show the reason alone. With neither source
    // the result is an empty string.
    const Case cases[] = {
        {"Call barred", 403, "Forbidden", "Call barred"},
        {"", 403, "Forbidden", "Forbidden"},
        {"", 403, nullptr, ""},
        {"Call barred", 486, "Busy Here", "Busy Here"},
        {"Call barred", 486, nullptr, ""},  // the 403 text is for 403 only
        {"", 480, nullptr, ""},
    };
    for (const Case& c : cases) {
        configParser_SetConfigString("Code403Info", c.configured);
        QEL_MsgQueueHelper::msgObject msg(0xa0009, 1, c.code);
        if (c.reason != nullptr) {
            // The added byte carries the terminator into the message block.
            msg.SetExtraData(c.reason, static_cast<int>(strlen(c.reason) + 1));
        }
        EXPECT_EQ(c.shown, GetCodeShowInfo(msg)) << c.code << " " << c.configured;
    }
    // A reason without its terminator is read up to the block's end.
    configParser_SetConfigString("Code403Info", "");
    QEL_MsgQueueHelper::msgObject msg(0xa0009, 1, 404);
    msg.SetExtraData("Not Found", 3);
    EXPECT_EQ("Not", GetCodeShowInfo(msg));
}

// ---------------------------------------------------------------- time

int64_t expectedTick(int year, int month, int day, int hour, int minute, int second)
{
    // Six bits each for seconds and minutes, five for hours and days, four for the month, then the
    // two-digit year from bit 26. For 2031-01-01 00:01:01 that is 31<<26 + 1<<22 + 1<<17 + 1<<6 +
    // 1 = 2084700225.
    const uint32_t packed = static_cast<uint32_t>(year % 100) << 26 | static_cast<uint32_t>(month) << 22 |
                            static_cast<uint32_t>(day) << 17 | static_cast<uint32_t>(hour) << 12 |
                            static_cast<uint32_t>(minute) << 6 | static_cast<uint32_t>(second);
    // Passing through int32_t before widening makes bit 31 a sign. Year 32 shifted by 26 is
    // exactly 2^31, so ticks from 2032 on are negative.
    return static_cast<int32_t>(packed);
}

TEST_F(CommonFunctionsTest, PackedLocalTimeAcrossTheSignBit)
{
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // The second and third rows are one second apart, yet the later tick is the smaller number.
    // Ticks from both sides of that boundary cannot be ordered by plain comparison.
    for (const Case& c : {Case{2026, 12, 26, 18, 30, 5}, Case{2031, 12, 31, 23, 59, 59}, Case{2032, 1, 1, 0, 0, 0},
                          Case{2032, 6, 15, 12, 1, 2}}) {
        struct tm fields = {};
        fields.tm_year = c.year - 1900;
        fields.tm_mon = c.month - 1;
        fields.tm_mday = c.day;
        fields.tm_hour = c.hour;
        fields.tm_min = c.minute;
        fields.tm_sec = c.second;
        // -1 lets mktime work out daylight saving for the machine's time zone, so the local fields
        // come back as they were set.
        fields.tm_isdst = -1;
        platform::setLocalTime(mktime(&fields));
        const int64_t tick = GetCurrentTick();
        EXPECT_EQ(expectedTick(c.year, c.month, c.day, c.hour, c.minute, c.second), tick) << c.year;
        EXPECT_EQ(c.year >= 2032, tick < 0) << c.year;
    }
    // The local time follows the virtual clock.
    struct tm start = {};
    start.tm_year = 2031 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    platform::setLocalTime(mktime(&start));
    // 61000 ms is one minute and one second past midnight.
    platform::advanceClock(61000);
    EXPECT_EQ(expectedTick(2031, 1, 1, 0, 1, 1), GetCurrentTick());
}

// ---------------------------------------------------------------- media parameters

VOICE_PARAM audioParam(int port, int payload, const char* name)
{
    VOICE_PARAM p;
    // Clearing the block first matters because blocks are compared as raw bytes; leftover bytes
    // behind a short codec name would make equal parameters differ.
    memset(&p, 0, sizeof(p));
    p.iAudioLocalPort = port;
    p.iAudioEncPayload = payload;
    p.iAudioDecPayload = payload;
    strcpy(p.szAudioEncName, name);
    strcpy(p.szAudioDecName, name);
    return p;
}

TEST_F(CommonFunctionsTest, MediaBlocksCompareAndNegotiate)
{
    VOICE_PARAM a = audioParam(11780, 0, "PCMU");
    VOICE_PARAM b = a;
    b.szVideoSrtpDecOption[99] = 'z';  // the last four bytes are not compared
    EXPECT_TRUE(VoiceParamCompare(&a, &b));
    // Index 95 is the last byte that takes part in the comparison. b keeps this change, so the
    // audio rows below also show that a difference in the video SRTP text does not count against
    // the audio.
    b.szVideoSrtpDecOption[95] = 'z';
    EXPECT_FALSE(VoiceParamCompare(&a, &b));
    EXPECT_FALSE(VoiceParamCompare(&a, nullptr));

    VOICE_PARAM pcma = audioParam(11782, 8, "PCMA");
    // Same codec as a but port 0, which means no audio at all, so equal codecs must not be enough
    // for a match.
    VOICE_PARAM noPorts = audioParam(0, 0, "PCMU");
    VOICE_PARAM video = a;
    video.iVideoLocalPort = 11790;
    VOICE_PARAM video2 = video;
    strcpy(video2.szVideoEncName, "H264");
    struct Case {
        const char* name;
        VOICE_PARAM* x;
        VOICE_PARAM* y;
        CODEC_TYPE type;
        int result;
    };
    // Result 2 is matching audio, 3 matching video on both sides, 4 video on one side, and 0 no
    // match or nothing to compare. In the combined type video decides when either side has it;
    // with no video the audio result is returned.
    const Case cases[] = {
        {"AudioSame", &a, &b, CODEC_TYPE_AUDIO, 2},
        {"AudioDiffer", &a, &pcma, CODEC_TYPE_AUDIO, 0},
        {"AudioNoPorts", &a, &noPorts, CODEC_TYPE_AUDIO, 0},
        {"VideoBothSame", &video, &video, CODEC_TYPE_VIDEO, 3},
        {"VideoBothDiffer", &video, &video2, CODEC_TYPE_VIDEO, 0},
        {"VideoOneSide", &video, &a, CODEC_TYPE_VIDEO, 4},
        {"VideoNone", &a, &b, CODEC_TYPE_VIDEO, 0},
        {"BothAudioOnly", &a, &b, CODEC_TYPE_AUDIO_VIDEO, 2},
        {"BothAudioDiffers", &a, &pcma, CODEC_TYPE_AUDIO_VIDEO, 0},
        {"BothVideoOneSide", &video, &a, CODEC_TYPE_AUDIO_VIDEO, 4},
        {"BothVideoSame", &video, &video, CODEC_TYPE_AUDIO_VIDEO, 3},
        {"OtherType", &a, &b, static_cast<CODEC_TYPE>(7), 0},
        {"Null", &a, nullptr, CODEC_TYPE_AUDIO, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, NegotiationParamCodec(c.x, c.y, c.type)) << c.name;
    }
}

TEST_F(CommonFunctionsTest, PrintVoiceWritesEveryFieldInOrder)
{
    VOICE_PARAM p = audioParam(11780, 0, "PCMU");
    strcpy(p.szLocalIP, "10.0.0.5");
    p.iDtmfPayload = 101;
    strcpy(p.szAudioSrtpEncOption, "AES_CM_128_HMAC_SHA1_80");
    memset(p.szVideoEncName, 'V', sizeof(p.szVideoEncName));  // unterminated: bounded
    p.aVideoLocalRect[2] = 640;
    {
        // Each capture has its own scope, so the lines of the first print cannot satisfy or break
        // the checks on the null call.
        platform::LogCapture log;
        PrintVoice(&p);
        std::vector<std::string> lines;
        for (const auto& l : log.lines()) {
            if (l.module == 3) {
                EXPECT_EQ(6, l.level);
                lines.push_back(l.text);
            }
        }
        // The checks below address lines by index. A field added to or removed from the print
        // shifts each index after it and changes this total.
        ASSERT_EQ(47u, lines.size());
        EXPECT_EQ("Voice Param:\n", lines[0]);
        EXPECT_EQ("DTMF Payload:101\n", lines[1]);
        EXPECT_EQ("Local IP Address:10.0.0.5\n", lines[2]);
        EXPECT_EQ("Audio Param\n", lines[3]);
        EXPECT_EQ("Audio Local Port:11780\n", lines[5]);
        EXPECT_EQ("Audio Dec Codec Name:PCMU\n", lines[13]);
        EXPECT_EQ("Audio SRTP Encode Option:(AES_CM_128_HMAC_SHA1_80)\n", lines[18]);
        EXPECT_EQ("Video Param\n", lines[21]);
        EXPECT_EQ("Video Local Width:640\n", lines[31]);
        EXPECT_EQ("Video Enc Codec Name:" + std::string(16, 'V') + "\n", lines[42]);
        EXPECT_EQ("Video Send Recv:0\n", lines[46]);
    }
    platform::LogCapture log;
    PrintVoice(nullptr);
    EXPECT_TRUE(log.contains("pTalkParam != NULL"));
    EXPECT_FALSE(log.contains("Voice Param:"));
}

TEST_F(CommonFunctionsTest, MediaBlockShorterThanItsLayoutIsReadAsFarAsItGoes)
{
    VOICE_PARAM sent = audioParam(11780, 0, "PCMU");
    QEL_MsgQueueHelper::msgObject msg(0xa0006, 1, 0);
    msg.SetExtraData(&sent, 100);
    // Declared without a value, so the zero payload after the short read has to come from the call
    // itself. The return value tells a partial block from a whole one; the fields that did arrive
    // are usable either way.
    VOICE_PARAM got;
    EXPECT_FALSE(ReadVoiceParam(msg, got));
    EXPECT_EQ(11780, got.iAudioLocalPort);
    EXPECT_EQ(0, got.iAudioEncPayload);
    msg.SetExtraData(&sent, sizeof(sent));
    EXPECT_TRUE(ReadVoiceParam(msg, got));
    EXPECT_TRUE(VoiceParamCompare(&sent, &got));
}

}  // namespace
