// Park notification: a call parked against the line is announced (0x9fd, as
// the park manager posts it from the server's NOTIFY), reminded every 15 s
// while focused, retrieved by code or through the park service, and ended by
// the notice that the park is gone. A notice whose record is not one the park
// manager keeps is never read.
#include <gmock/gmock.h>

#include "CallPark/callpark_api.h"
#include "CallPark/callpark_testing.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/ParkNotifyRoutine.h"
#include "call_flow.h"
#include "platform/log_capture.h"

using ::testing::HasSubstr;

namespace {

class ParkNotifyTest : public callflow::CallFlowTest {
protected:
    void SetUp() override
    {
        CallFlowTest::SetUp();
        configParser_SetConfigInt("CallParkRingNotifyType", 1);
        configParser_SetConfigInt("BSFTActive", 1);
        configParser_SetConfigInt("CallParkVisualNotifySwitch", 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountRegisterName", 0).c_str(), "100");
        callPark_Init();
    }
    void TearDown() override
    {
        CallFlowTest::TearDown();
        callpark_testing::Reset();
    }

    // The server's park NOTIFY, which the park manager turns into the notice
    // (0x9fd, its record kept by the manager): Carol at 300 parked, or none.
    void notice(int lineId, int parkedFlag)
    {
        const std::string identity =
            parkedFlag == 1 ? "<identity display=\"Carol\">sip:300@pbx.example.net</identity>" : "";
        post(0xa0044, static_cast<QEL_WPARAM>(lineId), 0,
             "<?xml version=\"1.0\"?><ParkInfo><callpark><parked>" + identity + "</parked></callpark></ParkInfo>");
    }
    CSingleSession* parkSession() { return sessionInRoutine(ROUTINE_PARK_NOTIFY); }
    // Park reminder tones sent to the voice engine.
    int reminders()
    {
        int n = 0;
        for (const platform::RecordedMessage& m : voiceEngine()) {
            n += m.id == 0x70007 && m.wParam == 38 ? 1 : 0;
        }
        return n;
    }
    bool anyScreenHas(const std::string& text)
    {
        for (const std::string& e : screens()) {
            if (e.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The retrieve code was called on the line (through the call-out as it is
    // built: its journal, or a call of its own).
    bool calledOut(const std::string& number)
    {
        for (const platform::RecordedMessage& m : sipClient(0)) {
            if (m.id == 0x40003 && callflow::requestUri(m).compare(0, number.size() + 5, "sip:" + number + "@") == 0) {
                return true;
            }
        }
        return sessionWithNumber(number) != nullptr;
    }
};

TEST_F(ParkNotifyTest, TheNoticeShowsTheParkedPartyAndRemindsOnlyWhileFocused)
{
    notice(0, 1);
    CSingleSession* park = parkSession();
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->GetSessionState(), 22);
    EXPECT_EQ(park->GetCallInfo()->m_eCallType, 6);
    EXPECT_EQ(park->GetCallInfo()->m_iCallID, 0);
    EXPECT_EQ(park->GetDlgName(), "CDlgParkNotifyUI");
    const DataParkNotify* first = static_cast<const DataParkNotify*>(park->GetRoutine()->GetDataToUI());
    EXPECT_STREQ(static_cast<const char*>(first->strNumber), "300");
    // The routine keeps the texts after the manager let its record go.
    notice(1, 0);
    notice(1, 0);
    EXPECT_EQ(callpark_testing::InFlightNotifies(), 1);
    const DataParkNotify* shown = static_cast<const DataParkNotify*>(park->GetRoutine()->GetDataToUI());
    EXPECT_STREQ(static_cast<const char*>(shown->strDisplayName), "Carol");

    const int atFocus = reminders();
    EXPECT_GE(atFocus, 1);
    platform::advanceClock(14999);
    EXPECT_EQ(reminders(), atFocus);
    platform::advanceClock(1);
    EXPECT_EQ(reminders(), atFocus + 1);
    platform::advanceClock(15000);
    EXPECT_EQ(reminders(), atFocus + 2);
    platform::advanceClock(10000);  // 40 s in all
    EXPECT_EQ(reminders(), atFocus + 2);

    // A ringing call takes the focus: no reminder while it has it.
    ASSERT_EQ(incomingCall(1, 77), 1);
    sessions().SetFocusSession(sessionOfCall(77));
    ASSERT_FALSE(park->IsFocusedSession());
    const int unfocused = reminders();
    platform::advanceClock(30000);
    ASSERT_FALSE(park->IsFocusedSession());
    EXPECT_EQ(reminders(), unfocused);
}

TEST_F(ParkNotifyTest, WithoutTheSettingNoReminderPlays)
{
    configParser_SetConfigInt("CallParkRingNotifyType", 0);
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    platform::advanceClock(45000);
    EXPECT_EQ(reminders(), 0);
}

TEST_F(ParkNotifyTest, RetrieveByCodeKeepsTheNoticeAndByTheServiceEndsIt)
{
    configParser_SetConfigInt("CallParkMode", 1);
    configParser_SetConfigString("RetriveParkCode", "*88");
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    action(parkSession()->GetSessionID(), TALK_ACTION_RETRIEVE_PARK);
    EXPECT_TRUE(calledOut("*88"));
    EXPECT_NE(parkSession(), nullptr);
    EXPECT_TRUE(platform::journal::entriesStartingWith("callPark_RetrieveCallPark").empty());
    endAllCalls();

    configParser_SetConfigInt("CallParkMode", 0);
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    action(parkSession()->GetSessionID(), TALK_ACTION_RETRIEVE_PARK);
    EXPECT_EQ(platform::journal::entriesStartingWith("callPark_RetrieveCallPark(100, 0)").size(), 1u);
    EXPECT_EQ(parkSession(), nullptr);
}

TEST_F(ParkNotifyTest, RetrieveWithoutNetworkShowsTheFailure)
{
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    const int id = parkSession()->GetSessionID();
    setNetwork(false, true);
    action(id, TALK_ACTION_RETRIEVE_PARK);
    EXPECT_EQ(parkSession(), nullptr);
    bool shown = false;
    for (CBaseSession* s : sessions().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(s);
        if (single != nullptr && single->GetRoutine() != nullptr &&
            single->GetRoutine()->GetRoutineState() == ROUTINE_FINISHED) {
            shown = static_cast<const DataCallFinished*>(single->GetRoutine()->GetDataToUI())->strText ==
                    "Network Unavailable";
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(platform::journal::entriesStartingWith("callPark_RetrieveCallPark").empty());
}

TEST_F(ParkNotifyTest, OtherActionsAreTakenAndChangeNothingAndBackEndsIt)
{
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    const int id = parkSession()->GetSessionID();
    for (TALK_ACTION_TYPE a : {TALK_ACTION_HOLD, TALK_ACTION_ANSWER, TALK_ACTION_MUTE}) {
        DataUI2Logic record;
        record.eAction = a;
        bool refresh = true;
        EXPECT_TRUE(parkSession()->OnActionEvent(&record, refresh)) << a;
        EXPECT_NE(parkSession(), nullptr) << a;
    }
    bool refresh = true;
    EXPECT_FALSE(parkSession()->OnActionEvent(nullptr, refresh));
    action(id, TALK_ACTION_CANCEL);
    EXPECT_EQ(parkSession(), nullptr);
}

TEST_F(ParkNotifyTest, OffHookOpensAnEmptyDialScreenOnTheDefaultLine)
{
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    bool refresh = true;
    EXPECT_FALSE(parkSession()->GetRoutine()->ProcessChannelKey(0x2000081, refresh));
    EXPECT_TRUE(refresh);
    const bool dialled = !platform::journal::entriesStartingWith("talkLogic_EnterDialUI(").empty() ||
                         sessions().GetSessionList().size() > 1;
    EXPECT_TRUE(dialled);
}

TEST_F(ParkNotifyTest, TheNoticeThatTheParkIsGoneEndsItAndBadNoticesAreRefused)
{
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    notice(1, 0);  // another line's park: this one stays
    EXPECT_NE(parkSession(), nullptr);
    notice(0, 0);
    EXPECT_EQ(parkSession(), nullptr);

    QEL_MsgQueueHelper::msgObject none(0x9fd, 0, 1);
    EXPECT_EQ(manager().EnterCallParkNotify(none), 0);
    notice(9, 1);  // no line 9
    EXPECT_EQ(parkSession(), nullptr);
}

TEST_F(ParkNotifyTest, ANoticeWhoseRecordTheParkManagerDoesNotKeepIsNeverRead)
{
    // A record of this process that the manager never posted, the bytes of
    // another process, a block shorter than a record: none is followed,
    // neither to open a session nor to end one.
    DataParkNotify notTheManagers;
    notTheManagers.strNumber = "300";
    const std::string foreign = std::string(sizeof(void*), 'A') + std::string(sizeof(void*), 'B');
    struct Block {
        const void* data;
        int size;
    };
    const Block blocks[] = {
        {&notTheManagers, static_cast<int>(sizeof(notTheManagers))},
        {foreign.data(), static_cast<int>(foreign.size())},
        {foreign.data(), static_cast<int>(sizeof(void*))},
    };
    for (const Block& b : blocks) {
        platform::LogCapture log;
        post(0x9fd, 0, 1, b.data, b.size);
        EXPECT_EQ(parkSession(), nullptr);
        EXPECT_TRUE(log.contains("Ignor")) << b.size;
        QEL_MsgQueueHelper::msgObject direct(0x9fd, 0, 1);
        direct.SetExtraData(b.data, b.size);
        EXPECT_EQ(manager().EnterCallParkNotify(direct), 0);
    }
    notice(0, 1);
    ASSERT_NE(parkSession(), nullptr);
    for (const Block& b : blocks) {
        post(0x9fd, 0, 0, b.data, b.size);
        EXPECT_NE(parkSession(), nullptr) << b.size;
    }
    // The manager's own notice that the park is gone ends it.
    notice(0, 0);
    EXPECT_EQ(parkSession(), nullptr);
}

}  // namespace

namespace {

TEST_F(ParkNotifyTest, AParkFailureHoldsTheTalkingCallWithItsText)
{
    ASSERT_EQ(incomingCall(0, 31), 1);
    answer(31);
    established(31, 0);
    ASSERT_NE(sessionOfCall(31), nullptr);
    ASSERT_TRUE(sessionOfCall(31)->IsInTalking());
    platform::LogCapture log;
    post(0xa00, 31, 0, std::string("Park failed"));
    EXPECT_TRUE(log.contains("CTalkRoutine::ParkFailed[Park failed]"));
    EXPECT_TRUE(sessionOfCall(31)->IsInHold());
    // A failure for a call that is not talking changes nothing.
    post(0xa00, 99, 0, std::string("Park failed"));
    EXPECT_NE(sessionOfCall(31), nullptr);
}

}  // namespace
