// Channel selection of the voice manager: start-up, the rules from hook
// state, call state and headset to the engine's path, group mode, the
// Bluetooth headset and call media.
#include <cstring>

#include "CommonUnits/commonunits_status.h"
#include "platform/log_capture.h"
#include "voice_fixture.h"

namespace voicetest {
namespace {

// Fetches the top status list anew on each call and looks through the whole array for the id, so a
// test sees the list as it stands at that moment. The tests here ask for 17, which comes and goes
// with the headset selection.
bool statusShown(int id)
{
    TopPhoneStateList list;
    list.iCount = 20;
    CommonUnits_GetTopStateList(&list);
    for (const PhoneStateData& d : list.arrState) {
        if (d.iStatusId == id) {
            return true;
        }
    }
    return false;
}

// Adds nothing to the fixture; it gives these tests their own suite name and serves as the base of
// the table-driven suite below.
class ChannelTest : public VoiceTest {};

// Calls voice_Init directly because the start-up messages themselves are under test. A Msg reads
// as id, wParam, lParam, and the whole list is compared in order, so a missing, extra or reordered
// message fails.
TEST_F(ChannelTest, StartupSequence)
{
    writeKeypad(true);
    voice_Init();
    EXPECT_EQ((Msgs{{0x7000e, 1, 0},    // headset path
                    {0x70014, 1, 0},    // tone-on-headset volume 0, not stored
                    {0x70006, 0, 1},    // key tone "1"
                    {0x7000c, 1, 0},    // handset
                    {0x7000d, 1, 0},    // hands-free (then "none": nothing)
                    {0x70014, 1, 8},    // volume of the present state
                    {0x70001, -2, 0},   // engine reset
                    {0x7000c, 1, 0}}),  // idle channel: the handset
              engine());
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HANDSET, realChannel());
    EXPECT_FALSE(voice_GetHandsetStatus());
    EXPECT_FALSE(voice_GetHeadsetStatus());
    // The second message above sends volume 0, yet the setting must still read 8: the temporary 0
    // goes to the engine and leaves the configuration alone.
    EXPECT_EQ(8, configParser_GetConfigInt("VolumeToneHeadset")) << "start-up volume is not stored";
}

TEST_F(ChannelTest, HookSwitchIsReadFromTheKeypad)
{
    // Here false is the lifted handset: writeKeypad takes "on hook", while voice_GetHandsetStatus
    // answers the opposite question. The keypad is written before voice_Init because the hook
    // state is read during start-up.
    writeKeypad(false);
    voice_Init();
    EXPECT_TRUE(voice_GetHandsetStatus()) << "key 89 released: handset lifted";
}

TEST_F(ChannelTest, MissingKeypadCountsAsOnHook)
{
    // The capture has to exist before voice_Init, or the message about the keypad would be missed.
    // This test writes no keypad state.
    platform::LogCapture log;
    voice_Init();
    EXPECT_FALSE(voice_GetHandsetStatus());
    EXPECT_TRUE(log.contains("Fail Open Keyboad Device(/dev/keypad0)"));
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
}

// ---- the selection table

struct SelectCase {
    // Becomes the GoogleTest case name as well, so it must be unique in the table and keep to
    // letters and digits.
    const char* name;
    bool onHook;         // keypad at start-up
    // The key is pressed while there is no session, so it selects the headset and opens its path
    // on the idle channel. A later request for the headset then finds that path open already.
    bool headsetKey;     // headset selected with its key before the call
    int sessions;
    bool callCenter;
    // Matters for CHANNEL_RING: with the headset selected, 0 rings on the speaker, 1 on the
    // headset and 2 on the headset group.
    int ringerDevice;
    CHANNEL_MODE request;
    CHANNEL_MODE channel;  // current channel afterwards
    REAL_CHANNEL real;
    // What the request alone sends; start-up and key press are cleared away first. When the needed
    // path is already open, no path message is expected.
    Msgs sent;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SelectCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChannelSelectTest : public ChannelTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ChannelSelectTest, RequestOpensItsPath)
{
    const SelectCase& c = GetParam();
    configParser_SetConfigInt("RingerDevice", c.ringerDevice);
    init(c.onHook);
    if (c.headsetKey) {
        ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    }
    sessions(c.sessions);
    // Set after the key press, so the headset is selected under the normal rules and call-centre
    // mode first counts in the request itself.
    configParser_SetConfigInt("HeadsetTrainingSwitch", c.callCenter ? 1 : 0);
    clearEngine();

    voice_SwitchChannel(c.request);

    EXPECT_EQ(c.channel, voice_GetCurrentChannel());
    EXPECT_EQ(c.real, realChannel());
    EXPECT_EQ(c.sent, engine());
}

const Msgs kNothing;
const Msg kHandfreePath{0x7000d, 1, 0};
// Equal in value to kVolume8. The table uses this name where the channel becomes hands-free, and
// kVolume8 for the headset and ring rows.
const Msg kToneHandfree{0x70014, 1, 8};
const Msg kVolume8{0x70014, 1, 8};

// One row traced: CallCenterOffHookWithHeadset lifts the handset, selects the headset by key,
// turns the mode on and asks for CHANNEL_TALK. That gives CHANNEL_2HEADSET, sent as 0x70011 with
// lParam 2, then volume 8. Without the mode the same row stays on the headset and sends just the
// volume. TalkOffHook sends nothing at all, as idle had opened the handset path. The last row
// casts 12 to reach the branch for a value that selects no channel.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelSelectTest,
    ::testing::Values(
        SelectCase{"AutoWithoutCallIsIdle", true, false, 0, false, 0, CHANNEL_AUTO, CHANNEL_IDLE,
                   REAL_CHANNEL_HANDSET, kNothing},
        SelectCase{"AutoWithCallOnHookIsHandsfree", true, false, 1, false, 0, CHANNEL_AUTO, CHANNEL_HANDFREE,
                   REAL_CHANNEL_HANDFREE, {kHandfreePath, kToneHandfree}},
        SelectCase{"TalkOffHookIsHandset", false, false, 1, false, 0, CHANNEL_TALK, CHANNEL_HANDSET,
                   REAL_CHANNEL_HANDSET, kNothing},
        SelectCase{"TalkWithHeadsetIsHeadset", true, true, 1, false, 0, CHANNEL_TALK, CHANNEL_HEADSET,
                   REAL_CHANNEL_HEADSET, {kVolume8}},
        SelectCase{"TalkWithHeadsetOffHookIsHeadset", false, true, 1, false, 0, CHANNEL_TALK, CHANNEL_HEADSET,
                   REAL_CHANNEL_HEADSET, {kVolume8}},
        SelectCase{"CallCenterOffHookWithHeadsetIsTwoHeadsets", false, true, 1, true, 0, CHANNEL_TALK,
                   CHANNEL_2HEADSET, REAL_CHANNEL_2HEADSET, {{0x70011, 1, 2}, kVolume8}},
        SelectCase{"CallCenterOnHookWithHeadsetIsHeadset", true, true, 1, true, 0, CHANNEL_TALK, CHANNEL_HEADSET,
                   REAL_CHANNEL_HEADSET, {kVolume8}},
        SelectCase{"CallCenterWithoutHeadsetIsHandsfree", false, false, 1, true, 0, CHANNEL_TALK,
                   CHANNEL_HANDFREE, REAL_CHANNEL_HANDFREE, {kHandfreePath, kToneHandfree}},
        SelectCase{"HandsfreeMuted", true, false, 1, false, 0, CHANNEL_HANDFREE_MUTE, CHANNEL_HANDFREE_MUTE,
                   REAL_CHANNEL_HANDFREE_MUTE, {kHandfreePath, {0x70002, 1, 1}, kToneHandfree}},
        SelectCase{"HandsfreeSecondPath", true, false, 1, false, 0, CHANNEL_HANDFREE_2, CHANNEL_HANDFREE_2,
                   REAL_CHANNEL_HANDFREE_2, {{0x70015, 1, 0}, kToneHandfree}},
        SelectCase{"HeadsetRequested", true, false, 1, false, 0, CHANNEL_HEADSET, CHANNEL_HEADSET,
                   REAL_CHANNEL_HEADSET, {{0x7000e, 1, 0}, kVolume8}},
        SelectCase{"TwoHeadsetsRequested", true, false, 1, false, 0, CHANNEL_2HEADSET, CHANNEL_2HEADSET,
                   REAL_CHANNEL_2HEADSET, {{0x70011, 1, 2}, kVolume8}},
        SelectCase{"RingOnSpeaker", true, false, 1, false, 0, CHANNEL_RING, CHANNEL_RING, REAL_CHANNEL_HANDFREE,
                   {kHandfreePath, kVolume8}},
        SelectCase{"RingerDevice0RingsOnSpeakerWithHeadset", true, true, 1, false, 0, CHANNEL_RING, CHANNEL_RING,
                   REAL_CHANNEL_HANDFREE, {kHandfreePath, kVolume8}},
        SelectCase{"RingerDevice1RingsOnHeadset", true, true, 1, false, 1, CHANNEL_RING, CHANNEL_RING,
                   REAL_CHANNEL_HEADSET, {kVolume8}},
        SelectCase{"RingerDevice2RingsOnHeadsetGroup", true, true, 1, false, 2, CHANNEL_RING, CHANNEL_RING,
                   REAL_CHANNEL_GROUP_HEADSET, {{0x70011, 1, 1}, kVolume8}},
        SelectCase{"ChannelThreeDoesNothing", true, false, 1, false, 0, CHANNEL_NONE, CHANNEL_IDLE,
                   REAL_CHANNEL_HANDSET, kNothing},
        SelectCase{"UnknownChannelDoesNothing", true, false, 1, false, 0, static_cast<CHANNEL_MODE>(12),
                   CHANNEL_IDLE, REAL_CHANNEL_HANDSET, kNothing}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

// ---- single rules

TEST_F(ChannelTest, AutoWithARingPlayingOpensTheRingChannel)
{
    init();
    sessions(1);
    voice_PlayRing("/phone/resource/sysdata/sound/Ring2.wav");
    // Playing the ring can itself open the ring channel, so the test first moves away from it.
    // Otherwise the final check would pass even if CHANNEL_AUTO did nothing.
    voice_SwitchChannel(CHANNEL_HANDSET);
    ASSERT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
    // With the same hook state and call but no ring, the table expects hands-free for this
    // request, so the playing ring takes precedence.
    voice_SwitchChannel(CHANNEL_AUTO);
    EXPECT_EQ(CHANNEL_RING, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HANDFREE, realChannel());
}

TEST_F(ChannelTest, IdleReturnsToTheHeadsetUsedLast)
{
    // Both settings are written before init because start-up decides on them. LastHeadSet is the
    // value the headset key stores when it selects or deselects the headset.
    configParser_SetConfigInt("HeadsetPriorSwitch", 1);
    configParser_SetConfigInt("LastHeadSet", 1);
    init();
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HEADSET, realChannel());
    EXPECT_TRUE(voice_GetHeadsetStatus());
    EXPECT_TRUE(statusShown(17));
}

TEST_F(ChannelTest, IdleResetsTheEngineWhenLeavingAnotherChannel)
{
    init();
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDFREE);
    // The call ends before idle is requested, and the messages of both steps before it are
    // cleared, so the list below belongs to the switch to idle alone.
    sessions(0);
    clearEngine();
    voice_SwitchChannel(CHANNEL_IDLE);
    // The order counts: the engine is reset (wParam -2) first, then the handset path is opened,
    // then its volume is sent.
    EXPECT_EQ((Msgs{{0x70001, -2, 0}, {0x7000c, 1, 0}, {0x70014, 1, 8}}), engine());
    EXPECT_FALSE(voice_GetHandfreeStatus());
}

TEST_F(ChannelTest, SameChannelAgainOnlyWarns)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDSET);
    clearEngine();
    platform::LogCapture log;
    voice_SwitchChannel(CHANNEL_HANDSET);
    EXPECT_TRUE(log.contains("[VOICE] current channel is already handset!"));
    voice_SwitchChannel(CHANNEL_HANDFREE);
    // The first switch to hands-free is a real change and sends messages. They are dropped here,
    // so the empty list below speaks for the repeated hands-free request.
    clearEngine();
    voice_SwitchChannel(CHANNEL_HANDFREE);
    EXPECT_TRUE(log.contains("[Warning] current channel is already handfree!"));
    EXPECT_TRUE(engine().empty());
    EXPECT_TRUE(voice_GetHandfreeStatus());
}

// Three traces of the selection must go together: the headset flag, status 17 in the top list and
// lamp 32.
TEST_F(ChannelTest, HandsfreeRemovesTheHeadsetSelection)
{
    init();
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    ASSERT_TRUE(statusShown(17));
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDFREE);
    EXPECT_FALSE(voice_GetHeadsetStatus());
    EXPECT_FALSE(statusShown(17));
    // The journal keeps calls as text in order. Selecting the headset may have posted to the lamp
    // too, so the last entry decides; the check for an empty list comes first because back() on an
    // empty vector is undefined.
    auto lamp = platform::journal::entriesStartingWith("ledlamp::ledlamp_PostEvent(32");
    ASSERT_FALSE(lamp.empty());
    EXPECT_EQ("ledlamp::ledlamp_PostEvent(32, false)", lamp.back());
}

TEST_F(ChannelTest, TestModeKeepsTheHeadsetLamp)
{
    init();
    sessions(1);
    // Cleared after start-up, so the empty result covers just the three switches below, which
    // enter and leave the headset.
    platform::journal::clear();
    platform::ui::setTestRunning(true);
    voice_SwitchChannel(CHANNEL_HANDFREE);
    voice_SwitchChannel(CHANNEL_HEADSET);
    voice_SwitchChannel(CHANNEL_HANDSET);
    EXPECT_TRUE(platform::journal::entriesStartingWith("ledlamp::ledlamp_PostEvent(32").empty());
}

// CHANNEL_GROUP works as a toggle: the first request opens the group and the second returns to the
// channel it was opened from. The lParam 0 of 0x70011 marks a group on the handset, and the
// hands-free status is on while it lasts.
TEST_F(ChannelTest, GroupFromTheHandsetReturnsToTheHandset)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDSET);
    clearEngine();
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_EQ(CHANNEL_GROUP, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_GetHandfreeStatus());
    EXPECT_EQ((Msgs{{0x70011, 1, 0}, {0x70014, 1, 8}}), engine());
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HANDSET, realChannel());
    EXPECT_FALSE(voice_GetHandfreeStatus());
}

// The same toggle from the headset. The channel to return to depends on where the group began, not
// on the hook, which is down here.
TEST_F(ChannelTest, GroupFromTheHeadsetReturnsToTheHeadset)
{
    init();
    sessions(1);
    voice_SwitchChannel(CHANNEL_HEADSET);
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_EQ(REAL_CHANNEL_GROUP_HEADSET, realChannel());
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HEADSET, realChannel());
}

TEST_F(ChannelTest, GroupIsRefusedOnHookWithoutHandsetOrHeadset)
{
    // Idle, handset down and no headset selected: there is no channel to build a group on. The
    // request must leave both the channel and the engine as they were.
    init();
    clearEngine();
    platform::LogCapture log;
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_TRUE(log.contains("[VOICE] Invalid to open group!"));
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_TRUE(engine().empty());
}

TEST_F(ChannelTest, GroupInCallCenterModeOpensTwoHeadsets)
{
    init();
    sessions(1);
    // In this mode a group request on the headset yields CHANNEL_2HEADSET instead of
    // CHANNEL_GROUP, and from hands-free it changes nothing.
    configParser_SetConfigInt("HeadsetTrainingSwitch", 1);
    voice_SwitchChannel(CHANNEL_HEADSET);
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_EQ(CHANNEL_2HEADSET, voice_GetCurrentChannel());
    voice_SwitchChannel(CHANNEL_HANDFREE);
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel()) << "nothing outside the headset";
}

// ---- Bluetooth headset

QEL_MsgQueueHelper::msgObject btMessage(bool connected)
{
    return QEL_MsgQueueHelper::msgObject(VOICE_MSG_BTHS_STATUS, connected ? 1 : 0, 0);
}

void injectBluetooth(bool connected)
{
    // Posts through the main queue as a real event would come, then runs the queue dry, so the new
    // state is in force when this returns.
    msgPostMsgToThread(platform::mainQueue(), VOICE_MSG_BTHS_STATUS, connected ? 1 : 0, 0);
    platform::runUntilIdle();
}

TEST_F(ChannelTest, BluetoothConnectingOnTheHeadsetPathResendsItOnce)
{
    init();
    sessions(1);
    voice_SwitchChannel(CHANNEL_HEADSET);
    clearEngine();
    injectBluetooth(true);
    // The repeated message must add nothing: the two expected messages are the Bluetooth path
    // 0x70017, in place of 0x7000e, and the volume after it.
    injectBluetooth(true);
    EXPECT_EQ((Msgs{{0x70017, 1, 0}, {0x70014, 1, 8}}), engine());
    EXPECT_TRUE(voice_IsBluetoothMode());

    platform::LogCapture log;
    voice_SwitchChannel(CHANNEL_GROUP);
    EXPECT_TRUE(log.contains("Not support group mode while channel is bluetooth headset"));
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
}

TEST_F(ChannelTest, BluetoothConnectingElsewhereChangesNoPath)
{
    init();
    clearEngine();
    injectBluetooth(true);
    EXPECT_TRUE(engine().empty());
    // The connection is remembered, but Bluetooth mode is not reported until the headset path is
    // in use. Opening that path later picks 0x70017, which must be the first message since the
    // clear.
    EXPECT_FALSE(voice_IsBluetoothMode());
    sessions(1);
    voice_SwitchChannel(CHANNEL_HEADSET);
    EXPECT_EQ(0x70017u, engine().front().id) << "the headset path is the Bluetooth one now";
}

TEST_F(ChannelTest, BluetoothGoneDropsTheHeadset)
{
    init();
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    injectBluetooth(true);
    ASSERT_TRUE(voice_IsBluetoothMode());
    injectBluetooth(false);
    EXPECT_FALSE(voice_GetHeadsetStatus());
    EXPECT_FALSE(statusShown(17));
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HANDSET, realChannel());
    QEL_MsgQueueHelper::msgObject m = btMessage(true);
    // The handler is called directly because its return value cannot be seen through the queue.
    EXPECT_EQ(0, voice_OnBTHSMSG(m)) << "other handlers see the message too";
}

// ---- call media

VOICE_PARAM media(int port)
{
    VOICE_PARAM p;
    // Zeroing the whole record gives every field except the port a known value.
    memset(&p, 0, sizeof(p));
    p.iAudioLocalPort = port;
    return p;
}

TEST_F(ChannelTest, CallMediaStartsAndStops)
{
    init(false);
    sessions(1);
    voice_SwitchChannel(CHANNEL_TALK);
    // Changed after the handset channel is open, so the 11 expected below shows that starting the
    // call sends the volume again from the present setting, not the earlier 8.
    configParser_SetConfigInt("VolumeTalkOutputHandset", 11);
    clearEngine();
    VOICE_PARAM m = media(4000);
    voice_StartTalk(3, &m, false, 0);
    // engineRaw keeps the data attached to each message, while the Msg form compares just id,
    // wParam and lParam. The size 1124 is that of a whole VOICE_PARAM.
    auto raw = engineRaw();
    ASSERT_EQ(2u, raw.size());
    EXPECT_EQ(0x70001u, raw[0].id);
    EXPECT_EQ(3u, raw[0].wParam);
    EXPECT_EQ(1, raw[0].lParam);
    EXPECT_EQ(1124u, raw[0].data.size());
    EXPECT_EQ((Msg{0x70014, 1, 11}), engine()[1]) << "talk volume of the handset";
    EXPECT_EQ(1u, vm().GetActiveCallCount());

    clearEngine();
    // The arguments are in the other order here: media first, then the call id.
    voice_ResetTalk(&m, 3);
    EXPECT_EQ(0x70016u, engine().at(0).id);
    voice_Hold(3);
    voice_SetMuteVoice(3, true);
    voice_StopTalk(3);
    // Start and stop share id 0x70001 and differ in lParam, 1 and 0. Hold and mute carry the call
    // id in wParam, and stopping brings the active count back to 0.
    EXPECT_EQ((Msgs{{0x70016, 3, 1}, {0x70003, 3, 1}, {0x70002, 3, 1}, {0x70001, 3, 0}}), engine());
    EXPECT_EQ(0u, vm().GetActiveCallCount());
}

TEST_F(ChannelTest, MediaOfAFinishedCallerRecordIsKept)
{
    init();
    sessions(1);
    {
        VOICE_PARAM m = media(4000);
        voice_StartTalk(3, &m, false, 0);
        // Once overwritten and out of scope, the caller's record can no longer serve, so the count
        // and the preview rule below must rest on what the manager holds itself.
        memset(&m, 0xee, sizeof(m));  // the caller reuses its record
    }
    EXPECT_EQ(1u, vm().GetActiveCallCount());
    EXPECT_FALSE(voice_PreviewVideo(1, QEL_BaseHelper::chRect()));
    voice_StopTalk(3);
    EXPECT_TRUE(voice_PreviewVideo(1, QEL_BaseHelper::chRect()));
}

TEST_F(ChannelTest, StartTalkWithoutMediaSendsNothing)
{
    init();
    voice_StartTalk(3, nullptr, false, 0);
    EXPECT_TRUE(engine().empty());
    EXPECT_EQ(0u, vm().GetActiveCallCount());
}

// The first argument is 0 for off, -1 for toggle and any other value for on. The order of the
// calls matters, since each toggle depends on the state left before it.
TEST_F(ChannelTest, PreviewVideoRules)
{
    init();
    EXPECT_TRUE(voice_PreviewVideo(0, QEL_BaseHelper::chRect()));  // unchanged
    EXPECT_TRUE(voice_PreviewVideo(-1, QEL_BaseHelper::chRect()));  // toggles on
    VOICE_PARAM m = media(1);
    voice_StartTalk(1, &m, false, 0);  // switches the preview off
    EXPECT_FALSE(voice_PreviewVideo(-1, QEL_BaseHelper::chRect())) << "no preview during a call";
    EXPECT_FALSE(voice_PreviewVideo(2, QEL_BaseHelper::chRect())) << "any non-zero value means on";
    // A second toggle tells whether a refused request changed the state: had the preview been
    // turned on by the call with 2, this would turn it off and return true.
    EXPECT_FALSE(voice_PreviewVideo(-1, QEL_BaseHelper::chRect())) << "still off";
    EXPECT_TRUE(voice_PreviewVideo(0, QEL_BaseHelper::chRect()));
}

TEST_F(ChannelTest, EchoTestLeavesTheHeadset)
{
    init();
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    clearEngine();
    voice_EnterEchoTest();
    voice_RecordEchoTest();
    voice_PlayEchoTest();
    voice_ExitEchoTest();
    // One id serves the whole echo test, with the step in wParam: 1 enter, 2 record, 3 play, 0
    // exit. Leaving the headset adds no path message.
    EXPECT_EQ((Msgs{{0x7000f, 1, 0}, {0x7000f, 2, 0}, {0x7000f, 3, 0}, {0x7000f, 0, 0}}), engine());
    EXPECT_FALSE(voice_GetHeadsetStatus());
}

TEST_F(ChannelTest, NoEffectRequests)
{
    init();
    voice_SetMute(MUTE_VOICE, 1);
    EXPECT_EQ(0, voice_GetMute(MUTE_VOICE));
    voice_SetPSTNMode(true);
    voice_SetPSTNBusy(true);
    voice_SetdownNetwork(1);
    voice_PlayVideo("/x");
    voice_PauseVideo();
    voice_StopVideo();
    voice_SetConfMode(true);
    EXPECT_TRUE(engine().empty());
}

TEST_F(ChannelTest, StartupFlagOffPostsNothingAndKeepsState)
{
    writeKeypad(true);
    // Cleared before voice_Init, so even the start-up messages are held back.
    g_bAfterInit = false;
    voice_Init();
    sessions(1);
    voice_SwitchChannel(CHANNEL_HANDFREE);
    voice_PlayRing("/phone/resource/sysdata/sound/Ring2.wav");
    VOICE_PARAM m = media(2);
    voice_StartTalk(2, &m, false, 0);
    EXPECT_FALSE(voice_SetupNetwork(2, &m));
    EXPECT_TRUE(engine().empty());
    // Channel, path, ring and call count move on as if the messages had gone out. Just the result
    // of voice_SetupNetwork shows that its post failed.
    EXPECT_EQ(CHANNEL_RING, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HANDFREE, realChannel());
    EXPECT_TRUE(voice_IsPlayingRing());
    EXPECT_EQ(1u, vm().GetActiveCallCount());

    g_bAfterInit = true;
    voice_StopRing();
    const Msgs sent = engine();
    // Later messages are not checked, but two must exist before the range below is built, as an
    // iterator past the end is undefined.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ((Msgs{{0x70002, -1, 0}, {0x70008, 0, 0}}), Msgs(sent.begin(), sent.begin() + 2))
        << "the ring counted as sent while the flag was off";
}

}  // namespace
}  // namespace voicetest
