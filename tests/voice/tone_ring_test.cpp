// Tones with their timers, rings (start, stop, resume, default ring, headset
// mirroring), key tones and the ring file check.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "voice_fixture.h"

namespace voicetest {
namespace {

// Drives the voice channel through its voice_ calls and judges it by the messages queued for the
// engine, the current channel and the tone or ring state. The tone, ring and key tone tests start
// with init(), which empties the engine queue, then add the calls they need and compare message
// lists, so order and repeats count as much as content. Time moves only through
// platform::advanceClock, which lets a tone's end be checked to the exact tick. The last tests
// need no engine: they put WAV files under the test root and ask voice_IsRingFile about each one.
const char* const kRing1 = "/phone/resource/sysdata/sound/Ring1.wav";
const char* const kRing2 = "/phone/resource/sysdata/sound/Ring2.wav";

class ToneTest : public VoiceTest {};

// ---- tones

TEST_F(ToneTest, EveryKindSendsItsCodeAndStopsWhenItsTimeIsUp)
{
    init();
    // Indexed by tone kind, so the order must follow TONE_TYPE. The final -1 is no end marker: it
    // is the code expected for kind 16, which is sent and timed like the others.
    const int codes[] = {18, 32, 80, 20, 40, 41, 42, 43, 38, 38, 82, 38, 38, 19, 46, 40, -1};
    for (int kind = 0; kind <= 16; ++kind) {
        // Each kind gets its own length, so a fixed time could not pass. Kind 3 lasts 130: it
        // still plays after 129 and has stopped one tick later.
        const int duration = 100 + 10 * kind;
        clearEngine();
        voice_PlayTone(static_cast<TONE_TYPE>(kind), duration, CHANNEL_IDLE, 1);
        EXPECT_EQ((Msgs{{0x70007, codes[kind], 1}}), engineWithId(0x70007)) << "kind " << kind;
        EXPECT_EQ(kind, vm().GetCurrentTone());
        platform::advanceClock(duration - 1);
        EXPECT_TRUE(vm().IsPlayingTone()) << "kind " << kind;
        platform::advanceClock(1);
        EXPECT_FALSE(vm().IsPlayingTone()) << "kind " << kind;
        // The start message is still in the queue, so the whole list proves that the timer sent
        // exactly one stop and nothing restarted the tone.
        EXPECT_EQ((Msgs{{0x70007, codes[kind], 1}, {0x70007, 0, 0}}), engineWithId(0x70007)) << "kind " << kind;
        EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    }
}

TEST_F(ToneTest, ValueTravelsWithTheTone)
{
    init();
    voice_PlayTone(TONE_RINGBACK, 0, CHANNEL_IDLE, 3);
    EXPECT_EQ((Msgs{{0x70007, 32, 3}}), engineWithId(0x70007));
    platform::advanceClock(60000);
    EXPECT_TRUE(vm().IsPlayingTone()) << "no duration: plays until stopped";
    // A kind of -1 stops whatever plays, while a real kind stops only its own tone, as
    // AnotherKindReplacesThePlayingTone shows.
    voice_StopTone(static_cast<TONE_TYPE>(-1));
    EXPECT_FALSE(vm().IsPlayingTone());
}

TEST_F(ToneTest, SameKindOnChannelZeroIsNotSentAgain)
{
    init();
    voice_PlayTone(TONE_DIAL, 500, CHANNEL_AUTO, 1);
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel()) << "idle tones play on the speaker";
    platform::advanceClock(300);
    clearEngine();
    // The repeat comes at 300 with a length of 500. The tone must still end at 500, counted from
    // the first call; a restarted timer would let it play until 800.
    voice_PlayTone(TONE_DIAL, 500, CHANNEL_AUTO, 1);
    EXPECT_TRUE(engine().empty());
    platform::advanceClock(200);
    EXPECT_FALSE(vm().IsPlayingTone()) << "the first timer was not restarted";
    EXPECT_EQ((Msgs{{0x70007, 0, 0}, {0x70001, -2, 0}, {0x7000c, 1, 0}, {0x70014, 1, 8}}), engine())
        << "stop, then back to the idle channel";
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
}

TEST_F(ToneTest, ToneOnAnotherChannelReturnsToTheChannelItLeft)
{
    init(false);
    sessions(1);
    // With the handset off its hook, from init(false), CHANNEL_TALK resolves to the handset.
    // sessions() puts the channel back where it was, so this switch is what brings the test onto
    // the call's channel.
    voice_SwitchChannel(CHANNEL_TALK);
    ASSERT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
    voice_PlayTone(TONE_REMINDER, 500, CHANNEL_HANDFREE, 1);
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    platform::advanceClock(500);
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
    // The manager's channel and the handler's real channel are separate states, and both have to
    // come back.
    EXPECT_EQ(REAL_CHANNEL_HANDSET, realChannel());
}

TEST_F(ToneTest, ChannelKeyDuringTheToneKeepsTheNewChannel)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_TALK);
    voice_PlayTone(TONE_REMINDER, 500, CHANNEL_HANDFREE, 1);
    // The key changes the channel while the tone still remembers the handset as the one to return
    // to. The timer must then stop the tone without restoring the handset over the user's choice.
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    ASSERT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    platform::advanceClock(500);
    EXPECT_FALSE(vm().IsPlayingTone());
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
}

TEST_F(ToneTest, ToneOnChannelZeroDuringACallStaysOnTheCallsChannel)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_TALK);
    // Clearing after the switch lets the whole queue be compared below: only the tone's start and
    // stop may appear, so a needless channel message would fail the test.
    clearEngine();
    voice_PlayTone(TONE_PARK_REMINDER, 300, CHANNEL_AUTO, 1);
    platform::advanceClock(300);
    EXPECT_EQ((Msgs{{0x70007, 38, 1}, {0x70007, 0, 0}}), engine());
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
}

TEST_F(ToneTest, AnotherKindReplacesThePlayingTone)
{
    init();
    voice_PlayTone(TONE_DIAL, 0, CHANNEL_IDLE, 1);
    voice_PlayTone(TONE_RINGBACK, 0, CHANNEL_IDLE, 1);
    voice_StopTone(TONE_DIAL);  // not the playing kind
    EXPECT_TRUE(vm().IsPlayingTone());
    voice_StopToneInTalk(TONE_RINGBACK);
    // Two stops are expected: one sent when the second tone replaces the first, one from the
    // matching stop. The stop for TONE_DIAL adds none because that kind no longer plays.
    EXPECT_EQ((Msgs{{0x70007, 18, 1}, {0x70007, 0, 0}, {0x70007, 32, 1}, {0x70007, 0, 0}}),
              engineWithId(0x70007));
}

TEST_F(ToneTest, SameKindOnAnotherChannelOnlyMovesTheAudio)
{
    init();
    sessions(1);
    voice_PlayToneInTalk(TONE_TEXT_MESSAGE, 0, CHANNEL_IDLE);
    voice_PlayToneInTalk(TONE_TEXT_MESSAGE, 0, CHANNEL_HANDFREE);
    // One start and no stop: the second call changes the channel under a tone that keeps playing,
    // so the listener hears no break.
    EXPECT_EQ((Msgs{{0x70007, 82, 1}}), engineWithId(0x70007));
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
}

// ---- rings

std::string ringPathOf(const platform::RecordedMessage& m)
{
    // Reads up to the first NUL, so the message must carry a terminated path. Pass only ring start
    // messages, as ringsSent() does.
    return std::string(reinterpret_cast<const char*>(m.data.data()));
}

// Paths of the ring messages that started a ring.
std::vector<std::string> ringsSent()
{
    std::vector<std::string> out;
    for (const auto& m : engineRaw()) {
        if (m.id == 0x70008 && m.wParam == 1) {
            out.push_back(ringPathOf(m));
        }
    }
    return out;
}

TEST_F(ToneTest, RingStartsStopsAndResumesTheCallsChannel)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_TALK);
    clearEngine();
    voice_PlayRing(kRing2);
    // The order matters here: the channel and its volume come first, then the mute message
    // 0x70002, and the ring itself last.
    EXPECT_EQ((Msgs{{0x7000d, 1, 0}, {0x70014, 1, 8}, {0x70002, -1, 1}, {0x70008, 1, 1}}), engine());
    EXPECT_EQ(std::vector<std::string>{kRing2}, ringsSent());
    EXPECT_TRUE(voice_IsPlayingRing());
    EXPECT_EQ(CHANNEL_RING, voice_GetCurrentChannel());

    clearEngine();
    voice_StopRing();
    // Stopping undoes the start: 0x70002 is sent with 0, the ring ends, and only then do the
    // messages for the call's channel follow.
    EXPECT_EQ((Msgs{{0x70002, -1, 0}, {0x70008, 0, 0}, {0x7000c, 1, 0}, {0x70014, 1, 8}}), engine());
    EXPECT_FALSE(voice_IsPlayingRing());
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());

    clearEngine();
    // A stop with no ring playing must send nothing, or it would disturb the channel that was just
    // restored.
    voice_StopRing();
    EXPECT_TRUE(engine().empty());
}

TEST_F(ToneTest, UserMuteIsLeftAlone)
{
    init();
    // The mute is set before the ring starts. Neither the start nor the stop may then send
    // 0x70002, since a stop that did would lift a mute the user chose.
    CTalklogicManager::GetInstance().SetMuteStatus(true);
    voice_PlayRing(kRing2);
    voice_StopRing();
    EXPECT_TRUE(engineWithId(0x70002).empty());
}

TEST_F(ToneTest, SameRingTwiceOnceAnotherRingReplacesIt)
{
    init();
    voice_PlayRing(kRing2);
    voice_PlayRing(kRing2);
    EXPECT_EQ(std::vector<std::string>{kRing2}, ringsSent());
    voice_PlayRing(kRing1);
    EXPECT_EQ((std::vector<std::string>{kRing2, kRing1}), ringsSent());
    // The repeated ring adds no message, and changing to another path sends one stop between the
    // two starts.
    EXPECT_EQ((Msgs{{0x70008, 1, 1}, {0x70008, 0, 0}, {0x70008, 1, 1}}), engineWithId(0x70008));
    EXPECT_EQ(kRing1, vm().GetCurrentRingFile());
    // An empty path is ignored: the ring that plays stays the current one.
    voice_PlayRing("");
    EXPECT_EQ(kRing1, vm().GetCurrentRingFile());
}

TEST_F(ToneTest, RingStoppedFromAMenuKeepsAnIncomingCallsRing)
{
    init();
    // The helper stops the call's own ring, so the ring under test is the one played on the next
    // line.
    ringing(1);
    voice_PlayRing(kRing2);
    voice_StopRingInMenu();
    EXPECT_TRUE(voice_IsPlayingRing());
    // Replaces the ringing call with an ended one. The same menu stop now takes effect, which
    // shows that the ringing call was what protected the ring.
    sessions(1);
    voice_StopRingInMenu();
    EXPECT_FALSE(voice_IsPlayingRing());
}

TEST_F(ToneTest, MenuPreviewWithoutCallsStops)
{
    init();
    voice_PlayRing(kRing2);
    voice_StopRingInMenu();
    EXPECT_FALSE(voice_IsPlayingRing());
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
}

// The headset ring commands the Bluetooth interface posts (the manager's
// thread is not running in these tests: its queue name records them).
size_t headsetRings(QEL_WPARAM play)
{
    size_t n = 0;
    for (const auto& m : platform::remoteMessages("bluetooththread")) {
        // For message 2650, wParam 1 starts the headset's ring and 0 stops it.
        n += (m.id == 2650 && m.wParam == play) ? 1 : 0;
    }
    return n;
}

void injectBluetoothConnected()
{
    // The queue is registered before the status is posted, so that whatever its handling sends
    // there is recorded. Running the loop until idle makes the connection take effect before the
    // helper returns.
    platform::registerRemoteQueue("bluetooththread");
    msgPostMsgToThread(platform::mainQueue(), VOICE_MSG_BTHS_STATUS, 1, 0);
    platform::runUntilIdle();
}

TEST_F(ToneTest, SilentRingRingsThePhoneButNoHeadset)
{
    init();
    voice_EHSInsert(2);
    injectBluetoothConnected();
    ringing(1);
    // The three spellings vary the folder, the prefix, the letter case and the word itself (Silent
    // or Silence), so comparing with one fixed path would not be enough.
    for (const char* silent : {"/phone/resource/sysdata/sound/Silent.wav", "Resource:Silence.wav",
                               "/data/userdata/sound/silent.WAV"}) {
        platform::journal::clear();
        platform::clearRemoteMessages("bluetooththread");
        clearEngine();
        voice_PlayRing(silent);
        EXPECT_EQ(std::vector<std::string>{silent}, ringsSent());
        EXPECT_EQ(0u, ehsCommands(2, 2)) << silent;
        EXPECT_EQ(0u, headsetRings(1)) << silent;
        voice_StopRing();
    }
    platform::journal::clear();
    platform::clearRemoteMessages("bluetooththread");
    // The counter-check: an ordinary ring reaches both headsets once. Without it, the zero counts
    // above could just mean that no headset was connected.
    voice_PlayRing(kRing2);
    EXPECT_EQ(1u, ehsCommands(2, 2));
    EXPECT_EQ(1u, headsetRings(1));
    voice_StopRing();
    EXPECT_EQ(1u, headsetRings(0));
}

TEST_F(ToneTest, RingPathLongerThanTheEngineTakesPlaysTheDefaultRing)
{
    init();
    const std::string folder = "/data/userdata/sound/";
    // The folder has 21 characters and the extension 4, so 74 letters make 99 and the next path
    // takes 75 to make 100. The first is sent unchanged; one character more and Ring1 is sent in
    // its place.
    const std::string path99 = folder + std::string(99 - folder.size() - 4, 'a') + ".wav";
    const std::string path100 = folder + std::string(100 - folder.size() - 4, 'b') + ".wav";
    ASSERT_EQ(99u, path99.size());
    voice_PlayRing(path99);
    voice_StopRing();
    voice_PlayRing(path100);
    EXPECT_EQ((std::vector<std::string>{path99, kRing1}), ringsSent());
    EXPECT_TRUE(voice_IsPlayingRing());
}

TEST_F(ToneTest, DefaultRingFollowsCurrentRing)
{
    init();
    struct Case {
        const char* currentRing;
        std::string sent;
    };
    // A prefix selects the folder and is replaced by it, while a full path and the words "default"
    // and "Common" reach the engine unchanged.
    const Case cases[] = {
        {"Ring3.wav", "/phone/resource/sysdata/sound/Ring3.wav"},  // bare name: a resource ring
        {"Resource:Ring4.wav", "/phone/resource/sysdata/sound/Ring4.wav"},
        {"Config:mine.wav", "/data/userdata/sound/mine.wav"},
        {"Default:d.wav", "/phone/resource/sys-res/sound/d.wav"},
        {"default", "default"},
        {"Common", "Common"},
        {"/tmp/x.wav", "/tmp/x.wav"},
        {"", kRing1},            // nothing configured
        {"Resource:", kRing1},   // a folder, no ring
    };
    for (const Case& c : cases) {
        configParser_SetConfigString("CurrentRing", c.currentRing);
        clearEngine();
        voice_PlayDefaultRing();
        EXPECT_EQ(std::vector<std::string>{c.sent}, ringsSent()) << "CurrentRing " << c.currentRing;
        // The stop is needed between rows: a ring that is already playing is not sent again, and
        // the last two rows both expect Ring1.
        voice_StopRing();
    }
    // A configured ring whose real path is too long for the engine: the built-in ring.
    const std::string longName = "Config:" + std::string(90, 'c') + ".wav";
    // The real path counts, not the configured text: 21 characters of folder, 90 letters and 4 of
    // extension make 115, over the 99 that still fit.
    configParser_SetConfigString("CurrentRing", longName.c_str());
    clearEngine();
    voice_PlayDefaultRing();
    EXPECT_EQ(std::vector<std::string>{kRing1}, ringsSent());
}

TEST_F(ToneTest, RingOnTheHeadsetWhenTheRingerDeviceSaysSo)
{
    init();
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    // Choosing the headset with its key is not enough; the ringer device setting has to ask for it
    // too.
    EXPECT_FALSE(voiceIsRingHeadset());
    configParser_SetConfigInt("RingerDevice", 2);
    EXPECT_TRUE(voiceIsRingHeadset());
    voice_PlayRing(kRing2);
    EXPECT_EQ(REAL_CHANNEL_GROUP_HEADSET, realChannel());
    voice_StopRing();
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    // After the ring the channel is idle again, but the real channel is still the headset chosen
    // by the key, so the ring must not have overwritten that choice.
    EXPECT_EQ(REAL_CHANNEL_HEADSET, realChannel());
}

// ---- key tones

TEST_F(ToneTest, KeyToneRules)
{
    init();
    struct Case {
        const char* what;
        int soundOn;
        int sessions;
        bool inIdle;
        bool inTalk;
        bool dialling;  // a dialling screen in front instead of the sessions
        int key;
        bool force;
        bool sounds;
    };
    // Rows differ in as little as possible so that each shows one rule. Force overrides the
    // silence of the idle screen, but not the setting that turns key tones off. In a call, a tone
    // needs both a dialling screen and the in-talk state.
    const Case cases[] = {
        {"digit on the idle screen", 1, 0, true, false, false, '5', false, false},
        {"digit on the idle screen, forced", 1, 0, true, false, false, '5', true, true},
        {"digit in a menu", 1, 0, false, false, false, '5', false, true},
        {"other key on the idle screen", 1, 0, true, false, false, 0x1000013, false, true},
        {"volume up", 1, 0, false, false, false, 0x100003e, false, false},
        {"volume down, forced", 1, 0, false, false, false, 0x100003d, true, true},
        {"dialling wants the tone", 1, 1, false, true, true, '#', false, true},
        {"dialling, screens not in talk", 1, 1, false, false, true, '#', false, false},
        {"call without dialling", 1, 1, false, true, false, '#', false, false},
        {"key tones off", 0, 0, false, false, false, '5', true, false},
    };
    for (const Case& c : cases) {
        configParser_SetConfigInt("VolumeButtonSoundOn", c.soundOn);
        if (c.dialling) {
            dialling();
        } else {
            sessions(c.sessions);
        }
        platform::ui::setInIdle(c.inIdle);
        platform::ui::setInTalk(c.inTalk);
        // Drops the previous row's key tone and the messages of the session set-up, so the count
        // below belongs to this row alone.
        clearEngine();
        voice_PlayDTMF(c.key, c.force);
        EXPECT_EQ(c.sounds ? 1u : 0u, engineWithId(0x70006).size()) << c.what;
    }
}

TEST_F(ToneTest, NoKeyToneWhileRinging)
{
    init();
    voice_PlayRing(kRing2);
    // SetUp leaves the phone on the idle screen, where a digit is silent anyway. Leaving it makes
    // the ring the only reason for the silence.
    platform::ui::setInIdle(false);
    voice_PlayDTMF('1', false);
    EXPECT_TRUE(engineWithId(0x70006).empty());
}

TEST_F(ToneTest, KeyToneStopsThePlayingTone)
{
    init();
    platform::ui::setInIdle(false);
    voice_PlayTone(TONE_DIAL, 0, CHANNEL_IDLE, 1);
    clearEngine();
    voice_PlayDTMF('A', false);
    // The tone's stop must come before the key tone. The character is not sent as it is: 'A' goes
    // out as 10.
    EXPECT_EQ((Msgs{{0x70007, 0, 0}, {0x70006, 0, 10}}), engine());
    EXPECT_FALSE(vm().IsPlayingTone());
}

TEST_F(ToneTest, FarEndDigit)
{
    init();
    voice_SendRemoteDTMF(4, 'A', DTMF_DIR_REMOTE);
    // The raw messages are needed because the triples from engine() leave out the data bytes. Both
    // size checks are ASSERTs, since the lines after them index into the result.
    auto raw = engineRaw();
    ASSERT_EQ(1u, raw.size());
    EXPECT_EQ(0x70005u, raw[0].id);
    EXPECT_EQ(74, raw[0].lParam);
    ASSERT_EQ(4u, raw[0].data.size());
    EXPECT_EQ(2, raw[0].data[0]);
}

// ---- ring file check

struct WavHeader {
    // The defaults describe a header that the check accepts, so each case changes only what it
    // tests. This size is not the true length of the file that wavFile() builds.
    uint32_t riffSize = 100;
    uint32_t fmtSize = 18;
    uint16_t format = 7;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint32_t byteRate = 8000;
    uint16_t align = 1;
    uint16_t bits = 8;
};

void put16(std::string& s, uint16_t v)
{
    // WAV fields are little-endian; writing byte by byte gives that order on any host. In put32,
    // 0x10A becomes 0A 01 00 00.
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

std::string wavFile(const WavHeader& h)
{
    // The fields follow at fixed offsets: format at 20, channels at 22, rate at 24, byte rate at
    // 28, alignment at 32, bits at 34. Changing their order would make the cases test other fields
    // than they name.
    std::string s = "RIFF";
    put32(s, h.riffSize);
    s += "WAVEfmt ";
    put32(s, h.fmtSize);
    put16(s, h.format);
    put16(s, h.channels);
    put32(s, h.rate);
    put32(s, h.byteRate);
    put16(s, h.align);
    put16(s, h.bits);
    s += "data";
    put32(s, 8);
    s += std::string(8, '\xff');
    return s;
}

TEST_F(ToneTest, RingFileCheckReadsTheBinaryHeader)
{
    struct Case {
        const char* what;
        WavHeader header;
        bool ok;
    };
    WavHeader sizeWithNewline;
    // Four newline bytes inside the header: a reader that works by text lines would break here,
    // while one that reads binary fields passes. The next header has a single such byte, the low
    // byte of 0x10A.
    sizeWithNewline.riffSize = 0x0A0A0A0A;
    WavHeader size10a;
    size10a.riffSize = 0x10A;
    WavHeader pcm;
    pcm.fmtSize = 16;
    pcm.format = 1;
    WavHeader alaw;
    alaw.format = 6;
    WavHeader stereo;
    stereo.channels = 2;
    WavHeader wide;
    wide.rate = 16000;
    // The byte rate follows the sample rate, as in a real file with one byte per sample, so the
    // header stays consistent and is refused for its rates.
    wide.byteRate = 16000;
    WavHeader align2;
    align2.align = 2;
    WavHeader bits16;
    bits16.bits = 16;  // not compared
    const Case cases[] = {
        {"mu-law mono 8 kHz", WavHeader(), true},
        {"size field holding 0x0A bytes", sizeWithNewline, true},
        {"size field 0x10A", size10a, true},
        {"PCM with a 16-byte format chunk", pcm, false},
        {"A-law", alaw, false},
        {"stereo", stereo, false},
        {"16 kHz", wide, false},
        {"block alignment 2", align2, false},
        {"bits per sample not compared", bits16, true},
    };
    for (const Case& c : cases) {
        root.write("/data/userdata/sound/test.wav", wavFile(c.header));
        EXPECT_EQ(c.ok, voice_IsRingFile("/data/userdata/sound/test.wav")) << c.what;
    }
    // 33 bytes end in the middle of the alignment field, which takes bytes 32 and 33, so the last
    // compared field is incomplete although everything before it is valid.
    root.write("/data/userdata/sound/short.wav", wavFile(WavHeader()).substr(0, 33));
    EXPECT_FALSE(voice_IsRingFile("/data/userdata/sound/short.wav")) << "header cut short";
    EXPECT_FALSE(voice_IsRingFile("/data/userdata/sound/missing.wav"));
    // This directory exists by now, because the files above were written into it; a path that
    // exists must still be refused when it is no file.
    EXPECT_FALSE(voice_IsRingFile("/data/userdata/sound"));
    EXPECT_FALSE(voice_IsRingFile(""));
}

TEST_F(ToneTest, RingFilesMadeBySox)
{
    PHONE_REQUIRE_PROGRAM(std::system("sox --version >/dev/null 2>&1") == 0, "sox");
    // sox runs outside the phone's root and needs the host path, whereas voice_IsRingFile takes
    // the phone path. The folder is created first because sox does not make it.
    const std::string dir = root.file("/data/userdata/sound");
    ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
    struct Case {
        const char* name;
        const char* rate;
        const char* options;
        int samples;
        bool ok;
    };
    // 216 samples of mu-law give a RIFF size of 0x10A: its low byte is a newline byte.
    const Case cases[] = {
        {"ulaw216.wav", "8000", "-c 1 -e u-law", 216, true},
        {"ulaw80.wav", "8000", "-c 1 -e u-law", 80, true},
        {"alaw.wav", "8000", "-c 1 -e a-law", 216, false},
        {"pcm.wav", "8000", "-c 1 -e signed-integer -b 16", 216, false},
        {"ulaw16k.wav", "16000", "-c 1 -e u-law", 216, false},
        {"stereo.wav", "8000", "-c 2 -e u-law", 216, false},
    };
    for (const Case& c : cases) {
        // The null input (-n) has no length of its own, so trim cuts it to an exact number of
        // samples; that number decides the RIFF size.
        const std::string cmd = std::string("sox -r ") + c.rate + " -n -r " + c.rate + " " + c.options + " '" + dir +
                                "/" + c.name + "' trim 0 " + std::to_string(c.samples) + "s 2>/dev/null";
        ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
        EXPECT_EQ(c.ok, voice_IsRingFile(std::string("/data/userdata/sound/") + c.name)) << c.name;
    }
    const std::string made = root.read("/data/userdata/sound/ulaw216.wav");
    ASSERT_GE(made.size(), 8u);
    // The size field starts at byte 4 with its low byte. This confirms that sox really produced
    // the newline case; otherwise the first row could pass without testing it.
    EXPECT_EQ('\x0a', made[4]) << "the RIFF size field holds a newline byte";
}

// The rings shipped in the factory root must be ones the phone itself plays.
TEST_F(ToneTest, FactoryRingsPassTheRingCheck)
{
    const std::string source = phonetest::sourceDir() + "/rootfs";
    const char* const rings[] = {"Ring1.wav", "Ring2.wav", "Ring3.wav", "Silent.wav"};
    for (const char* ring : rings) {
        // Reads the ring from the source tree in binary mode, then copies it to the same phone
        // path under the test root, where the check looks for it.
        std::ifstream in(source + "/phone/resource/sysdata/sound/" + ring, std::ios::binary);
        ASSERT_TRUE(in.good()) << ring;
        std::stringstream bytes;
        bytes << in.rdbuf();
        root.write(std::string("/phone/resource/sysdata/sound/") + ring, bytes.str());
        EXPECT_TRUE(voice_IsRingFile(std::string("/phone/resource/sysdata/sound/") + ring)) << ring;
    }
}

}  // namespace
}  // namespace voicetest
