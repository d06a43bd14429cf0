// A call in talk: the incoming road end to end, media restarts, remote hold,
// hold and resume, swap, blind transfer and its results, park and the
// door-station key-event block.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "call_flow.h"
#include "platform/log_capture.h"
#include "CallLog/CallLogModel.h"
#include "Talk/Routine/TalkRoutine.h"
#include "DssKey/DssKeyManager.h"
#include "VoiceChannel/VoiceTypes.h"

namespace {

using namespace callflow::msgid;

class TalkRoutineTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        callflow::CallFlowTest::SetUp();
        clearCallLog();
    }
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
    }
    // The call-log entries as "type number duration".
    std::vector<std::string> callLog() { return callflow::CallFlowTest::callLog(true); }
};

TEST_F(TalkRoutineTest, IncomingRoadEndToEnd)
{
    configParser_SetConfigInt("BusytoneDelay", 2);
    // Line 0 on the first line key.
    callflow::LineKeys lineKeys{root};
    lineKeys.load("<item type=\"15\"><itemdata line=\"0\" /></item>\n");
    ASSERT_EQ(1, incomingCall(0, 10));
    platform::advanceClock(1);
    platform::runUntilIdle();
    // The line key flashes while the call rings.
    EXPECT_EQ("dsskeyUI_TurnOnLight(0, 1, 3, 0, -1)", lineKeyLamp());
    EXPECT_TRUE(voice_IsPlayingRing());
    EXPECT_TRUE(screenShown("CDlgRingingUI"));
    answer(10);
    EXPECT_EQ(1u, requests(0, 0x40007));
    // Incoming (7), answered (11).
    std::vector<int> events = actionUrlEvents();
    clearSeen();
    // The far end confirms within the answer timer's 500 ms.
    platform::advanceClock(100);
    const VOICE_PARAM p = mediaBlock();
    establishedWith(10, p);
    // The talking screen shows the call, its party and its state (drawn 50 ms
    // after the confirmation).
    EXPECT_FALSE(talkingRecord(10, {}));
    platform::advanceClock(50);
    EXPECT_TRUE(talkingRecord(10, {"remote=200", "name=Bob", "talkState=0", "hold=0", "mute=0", "talkType=0"}));
    ASSERT_NE(nullptr, talkOf(10));
    EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    // The media starts once, with the block received.
    ASSERT_EQ(1u, voiceCount(kVoiceTalk, 10, 1));
    for (const platform::RecordedMessage& m : voiceEngine()) {
        if (m.id == kVoiceTalk && m.lParam == 1) {
            ASSERT_EQ(sizeof(VOICE_PARAM), m.data.size());
            EXPECT_EQ(0, std::memcmp(&p, m.data.data(), sizeof(p)));
        }
    }
    EXPECT_TRUE(talkLogic_IsSessionInTalking());
    EXPECT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());  // the handset lies on its hook
    // The answer timer that runs out later changes nothing.
    platform::advanceClock(350);
    platform::runUntilIdle();
    EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 1));
    EXPECT_EQ("dsskeyUI_TurnOnLight(0, 1, 0, 0, -1)", lineKeyLamp());  // steady in talk
    const std::vector<int> talkEvents = actionUrlEvents();
    events.insert(events.end(), talkEvents.begin(), talkEvents.end());

    // Hold: the media is held in the engine, the line key flashes the held
    // pattern; the second resume within 300 ms is refused.
    clearSeen();
    EXPECT_TRUE(holdCall(10));
    EXPECT_EQ(1u, requests(0, 0x40006));
    EXPECT_EQ(1u, voiceCount(kVoiceHold, 10, 1));
    EXPECT_EQ(TS_HOLD, callInfoOf(10)->m_iTalkState);
    EXPECT_TRUE(actionUrlSent(31));
    EXPECT_TRUE(talkingRecord(10, {"talkState=1", "hold=1", "allowConf=0"}));
    platform::advanceClock(1);
    platform::runUntilIdle();
    EXPECT_EQ("dsskeyUI_TurnOnLight(0, 1, 2, 0, -1)", lineKeyLamp());
    resumeCall(10);
    EXPECT_EQ(TS_TALK, callInfoOf(10)->m_iTalkState);
    EXPECT_TRUE(actionUrlSent(32));
    platform::advanceClock(1);
    platform::runUntilIdle();
    EXPECT_EQ("dsskeyUI_TurnOnLight(0, 1, 0, 0, -1)", lineKeyLamp());
    holdCall(10);
    clearSeen();
    resumeCall(10);  // within 300 ms of the last resume
    EXPECT_EQ(0u, requests(0, 0x40006));
    EXPECT_EQ(TS_HOLD, callInfoOf(10)->m_iTalkState);
    platform::advanceClock(300);
    resumeCall(10);
    EXPECT_EQ(1u, requests(0, 0x40006));
    EXPECT_EQ(TS_TALK, callInfoOf(10)->m_iTalkState);

    // The far end hangs up after a talk: the finished screen, then the entry.
    platform::advanceClock(5000);
    clearSeen();
    farEndCancels(10);
    events.push_back(-1);  // the talk ends here
    const std::vector<int> endEvents = actionUrlEvents();
    events.insert(events.end(), endEvents.begin(), endEvents.end());
    ASSERT_NE(nullptr, sessionOfCall(10));
    EXPECT_EQ(ROUTINE_FINISHED, sessionOfCall(10)->GetRoutine()->GetRoutineState());
    EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 0));
    EXPECT_TRUE(screenShown("CDlgFinishedUI"));
    clearSeen();
    platform::advanceClock(1999);
    EXPECT_NE(nullptr, sessionOfCall(10));
    platform::advanceClock(1);
    platform::runUntilIdle();
    platform::advanceClock(2);
    platform::runUntilIdle();
    EXPECT_EQ(nullptr, sessionOfCall(10));
    EXPECT_FALSE(talkLogic_IsSessionInTalking());
    EXPECT_EQ("dsskeyUI_TurnOffLight(0, -1)", lineKeyLamp());  // out once the call is gone
    EXPECT_EQ(CHANNEL_IDLE, voice_GetCurrentChannel());
    const std::vector<int> leaveEvents = actionUrlEvents();
    events.insert(events.end(), leaveEvents.begin(), leaveEvents.end());
    // Incoming (7), answered (11), busy (37), established (16), then after
    // the end: ended (17), idle again (36).
    const std::vector<int> road = {7, 11, 37, 16, -1, 17, 36};
    std::vector<int> seen;
    for (int e : events) {
        if (std::find(road.begin(), road.end(), e) != road.end()) {
            seen.push_back(e);
        }
    }
    EXPECT_EQ(road, seen);
    const std::vector<std::string> log = callLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log[0].rfind("2 200 ", 0));
    EXPECT_NE("2 200 0", log[0]);  // the talk time is kept
    // The call-return keys call this caller back.
    EXPECT_EQ("200", configParser_GetConfigString("CallReturnNumber"));
    EXPECT_EQ("200", lastOtherCall());
}

// The far end confirms an answered call only after the answer timer took it
// into the talk: the first confirmation still reports the answer (event 16),
// starts the media with its block, and a later renegotiation reports nothing.
TEST_F(TalkRoutineTest, LateConfirmationStillReportsTheAnswerOnce)
{
    ASSERT_EQ(1, incomingCall(0, 10));
    answer(10);
    platform::advanceClock(500);
    platform::runUntilIdle();
    ASSERT_NE(nullptr, talkOf(10));
    EXPECT_FALSE(actionUrlSent(16));
    EXPECT_EQ(0u, voiceCount(kVoiceTalk, 10, 1));
    clearSeen();
    establishedWith(10, mediaBlock());
    EXPECT_EQ(std::vector<int>({16}), actionUrlEvents());
    EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 1));
    clearSeen();
    establishedWith(10, mediaBlock(12000));
    EXPECT_FALSE(actionUrlSent(16));
    EXPECT_EQ(1u, voiceEngine().size());  // the running media is reset

    // Confirmed in the ringing routine: reported there, and only there.
    ASSERT_NE(nullptr, talkingCall(20));
    clearSeen();
    establishedWith(20, mediaBlock(13000));
    EXPECT_FALSE(actionUrlSent(16));
}

TEST_F(TalkRoutineTest, EqualReInviteRestartsNothingAndWindowsDoNotCount)
{
    ASSERT_NE(nullptr, talkingCall(10));
    clearSeen();
    VOICE_PARAM p = mediaBlock(11100);
    p.aVideoLocalRect[2] = 320;  // only a window differs
    EXPECT_FALSE(handled(0, 0, 0));
    establishedWith(10, p);
    EXPECT_EQ(0u, voiceEngine().size());
    p.iAudioRemotePort = 15000;
    establishedWith(10, p);
    EXPECT_EQ(1u, voiceEngine().size());  // the running media is reset
}

TEST_F(TalkRoutineTest, RemoteHoldTable)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    clearSeen();
    // Without a block the stored parameters restart with send/receive mode 2.
    remoteHold(10, true);
    EXPECT_TRUE(callInfoOf(10)->m_bHeld);
    EXPECT_EQ(TS_HELD, callInfoOf(10)->m_iTalkState);
    EXPECT_EQ(2, callInfoOf(10)->m_tVoiceParam.iAudioSendRecvMode);
    EXPECT_TRUE(actionUrlSent(41));
    remoteHold(10, false);
    EXPECT_EQ(TS_TALK, callInfoOf(10)->m_iTalkState);
    EXPECT_TRUE(actionUrlSent(42));
    // A remote hold of a call this phone holds leaves TS_HOLD.
    holdCall(10);
    remoteHold(10, true);
    EXPECT_TRUE(callInfoOf(10)->m_bHeld);
    EXPECT_EQ(TS_HOLD, callInfoOf(10)->m_iTalkState);
    // Established while not talking only stores the block.
    clearSeen();
    const VOICE_PARAM p = mediaBlock(12000);
    establishedWith(10, p);
    EXPECT_EQ(12000, callInfoOf(10)->m_tVoiceParam.iAudioLocalPort);
    EXPECT_EQ(0u, voiceCount(kVoiceTalk, 10, 1));
    // A block shorter than the media parameters changes neither the media
    // nor the stored parameters.
    clearSeen();
    post(PHONE_MSG_CALL_REMOTE_HOLD, 10, 0, &p, 8);
    EXPECT_TRUE(callInfoOf(10)->m_bHeld);
    EXPECT_EQ(12000, callInfoOf(10)->m_tVoiceParam.iAudioLocalPort);
    post(PHONE_MSG_CALL_REPLACED, 10, 10, &p, 3);
    EXPECT_NE(nullptr, sessionOfCall(10));
    EXPECT_TRUE(voiceEngine().empty());
}

// Holding again a call whose media is only held in the engine stops that
// media and starts the 300 ms guard, as a resume does.
TEST_F(TalkRoutineTest, HoldingAHeldCallAgainGuardsTheNextResume)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    ASSERT_TRUE(holdCall(10));
    ASSERT_TRUE(callInfoOf(10)->m_bVoiceHeld);
    platform::advanceClock(300);
    clearSeen();
    EXPECT_TRUE(talk->HoldRoutine(true, HT_NORMAL, false, false));
    EXPECT_FALSE(callInfoOf(10)->m_bVoiceHeld);
    EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 0));
    EXPECT_EQ(0u, requests(0, 0x40006));
    EXPECT_FALSE(talk->HoldRoutine(false, HT_NORMAL, false, false));
    EXPECT_EQ(TS_HOLD, callInfoOf(10)->m_iTalkState);
    platform::advanceClock(300);
    EXPECT_TRUE(talk->HoldRoutine(false, HT_NORMAL, false, false));
    EXPECT_EQ(TS_TALK, callInfoOf(10)->m_iTalkState);
}

TEST_F(TalkRoutineTest, BlindTransferSuccessFailureLimitAndNoLine)
{
    struct Case {
        const char* name;
        int hangUpAfter;
        int result;  // -1: no result
    };
    const Case cases[] = {{"success", 0, 0}, {"success-hangup", 1, 0}, {"failure", 0, 1}, {"limit", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configParser_SetConfigInt("HangUpAfterSuccessTrans", c.hangUpAfter);
        CTalkRoutine* talk = talkingCall(10);
        ASSERT_NE(nullptr, talk);
        clearSeen();
        sleeps.clear();
        talk->BlindTransfer("300");
        EXPECT_EQ(std::vector<unsigned int>({1000}), sleeps);
        ASSERT_EQ(1u, requests(0, 0x4000a));
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == 0x4000a) {
                EXPECT_EQ(-1, static_cast<int>(m.lParam));
            }
        }
        EXPECT_TRUE(actionUrlSent(26));
        EXPECT_TRUE(actionUrlSent(27));
        EXPECT_TRUE(sessionOfCall(10)->IsHide());
        EXPECT_EQ(12, sessionOfCall(10)->GetSessionState());
        EXPECT_EQ(1u, voiceCount(kVoiceTalk, 10, 0));  // the media stops
        if (c.result == 0) {
            const unsigned int hangUps = requests(0, 0x40008);
            transferResult(10, 0);
            EXPECT_TRUE(actionUrlSent(29));
            platform::advanceClock(2);
            EXPECT_EQ(nullptr, sessionOfCall(10));
            (void)hangUps;
        } else if (c.result == 1) {
            transferResult(10, 1);
            EXPECT_TRUE(actionUrlSent(30));
            ASSERT_NE(nullptr, sessionOfCall(10));
            EXPECT_FALSE(sessionOfCall(10)->IsHide());
            // The hidden call comes back ringing as a recall, no longer transferring.
            EXPECT_EQ(ROUTINE_RECALL, sessionOfCall(10)->GetRoutine()->GetRoutineState());
            EXPECT_NE(12, sessionOfCall(10)->GetSessionState());
        } else {
            platform::advanceClock(119999);
            EXPECT_NE(nullptr, sessionOfCall(10));
            platform::advanceClock(1);
            platform::advanceClock(2);
            EXPECT_EQ(nullptr, sessionOfCall(10));
        }
        endAllCalls();
    }
    // A transfer result with none pending is not handled.
    CTalkRoutine* talk = talkingCall(11);
    ASSERT_NE(nullptr, talk);
    clearSeen();
    transferResult(11, 0);
    EXPECT_NE(nullptr, sessionOfCall(11));
    EXPECT_FALSE(actionUrlSent(29));
    // An empty number does nothing.
    talk->BlindTransfer("");
    EXPECT_EQ(0u, requests(0, 0x4000a));
}

TEST_F(TalkRoutineTest, BlindTransferWithoutLineSendsNothingAndAlerts)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    callInfoOf(10)->m_pSipAccount = nullptr;
    clearSeen();
    talk->BlindTransfer("300");
    EXPECT_EQ(0u, sipClient(0).size());
    EXPECT_FALSE(sessionOfCall(10)->IsHide());
    EXPECT_TRUE(talk->IsTranFailed());
    callInfoOf(10)->m_pSipAccount = line(0);
}

TEST_F(TalkRoutineTest, TransferFailedAlertTwelveTonesAndEndedByAnotherMessage)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    talk->BlindTransfer("300");
    // Visible again for the alert: a failure of an attended-style request.
    sessionOfCall(10)->SetHide(false);
    sessions().SetFocusSession(sessionOfCall(10));
    talk->AlertForTransFailed(false);
    ASSERT_TRUE(talk->IsTranFailed());
    for (int i = 0; i < 11; ++i) {
        platform::advanceClock(5000);
    }
    EXPECT_TRUE(talk->IsTranFailed());
    platform::advanceClock(5000);
    EXPECT_FALSE(talk->IsTranFailed());
    EXPECT_EQ(0, CTalkRoutine::s_iTranFailedToneCount);
    // Another SIP message ends an alert and counts as handled.
    talk->AlertForTransFailed(false);
    ASSERT_TRUE(talk->IsTranFailed());
    EXPECT_TRUE(handled(PHONE_MSG_I_FRAME_SYNC_REQUEST, 10, 0));
    EXPECT_FALSE(talk->IsTranFailed());
}

TEST_F(TalkRoutineTest, PreDialDigitsGoOutOnceAfter200ms)
{
    auto digitsSent = [this] {
        unsigned int n = 0;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            n += (m.id == 0x70005 && static_cast<int>(m.wParam) == 10) ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(1, incomingCall(0, 10));
    sessionOfCall(10)->GetCallInfo()->m_strAutoDTMF = "12";
    answer(10);
    clearSeen();
    platform::LogCapture log;
    establishedWith(10, mediaBlock());  // the talk starts here
    CCallInfo* call = callInfoOf(10);
    ASSERT_NE(nullptr, call);
    platform::advanceClock(199);
    EXPECT_EQ(0u, digitsSent());
    EXPECT_EQ("12", call->m_strAutoDTMF);
    platform::advanceClock(1);
    EXPECT_TRUE(call->m_strAutoDTMF.empty());
    EXPECT_EQ(2u, digitsSent());
    // The digits may be a PIN: the log shows them masked.
    EXPECT_TRUE(log.contains("SendPreDTMF(**)"));
    EXPECT_FALSE(log.contains("SendPreDTMF(12)"));
    platform::advanceClock(1000);
    EXPECT_EQ(2u, digitsSent());
}

TEST_F(TalkRoutineTest, SwapBetweenTwoTalks)
{
    ASSERT_NE(nullptr, talkingCall(10));
    CTalkRoutine* second = talkingCall(20);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(callInfoOf(10)->m_bHold);
    EXPECT_FALSE(callInfoOf(20)->m_bHold);
    // Media of the first call stopped once a second call is added.
    EXPECT_FALSE(callInfoOf(10)->m_bVoiceHeld);
    ASSERT_TRUE(second->IsAllowSwap());
    second->SwapToAnother();
    EXPECT_FALSE(callInfoOf(10)->m_bHold);
    EXPECT_TRUE(callInfoOf(20)->m_bHold);
    EXPECT_EQ(sessionOfCall(10), sessions().GetFocusedSession());
}

TEST_F(TalkRoutineTest, SharedLineHoldKindsAndParkEntry)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    clearSeen();
    // A line that is not shared sends the ordinary hold for every kind.
    EXPECT_TRUE(action(sessionIdOfCall(10), TALK_ACTION_PUBLIC_HOLD) || callInfoOf(10)->m_bHold);
    EXPECT_EQ(1u, requests(0, 0x40006));
    EXPECT_EQ(0u, requests(0, 0x40017));
    platform::advanceClock(300);
    action(sessionIdOfCall(10), TALK_ACTION_HOLD_SWITCH);
    EXPECT_FALSE(callInfoOf(10)->m_bHold);

    // Park entry: the dial record with type 6; an empty number parks to the register name.
    clearSeen();
    action(sessionIdOfCall(10), TALK_ACTION_PARK);
    EXPECT_TRUE(talk->IsInPreTalkPark());
    EXPECT_EQ(DIAL_UI_PARK, static_cast<DataDial*>(talk->GetDataToUI())->nDialType);
    bool parkEntry = false;
    for (const std::string& s : updates()) {
        parkEntry = parkEntry || (s.find("dlg=CDlgDialingUI") != std::string::npos &&
                                  s.find(", dialType=6, number=, callId=10,") != std::string::npos);
    }
    EXPECT_TRUE(parkEntry);
    action(sessionIdOfCall(10), TALK_ACTION_SEND);
    EXPECT_FALSE(talk->IsInPreTalkPark());
    const std::vector<std::string> parks = platform::journal::entriesStartingWith("callPark_CallPark");
    ASSERT_EQ(1u, parks.size());
    EXPECT_NE(std::string::npos, parks[0].find(", 200, 0)"));
    // Park failure holds the call and shows the text until the alert is left.
    talk->ParkFailed("Park failed");
    EXPECT_TRUE(callInfoOf(10)->m_bHold);
    EXPECT_EQ(1, static_cast<DataTalking2UI*>(talk->GetDataToUI())->nParkFailed);
    action(sessionIdOfCall(10), TALK_ACTION_EXIT_ALERT);
    EXPECT_EQ(0, static_cast<DataTalking2UI*>(talk->GetDataToUI())->nParkFailed);
}

TEST_F(TalkRoutineTest, KeyEventInfoBlockByteForByte)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    clearSeen();
    talk->SetMobotixControl(MOBOTIX_UP);
    EXPECT_EQ(0u, sipClient(0).size());  // not a door station
    callInfoOf(10)->m_iRemoteDeviceType = 1;
    talk->SetMobotixControl(7);
    EXPECT_EQ(0u, sipClient(0).size());
    talk->SetMobotixControl(MOBOTIX_UP);
    ASSERT_EQ(1u, requests(0, 0x40021));
    const platform::RecordedMessage m = sipClient(0).back();
    ASSERT_EQ(512u, m.data.size());
    std::vector<unsigned char> expected(512, 0);
    std::memcpy(expected.data(), "application/gs-key-event", 24);
    std::memcpy(expected.data() + 64, "Signal=UP", 9);
    EXPECT_EQ(expected, std::vector<unsigned char>(m.data.begin(), m.data.end()));
}

TEST_F(TalkRoutineTest, ActionsInTheWrongStateAndCancelWhileHeld)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    holdCall(10);
    clearSeen();
    EXPECT_FALSE(action(sessionIdOfCall(10), TALK_ACTION_GROUP_LISTEN));
    // Cancel from the phone's hang-up message on a held call is refused.
    action(sessionIdOfCall(10), TALK_ACTION_CANCEL, 2);
    EXPECT_NE(nullptr, sessionOfCall(10));
    EXPECT_EQ(0u, requests(0, 0x40008));
    // Holding a held call again sends nothing.
    EXPECT_FALSE(talk->HoldRoutine(true, HT_NORMAL, false, false) && requests(0, 0x40006) > 0);
    talk->BlindTransfer(std::string(200, '5'));
    EXPECT_EQ(1u, requests(0, 0x4000a));
}

// Messages of the SIP side with missing or short blocks, or that are not the
// talk's: the result the talk gives, no request to the line, the call stays.
TEST_F(TalkRoutineTest, BadOrForeignMessagesDuringATalk)
{
    const VOICE_PARAM other = mediaBlock(15000);
    const std::vector<unsigned char> party = callflow::callerRecord(callflow::Caller());
    struct Row {
        const char* name;
        unsigned int id;
        int lParam;
        const void* block;
        int size;
        bool result;
        int callIdAfter;
    };
    const Row rows[] = {
        {"established without a block", PHONE_MSG_CALL_ESTABLISHED, 0, nullptr, 0, false, 10},
        {"preview without a block", PHONE_MSG_CALL_ESTABLISHED_PREVIEW, 0, nullptr, 0, false, 10},
        {"established, block of 8 bytes", PHONE_MSG_CALL_ESTABLISHED, 0, &other, 8, false, 10},
        {"session progress, block one byte short", PHONE_MSG_CALL_SESSION_PROGRESS, 0, &other,
         static_cast<int>(sizeof(other)) - 1, false, 10},
        {"preview, block of 8 bytes", PHONE_MSG_CALL_ESTABLISHED_PREVIEW, 0, &other, 8, false, 10},
        {"remote resume of a talk", PHONE_MSG_CALL_REMOTE_HOLD, 0, nullptr, 0, true, 10},
        {"remote hold, block of 3 bytes", PHONE_MSG_CALL_REMOTE_HOLD, 1, &other, 3, false, 10},
        {"replaced by itself without a block", PHONE_MSG_CALL_REPLACED, 10, nullptr, 0, true, 10},
        {"replaced by a new call, short block", PHONE_MSG_CALL_REPLACED, 11, party.data(), 20, true, 11},
        {"forwarded without a block", PHONE_MSG_CALL_FORWARDED, 0, nullptr, 0, false, 10},
        {"transfer result, none pending", PHONE_MSG_TRANSFER_RESULT, 0, nullptr, 0, false, 10},
        {"not the talk's", 0xa0004, 0, nullptr, 0, false, 10},
        {"key frame request", PHONE_MSG_I_FRAME_SYNC_REQUEST, 0, nullptr, 0, false, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(nullptr, talkingCall(10));
        const VOICE_PARAM stored = callInfoOf(10)->m_tVoiceParam;
        clearSeen();
        EXPECT_EQ(row.result, handled(row.id, 10, row.lParam, row.block, row.size));
        EXPECT_TRUE(sipClient(0).empty());
        if (row.block == &other) {
            // A short media block: nothing reaches the voice engine and the
            // stored parameters stay.
            EXPECT_TRUE(voiceEngine().empty());
            ASSERT_NE(nullptr, callInfoOf(10));
            EXPECT_EQ(0, std::memcmp(&stored, &callInfoOf(10)->m_tVoiceParam, sizeof(stored)));
            EXPECT_FALSE(callInfoOf(10)->m_bHeld);
        }
        ASSERT_NE(nullptr, sessionOfCall(row.callIdAfter));
        EXPECT_EQ(ROUTINE_TALKING, sessionOfCall(row.callIdAfter)->GetRoutine()->GetRoutineState());
        endAllCalls();
    }
}

}  // namespace
