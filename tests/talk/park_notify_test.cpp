// Park notification: a call parked against the line is announced (0x9fd),
// reminded every 15 s while focused, retrieved by code or through the park
// service, and ended by the notice that the park is gone.
#include <gmock/gmock.h>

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
        parked.strNumber = "300";
        parked.strDisplayName = "Carol";
        configParser_SetConfigInt("CallParkRingNotifyType", 1);
        configParser_SetConfigInt("BSFTActive", 1);
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountRegisterName", 0).c_str(), "100");
    }

    // The parking library's notice: its record stays alive with the library.
    void notice(int lineId, int parkedFlag)
    {
        post(0x9fd, static_cast<QEL_WPARAM>(lineId), parkedFlag, &parked, static_cast<int>(sizeof(parked)));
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

    DataParkNotify parked;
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
    // The routine keeps its own copies of the strings.
    parked.strDisplayName = "Changed";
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

TEST_F(ParkNotifyTest, WithoutTheSettingsNoReminderPlays)
{
    configParser_SetConfigInt("BSFTActive", 0);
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
    QEL_MsgQueueHelper::msgObject shortBlock(0x9fd, 0, 1);
    shortBlock.SetExtraData(&parked, static_cast<int>(sizeof(void*)));
    EXPECT_EQ(manager().EnterCallParkNotify(shortBlock), 0);
    QEL_MsgQueueHelper::msgObject badLine(0x9fd, 9, 1);
    badLine.SetExtraData(&parked, static_cast<int>(sizeof(parked)));
    EXPECT_EQ(manager().EnterCallParkNotify(badLine), 404);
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
