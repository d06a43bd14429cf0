// Channel keys in normal and call-centre mode, and the wireless headset on an
// expansion port.
#include "CommonUnits/commonunits_status.h"
#include "voice_fixture.h"

namespace voicetest {
namespace {

// Searches a freshly fetched list for status 17, the entry that appears while the headset is
// selected.
bool headsetStatusShown()
{
    TopPhoneStateList list;
    list.iCount = 20;
    CommonUnits_GetTopStateList(&list);
    for (const PhoneStateData& d : list.arrState) {
        if (d.iStatusId == 17) {
            return true;
        }
    }
    return false;
}


class HeadsetTest : public VoiceTest {
protected:
    // A call talking on the headset.
    void talkOnHeadset()
    {
        init();
        // A failing ASSERT in a helper leaves just the helper, not the test that called it, so the
        // test would run on from a wrong state.
        ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
        // The session comes after the key press, so the key selects the headset on the idle
        // channel. CHANNEL_TALK then resolves to the headset because of that selection.
        sessions(1);
        talking(true);
        voice_SwitchChannel(CHANNEL_TALK);
        ASSERT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    }
};

TEST_F(HeadsetTest, ChannelKeys)
{
    for (int key : {0x1000039, 0x1000040, 0x2000080, 0x2000081, 0x2000084, 0x2000085}) {
        EXPECT_TRUE(voice_IsChannelKey(key)) << std::hex << key;
    }
    // The cast gives all the entries one type, which the braced list needs. The other values lie
    // close to real channel keys, so a test by range instead of by exact value would fail.
    for (int key : {int('5'), 0x100003e, 0x2000082, 0x1000041, 0}) {
        EXPECT_FALSE(voice_IsChannelKey(key)) << std::hex << key;
    }
}

// On idle the key toggles the selection and the engine's path, while the channel itself stays
// CHANNEL_IDLE. LastHeadSet follows, 1 and then 0, and is what start-up can later use to return to
// the headset.
TEST_F(HeadsetTest, HeadsetKeyOnIdleSelectsAndDeselectsTheHeadset)
{
    init();
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    EXPECT_TRUE(voice_GetHeadsetStatus());
    EXPECT_EQ(REAL_CHANNEL_HEADSET, realChannel());
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_TRUE(headsetStatusShown());
    EXPECT_EQ(1, configParser_GetConfigInt("LastHeadSet"));

    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    EXPECT_FALSE(voice_GetHeadsetStatus());
    EXPECT_EQ(REAL_CHANNEL_HANDSET, realChannel());
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_FALSE(headsetStatusShown());
    EXPECT_EQ(0, configParser_GetConfigInt("LastHeadSet"));
}

// Deselecting the headset in a call needs another path, and the hook decides which: hands-free
// with the handset down in the first half, the handset once it is lifted in the second.
TEST_F(HeadsetTest, HeadsetKeyDuringACallOnTheHeadsetGoesToTheSpeakerOrHandset)
{
    talkOnHeadset();
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_FALSE(voice_GetHeadsetStatus());
    EXPECT_FALSE(headsetStatusShown());

    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_OFF_HOOK));
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));  // selects it again
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel()) << "the handset is lifted";
}

// In normal mode the handset takes over from the headset; the next test shows both staying in use.
TEST_F(HeadsetTest, LiftingTheHandsetDuringAHeadsetCall)
{
    talkOnHeadset();
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_OFF_HOOK));
    EXPECT_TRUE(voice_GetHandsetStatus());
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HANDSET, realChannel());
}

TEST_F(HeadsetTest, LiftingTheHandsetDuringAHeadsetCallInCallCenterMode)
{
    talkOnHeadset();
    // Turned on when the call is already on the headset, so the mode is consulted at the key
    // press. Hanging up then falls back to the headset alone.
    configParser_SetConfigInt("HeadsetTrainingSwitch", 1);
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_OFF_HOOK));
    EXPECT_EQ(CHANNEL_2HEADSET, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_2HEADSET, realChannel());
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_ON_HOOK));
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    EXPECT_FALSE(voice_GetHandsetStatus());
}

TEST_F(HeadsetTest, KeysAreIgnoredDuringAHeadsetCallWhenTheSwitchIsOff)
{
    talkOnHeadset();
    configParser_SetConfigInt("HeadSetKeyInTalkSwitch", 0);
    clearEngine();
    // An ignored key changes nothing at all: the call returns false, the hook state is not updated
    // although the handset was lifted, and no key tone is sent.
    EXPECT_FALSE(voice_OnChannelKeyPress(VOICE_KEY_OFF_HOOK));
    EXPECT_FALSE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_FALSE(voice_GetHandsetStatus());
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
    EXPECT_TRUE(engine().empty());
}

TEST_F(HeadsetTest, HandsfreeKeyToggles)
{
    init();
    sessions(1);
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_GetHandfreeStatus());
    // The second press clears the hands-free flag, but the channel stays, so flag and channel can
    // differ. Once the handset is lifted, the same press has a path to go to.
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_FALSE(voice_GetHandfreeStatus());
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel()) << "on hook: no other path to take";

    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_OFF_HOOK));
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_EQ(CHANNEL_HANDSET, voice_GetCurrentChannel());
}

TEST_F(HeadsetTest, HandsfreeKeyInAGroupFromTheHeadset)
{
    talkOnHeadset();
    voice_SwitchChannel(CHANNEL_GROUP);
    ASSERT_EQ(CHANNEL_GROUP, voice_GetCurrentChannel());
    // A group opened from the handset already reports hands-free as on. Even so, the key in a
    // group leads to the hands-free channel and does not act as switching it off.
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_GetHandfreeStatus());
}

TEST_F(HeadsetTest, OtherKeysOnlyPlayTheirKeyTone)
{
    init();
    platform::ui::setInIdle(false);
    clearEngine();
    // The key is not a channel key, so the result is false and the digit goes out as local tone
    // code 7.
    EXPECT_FALSE(voice_OnChannelKeyPress('7'));
    EXPECT_EQ((Msgs{{0x70006, 0, 7}}), engine());
}

TEST_F(HeadsetTest, WirelessHeadsetOffKeyInCallCenterModeIsOnlyAKeyTone)
{
    init();
    configParser_SetConfigInt("HeadsetTrainingSwitch", 1);
    clearEngine();
    EXPECT_FALSE(voice_OnChannelKeyPress(VOICE_KEY_EHS_CLOSE));
    // Code 10 is what the engine handler gives for a key without a digit. In normal mode the same
    // key is handled instead, returning true without a tone.
    EXPECT_EQ((Msgs{{0x70006, 0, 10}}), engine());
    configParser_SetConfigInt("HeadsetTrainingSwitch", 0);
    clearEngine();
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_EHS_CLOSE));
    EXPECT_TRUE(engine().empty());
}

TEST_F(HeadsetTest, CallCenterHeadsetKey)
{
    init();
    configParser_SetConfigInt("HeadsetTrainingSwitch", 1);
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));  // idle: the idle channel on the headset
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    EXPECT_EQ(REAL_CHANNEL_HEADSET, realChannel());

    sessions(1);
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_OFF_HOOK));
    EXPECT_EQ(CHANNEL_2HEADSET, voice_GetCurrentChannel());
    // Here the call goes to hands-free although the handset is lifted, where normal mode would
    // choose the handset. Selecting the headset again brings back both headsets, and hanging up
    // leaves one.
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));  // deselect on two headsets
    EXPECT_FALSE(voice_GetHeadsetStatus());
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));  // select with the handset lifted
    EXPECT_EQ(CHANNEL_2HEADSET, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_ON_HOOK));
    EXPECT_EQ(CHANNEL_HEADSET, voice_GetCurrentChannel());
}

// The toggle of the hands-free flag holds in call-centre mode too, with the handset down.
TEST_F(HeadsetTest, CallCenterHandsfreeKey)
{
    init();
    configParser_SetConfigInt("HeadsetTrainingSwitch", 1);
    sessions(1);
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    EXPECT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HANDFREE));
    EXPECT_FALSE(voice_GetHandfreeStatus());
}

// ---- wireless headset

void injectMessage(unsigned int id, QEL_WPARAM w)
{
    // The parameter carries the port of the headset. The queue is run until idle, so the effects
    // can be checked right after the call.
    msgPostMsgToThread(platform::mainQueue(), id, w, 0);
    platform::runUntilIdle();
}

TEST_F(HeadsetTest, AttachedWirelessHeadsetTakesTheStateOfTheHeadsetPath)
{
    init();
    injectMessage(VOICE_MSG_EHS_INSERT, 3);
    EXPECT_EQ(3, voice_GetEHSIndex());
    // The second argument is the command: 0 opens, 1 closes and 2 rings. With the engine on the
    // handset path, a newly attached headset is told to close.
    EXPECT_EQ(1u, ehsCommands(3, 1)) << "closed off the headset path";

    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    platform::journal::clear();
    // Attaching on port 4 replaces port 3 without a removal in between. The journal was cleared
    // just before, so the single open command belongs to this step.
    injectMessage(VOICE_MSG_EHS_INSERT, 4);
    EXPECT_EQ(4, voice_GetEHSIndex());
    EXPECT_EQ(1u, ehsCommands(4, 0)) << "opened on the idle headset path";

    injectMessage(VOICE_MSG_EHS_REMOVE, 4);
    EXPECT_EQ(-1, voice_GetEHSIndex());
}

TEST_F(HeadsetTest, HeadsetRuleOpensTheWirelessHeadsetDuringACall)
{
    init();
    voice_EHSInsert(2);
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    EXPECT_EQ(0u, ehsCommands(2, 0)) << "no call yet";
    // Brings the headset to the closed state before the call, so that the open key below has a
    // change to make.
    voice_CloseEHS();
    sessions(1);
    platform::journal::clear();
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_EHS_OPEN));
    EXPECT_EQ(1u, ehsCommands(2, 0));

    platform::journal::clear();
    voice_SwitchEHSStatus();
    EXPECT_EQ(0u, ehsCommands(2, 0)) << "already open";
    voice_CloseEHS();
    // The second close is dropped because the state is already closed; both open and close are
    // sent on a change, not per request.
    voice_CloseEHS();
    EXPECT_EQ(1u, ehsCommands(2, 1));
    voice_SwitchEHSStatus();
    EXPECT_EQ(1u, ehsCommands(2, 0)) << "on the headset path";
}

TEST_F(HeadsetTest, WirelessHeadsetRingsRepeatsAndRestoresItsStateAfterTheRing)
{
    init();
    voice_EHSInsert(1);
    ringing(1);
    voice_PlayRing("/phone/resource/sysdata/sound/Ring2.wav");
    EXPECT_EQ(1u, ehsCommands(1, 2));
    // Rings go out at 0, 3000 and 6000 ms. The ring stops at 6000, so the close is due at 6500:
    // none after 499 ms, one after 500. The last 5000 ms span more than one ring period and prove
    // that neither timer goes on.
    platform::advanceClock(3000);
    EXPECT_EQ(2u, ehsCommands(1, 2));
    platform::advanceClock(3000);
    EXPECT_EQ(3u, ehsCommands(1, 2));

    voice_StopRing();
    platform::advanceClock(499);
    EXPECT_EQ(0u, ehsCommands(1, 1));
    platform::advanceClock(1);
    EXPECT_EQ(1u, ehsCommands(1, 1)) << "closed again 500 ms after the ring";
    platform::advanceClock(5000);
    EXPECT_EQ(1u, ehsCommands(1, 1)) << "once";
    EXPECT_EQ(3u, ehsCommands(1, 2)) << "no more rings";
}

// Global because the handler below is a plain function and has no other place to store what it
// receives. The test clears it before use.
std::vector<QEL_WPARAM> g_expKeys;

int expKeyHandler(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.lParam == 0) {
        g_expKeys.push_back(msg.wParam);
    }
    // Non-zero marks the message as handled, unlike a handler returning 0 to let others see it.
    return 1;
}

TEST_F(HeadsetTest, KeyOnTheWirelessHeadsetBecomesAChannelKey)
{
    init();
    voice_EHSInsert(1);
    g_expKeys.clear();
    QelMsgHandler_RegisterMsgHandle(0xa8006, 0xa8006, expKeyHandler);
    voice_EHSOnKeyPressed();
    // Both presses come before the queue runs, so the change from the first key to the second does
    // not wait for the first one to be processed.
    voice_EHSOnKeyPressed();
    platform::runUntilIdle();
    // Removed again so that the handler does not take the keys of later tests.
    QelMsgHandler_UnregisterMsgHandle(0xa8006, 0xa8006, expKeyHandler);
    EXPECT_EQ((std::vector<QEL_WPARAM>{0x2000084, 0x2000085}), g_expKeys);
}

TEST_F(HeadsetTest, StartupFlagOffHoldsBackOpenAndCloseButNotRings)
{
    init();
    g_bAfterInit = false;
    voice_EHSInsert(5);
    ASSERT_TRUE(voice_OnChannelKeyPress(VOICE_KEY_HEADSET));
    sessions(1);
    // Leaving the headset and coming back would normally close and open the wireless headset. Both
    // commands are held back by the flag, while the ring command is still sent.
    voice_SwitchChannel(CHANNEL_HANDFREE);
    voice_SwitchChannel(CHANNEL_HEADSET);
    ringing(1);
    voice_PlayRing("/phone/resource/sysdata/sound/Ring2.wav");
    EXPECT_EQ(0u, ehsCommands(5, 0));
    EXPECT_EQ(0u, ehsCommands(5, 1));
    EXPECT_EQ(1u, ehsCommands(5, 2));
    EXPECT_TRUE(engine().empty());
}

TEST_F(HeadsetTest, TimersOfOthersAreNotOurs)
{
    init();
    int other = 0;
    // The address of a local variable serves as a timer identity that cannot be one of the voice
    // manager's own. The result 0 leaves the message to others.
    QEL_MsgQueueHelper::msgObject msg(TM_TIMER, reinterpret_cast<QEL_WPARAM>(&other), 0);
    EXPECT_EQ(0, voice_ProcessTimer(msg));
}

}  // namespace
}  // namespace voicetest
