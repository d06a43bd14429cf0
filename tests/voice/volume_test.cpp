// Volume manager: the kind of sound for each state, stored levels, clamping,
// repeat suppression and the silent ring.
#include <functional>

#include "voice_fixture.h"

namespace voicetest {
namespace {

// Puts the voice channel into a state with the fixture's helpers, then checks which kind of sound
// the volume manager picks and what the engine is sent. Engine messages are compared as id and two
// numbers: 0x70014 carries the level in its last number, 0x70008 starts or stops the ring and
// carries the ring's path as extra data. The engine's record grows through a test, so
// clearEngine() comes right before the call under test. Levels come from the configuration, and a
// test that needs a level at start stores it before init().
const char* const kRing1 = "/phone/resource/sysdata/sound/Ring1.wav";
const char* const kRing2 = "/phone/resource/sysdata/sound/Ring2.wav";

class VolumeTest : public VoiceTest {
protected:
    // Every kind gets its own level (the kind's number), so the level the
    // engine receives names the kind that was chosen.
    void distinctLevels()
    {
        // The order is the numbering of the kinds: VolumeRing is 1, VolumeToneHandset 7,
        // VolumeOutputGroup 9. The numbers in the table of steps rest on it, so a key moved here
        // changes what they mean.
        const char* keys[] = {"VolumeRing", "VolumeColorRingback", "VolumeTalkOutputHandfree",
                              "VolumeTalkOutputHandset", "VolumeTalkOutputHeadset", "VolumeToneHandfree",
                              "VolumeToneHandset", "VolumeToneHeadset", "VolumeOutputGroup"};
        // Levels start at 1, since 0 is VOLUME_AUTO and names no kind. 1 to 9 also stay inside 0
        // to 15, so clamping cannot make two kinds look alike.
        for (int i = 0; i < 9; ++i) {
            configParser_SetConfigInt(keys[i], i + 1);
        }
    }
};

TEST_F(VolumeTest, KindForThePresentState)
{
    distinctLevels();
    init();
    struct Step {
        const char* what;
        std::function<void()> action;
        int kind;        // non-talk kind (voice_GetVolume(0))
        int talkKind;    // with the focused call talking
        // with a call talking beside the step's calls (-1: talkKind); a call
        // that rings beside a talk no longer has every call ringing
        int besideTalk = -1;
    };
    // The steps run on one channel without a reset between them, so each starts from what the
    // earlier ones left. The call opened for the handset row lasts until sessions(0) further down;
    // a row moved or removed can change the kinds after it.
    const Step steps[] = {
        {"idle", [] {}, 7, 7},
        {"idle with a tone", [] { voice_PlayTone(TONE_DIAL, 0, CHANNEL_IDLE, 1); }, 6, 6},
        {"handset", [this] {
             // Ends the dial tone of the step before, so that it does not carry into the handset
             // row.
             voice_StopTone(static_cast<TONE_TYPE>(-1));
             sessions(1);
             voice_SwitchChannel(CHANNEL_HANDSET);
         }, 7, 4},
        {"hands-free", [] { voice_SwitchChannel(CHANNEL_HANDFREE); }, 6, 3},
        {"hands-free muted", [] { voice_SwitchChannel(CHANNEL_HANDFREE_MUTE); }, 6, 3},
        {"hands-free second path", [] { voice_SwitchChannel(CHANNEL_HANDFREE_2); }, 6, 3},
        {"headset", [] { voice_SwitchChannel(CHANNEL_HEADSET); }, 8, 5},
        {"group from the headset", [] { voice_SwitchChannel(CHANNEL_GROUP); }, 9, 9},
        {"two headsets", [] { voice_SwitchChannel(CHANNEL_2HEADSET); }, 8, 5},
        {"ring channel", [] { voice_SwitchChannel(CHANNEL_RING); }, 1, 1},
        {"idle with the headset selected", [this] {
             // Without a call the idle channel now gives 8, where the first row's idle gave 7: the
             // headset used before still decides, even with the ring channel in between.
             sessions(0);
             voice_SwitchChannel(CHANNEL_IDLE);
         }, 8, 8},
        {"incoming call ringing on the handset path", [this] {
             // The ring kind 1 holds while the ringing call is all there is. Once a call talks
             // beside it the handset's talk kind 4 is chosen, hence the third number.
             ringing(1);
             voice_PlayRing(kRing2);
             voice_SwitchChannel(CHANNEL_HANDSET);
         }, 1, 1, 4},
    };
    CVolumeManager& volume = vm().GetVolumeManager();
    for (const Step& s : steps) {
        s.action();
        // The round before ended with a talking call, so this has to be undone before the non-talk
        // kind is read.
        talking(false);
        // This returns a level, which equals the kind's number because of distinctLevels().
        EXPECT_EQ(s.kind, voice_GetVolume(VOLUME_AUTO)) << s.what;
        // The argument true asks for the talk kind although no call talks yet; below, false lets
        // the talking call decide.
        EXPECT_EQ(s.talkKind, volume.GetVolumeType(true)) << s.what << " (talk kinds forced)";
        talking(true);
        EXPECT_EQ(s.besideTalk != -1 ? s.besideTalk : s.talkKind, volume.GetVolumeType(false))
            << s.what << " (the call talks)";
    }
}

TEST_F(VolumeTest, LevelsAreClampedStoredAndSent)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDSET);
    clearEngine();
    // 20 is cut to 15 before it is stored and before it is sent, so both places show 15.
    voice_SetVolume(20, VOLUME_TALK_HANDSET, true);
    EXPECT_EQ(15, configParser_GetConfigInt("VolumeTalkOutputHandset"));
    EXPECT_EQ((Msgs{{0x70014, 1, 15}}), engine());

    // The last argument false sends the level without storing it: the engine gets 0, the setting
    // keeps its 8.
    voice_SetVolume(-3, VOLUME_TONE_HANDFREE, false);
    EXPECT_EQ(0, lastVolume());
    EXPECT_EQ(8, configParser_GetConfigInt("VolumeToneHandfree")) << "not stored";

    voice_SetVolume(5, VOLUME_AUTO, true);  // the handset's tone kind here
    EXPECT_EQ(5, configParser_GetConfigInt("VolumeToneHandset"));
    EXPECT_EQ(5, voice_GetVolume(VOLUME_TONE_HANDSET));

    // Written past voice_SetVolume(), which would have clamped it, so that the clamping on reading
    // is what gets tested.
    configParser_SetConfigInt("VolumeRing", 40);
    EXPECT_EQ(15, voice_GetVolume(VOLUME_RING)) << "a stored level out of range reads clamped";
    EXPECT_EQ(0, voice_GetVolume(static_cast<VOLUME_TYPE>(12))) << "no such kind";
    // A kind that does not exist reads as 0, yet setting it still sends the level to the engine.
    voice_SetVolume(6, static_cast<VOLUME_TYPE>(12), true);
    EXPECT_EQ(6, lastVolume());
}

TEST_F(VolumeTest, RepeatsAreSuppressedExceptOnTheHeadset)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDSET);
    clearEngine();
    // The first call sends the talk level; the second finds it unchanged and sends nothing.
    vm().GetVolumeManager().SetVolume(true);
    vm().GetVolumeManager().SetVolume(true);
    EXPECT_EQ(1u, engineWithId(0x70014).size());

    voice_SwitchChannel(CHANNEL_HEADSET);
    clearEngine();
    // On the headset the same level is sent both times.
    vm().GetVolumeManager().SetVolume(false);
    vm().GetVolumeManager().SetVolume(false);
    EXPECT_EQ(2u, engineWithId(0x70014).size());
}

TEST_F(VolumeTest, RingVolumeZeroSilencesTheEngineButKeepsRinging)
{
    init();
    voice_EHSInsert(1);
    ringing(1);
    voice_PlayRing(kRing2);
    clearEngine();
    voice_SetVolume(0, VOLUME_RING, true);
    // The engine's ring is stopped first and the level 0 follows. The channel goes on counting as
    // ringing, which lets a later level start the ring again.
    EXPECT_EQ((Msgs{{0x70008, 0, 0}, {0x70014, 1, 0}}), engine());
    EXPECT_TRUE(voice_IsPlayingRing());
    EXPECT_TRUE(vm().IsPlayingRing());

    clearEngine();
    voice_SetVolume(3, VOLUME_RING, true);
    // Going from 0 to 3 starts the ring before the level is sent, with the same path as at first.
    EXPECT_EQ((Msgs{{0x70008, 1, 1}, {0x70014, 1, 3}}), engine());
    auto raw = engineRaw();
    EXPECT_EQ(kRing2, std::string(reinterpret_cast<const char*>(raw[0].data.data())));
}

TEST_F(VolumeTest, RingTooLongForTheEngineIsSentAgainAsCurrentRing)
{
    struct Case {
        const char* currentRing;
        std::string sent;
    };
    const Case cases[] = {
        {"Ring3.wav", "/phone/resource/sysdata/sound/Ring3.wav"},  // no ':': a resource ring
        {"default", "/phone/resource/sysdata/sound/default"},      // prefixed too
        {"Config:mine.wav", "/data/userdata/sound/mine.wav"},
        {"Default:d.wav", "/phone/resource/sys-res/sound/d.wav"},
        {"", kRing1},                                              // a folder, no ring
        {"Config:", kRing1},
    };
    init();
    // 21 characters of folder, 80 of name and 4 of ending make 105, above the 99 asserted next.
    const std::string longRing = "/data/userdata/sound/" + std::string(80, 'r') + ".wav";
    ASSERT_GT(longRing.size(), 99u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentRing);
        configParser_SetConfigString("CurrentRing", c.currentRing);
        voice_PlayRing(longRing);
        // Silencing the ring and raising it again makes the manager send the ring a second time,
        // and that second sending is where CurrentRing replaces the long path.
        voice_SetVolume(0, VOLUME_RING, true);
        clearEngine();
        voice_SetVolume(4, VOLUME_RING, true);
        auto raw = engineRaw();
        ASSERT_FALSE(raw.empty());
        EXPECT_EQ(raw[0].id, 0x70008u);
        EXPECT_EQ(c.sent, std::string(reinterpret_cast<const char*>(raw[0].data.data())));
        // Ends this ring so that the next case starts its own.
        voice_StopRing();
    }
}

TEST_F(VolumeTest, RingWithVolumeZeroStopsTheEngineAtOnce)
{
    // Stored before init() so that the level is already 0 when the ring starts.
    configParser_SetConfigInt("VolumeRing", 0);
    init();
    voice_PlayRing(kRing2);
    const Msgs rings = engineWithId(0x70008);
    // The ring is started and stopped again within the same call, while the channel still reports
    // it as playing.
    EXPECT_EQ((Msgs{{0x70008, 1, 1}, {0x70008, 0, 0}}), rings);
    EXPECT_TRUE(voice_IsPlayingRing());
    clearEngine();
    voice_StopRing();
    EXPECT_TRUE(engineWithId(0x70008).empty()) << "the engine's ring is stopped already";
    EXPECT_FALSE(voice_IsPlayingRing());
}

}  // namespace
}  // namespace voicetest
