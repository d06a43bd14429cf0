// A call in talk, what happens to it and what the user does with it: the end
// of a call while its transfer is pending, the hold reminder, the call placed
// from a conference key, park failures, shared-line hold kinds, door phones,
// paging calls held and resumed, and paging keys on the talk and finished
// screens.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DssKey/dsskey_api.h"
#include "Talk/Paging/MulticastPage.h"
#include "call_flow.h"
#include "paging/paging.h"
#include "platform/doorphone.h"
#include "platform/log_capture.h"

namespace {

using namespace callflow::msgid;

class TalkActionsTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        platform::paging::reset();
        platform::doorphone::clear();
        callflow::CallFlowTest::SetUp();
        // Pages need the phone's own address.
        root.write("/config/system/device.ini",
                   "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\nwan_ip = 10.0.0.2\n");
        CTalkRoutine::s_iTranFailedToneCount = 0;
        clearSeen();
    }
    void TearDown() override
    {
        callflow::CallFlowTest::TearDown();
        CMulticastPage::GetInstance().ClearWaitList();
        CMulticastPage::GetInstance().ClearPageList();
        platform::paging::reset();
        platform::doorphone::clear();
        CTalkRoutine::s_iTranFailedToneCount = 0;
    }
    // Requests with the id posted to line 0's SIP client, as (lParam, text).
    std::vector<std::pair<long, std::string>> lineRequests(unsigned int id)
    {
        std::vector<std::pair<long, std::string>> out;
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == id) {
                out.emplace_back(static_cast<long>(m.lParam), std::string(m.data.begin(), m.data.end()));
            }
        }
        return out;
    }
    // Hold reminder tones (tone 12; the engine's code is shared with other
    // tones, so the tone's own log line counts them).
    static unsigned int holdTones(const platform::LogCapture& log)
    {
        unsigned int n = 0;
        for (const platform::LogCapture::Line& line : log.lines()) {
            n += line.text.find("CVPMMSGHandlerSIP::PlayTone(12)") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    static bool press(int index) { return dsskey_OnDssKeyClick(DSSKEYINFO(DMT_LINEKEY_MODULE, index, -1)); }
};

// ---------------------------------------------------------------- its line changes

// The settings of a line change while a call talks on it: the call keeps its
// line through the reload (its label changed, the line switched off, or its
// file damaged so that the line leaves the list) and is held, resumed and
// hung up on it.
TEST_F(TalkActionsTest, CallGoesOnThroughAReloadOfItsLine)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool listed;  // the line is still found by id afterwards
    };
    const std::string goodFile = root.read("/config/user/voip/sipAccount1.cfg");
    const std::vector<Case> cases = {
        {"label", [] { configParser_SetConfigString(configParser_GetAccountConfigName("AccountLabel", 1).c_str(), "Desk"); },
         true},
        {"switched off", [] { configParser_SetConfigInt(configParser_GetAccountConfigName("AccountEnable", 1).c_str(), 0); },
         true},
        {"damaged file",
         [this] { root.write("/config/user/voip/sipAccount1.cfg", std::string("[sipserver1]\0\x01\x02", 16)); },
         false},
    };
    int callId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++callId;
        writeLine(1);
        root.write("/config/user/voip/sipAccount1.cfg", goodFile);
        post(0x10007, 3, 1);
        post(0x10006, 1, LS_REGISTERED);
        ASSERT_NE(talkingCall(callId, callflow::Caller(), 1), nullptr);
        CAccount* before = callInfoOf(callId)->m_pSipAccount;
        ASSERT_EQ(before, line(1));
        clearSeen();

        c.change();
        post(0x10007, 3, 1);
        EXPECT_EQ(line(1) != nullptr, c.listed);
        ASSERT_NE(callInfoOf(callId), nullptr);
        EXPECT_EQ(callInfoOf(callId)->m_pSipAccount, before);
        if (c.listed) {
            EXPECT_EQ(line(1), before);
        }

        EXPECT_TRUE(holdCall(callId));
        EXPECT_TRUE(resumeCall(callId));
        action(sessionIdOfCall(callId), TALK_ACTION_CANCEL);
        std::vector<std::pair<unsigned int, long>> sent;
        for (const platform::RecordedMessage& m : sipClient(1)) {
            if (static_cast<int>(m.wParam) == callId) {
                sent.emplace_back(m.id, static_cast<long>(m.lParam));
            }
        }
        EXPECT_EQ(sent, (std::vector<std::pair<unsigned int, long>>{{kSipHold, 1}, {kSipHold, 0}, {kSipHangUp, 0}}));
        EXPECT_EQ(sessionOfCall(callId), nullptr);
        platform::advanceClock(2);
        platform::runUntilIdle();
    }
}

// ---------------------------------------------------------------- transfer ends the call

TEST_F(TalkActionsTest, FinishedWhileTransferringCountsAsDoneWithoutAFinishedScreen)
{
    struct Row {
        const char* name;
        bool blind;
        int holdTranDelay;
    };
    const Row rows[] = {{"blind", true, 0}, {"attended", false, 0}, {"attended with HoldTranDelay", false, 400}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        configParser_SetConfigInt("HoldTranDelay", row.holdTranDelay);
        CTalkRoutine* talk = talkingCall(10);
        ASSERT_NE(nullptr, talk);
        if (row.blind) {
            talk->BlindTransfer("300");
        } else {
            ASSERT_NE(nullptr, talkingCall(20));
            sessions().SetFocusSession(sessionOfCall(10));
            platform::advanceClock(300);
            clearSeen();
            sleeps.clear();
            talk->AttendedTransfer(sessionOfCall(20));
            // The target call leaves without a hang-up; its number goes with
            // the request.
            const std::vector<std::pair<long, std::string>> sent = lineRequests(0x4000a);
            ASSERT_EQ(1u, sent.size());
            EXPECT_EQ(20, sent[0].first);
            EXPECT_NE(std::string::npos, sent[0].second.find("200@pbx.example.net"));
            EXPECT_TRUE(actionUrlSent(26));
            EXPECT_TRUE(actionUrlSent(28));
            EXPECT_EQ(row.holdTranDelay > 0
                          ? std::vector<unsigned int>({static_cast<unsigned int>(row.holdTranDelay),
                                                       static_cast<unsigned int>(row.holdTranDelay)})
                          : std::vector<unsigned int>(),
                      sleeps);
            platform::advanceClock(2);
            EXPECT_EQ(nullptr, sessionOfCall(20));
        }
        ASSERT_EQ(12, sessionOfCall(10)->GetSessionState());
        clearSeen();
        farEndCancels(10);
        EXPECT_TRUE(actionUrlSent(29));
        EXPECT_FALSE(screenShown("CDlgFinishedUI"));
        platform::advanceClock(2);
        EXPECT_EQ(nullptr, sessionOfCall(10));
        endAllCalls();
    }
    configParser_SetConfigInt("HoldTranDelay", 0);
}

// ---------------------------------------------------------------- hold reminder

TEST_F(TalkActionsTest, HoldReminderPeriodsFocusAndEnd)
{
    struct Row {
        int toneSwitch;
        int delay;
        int period;  // 0: no reminder
    };
    // Seconds past INT_MAX ms wait INT_MAX ms (they wrapped to 705 ms);
    // a negative delay is a delay of 0.
    const Row rows[] = {{1, 0, 30000},       {1, 5, 5001}, {1, 1, 1001}, {0, 5, 0}, {1, 4294968, INT_MAX},
                        {1, INT_MAX, INT_MAX}, {1, -3, 30000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.toneSwitch) + "/" + std::to_string(row.delay));
        configParser_SetConfigInt("PlayHoldToneSwitch", row.toneSwitch);
        configParser_SetConfigInt("PlayHoldToneDelay", row.delay);
        ASSERT_NE(nullptr, talkingCall(10));
        ASSERT_TRUE(holdCall(10));
        platform::LogCapture log;
        if (row.period == 0) {
            platform::advanceClock(60000);
            EXPECT_EQ(0u, holdTones(log));
        } else {
            platform::advanceClock(static_cast<unsigned int>(row.period - 1));
            EXPECT_EQ(0u, holdTones(log));
            platform::advanceClock(1);
            EXPECT_EQ(1u, holdTones(log));
            // It repeats while the call stays held ...
            platform::advanceClock(static_cast<unsigned int>(row.period));
            EXPECT_EQ(2u, holdTones(log));
            // ... and ends with the resume.
            platform::advanceClock(300);
            ASSERT_TRUE(resumeCall(10));
            platform::LogCapture after;
            platform::advanceClock(static_cast<unsigned int>(row.period) * 2);
            EXPECT_EQ(0u, holdTones(after));
        }
        endAllCalls();
    }

    // A held call that is not focused, or whose transfer failed, is quiet.
    configParser_SetConfigInt("PlayHoldToneSwitch", 1);
    configParser_SetConfigInt("PlayHoldToneDelay", 5);
    ASSERT_NE(nullptr, talkingCall(10));
    ASSERT_TRUE(holdCall(10));
    ASSERT_NE(nullptr, talkingCall(20));  // takes the focus
    ASSERT_EQ(sessionOfCall(20), sessions().GetFocusedSession());
    {
        platform::LogCapture log;
        platform::advanceClock(5001);
        EXPECT_EQ(0u, holdTones(log));
    }
    endAllCalls();

    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    ASSERT_TRUE(holdCall(10));
    talk->AlertForTransFailed(false);
    ASSERT_TRUE(talk->IsTranFailed());
    {
        platform::LogCapture log;
        platform::advanceClock(5001 * 2);
        EXPECT_EQ(0u, holdTones(log));
    }
    configParser_SetConfigInt("PlayHoldToneSwitch", 0);
}

// ---------------------------------------------------------------- conference key

// A call placed from a conference key talks with its conference flag set: the
// routine clears the flag and sets the conference up when it is allowed (the
// conference itself is tested with the conferences).
TEST_F(TalkActionsTest, CallFromAConferenceKeySetsTheConferenceUpWhenAllowed)
{
    struct Row {
        const char* name;
        bool heldByFarEnd;
        bool reached;
    };
    const Row rows[] = {{"allowed", false, true}, {"held by the far end", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(nullptr, talkingCall(10));
        ASSERT_EQ(1, incomingCall(0, 20));
        CCallInfo* call = callInfoOf(20);
        ASSERT_NE(nullptr, call);
        call->m_bConfAfterTalk = true;
        call->m_bHeld = row.heldByFarEnd;
        answer(20);
        establishedWith(20, mediaBlock(12000));
        ASSERT_NE(nullptr, talkOf(20));
        EXPECT_FALSE(call->m_bConfAfterTalk);
        // Both calls become parties of a local conference.
        EXPECT_EQ(row.reached, sessionOfCall(20)->GetHostSession() != nullptr);
        EXPECT_EQ(row.reached, sessionOfCall(10)->GetHostSession() != nullptr);
        endAllCalls();
    }
}

// ---------------------------------------------------------------- park failure

TEST_F(TalkActionsTest, ParkFailureHoldsTheCallAndShowsItsTextUntilLeft)
{
    struct Row {
        const char* name;
        std::string block;  // "" none
        int callId;         // of the notice
        std::string shown;  // "" not handled
    };
    const Row rows[] = {
        {"text", std::string("Park failed: 486\0", 17), 10, "Park failed: 486"},
        {"unterminated text", std::string("Busy"), 10, "Busy"},
        {"no text", "", 10, "-"},
        {"another call", std::string("x\0", 2), 99, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTalkRoutine* talk = talkingCall(10);
        ASSERT_NE(nullptr, talk);
        clearSeen();
        post(0xa00, static_cast<QEL_WPARAM>(row.callId), 0, row.block.empty() ? nullptr : row.block.data(),
             static_cast<int>(row.block.size()));
        const DataTalking2UI* data = static_cast<DataTalking2UI*>(talk->GetDataToUI());
        if (row.shown.empty()) {
            EXPECT_EQ(0u, requests(0, 0x40006));
            EXPECT_EQ(0, data->nParkFailed);
        } else {
            EXPECT_EQ(1u, requests(0, 0x40006));
            EXPECT_TRUE(callInfoOf(10)->m_bHold);
            EXPECT_EQ(1, data->nParkFailed);
            EXPECT_EQ(row.shown == "-" ? "" : row.shown, data->strParkFailedInfo);
            manager().UpdateWnd(UPDATE_DEFAULT);
            EXPECT_TRUE(talkingRecord(10, {"parkFailed=1", "parkFailedInfo=" + data->strParkFailedInfo}));
            // Any key press leaves the failure.
            sessionAction(10, TALK_ACTION_PRE_KEYPRESS);
            EXPECT_EQ(0, data->nParkFailed);
            EXPECT_EQ("", data->strParkFailedInfo);
        }
        endAllCalls();
    }
}

// ---------------------------------------------------------------- shared line hold

TEST_F(TalkActionsTest, SharedLineHoldKindsSendTheAppearanceIndex)
{
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), 1);
    ASSERT_EQ(1, line(0)->GetBLAType());
    struct Row {
        TALK_ACTION_TYPE action;
        unsigned int request;
    };
    const Row rows[] = {{TALK_ACTION_PUBLIC_HOLD, 0x40017}, {TALK_ACTION_PRIVATE_HOLD, 0x40018}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        ASSERT_NE(nullptr, talkingCall(10));
        callInfoOf(10)->m_iBLAIndex = 3;
        clearSeen();
        platform::LogCapture log;
        EXPECT_TRUE(sessionAction(10, row.action));
        EXPECT_TRUE(callInfoOf(10)->m_bHold);
        EXPECT_TRUE(log.contains("[TALK] HoldRoutine:[hold:1] [str:appearance-index=3]"));
        EXPECT_TRUE(sessionAction(10, row.action));  // the same key resumes
        EXPECT_FALSE(callInfoOf(10)->m_bHold);
        const std::string text("appearance-index=3\0", 19);
        EXPECT_EQ((std::vector<std::pair<long, std::string>>({{1, text}, {0, text}})), lineRequests(row.request));
        EXPECT_EQ(0u, requests(0, 0x40006));
        endAllCalls();
    }
    // The ordinary hold of a shared-line call is the line's hold request.
    ASSERT_NE(nullptr, talkingCall(10));
    clearSeen();
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_HOLD_SWITCH));
    EXPECT_EQ(1u, requests(0, 0x40006));
    EXPECT_EQ(0u, requests(0, 0x40017) + requests(0, 0x40018));
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountBLAType", 0).c_str(), 0);
}

// ---------------------------------------------------------------- door phones

TEST_F(TalkActionsTest, DoorPhoneOptionOpenDoorAndResume)
{
    DoorPhoneEntry gate;
    gate.strName = "Gate";
    gate.strOpenCode = "*7#";
    platform::doorphone::setEntry("200", gate);
    ASSERT_NE(nullptr, talkingCall(10));
    CCallInfo* call = callInfoOf(10);
    // The door phone is known by its number.
    ASSERT_TRUE(call->SetVideoPhoneContact());
    ASSERT_EQ(2, call->m_iRemoteDeviceType);

    EXPECT_TRUE(sessionAction(10, TALK_ACTION_DOOR_OPTION, 1));
    EXPECT_TRUE(call->m_bDoorPhoneOption);
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_DOOR_OPTION, 0));
    EXPECT_FALSE(call->m_bDoorPhoneOption);

    // The door-open code goes out as DTMF through the line, 10 ms apart, and
    // never to a log.
    clearSeen();
    sleeps.clear();
    platform::LogCapture log;
    EXPECT_TRUE(sessionAction(10, TALK_ACTION_OPEN_DOOR));
    EXPECT_EQ((std::vector<std::pair<long, std::string>>({{10, ""}, {7, ""}, {11, ""}})), lineRequests(0x40005));
    EXPECT_EQ(std::vector<unsigned int>({10, 10, 10}), sleeps);
    EXPECT_FALSE(log.contains("*7#"));

    // A door phone resumes without restarting its media: the next
    // confirmation does.
    ASSERT_TRUE(holdCall(10));
    platform::advanceClock(300);
    clearSeen();
    ASSERT_TRUE(resumeCall(10));
    EXPECT_EQ(TS_TALK, call->m_iTalkState);
    EXPECT_TRUE(voiceEngine().empty());
    establishedWith(10, mediaBlock(14000));
    EXPECT_TRUE(call->m_bNetworkSetup);
    bool setUp = false;
    for (const platform::RecordedMessage& m : voiceEngine()) {
        setUp = setUp || (m.id == 0x70016 && static_cast<int>(m.wParam) == 10 && m.data.size() == sizeof(VOICE_PARAM) &&
                          reinterpret_cast<const VOICE_PARAM*>(m.data.data())->iAudioLocalPort == 14000);
    }
    EXPECT_TRUE(setUp);
    endAllCalls();

    // Not a door phone: nothing to open.
    platform::doorphone::clear();
    ASSERT_NE(nullptr, talkingCall(11));
    EXPECT_FALSE(callInfoOf(11)->SetVideoPhoneContact());
    clearSeen();
    EXPECT_TRUE(sessionAction(11, TALK_ACTION_OPEN_DOOR));
    EXPECT_EQ(0u, requests(0, 0x40005));
}

// ---------------------------------------------------------------- paging calls

TEST_F(TalkActionsTest, PagingCallHoldsAndResumesItsStream)
{
    ASSERT_TRUE(talkLogic_CallPagingOut("All", "224.1.1.1:6001", nullptr));
    CSingleSession* page = sessionOfCall(0);
    ASSERT_NE(nullptr, page);
    CTalkRoutine* talk = talkOf(0);
    ASSERT_NE(nullptr, talk);
    CCallInfo* call = page->GetCallInfo();
    platform::advanceClock(300);
    clearSeen();
    ASSERT_TRUE(holdCall(0));
    EXPECT_TRUE(call->m_bHold);
    EXPECT_EQ(TS_HOLD, call->m_iTalkState);
    EXPECT_EQ(2, call->m_eStopPage);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("paging_stop(in=0").size());
    EXPECT_EQ(1u, voiceCount(kVoiceTalk, 0, 0));
    // Nothing goes to a line, and a page, which has no line, reports no
    // action URL.
    EXPECT_TRUE(sipClient(0).empty());
    EXPECT_TRUE(actionUrls().empty());
    platform::advanceClock(300);
    clearSeen();
    ASSERT_TRUE(resumeCall(0));
    EXPECT_EQ(TS_TALK, call->m_iTalkState);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("paging_start(in=0").size());
    EXPECT_EQ(1u, voiceCount(kVoiceTalk, 0, 1));
    EXPECT_TRUE(sipClient(0).empty());
    EXPECT_TRUE(actionUrls().empty());
    // Paging calls offer neither transfer nor conference.
    EXPECT_FALSE(talk->IsAllowTran());
    EXPECT_FALSE(talk->IsAllowConf());
    endAllCalls();

    // The paging hold of a call that is no page does nothing.
    CTalkRoutine* plain = talkingCall(10);
    ASSERT_NE(nullptr, plain);
    platform::LogCapture log;
    EXPECT_FALSE(plain->HoldPagingTalk(true));
    EXPECT_TRUE(log.contains("[TALK] Not Paging Talking !"));
    EXPECT_FALSE(callInfoOf(10)->m_bHold);
}

TEST_F(TalkActionsTest, PagingKeyOnTheFinishedAndTalkingScreensSendsAPage)
{
    callflow::LineKeys keys{root};
    keys.load("<item type=\"24\"><itemdata value=\"224.1.1.1:6001\" label=\"All\" /></item>\n"
              "<item type=\"24\"><itemdata value=\"10.1.1.1:6001\" label=\"Bad\" /></item>\n");
    // On the finished screen: the page goes out at once.
    ASSERT_NE(nullptr, addFinished("Call ended", 0, 50));
    clearSeen();
    EXPECT_TRUE(press(0));
    CSingleSession* page = sessionOfCall(0);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->BeMulticastPage());
    EXPECT_EQ("All", page->GetCallInfo()->m_tRemoteInfo.m_strDisplayName);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("paging_start(in=0").size());
    endAllCalls();
    // A key without a multicast group sends nothing.
    ASSERT_NE(nullptr, addFinished("Call ended", 0, 51));
    clearSeen();
    EXPECT_FALSE(press(1));
    EXPECT_EQ(nullptr, sessionOfCall(0));
    endAllCalls();

    // During a talk: the page goes out and the talk is held.
    ASSERT_NE(nullptr, talkingCall(10));
    clearSeen();
    EXPECT_TRUE(press(0));
    ASSERT_NE(nullptr, sessionOfCall(0));
    EXPECT_TRUE(sessionOfCall(0)->BeMulticastPage());
    EXPECT_TRUE(callInfoOf(10)->m_bHold);
    EXPECT_EQ(1u, platform::journal::entriesStartingWith("paging_start(in=0").size());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- transfer-failed alert

class TransferFailedAlertTest : public TalkActionsTest {
protected:
    void TearDown() override
    {
        configParser_SetConfigString("RingForTranFailed", "");
        TalkActionsTest::TearDown();
    }
    static unsigned int failTones(const platform::LogCapture& log)
    {
        unsigned int n = 0;
        for (const platform::LogCapture::Line& line : log.lines()) {
            n += line.text.find("CVPMMSGHandlerSIP::PlayTone(11)") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // The ring paths the voice engine was asked to play.
    std::vector<std::string> rings()
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            if (m.id == 0x70008 && m.wParam == 1) {
                out.emplace_back(reinterpret_cast<const char*>(m.data.data()),
                                 strnlen(reinterpret_cast<const char*>(m.data.data()), m.data.size()));
            }
        }
        return out;
    }
};

TEST_F(TransferFailedAlertTest, AFailedAttendedTransferTonesEveryFiveSecondsWhileTheCallTalks)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    ASSERT_NE(nullptr, talkingCall(20));
    sessions().SetFocusSession(sessionOfCall(10));
    talk->AttendedTransfer(sessionOfCall(20));
    platform::advanceClock(2);
    ASSERT_NE(nullptr, talkingCall(30));  // a talking call: the tone form
    sessions().SetFocusSession(sessionOfCall(10));
    clearSeen();
    platform::LogCapture log;
    transferResult(10, 1);
    EXPECT_TRUE(actionUrlSent(30));
    EXPECT_TRUE(talk->IsTranFailed());
    EXPECT_EQ(1u, failTones(log));
    EXPECT_TRUE(rings().empty());
    manager().UpdateWnd(UPDATE_DEFAULT);
    EXPECT_TRUE(talkingRecord(10, {"tranFailed=1"}));
    platform::advanceClock(4999);
    EXPECT_EQ(1u, failTones(log));
    platform::advanceClock(1);
    EXPECT_EQ(2u, failTones(log));
    // The user's key press ends it; the call talks on, no longer transferring.
    sessionAction(10, TALK_ACTION_EXIT_ALERT);
    EXPECT_FALSE(talk->IsTranFailed());
    EXPECT_EQ(11, sessionOfCall(10)->GetSessionState());
    platform::advanceClock(5000);
    EXPECT_EQ(2u, failTones(log));
}

TEST_F(TransferFailedAlertTest, OnHandsFreeWithoutATalkTheConfiguredRingPlaysForAMinute)
{
    configParser_SetConfigString("RingForTranFailed", "Ring2.wav");
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    ASSERT_EQ(CHANNEL_HANDFREE, voice_GetCurrentChannel());
    // A call without a line cannot be transferred: it is held (media
    // stopped) and the alert starts at once.
    callInfoOf(10)->m_pSipAccount = nullptr;
    clearSeen();
    platform::LogCapture log;
    talk->BlindTransfer("300");
    EXPECT_TRUE(talk->IsTranFailed());
    EXPECT_EQ(0u, failTones(log));
    const std::vector<std::string> played = rings();
    ASSERT_EQ(1u, played.size());
    EXPECT_NE(std::string::npos, played[0].find("Ring2.wav"));
    EXPECT_EQ(std::string::npos, played[0].find("Resource:"));
    EXPECT_TRUE(voice_IsPlayingRing());
    platform::advanceClock(59999);
    EXPECT_TRUE(talk->IsTranFailed());
    platform::advanceClock(1);
    EXPECT_FALSE(talk->IsTranFailed());
    EXPECT_FALSE(voice_IsPlayingRing());
    callInfoOf(10)->m_pSipAccount = line(0);
}

TEST_F(TransferFailedAlertTest, ShortFormRingingCallsAndUnfocusedCalls)
{
    CTalkRoutine* talk = talkingCall(10);
    ASSERT_NE(nullptr, talk);
    // The short form ends at its first step, after 3 s.
    talk->AlertForTransFailed(true);
    ASSERT_TRUE(talk->IsTranFailed());
    platform::advanceClock(2999);
    EXPECT_TRUE(talk->IsTranFailed());
    platform::advanceClock(1);
    EXPECT_FALSE(talk->IsTranFailed());

    // No alert while another call rings, nor for a call that is not focused:
    // the pending transfer is only cleared.
    talk->BlindTransfer("300");
    ASSERT_TRUE(talk->IsTransferring());
    ASSERT_EQ(1, incomingCall(0, 40));
    talk->AlertForTransFailed(false);
    EXPECT_FALSE(talk->IsTranFailed());
    EXPECT_FALSE(talk->IsTransferring());
    refuse(40);
    talk->BlindTransfer("301");
    ASSERT_TRUE(talk->IsTransferring());
    ASSERT_NE(sessionOfCall(10), sessions().GetFocusedSession());  // hidden by the blind transfer
    talk->AlertForTransFailed(false);
    EXPECT_FALSE(talk->IsTranFailed());
    EXPECT_FALSE(talk->IsTransferring());
}

}  // namespace
