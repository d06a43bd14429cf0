// The dialling screens through the talk API: opening them (lines, network,
// the pre-dial exemptions, the screen in front), their timers and tones on
// the virtual clock, the pre-dial codes, the transfer screen, the park
// retrieve through the park service and the auto-redial offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BroadSoftSCA/sca_api.h"
#include "sharedline/sca_feed.h"
#include "CommonUnits/Access/AutoPCodeParser.h"
#include "DssKey/DssKeyManager.h"
#include "text_messages.h"
#include "Setting/setting_api.h"
#include "Talk/Common/CommonFunctions.h"
#include "Talk/Routine/AutoRedialRoutine.h"
#include "Talk/Routine/DialRoutine.h"
#include "platform/log_capture.h"
#include "talk/dial_flow.h"

namespace {

using namespace dialtest;

// ---------------------------------------------------------------- dial screen entry

class NoLineDialTest : public DialTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the line count is already 0 when the
    // call-flow fixture sets up.
    NoLineDialTest() { lines = 0; }
};

TEST_F(NoLineDialTest, WithoutALineOnlyServiceCodesOpenThePreDialScreen)
{
    // A first digit that begins no code: the finished screen says why.
    pressFirstKey('5');
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Invalid account", "invalidAccount=1"}));
    // Closes the finished screen so that the next key is again a first key with no session open.
    endAllCalls();
    // A first "#" may begin the test-mode code: the pre-dial screen opens.
    pressFirstKey('#');
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=1", "dialType=1", "number=#", "line=-1"}));
    // The rest of the code starts the test mode, still without a line.
    typeDigits("*3");
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("TestMode_TestBegin()").size());
    // Completing the code also closes the pre-dial session, so nothing is left for the plain dial
    // screen tried next.
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // A plain dial screen for a line that does not exist opens nothing.
    EXPECT_FALSE(manager().EnterDialUI(0));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(DialTest, CableOutShowsNetworkUnavailableButLetsTheTestModeCodeIn)
{
    // The lines stay configured here; the missing network alone blocks dialling.
    setNetwork(false, false);
    // Opening the screen without a first key gives no code to recognise, so the network check
    // applies at once.
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Network Unavailable"}));
    endAllCalls();
    pressFirstKey('7');
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Network Unavailable"}));
    endAllCalls();
    // Unlike 7, this key may begin the test-mode code, so the pre-dial screen opens although the
    // network is still down.
    pressFirstKey('#');
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "dialType=1", "number=#"}));
}

TEST_F(DialTest, AFocusedDiallingScreenTakesTheNumber)
{
    talkLogic_EnterDialUI("", 1, TALK_CALLOUT_NORMAL);
    ASSERT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=2", "dialType=0", "line=1"}));
    // The id is kept to prove that the number goes into this very session and not into a
    // replacement that looks the same.
    const int first = focusedSession();
    // A SIP URI gives its user part; the screen in front takes it.
    talkLogic_EnterDialUI("sip:200@pbx.example.net", -1, TALK_CALLOUT_NORMAL);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    EXPECT_EQ(first, focusedSession());
    EXPECT_TRUE(lastScreenHas({"number=200", "line=1"}));
    // The plain dial screen of a line ends the other dialling first.
    EXPECT_TRUE(manager().EnterDialUI(0));
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    manager().UpdateWnd();
    // An empty number shows as "number=" followed directly by the comma, so this also proves that
    // 200 is gone.
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "number=, line=0"}));
}

TEST_F(DialTest, NumbersAndUrisOfAnyLengthAreHeldBounded)
{
    struct Case {
        std::string given;
        std::string shown;
    };
    const std::string longUser(200, '7');
    const std::string typed(300, '5');
    // The user part of a URI is cut to 99 characters, here from 200. A plain number is not cut at
    // that length: all 300 digits are kept.
    const Case cases[] = {
        {"200", "200"},
        {"sip:" + longUser + "@" + std::string(200, 'h'), std::string(99, '7')},
        {"sip:@pbx.example.net", "sip:@pbx.example.net"},  // no user part: taken whole
        {"sip:300@", "sip:300@"},                          // no host part: taken whole
        {typed, typed},
    };
    for (const Case& c : cases) {
        // The trace is shortened because some inputs run to hundreds of characters.
        SCOPED_TRACE(c.given.substr(0, 30));
        talkLogic_EnterDialUI(c.given, 0, TALK_CALLOUT_NORMAL);
        CDialRoutine* dial = manager().GetDialRoutineFromCurrentSession();
        ASSERT_NE(nullptr, dial);
        EXPECT_EQ(c.shown, dial->GetDialedNumber());
        // Needed between cases: a dialling screen left in front would take the next number instead
        // of a new one being opened.
        endAllCalls();
    }
}

TEST_F(DialTest, RetrieveParkWithANumberOpensNoScreen)
{
    // With the slot known the request goes straight to the park service, with the slot and the
    // line as arguments.
    talkLogic_EnterRetrieveParkUI("701", 0);
    EXPECT_EQ(std::vector<std::string>{"callPark_RetrieveCallPark(701, 0)"},
              platform::journal::entriesStartingWith("callPark_"));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // Without a number the retrieve screen opens on the line.
    talkLogic_EnterRetrieveParkUI("", 1);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=5", "dialType=7", "line=1"}));
}

// ---------------------------------------------------------------- timers, tones, keys

TEST_F(DialTest, AutoQuitAfterFifteenSecondsWithoutInputAndNoCallLogEntry)
{
    // Sets the inter-digit pause beyond the time this test runs, so that the typed number is not
    // dialled before the auto-quit can fire.
    configParser_SetConfigInt("InterDigitTime", 100);
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    typeDigits("12");
    platform::advanceClock(10000);
    // Every key restarts the 15000 ms.
    typeDigits("3");
    // This is 24999 ms after the first digits, so a timer not restarted by the 3 would have closed
    // the screen long before. The next millisecond completes the 15000.
    platform::advanceClock(14999);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // Leaving the dialling without a call leaves no call-log entry.
    EXPECT_EQ("", lastPlacedCall());
    EXPECT_TRUE(callLogEntries().empty());
}

TEST_F(DialTest, DialToneFollowsTheTypedNumberAndTheLine)
{
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    // The tone starts from a timer and not inside the opening call, so the virtual clock must move
    // before it can be seen.
    platform::advanceClock(1);
    EXPECT_EQ(std::vector<int>{kDialToneCode}, tonesStarted());
    clearSeen();
    // The first digit silences the dial tone; emptying the input further down starts it again
    // without the clock moving.
    typeDigits("4");
    EXPECT_TRUE(toneStopped());
    clearSeen();
    changeText("");
    EXPECT_EQ(std::vector<int>{kDialToneCode}, tonesStarted());
    // The number of "ReDialtoneNumber" keeps the tone.
    configParser_SetConfigString("ReDialtoneNumber", "9");
    clearSeen();
    // Any other digit would stop the tone, as the 4 did above.
    changeText("9");
    EXPECT_FALSE(toneStopped());
    endAllCalls();
    // Partition tones on a line that is not registered.
    configParser_SetConfigInt("EnablePartitionTone", 1);
    post(0x10006, 0, LS_DISABLE);
    post(0x10006, 1, LS_DISABLE);
    clearSeen();
    talkLogic_EnterDialUI("", 1, TALK_CALLOUT_NORMAL);
    platform::advanceClock(1);
    EXPECT_EQ(std::vector<int>{kPartitionToneCode}, tonesStarted());
}

TEST_F(DialTest, MessageWaitingToneForThreeHundredMillisecondsThenTheDialTone)
{
    struct Case {
        const char* what;
        unsigned voiceMail;
        int texts;
        int code;
    };
    // One kind of message is waiting in each row, so the tone code tells which count the screen
    // looked at.
    const Case cases[] = {
        {"voice mail", 2, 0, kVoiceMailToneCode},
        {"text messages", 0, 1, kTextMessageToneCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line(0)->SetUnReadVoiceMailCount(c.voiceMail);
        phonetest::SetUnreadTextMessages(0, c.texts);
        platform::advanceClock(500);  // the new-message tone ends
        // Must come after the wait above, or the tone announcing the new message would be counted
        // among those of the dial screen.
        platform::clearRemoteMessages("vaServer");
        talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
        // One millisecond short of 300 there is just the message tone. The next millisecond brings
        // the dial tone as a second entry.
        platform::advanceClock(299);
        EXPECT_EQ(std::vector<int>{c.code}, tonesStarted());
        platform::advanceClock(1);
        EXPECT_EQ((std::vector<int>{c.code, kDialToneCode}), tonesStarted());
        endAllCalls();
        // Both counts go back to zero so that the text-message case does not find voice mail
        // waiting as well.
        line(0)->SetUnReadVoiceMailCount(0);
        phonetest::SetUnreadTextMessages(0, 0);
    }
    // Something typed already: no message tone.
    line(0)->SetUnReadVoiceMailCount(1);
    // Opening with a number also suppresses the dial tone, so the list stays empty even after the
    // 300 ms.
    talkLogic_EnterDialUI("12", 0, TALK_CALLOUT_NORMAL);
    platform::advanceClock(300);
    EXPECT_TRUE(tonesStarted().empty());
    line(0)->SetUnReadVoiceMailCount(0);
}

TEST_F(DialTest, KeyTonesOfTheDialScreen)
{
    // No dialling screen: no key wants its tone here.
    EXPECT_FALSE(talkLogic_IsPlayKeyDTMF('5'));
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    EXPECT_TRUE(talkLogic_IsPlayKeyDTMF('5'));
    EXPECT_TRUE(talkLogic_IsPlayKeyDTMF('#'));
    // With nothing typed the two send keys differ: '#' is still an ordinary character and sounds,
    // while this key stays silent.
    EXPECT_FALSE(talkLogic_IsPlayKeyDTMF(0x1000004));
    changeText("12");
    // With a number typed the send keys sound only when asked.
    EXPECT_FALSE(talkLogic_IsPlayKeyDTMF('#'));
    // The setting is changed while the screen is open and takes effect on the next query, without
    // reopening.
    configParser_SetConfigInt("VolumeSendKeySoundOn", 1);
    EXPECT_TRUE(talkLogic_IsPlayKeyDTMF('#'));
    EXPECT_TRUE(talkLogic_IsPlayKeyDTMF(0x1000004));
    // Unknown key codes are no digits.
    EXPECT_FALSE(talkLogic_IsPlayKeyDTMF(0x7fffffff));
    // Codes outside the known keys must be refused by the key handler as well, not just by the
    // tone query.
    EXPECT_FALSE(pressKey(0x7fffffff));
    EXPECT_FALSE(pressKey(-1));
}

TEST_F(DialTest, ScreenFocusStopsAndRestartsTheTimers)
{
    // As in the auto-quit test, the long pause keeps the typed 5 from being dialled, so a vanished
    // session can be put down to the auto-quit.
    configParser_SetConfigInt("InterDigitTime", 100);
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    typeDigits("5");
    action(focusedSession(), TALK_ACTION_SCREEN_FOCUS, 0);
    // Well past the 15000 ms auto-quit; the session survives because losing the focus stopped the
    // timer.
    platform::advanceClock(20000);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    action(focusedSession(), TALK_ACTION_SCREEN_FOCUS, 1);
    // The time spent away does not close the screen on its return; the auto-quit runs again from
    // the refocus and is due by 15000 ms.
    platform::advanceClock(15000);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(DialTest, VoiceMailActionClosesTheScreenAndCallsTheMailbox)
{
    talkLogic_EnterDialUI("", 1, TALK_CALLOUT_NORMAL);
    // The line of the screen, 1, has to be carried over to the mailbox call even though the screen
    // itself closes.
    action(focusedSession(), TALK_ACTION_VOICE_MAIL);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(std::vector<std::string>{"SettingUI_VoiceMailCallOut(1)"},
              platform::journal::entriesStartingWith("SettingUI_"));
}

TEST_F(DialTest, LineChangeKeepsTheLineIdsOfTheScreen)
{
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    for (int bad : {-1, 6, 7, 1000}) {
        action(focusedSession(), TALK_ACTION_ACCOUNT_CHANGE, static_cast<unsigned int>(bad));
    }
    // Asks for a fresh screen record; without it the check could read the one from before the line
    // changes.
    manager().UpdateWnd();
    EXPECT_TRUE(lastScreenHas({"line=0"}));
    action(focusedSession(), TALK_ACTION_ACCOUNT_CHANGE, 1);
    manager().UpdateWnd();
    EXPECT_TRUE(lastScreenHas({"line=1"}));
}

// ---------------------------------------------------------------- pre-dial

TEST_F(DialTest, PreDialByAFirstKeyPlaysItsToneOneMillisecondLater)
{
    // The talk screens are in front once the pre-dial screen opened.
    platform::ui::setInTalk(true);
    // The key opens the screen and is held as pending: 53 is the character code of '5'. Its tone
    // waits for a one-millisecond timer.
    pressFirstKey('5');
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=1", "dialType=1", "number=5", "pendingKey=53"}));
    EXPECT_TRUE(keyTones().empty());
    platform::advanceClock(1);
    EXPECT_EQ(1u, keyTones().size());
    manager().UpdateWnd();
    // 255 marks that no key is pending any more, so the tone cannot be played a second time.
    EXPECT_TRUE(lastScreenHas({"pendingKey=255"}));
}

TEST_F(DialTest, PreDialWithoutAutodialOnlyQuits)
{
    // With automatic dialling off, a pause must not place the call, and the 15000 ms auto-quit is
    // what ends the screen.
    configParser_SetConfigInt("PredialAutodial", 0);
    pressFirstKey('1');
    typeDigits("2");
    platform::advanceClock(14999);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // The tests count request 0x40003 for calls placed, so zero means that the typed 12 was
    // dropped.
    EXPECT_EQ(0u, requests(0, 0x40003));
}

TEST_F(DialTest, PreDialTestModeCode)
{
    // A short pause makes the test strict: a number that is not a code would be dialled within the
    // 5000 ms waited below.
    configParser_SetConfigInt("InterDigitTime", 1);
    pressFirstKey('#');
    platform::advanceClock(1);
    typeDigits("*");
    // A code begun: no dial tone, nothing dialled on a pause, only the
    // auto-quit runs.
    EXPECT_TRUE(tonesStarted().empty());
    // Longer than the pause set above but shorter than the auto-quit, so the screen must still be
    // there.
    platform::advanceClock(5000);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    EXPECT_EQ(0u, requests(0, 0x40003));
    manager().UpdateWnd();
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "number=#*"}));
    // Clears earlier sleeps so that the single 100 checked below belongs to the key that completes
    // the code.
    sleeps.clear();
    typeDigits("3");
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(std::vector<unsigned int>{100}, sleeps);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("TestMode_TestBegin()").size());
}

TEST_F(DialTest, PreDialAutoProvisionCodeClosesAndNotifies)
{
    pressFirstKey('*');
    // Together with the first key this makes **731*, one star short of the code, so the screen
    // stays and nothing is notified yet.
    typeDigits("*731*");
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    EXPECT_EQ(0, platform::notificationCount(2524));
    // The last star completes **731**, which closes the screen and sends notification 2524 once.
    typeDigits("*");
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(1, platform::notificationCount(2524));
}

TEST_F(DialTest, PreDialOnALineThatMayNotCallOut)
{
    // Direct IP calls would let the phone dial without a registered line, so they are switched off
    // along with both lines.
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    post(0x10006, 0, LS_DISABLE);
    post(0x10006, 1, LS_DISABLE);
    pressFirstKey('#');
    // '#' alone may still begin a code and is let in. "#1" begins none, so the line check that was
    // held back now ends the screen.
    typeDigits("1");
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Invalid account"}));
}

// ---------------------------------------------------------------- pre-transfer

TEST_F(DialTest, TransferScreenFromATalkAndItsTargets)
{
    // Two talking calls on the line; the transfer of the second offers the
    // first as a target.
    ASSERT_TRUE(talkingCall(0, 10));
    ASSERT_TRUE(talkingCall(0, 11));
    // The transfer is asked for on call 11, so the target list names the other call and leaves out
    // the one being transferred.
    action(sessionIdOfCall(11), TALK_ACTION_TRAN);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=3", "dialType=3", "line=0", "targets=10"}));
}

TEST_F(DialTest, TransferScreenBlindToATypedNumber)
{
    ASSERT_TRUE(talkingCall(0, 10));
    action(sessionIdOfCall(10), TALK_ACTION_TRAN);
    ASSERT_TRUE(lastScreenHas({"dialType=3"}));
    // Drops the traffic of setting up the call, so the counts below cover the transfer alone.
    clearSeen();
    std::string target = "201";
    // The target travels with the action and is not typed. One request in total and one to 201
    // together exclude a second transfer to another number.
    action(focusedSession(), TALK_ACTION_TRAN, 0, 0, &target);
    EXPECT_EQ(1u, requests(0, kTransferRequest));
    EXPECT_EQ(1u, transfersTo("201"));
    // The transfer screen is gone; the held call waits for the transfer.
    EXPECT_EQ(nullptr, manager().GetDialRoutineFromCurrentSession());
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
}

TEST_F(DialTest, TransferScreenOnHookTransfersBlindOnlyWithANumber)
{
    configParser_SetConfigInt("OnhookBlindTranSwitch", 1);
    // Nothing typed: hanging up only closes the transfer screen.
    ASSERT_TRUE(talkingCall(0, 10));
    action(sessionIdOfCall(10), TALK_ACTION_TRAN);
    clearSeen();
    // The input must be empty for this half: the same key with a number typed would start a
    // transfer.
    platform::ui::setTalkInputContent("");
    channelKey(PHONE_KEY_HANDFREE);
    EXPECT_EQ(0u, requests(0, kTransferRequest));
    EXPECT_EQ(nullptr, manager().GetDialRoutineFromCurrentSession());
    endAllCalls();
    // With 201 typed: hanging up transfers blind to it.
    ASSERT_TRUE(talkingCall(0, 12));
    action(sessionIdOfCall(12), TALK_ACTION_TRAN);
    changeText("201");
    // Cleared after typing, so the one transfer to 201 can come from nothing but the hang-up.
    clearSeen();
    channelKey(PHONE_KEY_HANDFREE);
    EXPECT_EQ(1u, transfersTo("201"));
}

TEST_F(DialTest, TransferScreenDssKeyBlindModeWaitsHalfASecond)
{
    // Mode 2 makes a line key transfer blind to its own number, so nothing has to be typed on the
    // transfer screen.
    configParser_SetConfigInt("TransferModeViaDsskey", 2);
    loadLineKeys(lineKey(16, "value=\"201\" line=\"0\""));
    ASSERT_TRUE(talkingCall(0, 10));
    action(sessionIdOfCall(10), TALK_ACTION_TRAN);
    ASSERT_TRUE(lastScreenHas({"dialType=3"}));
    clearSeen();
    pressLineKey(0);
    EXPECT_EQ(1u, transfersTo("201"));
    // The assertion guards the next line, since front() on an empty list is undefined. The wait is
    // read from the recorded sleeps, not from the virtual clock.
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(500u, sleeps.front());
    EXPECT_EQ(nullptr, manager().GetDialRoutineFromCurrentSession());
}

TEST_F(DialTest, TransferScreenWithoutItsCallTurnsIntoPlainDialling)
{
    ASSERT_TRUE(talkingCall(0, 10));
    action(sessionIdOfCall(10), TALK_ACTION_TRAN);
    changeText("44");
    // The id is kept because the focus may move when the call ends. It also proves that the same
    // session goes on and not a new one.
    const int transferScreen = focusedSession();
    // The held call ends: the screen goes on as a plain dial screen.
    farEndCancels(10);
    platform::advanceClock(2);
    sessions().SetFocusSessionByID(transferScreen);
    manager().UpdateWnd();
    // State and dial type change from 3 and 3 to 2 and 0, while the typed 44 survives the change.
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=2", "dialType=0", "number=44"}));
}

// ---------------------------------------------------------------- retrieve park

TEST_F(DialTest, RetrieveParkThroughTheParkService)
{
    configParser_SetConfigInt("CallParkMode", 0);
    talkLogic_EnterRetrieveParkUI("", 0);
    changeText("701");
    clearSeen();
    // '#' acts as the send key here: it hands the slot to the park service and is not added to the
    // number.
    EXPECT_TRUE(pressKey('#'));
    EXPECT_EQ(std::vector<std::string>{"callPark_RetrieveCallPark(701, 0)"},
              platform::journal::entriesStartingWith("callPark_"));
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    // A password-dial slot sent by the screen's action is logged masked.
    configParser_SetConfigInt("EnablePSWDial", 1);
    configParser_SetConfigString("PSWDialPrefix", "7");
    configParser_SetConfigInt("PSWDialLength", 2);
    talkLogic_EnterRetrieveParkUI("", 0);
    changeText("702");
    // Started after typing, so the lines examined are those written while the slot is being sent.
    platform::LogCapture log;
    action(focusedSession(), TALK_ACTION_SEND);
    EXPECT_TRUE(log.contains("TALK_ACTION_RETRIEVE_PARK[7**][]"));
    // The talk logic's own lines keep it masked (the park service's request
    // names the extension it asks the server for).
    for (const platform::LogCapture::Line& line : log.lines()) {
        if (line.module == TALK_LOG_MODULE) {
            EXPECT_EQ(std::string::npos, line.text.find("702")) << line.text;
        }
    }
}

TEST_F(DialTest, RetrieveParkScreenIgnoresCallKeysAndCarriesTheSlotToALineKey)
{
    loadLineKeys(lineKey(13, "value=\"2001\" line=\"0\"") + lineKey(15, "line=\"1\""));
    talkLogic_EnterRetrieveParkUI("", 0);
    changeText("701");
    const int screen = focusedSession();
    // The key's own number 2001 must neither replace the screen nor be called.
    pressLineKey(0);
    EXPECT_EQ(screen, focusedSession());
    EXPECT_EQ(0u, requests(0, 0x40003));
    // The line key ends the park screen and opens plain dialling on its line. The typed slot goes
    // with it as the number.
    pressLineKey(1);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=2", "number=701", "line=1"}));
}

// ---------------------------------------------------------------- auto-redial

TEST_F(DialTest, AutoRedialSwitchedOffGivesTheFinishedScreen)
{
    // With the switch off the failure of the same call leads to a finished screen that carries no
    // offer.
    configParser_SetConfigInt("AutoRedialSwitch", 0);
    configParser_SetConfigInt("BusytoneDelay", 3);
    ASSERT_TRUE(talkingCall(0, 10));
    failCall(10);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "autoRedial=0"}));
}

TEST_F(DialTest, AutoRedialOfferUnansweredEndsTheSeries)
{
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    configParser_SetConfigInt("AutoRedialTimes", 2);
    ASSERT_TRUE(talkingCall(0, 10));
    clearSeen();
    failCall(10);
    // Two attempts are configured and two are left: making the offer uses none up.
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "state=20", "autoRedial=1", "redialStatus=1", "redialLeft=2"}));
    EXPECT_EQ(std::vector<int>{kFinishedToneCode}, tonesStarted());
    // The offer stands for 5000 ms. Leaving it unanswered closes the screen and also returns the
    // shared redial manager to idle.
    platform::advanceClock(4999);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(AUTOREDIAL_IDLE, GetAutoRedialManagerInstance()->GetStatus());
}

TEST_F(DialTest, AutoRedialOfferPausesWhileTheScreenIsAway)
{
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    ASSERT_TRUE(talkingCall(0, 10));
    failCall(10);
    const int screen = focusedSession();
    // Uses up 3000 of the offer's 5000 ms before the screen goes away.
    platform::advanceClock(3000);
    clearSeen();
    action(screen, TALK_ACTION_SCREEN_FOCUS, 0);
    EXPECT_TRUE(toneStopped());
    // Far more than the 2000 ms that were left, so the offer's timer must have stopped with the
    // tone.
    platform::advanceClock(10000);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    clearSeen();
    action(screen, TALK_ACTION_SCREEN_FOCUS, 1);
    EXPECT_EQ(std::vector<int>{kFinishedToneCode}, tonesStarted());
    // The offer gets its full 5000 ms again. Had it resumed with the remaining 2000 ms, the
    // session would be gone by now.
    platform::advanceClock(4999);
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    platform::advanceClock(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
}

TEST_F(DialTest, AutoRedialAcceptedCountsDownAndADigitEndsTheSeries)
{
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    configParser_SetConfigInt("AutoRedialTimes", 3);
    configParser_SetConfigInt("AutoRedialInterval", 7);
    ASSERT_TRUE(talkingCall(0, 10));
    failCall(10);
    // Accepting moves the manager from the question to the count-down; the attempts stay at 3 and
    // the interval of 7 is shown.
    action(focusedSession(), TALK_ACTION_OK);
    EXPECT_TRUE(lastScreenHas({"redialStatus=2", "redialLeft=3", "redialInterval=7"}));
    EXPECT_EQ(AUTOREDIAL_COUNTDOWN, GetAutoRedialManagerInstance()->GetStatus());
    // The offer's 5 s no longer run.
    platform::advanceClock(6000);
    // 6000 ms is past the life of an unanswered offer, so the open session shows that accepting it
    // cancelled that timer.
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    // A digit opens the pre-dial screen with it; the series ends.
    platform::ui::setTalkInputContent("");
    EXPECT_TRUE(pressKey('4'));
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=1", "number=4"}));
    // Still one session: the pre-dial screen takes the place of the finished one and does not
    // stack on it.
    EXPECT_EQ(1, sessions().GetSessionListSize(false));
    EXPECT_EQ(AUTOREDIAL_IDLE, GetAutoRedialManagerInstance()->GetStatus());
}

TEST(AutoRedialManagerTest, CountDownFinishesOnlyWithoutAttemptsLeft)
{
    // No fixture runs here, so the test brings its own root, created before the settings are
    // written.
    phonetest::TestRoot root;
    configParser_SetConfigInt("AutoRedialSwitch", 1);
    configParser_SetConfigInt("AutoRedialTimes", 1);
    CAutoRedialManager* redial = GetAutoRedialManagerInstance();
    // Called after the settings are in place, so that the manager starts with one attempt.
    redial->Init();
    redial->SetStatus(AUTOREDIAL_COUNTDOWN);
    EXPECT_FALSE(redial->BeCountDownFinished());
    EXPECT_EQ(AUTOREDIAL_COUNTDOWN, redial->GetStatus());
    // Without force the count-down goes on.
    redial->StopAutoRedial(false);
    EXPECT_EQ(AUTOREDIAL_COUNTDOWN, redial->GetStatus());
    // With one attempt configured, a single decrement leaves none.
    redial->DescreaseTimers();
    // The query also changes state: once it reports the end, the manager is idle. While attempts
    // remain it returns false and leaves the status alone.
    EXPECT_TRUE(redial->BeCountDownFinished());
    EXPECT_EQ(AUTOREDIAL_IDLE, redial->GetStatus());
    redial->SetStatus(AUTOREDIAL_QUESTION);
    // An unanswered offer is dropped even without force, unlike the running count-down above.
    redial->StopAutoRedial(false);
    EXPECT_EQ(AUTOREDIAL_IDLE, redial->GetStatus());
}

}  // namespace

namespace {

using namespace dialtest;

TEST_F(DialTest, PreDialSendKeyThatContinuesAProvisioningCodeIsTyped)
{
    // Configured codes count while no line is usable.
    configParser_SetConfigInt("EnableDirectIPCall", 0);
    post(0x10006, 0, LS_DISABLE);
    post(0x10006, 1, LS_DISABLE);
    root.write("/config/system/autop_code.cfg", "[autoprovision1]\ncode = 12#3\nserver_address = http://prov\n");
    // The file has to be written first, since the parser can only know the code 12#3 if the file
    // is there when it starts.
    GetParserInstance()->Init();
    pressFirstKey('1');
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI", "state=1"}));
    // '#' would normally send the number. Here "12#" is the beginning of 12#3, so the key is added
    // to the input and no call goes out.
    typeDigits("2#");
    EXPECT_EQ("12#", talkUI_GetInputContent());
    EXPECT_EQ(0u, requests(0, 0x40003));
    // Completes the code: the screen closes and the same notification as for the built-in code is
    // sent.
    typeDigits("3");
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(1, platform::notificationCount(2524));
    // The parser is a shared instance; releasing it keeps the configured code out of later tests.
    GetParserInstance()->Release();
}

TEST_F(DialTest, CallKeysWithoutANumberPlaceNothing)
{
    // Neither key has a value attribute, so there is no number to call or to transfer to.
    loadLineKeys(lineKey(13, "line=\"0\"") + lineKey(16, "line=\"0\""));
    pressLineKey(0);
    pressLineKey(1);
    EXPECT_EQ(0, sessions().GetSessionListSize(false));
    EXPECT_EQ(0u, requests(0, 0x40003));
    // A null key session must be refused by each of these entry points, even when a number is
    // passed along.
    EXPECT_FALSE(manager().DialByDsskey(nullptr, false));
    EXPECT_FALSE(manager().CallOutByDsskey(nullptr, false, "200"));
    // The cast picks the overload that takes a key session, since EnterDialUI is overloaded.
    EXPECT_FALSE(manager().EnterDialUI(static_cast<CDssKeyBindSession*>(nullptr), ""));
}

}  // namespace

namespace {

using namespace dialtest;

TEST_F(DialTest, NewVoiceMailWhileDiallingPlaysTheMessageTone)
{
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    platform::advanceClock(1);
    // The ordinary dial tone has started by now; clearing it leaves the tones that follow the
    // message.
    clearSeen();
    post(PHONE_MSG_NEW_VOICE_MESSAGE, 0, 3);
    EXPECT_EQ(std::vector<int>{kVoiceMailToneCode}, tonesStarted());
    // The message tone interrupts the dial tone for the same 300 ms as when the screen opens with
    // mail waiting, then the dial tone comes back.
    platform::advanceClock(300);
    EXPECT_EQ((std::vector<int>{kVoiceMailToneCode, kDialToneCode}), tonesStarted());
}

TEST_F(DialTest, SharedLineWithoutAFreeAppearanceShowsItsError)
{
    configParser_SetConfigString(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), "1");
    // The line type was just changed in the settings, so the account is loaded again before the
    // line is reported as registered.
    CAccountManager::GetInstance()->LoadLineAccountById(0);
    post(0x10006, 0, LS_REGISTERED);
    // No free appearance (no status text yet): the dial screen gives way to
    // the error at once.
    scatest::ScaStarted sca;
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    platform::advanceClock(1);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Share line unavailable", "showActions=0"}));
    // The error screen is closed so that the next attempt starts from no session.
    endAllCalls();
    // A free one is seized; the line refusing the seize shows the error too.
    scatest::feed(0, scatest::statusText({{1, "active"}}));  // appearance 2 is the first free one
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgDialingUI"}));
    // The seize is answered with 0, a refusal. The dial screen had already opened, so it must be
    // replaced by the error afterwards.
    post(PHONE_MSG_BLA_SEIZE_LINE, 0, 0);
    manager().UpdateWnd();
    EXPECT_TRUE(lastScreenHas({"dlg=CDlgFinishedUI", "text=Share line unavailable"}));
}

}  // namespace
