// Messages to the voice engine: every operation's id and data, the media
// description byte for byte, and the start-up flag that holds them back.
#include <cstring>

#include "VoiceChannel/VPMMSGHandler.h"
#include "platform/log_capture.h"
#include "voice_fixture.h"

namespace voicetest {
namespace {

class EngineMessageTest : public VoiceTest {
protected:
    // Used without voice_Init, so the messages seen come from the calls of the test itself.
    // GoogleTest builds a new fixture, and with it a new handler, for each test.
    CVPMMSGHandlerSIP handler;
};

// Fills fields spread over the whole record, so that the offset checks cover its start, middle and
// end. The rest is zeroed, which makes a comparison of all bytes meaningful.
VOICE_PARAM sampleMedia()
{
    VOICE_PARAM p;
    memset(&p, 0, sizeof(p));
    strcpy(p.szLocalIP, "10.0.0.2");
    p.iAudioLocalPort = 11780;
    strcpy(p.szAudioRemoteIP, "10.0.0.9");
    // Not a realistic port but four different bytes, chosen to show byte order: in little-endian
    // form they are stored as 04 03 02 01.
    p.iAudioRemotePort = 0x01020304;
    p.iAudioEncPayload = 8;
    strcpy(p.szAudioEncName, "PCMA");
    p.iDtmfPayload = 101;
    p.aVideoLocalRect[3] = 480;
    p.iAudioSendRecvMode = 3;
    strcpy(p.szVideoSrtpDecOption, "AES_CM_128_HMAC_SHA1_80");
    return p;
}

// Joins four bytes, lowest first: 04 2e 00 00 gives 0x2e04, which is 11780. The top byte is made
// unsigned before the shift, since 0x80 or more would not fit a signed int. The offset is
// unchecked, so callers test the size first.
int32_t int32At(const std::vector<unsigned char>& d, size_t offset)
{
    return static_cast<int32_t>(d[offset] | (d[offset + 1] << 8) | (d[offset + 2] << 16) |
                                (static_cast<uint32_t>(d[offset + 3]) << 24));
}

// One handler runs through all rows, so each row starts from the path of the row before and their
// order is part of the test. That is how the second handset row follows the muted path.
// REAL_CHANNEL_NONE sends nothing but is still recorded as the current path.
TEST_F(EngineMessageTest, EveryRealChannelHasItsPath)
{
    struct Case {
        REAL_CHANNEL channel;
        Msgs expected;
    };
    const Case cases[] = {
        {REAL_CHANNEL_HANDSET, {{0x7000c, 1, 0}}},
        {REAL_CHANNEL_HEADSET, {{0x7000e, 1, 0}}},
        {REAL_CHANNEL_HANDFREE, {{0x7000d, 1, 0}}},
        {REAL_CHANNEL_GROUP_HEADSET, {{0x70011, 1, 1}}},
        {REAL_CHANNEL_GROUP_HANDSET, {{0x70011, 1, 0}}},
        {REAL_CHANNEL_2HEADSET, {{0x70011, 1, 2}}},
        {REAL_CHANNEL_HANDFREE_2, {{0x70015, 1, 0}}},
        {REAL_CHANNEL_HANDFREE_MUTE, {{0x7000d, 1, 0}, {0x70002, 1, 1}}},
        // Leaving the muted hands-free path unmutes before the new path.
        {REAL_CHANNEL_HANDSET, {{0x70002, 1, 0}, {0x7000c, 1, 0}}},
        {REAL_CHANNEL_NONE, {}},
    };
    for (const Case& c : cases) {
        clearEngine();
        handler.OpenChannel(c.channel);
        EXPECT_EQ(c.expected, engine()) << "real channel " << c.channel;
        EXPECT_EQ(c.channel, handler.GetRealChannel());
    }
}

// The handler compares the request with the path it opened last and drops the repeat.
TEST_F(EngineMessageTest, SameRealChannelTwicePostsOnce)
{
    handler.OpenChannel(REAL_CHANNEL_HANDFREE);
    handler.OpenChannel(REAL_CHANNEL_HANDFREE);
    EXPECT_EQ((Msgs{{0x7000d, 1, 0}}), engine());
}

TEST_F(EngineMessageTest, GroupsAndEchoTestAndHoldAndReset)
{
    handler.OpenGroup(GROUP_HANDSET);
    handler.OpenGroup(GROUP_HEADSET);
    // A group type outside the two known ones is dropped: just two 0x70011 messages appear in the
    // list below.
    handler.OpenGroup(static_cast<GROUP_TYPE>(5));
    handler.EnterEchoTest();
    handler.RecordEchoTest();
    handler.PlayEchoTest();
    handler.ExitEchoTest();
    handler.SetCallHold(7);
    handler.SetMuteVoice(-1, true);
    handler.SetMuteVoice(4, false);
    handler.StopTalk(7, false);
    // The reset shares id 0x70001 and lParam 0 with stopping a call; wParam -2 in place of a call
    // id tells them apart.
    handler.ResetVPM();
    EXPECT_EQ((Msgs{{0x70011, 1, 0},
                    {0x70011, 1, 1},
                    {0x7000f, 1, 0},
                    {0x7000f, 2, 0},
                    {0x7000f, 3, 0},
                    {0x7000f, 0, 0},
                    {0x70003, 7, 1},
                    {0x70002, -1, 1},
                    {0x70002, 4, 0},
                    {0x70001, 7, 0},
                    {0x70001, -2, 0}}),
              engine());
}

TEST_F(EngineMessageTest, MediaDescriptionTravelsByteForByte)
{
    VOICE_PARAM media = sampleMedia();
    handler.StartTalk(9, &media, true, 3, 0);
    ASSERT_TRUE(handler.SetupNetwork(9, &media, 0));
    auto raw = engineRaw();
    ASSERT_EQ(2u, raw.size());
    EXPECT_EQ(0x70001u, raw[0].id);
    EXPECT_EQ(9u, raw[0].wParam);
    EXPECT_EQ(1, raw[0].lParam);
    EXPECT_EQ(0x70016u, raw[1].id);
    EXPECT_EQ(1, raw[1].lParam);
    for (const auto& r : raw) {
        // Checked with ASSERT because the reads at fixed offsets below would run past the end of a
        // shorter block.
        ASSERT_EQ(1124u, r.data.size());
        // This alone would not notice a moved field, as both sides would move together. The fixed
        // offsets after it pin the layout itself, so inserting, resizing or reordering a field
        // fails here.
        EXPECT_EQ(0, memcmp(r.data.data(), &media, sizeof(media)));
        EXPECT_STREQ("10.0.0.2", reinterpret_cast<const char*>(r.data.data()));
        EXPECT_EQ(11780, int32At(r.data, 48));
        EXPECT_STREQ("10.0.0.9", reinterpret_cast<const char*>(r.data.data() + 64));
        EXPECT_EQ(0x04, r.data[160]);  // little-endian
        EXPECT_EQ(0x01, r.data[163]);
        EXPECT_STREQ("PCMA", reinterpret_cast<const char*>(r.data.data() + 184));
        EXPECT_EQ(101, int32At(r.data, 664));
        // The fourth entry of the rectangle: 696 is 684, where the array starts, plus 3 times 4
        // bytes.
        EXPECT_EQ(480, int32At(r.data, 696));
        EXPECT_EQ(3, int32At(r.data, 716));
        EXPECT_STREQ("AES_CM_128_HMAC_SHA1_80", reinterpret_cast<const char*>(r.data.data() + 1024));
    }
}

// A null record is turned away before posting. SetupNetwork also reports it with false; the other
// two calls return nothing.
TEST_F(EngineMessageTest, MissingMediaSendsNothing)
{
    handler.StartTalk(9, nullptr, false, 0, 0);
    EXPECT_FALSE(handler.SetupNetwork(9, nullptr, 0));
    handler.SetFarMute(9, nullptr, true, 0);
    EXPECT_TRUE(engine().empty());
}

TEST_F(EngineMessageTest, FarMuteSendsACopyWithModeOne)
{
    VOICE_PARAM media = sampleMedia();
    handler.SetFarMute(-1, &media, true, 0);
    EXPECT_TRUE(engine().empty()) << "call id -1 names no call";

    handler.SetFarMute(4, &media, true, 0);
    // Ending the mute sends the caller's own mode again, here 3, so the caller's record has to
    // keep the normal mode while the far end is muted.
    handler.SetFarMute(4, &media, false, 0);
    auto raw = engineRaw();
    ASSERT_EQ(2u, raw.size());
    EXPECT_EQ(0x70016u, raw[0].id);
    EXPECT_EQ(4u, raw[0].wParam);
    EXPECT_EQ(1, int32At(raw[0].data, 716));
    EXPECT_EQ(3, int32At(raw[1].data, 716));
    EXPECT_EQ(3, media.iAudioSendRecvMode) << "the caller's record is not changed";
}

TEST_F(EngineMessageTest, ConferenceCarriesTheCallIds)
{
    int ids[] = {3, 5, 8};
    // The number of calls travels in wParam and the ids follow as 4-byte integers, so 3 calls make
    // 12 bytes and 2 make 8. lParam is 1 for start and 0 for stop.
    handler.StartConf(3, ids, 0, true);
    handler.StopConf(2, ids, 0);
    // Without an id array nothing may be sent, which is why two messages are expected from three
    // calls.
    handler.StartConf(2, nullptr, 0, true);
    auto raw = engineRaw();
    ASSERT_EQ(2u, raw.size());
    EXPECT_EQ(0x70004u, raw[0].id);
    EXPECT_EQ(3u, raw[0].wParam);
    EXPECT_EQ(1, raw[0].lParam);
    ASSERT_EQ(12u, raw[0].data.size());
    EXPECT_EQ(3, int32At(raw[0].data, 0));
    EXPECT_EQ(5, int32At(raw[0].data, 4));
    EXPECT_EQ(8, int32At(raw[0].data, 8));
    EXPECT_EQ(2u, raw[1].wParam);
    EXPECT_EQ(0, raw[1].lParam);
    EXPECT_EQ(8u, raw[1].data.size());
}

// The local code is the digit itself, then 10 to 13 for A to D, 14 for * and 15 for #. The remote
// code is the local one plus 64, so '5' gives 5 and 69. An unknown key breaks that rule: it gives
// 10 locally, the same as 'A', and 0 remotely.
TEST_F(EngineMessageTest, DigitCodes)
{
    struct Case {
        int key;
        int local;
        int remote;
    };
    const Case cases[] = {
        {'0', 0, 64}, {'5', 5, 69}, {'9', 9, 73}, {'A', 10, 74}, {'B', 11, 75}, {'C', 12, 76},
        {'D', 13, 77}, {'*', 14, 78}, {'#', 15, 79}, {'x', 10, 0},  {0x1000039, 10, 0},
    };
    for (const Case& c : cases) {
        clearEngine();
        handler.PlayDTMF(c.key);
        handler.SendRemoteDTMF(12, c.key, DTMF_DIR_BOTH);
        auto raw = engineRaw();
        ASSERT_EQ(2u, raw.size());
        EXPECT_EQ(0x70006u, raw[0].id);
        EXPECT_EQ(0u, raw[0].wParam);
        EXPECT_EQ(c.local, raw[0].lParam) << "key " << c.key;
        EXPECT_EQ(0x70005u, raw[1].id);
        EXPECT_EQ(12u, raw[1].wParam);
        EXPECT_EQ(c.remote, raw[1].lParam) << "key " << c.key;
        ASSERT_EQ(4u, raw[1].data.size());
        // The direction is not in the message parameters but travels as a 4-byte value in the
        // data.
        EXPECT_EQ(3, int32At(raw[1].data, 0));
    }
}

// An empty path does not count as a ring, and a stop is sent just when a ring counts as sent. So
// five calls leave two messages.
TEST_F(EngineMessageTest, RingIsStoppedOnlyOnceAndCarriesItsPath)
{
    handler.PlayRing("");
    EXPECT_FALSE(handler.IsRealPlayRing());
    handler.PlayRing("/phone/resource/sysdata/sound/Ring2.wav");
    EXPECT_TRUE(handler.IsRealPlayRing());
    handler.StopRing();
    handler.StopRing();
    EXPECT_FALSE(handler.IsRealPlayRing());
    auto raw = engineRaw();
    ASSERT_EQ(2u, raw.size());
    EXPECT_EQ(0x70008u, raw[0].id);
    EXPECT_EQ(1u, raw[0].wParam);
    EXPECT_EQ(1, raw[0].lParam);
    const std::string path = "/phone/resource/sysdata/sound/Ring2.wav";
    // The path travels with its terminating zero, hence one byte more than its length.
    ASSERT_EQ(path.size() + 1, raw[0].data.size());
    EXPECT_EQ(path, std::string(reinterpret_cast<const char*>(raw[0].data.data())));
    EXPECT_EQ((Msg{0x70008, 0, 0}), engine()[1]);
}

// Values outside 0 to 15 are moved to the nearer end: 22 becomes 15 and -4 becomes 0. The kind of
// volume does not show in the message, so the three differ in lParam alone.
TEST_F(EngineMessageTest, VolumeIsClampedToTheEngineRange)
{
    handler.SetVolumeToVPM(VOLUME_RING, 7);
    handler.SetVolumeToVPM(VOLUME_TALK_HANDSET, 22);
    handler.SetVolumeToVPM(VOLUME_TONE_HEADSET, -4);
    EXPECT_EQ((Msgs{{0x70014, 1, 7}, {0x70014, 1, 15}, {0x70014, 1, 0}}), engine());
    EXPECT_EQ(0, handler.GetMinLogicVolume());
    EXPECT_EQ(15, handler.GetMaxLogicVolume());
    EXPECT_STREQ("/dev/keypad0", handler.GetKeyboardDeviceName());
    EXPECT_EQ(89, handler.GetHandsetCode());
    EXPECT_EQ(-1, handler.GetHeadsetCode());
}

TEST_F(EngineMessageTest, VideoAndMuteRequestsOnlyWarn)
{
    platform::LogCapture log;
    handler.SetMute(MUTE_VOICE, 1);
    handler.SetMuteVideo(1, true);
    handler.SetConfMode(true, QEL_BaseHelper::chRect(0, 0, 640, 480));
    handler.ResizeVideoRect(1, nullptr);
    handler.PreviewVideo(true, QEL_BaseHelper::chRect());
    handler.ResendIFrame(1);
    handler.SetdownNetwork(1);
    EXPECT_TRUE(engine().empty());
    // SetdownNetwork is called above but left out of this list: for it the test demands no
    // warning, just silence towards the engine.
    for (const char* what : {"SetMute", "SetMuteVideo", "SetConfMode", "ResizeVideoRect", "PreviewVideo",
                             "ResendIFrame"}) {
        EXPECT_TRUE(log.contains(std::string("VPMMSGHandlerSIP")));
        EXPECT_TRUE(log.contains(std::string("[VOICE] ") + what + " can not used for SIP Phone!")) << what;
    }
}

TEST_F(EngineMessageTest, ToneCodes)
{
    // The index is the tone kind. Several kinds share a code (38 stands four times, 40 twice), so
    // a code cannot be turned back into its kind.
    const int codes[] = {18, 32, 80, 20, 40, 41, 42, 43, 38, 38, 82, 38, 38, 19, 46, 40};
    for (int kind = 0; kind < 16; ++kind) {
        EXPECT_EQ(codes[kind], VPM_ToneCode(kind)) << kind;
    }
    EXPECT_EQ(-1, VPM_ToneCode(16));
    EXPECT_EQ(-1, VPM_ToneCode(-1));
    handler.PlayTone(TONE_RINGBACK, 2);
    // This 40 is a tone kind outside the table, not the code 40. The message is still sent, with
    // -1 as its code.
    handler.PlayTone(static_cast<TONE_TYPE>(40), 1);
    handler.StopTone();
    EXPECT_EQ((Msgs{{0x70007, 32, 2}, {0x70007, -1, 1}, {0x70007, 0, 0}}), engine());
}

// State is recorded even when the post is held back. That has a consequence once the flag is on:
// asking for the same path again sends nothing, while stopping the ring and leaving the muted path
// send their messages, although the engine never got the matching starts.
TEST_F(EngineMessageTest, StartupFlagOffPostsNothingButKeepsState)
{
    g_bAfterInit = false;
    EXPECT_FALSE(CVPMMSGHandlerSIP::PostMSGToVPM(0x7000c, 1, 0));
    handler.OpenChannel(REAL_CHANNEL_HANDFREE_MUTE);
    handler.PlayRing("/phone/resource/sysdata/sound/Ring1.wav");
    VOICE_PARAM media = sampleMedia();
    EXPECT_FALSE(handler.SetupNetwork(3, &media, 0));
    handler.SetVolumeToVPM(VOLUME_RING, 3);
    EXPECT_TRUE(engine().empty());
    EXPECT_EQ(REAL_CHANNEL_HANDFREE_MUTE, handler.GetRealChannel());
    EXPECT_TRUE(handler.IsRealPlayRing()) << "the ring counts as sent";

    g_bAfterInit = true;
    handler.OpenChannel(REAL_CHANNEL_HANDFREE_MUTE);
    EXPECT_TRUE(engine().empty()) << "already the path last opened";
    handler.StopRing();
    handler.OpenChannel(REAL_CHANNEL_HANDSET);
    EXPECT_EQ((Msgs{{0x70008, 0, 0}, {0x70002, 1, 0}, {0x7000c, 1, 0}}), engine());
}

TEST_F(EngineMessageTest, PostsAreLogged)
{
    platform::LogCapture log;
    handler.OpenChannel(REAL_CHANNEL_HANDSET);
    handler.PlayRing("/x.wav");
    // The id is logged in hexadecimal without a prefix, then wParam and lParam. Messages with
    // attached data go through a second function, which logs under its own name.
    EXPECT_TRUE(log.contains("PostMSGToVPM: Post Msg[7000c] to VPM[1][0]!"));
    EXPECT_TRUE(log.contains("PostMSGToVPMEx: Post Msg[70008] to VPM[1][1]!"));
}

}  // namespace
}  // namespace voicetest
