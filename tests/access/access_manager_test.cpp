// Remote-control confirmation: requests that run, wait for the user or are
// dropped, and what an answer does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "talk/call_flow.h"
#include "CommonUnits/Access/AccessManager.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "test_root.h"
#include "ui/framework.h"

namespace {

// Posts remote-control requests to the main queue and checks which of them run, wait for the user
// or are dropped. arrive() posts a message and runs the queue; remoteRequestHandler passes it to
// accessCtr_Process and records it in g_ran only when the check returns true. The questions shown
// are counted from the journal. A test then answers with accessCtr_SetPermissions and runs the
// queue again, because an allowed request is posted anew and goes through the same handler. g_ran
// and the journal are shared, so SetUp clears both.
struct Ran {
    unsigned int id;
    QEL_WPARAM wParam;
    QEL_LPARAM lParam;
    bool hasData;
    std::string data;
};

// The requests that passed the access check, as their handler saw them.
std::vector<Ran> g_ran;

// Stands for the talk logic and the action-URI handler: every remote request
// is checked first, and runs only when the check lets it.
int remoteRequestHandler(QEL_MsgQueueHelper::msgObject& msg)
{
    // The handler is registered for the whole id range from ACCESS_MSG_ACTION_URI to
    // ACCESS_MSG_ACTION_URI_EXT, so another id inside that range is answered with 0 as not
    // handled.
    if (msg.message != ACCESS_MSG_MAKE_CALL && msg.message != ACCESS_MSG_ACTION_URI &&
        msg.message != ACCESS_MSG_ACTION_URI_NOTIFY && msg.message != ACCESS_MSG_ACTION_URI_EXT) {
        return 0;
    }
    if (accessCtr_Process(&msg)) {
        const void* d = msg.GetExtraData();
        // The data is copied with its full size, NULs included, because the tests read it after
        // the message has been dispatched. hasData keeps a null pointer apart from data of size 0.
        g_ran.push_back({msg.message, msg.wParam, msg.lParam, d != nullptr,
                         d != nullptr ? std::string(static_cast<const char*>(d), msg.GetExtraSize()) : std::string()});
    }
    // A request that was held or dropped counts as handled too; only g_ran tells whether it ran.
    return 1;
}

class AccessManagerTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        g_ran.clear();
        platform::ui::setInIdle(true);
        platform::ui::setReturnToIdleBlocked(false);
        // An answer forgets a request still held from before, and a refusal does so without
        // running it.
        accessCtr_SetPermissions(false);
        accessCtr_ClearDelayNotifyFlag();
        QelMsgHandler_RegisterMsgHandle(ACCESS_MSG_MAKE_CALL, ACCESS_MSG_MAKE_CALL, remoteRequestHandler);
        QelMsgHandler_RegisterMsgHandle(ACCESS_MSG_ACTION_URI, ACCESS_MSG_ACTION_URI_EXT, remoteRequestHandler);
        // Cleared last, so that entries written by the steps above do not count as questions of
        // the test.
        platform::journal::clear();
    }

    void TearDown() override
    {
        // Messages still queued are dispatched while the handler is registered and the test's
        // settings hold.
        platform::runUntilIdle();
        QelMsgHandler_UnregisterMsgHandle(ACCESS_MSG_MAKE_CALL, ACCESS_MSG_MAKE_CALL, remoteRequestHandler);
        QelMsgHandler_UnregisterMsgHandle(ACCESS_MSG_ACTION_URI, ACCESS_MSG_ACTION_URI_EXT, remoteRequestHandler);
        // The refusal must come before setInIdle(true): reaching the idle screen would ask about a
        // request that is still held.
        accessCtr_SetPermissions(false);
        platform::ui::setInIdle(true);
        platform::ui::setReturnToIdleBlocked(false);
        calls.stop();
    }
    callflow::Calls calls;

    // A request arriving from outside, dispatched on the main queue.
    static void arrive(unsigned int id, QEL_WPARAM w, QEL_LPARAM l, const std::string& data = std::string(),
                       bool withData = true)
    {
        // The size is passed explicitly, so NULs inside the string are sent as well. Empty data
        // goes out as size 0 with a null pointer, whatever withData says.
        msgPostMsgToThreadEx(msgGetThreadByName("app_phoneCore"), id, w, l, withData ? static_cast<int>(data.size()) : 0,
                             withData && !data.empty() ? data.data() : nullptr);
        // The check has run by the time arrive() returns, so callers can look at g_ran and
        // popups() straight away.
        platform::runUntilIdle();
    }

    static int popups()
    {
        // Counts the questions since the journal was last cleared, not the ones open now.
        return static_cast<int>(platform::journal::entriesStartingWith("IdleScreenUI_PopupRemoteControlMessage").size());
    }
};

TEST_F(AccessManagerTest, OtherMessagesPassWithoutALogLine)
{
    platform::LogCapture log;
    QEL_MsgQueueHelper::msgObject msg(0x30005, 1, 2);
    EXPECT_TRUE(accessCtr_Process(&msg));
    // A null message is refused, unlike a message of a foreign id, which passes.
    EXPECT_FALSE(accessCtr_Process(nullptr));
    EXPECT_TRUE(log.lines().empty());
}

// Each way a request can go (runs at once, waits for the user, dropped), with
// either answer of the user afterwards.
struct ModeCase {
    const char* name;
    int showOption;     // "ShowActionURIOption"
    int msgBoxEnable;   // "AURIShowMsgBoxEnable"
    int sessions;       // call sessions at arrival
    bool allow;         // the user's answer
    bool passesAtOnce;  // ran without asking
    int asked;          // questions shown
    int ranAfterAnswer; // requests run after the answer
};

// GoogleTest finds this function by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AccessModeTest : public AccessManagerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AccessModeTest, RequestAndAnswer)
{
    const ModeCase& c = GetParam();
    configParser_SetConfigInt("ShowActionURIOption", c.showOption);
    configParser_SetConfigInt("AURIShowMsgBoxEnable", c.msgBoxEnable);
    calls.start(root);
    calls.ringing(c.sessions);
    // Starting the call part and its sessions may write entries, which must not be counted below.
    platform::journal::clear();
    for (unsigned int id : {ACCESS_MSG_MAKE_CALL, ACCESS_MSG_ACTION_URI, ACCESS_MSG_ACTION_URI_NOTIFY,
                            ACCESS_MSG_ACTION_URI_EXT}) {
        SCOPED_TRACE(id);
        g_ran.clear();
        platform::journal::clear();
        // The 11 bytes are the ten characters of the text and its terminating NUL.
        arrive(id, 7, 8, std::string("number=123", 11));
        EXPECT_EQ(g_ran.size(), c.passesAtOnce ? 1u : 0u);
        EXPECT_EQ(popups(), c.asked);
        // Emptied between arrival and answer, so that the next count holds only what the answer
        // released: AlwaysAllowedAllow goes 1 then 0, HeldAllow 0 then 1.
        g_ran.clear();
        accessCtr_SetPermissions(c.allow);
        platform::runUntilIdle();
        // Fatal on purpose, as g_ran[0] is read below.
        ASSERT_EQ(static_cast<int>(g_ran.size()), c.ranAfterAnswer);
        if (c.ranAfterAnswer == 1) {
            EXPECT_EQ(g_ran[0].id, id);
            EXPECT_EQ(g_ran[0].wParam, 7u);
            EXPECT_EQ(g_ran[0].lParam, 8);
        }
        // Only an allowed question changes the settings; ask again next time.
        const bool trusted = c.asked == 1 && c.allow;
        // For HeldAllow the switch goes from 1 to 0 and the limit from empty to "any". HeldDeny
        // keeps both, and so does QuestionOffAllow, where nobody was asked.
        EXPECT_EQ(configParser_GetConfigInt("AURIShowMsgBoxEnable"), trusted ? 0 : c.msgBoxEnable);
        EXPECT_EQ(configParser_GetConfigString("AURILimitIP"), trusted ? "any" : "");
        // Without this reset, an allowed question for the first id would let the remaining ids run
        // unasked.
        configParser_SetConfigInt("AURIShowMsgBoxEnable", c.msgBoxEnable);
        configParser_SetConfigString("AURILimitIP", "");
        // A make-call that ran placed a call (here on the finished screen, no
        // line 7): the next request meets the calls the case started with.
        calls.ringing(c.sessions);
    }
}

// Four situations, each with both answers. Either setting at 0 is enough to let a request run at
// once. The DroppedInCall cases differ from the Held ones only in the one call session, which
// makes the request vanish without a question.
INSTANTIATE_TEST_SUITE_P(
    Modes, AccessModeTest,
    ::testing::Values(ModeCase{"AlwaysAllowedAllow", 0, 1, 0, true, true, 0, 0},
                      ModeCase{"AlwaysAllowedDeny", 0, 1, 0, false, true, 0, 0},
                      ModeCase{"QuestionOffAllow", 1, 0, 0, true, true, 0, 0},
                      ModeCase{"QuestionOffDeny", 1, 0, 0, false, true, 0, 0},
                      ModeCase{"HeldAllow", 1, 1, 0, true, false, 1, 1},
                      ModeCase{"HeldDeny", 1, 1, 0, false, false, 1, 0},
                      ModeCase{"DroppedInCallAllow", 1, 1, 1, true, false, 0, 0},
                      ModeCase{"DroppedInCallDeny", 1, 1, 1, false, false, 0, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(AccessManagerTest, AllowTrustsRemoteControlAndLaterRequestsRunWithoutAsking)
{
    arrive(ACCESS_MSG_MAKE_CALL, 101, 0, "1234");
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(configParser_GetConfigInt("AURIShowMsgBoxEnable"), 0);
    EXPECT_EQ(configParser_GetConfigString("AURILimitIP"), "any");

    // Later requests run at once.
    arrive(ACCESS_MSG_ACTION_URI, 2, 0, "key=OK");
    // g_ran was not cleared: the two entries are the call released by the answer and this request.
    // popups() stays at 1 because the second one raised no question.
    EXPECT_EQ(g_ran.size(), 2u);
    EXPECT_EQ(popups(), 1);
}

// An allowed question fills AURILimitIP with "any" only when it is empty. Here an address is
// already set, and it survives the refusal as well as the later permission.
TEST_F(AccessManagerTest, AllowKeepsALimitAlreadySetAndARefusalChangesNothing)
{
    configParser_SetConfigString("AURILimitIP", "192.168.0.9");
    arrive(ACCESS_MSG_ACTION_URI, 1, 0, "key=OK");
    accessCtr_SetPermissions(false);
    platform::runUntilIdle();
    EXPECT_TRUE(g_ran.empty());
    EXPECT_EQ(configParser_GetConfigInt("AURIShowMsgBoxEnable"), 1);
    EXPECT_EQ(configParser_GetConfigString("AURILimitIP"), "192.168.0.9");

    // The next request asks again; allowed, the limit stays as it was.
    arrive(ACCESS_MSG_ACTION_URI, 2, 0, "key=OK");
    // The journal still holds the question that was refused, so the new one makes two.
    EXPECT_EQ(popups(), 2);
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    EXPECT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(configParser_GetConfigString("AURILimitIP"), "192.168.0.9");
    EXPECT_EQ(configParser_GetConfigInt("AURIShowMsgBoxEnable"), 0);
}

// Once a question is on the screen, the request behind it is fixed and a newcomer is lost, not
// queued. Before the question is shown the opposite holds: the newer request replaces the held
// one.
TEST_F(AccessManagerTest, SecondRequestWhileAskingIsDroppedAndOnlyTheFirstRuns)
{
    arrive(ACCESS_MSG_ACTION_URI, 1, 0, std::string("key=OK", 7));
    arrive(ACCESS_MSG_ACTION_URI, 2, 0, std::string("key=F1", 7));
    EXPECT_EQ(popups(), 1);
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].wParam, 1u);
    EXPECT_EQ(g_ran[0].data, std::string("key=OK", 7));
    EXPECT_EQ(popups(), 1) << "the second one was never asked about";
}

// A held request keeps its data as text: everything up to the first NUL, plus one NUL. The 11
// bytes of "1234", two NULs and "Alice" come back as 5. Missing data, or data starting with a NUL,
// comes back as a single NUL byte, so the handler sees data in each case.
TEST_F(AccessManagerTest, HeldRequestComesBackAsTextWithItsNul)
{
    struct Case {
        const char* name;
        std::string sent;
        bool withData;
        std::string back;  // extra data of the request posted again
    };
    const Case cases[] = {
        {"text with its NUL", std::string("number=123", 11), true, std::string("number=123", 11)},
        {"text without a NUL", "number=123", true, std::string("number=123", 11)},
        {"cut at the first NUL", std::string("1234\0\0Alice", 11), true, std::string("1234", 5)},
        {"no extra data", "", false, std::string(1, '\0')},
        {"a NUL first", std::string("\0abc", 4), true, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ran.clear();
        // The permission given in the round before set this to 0; at 0 the next request would run
        // at once and never be held.
        configParser_SetConfigInt("AURIShowMsgBoxEnable", 1);
        arrive(ACCESS_MSG_MAKE_CALL, 5, 6, c.sent, c.withData);
        ASSERT_TRUE(g_ran.empty());
        accessCtr_SetPermissions(true);
        platform::runUntilIdle();
        ASSERT_EQ(g_ran.size(), 1u);
        EXPECT_EQ(g_ran[0].wParam, 5u);
        EXPECT_EQ(g_ran[0].lParam, 6);
        EXPECT_TRUE(g_ran[0].hasData);
        EXPECT_EQ(g_ran[0].data, c.back);
    }
}

TEST_F(AccessManagerTest, RequestHeldOffTheIdleScreenIsAskedWhenThePhoneReturns)
{
    platform::ui::setInIdle(false);
    // With the return blocked, the request still asks for the idle screen, which the journal
    // shows, but no question can appear.
    platform::ui::setReturnToIdleBlocked(true);
    arrive(ACCESS_MSG_ACTION_URI, 3, 0, std::string("key=OK", 7));
    EXPECT_EQ(platform::journal::entriesStartingWith("UIManager_ReturnToIdle(false)").size(), 1u);
    EXPECT_EQ(popups(), 0);
    // Two separate states: a request is held and needs a question, yet no answer is awaited
    // because nothing was shown.
    EXPECT_TRUE(accessCtr_NeedRequest());
    EXPECT_FALSE(CAccessManager::GetInstance()->IsWaitingAnswer());

    // The screen in front closes: the idle screen asks now, and the answer
    // counts.
    platform::ui::setReturnToIdleBlocked(false);
    platform::ui::setInIdle(true);
    // No queue run lies between setInIdle(true) and this check, so the question is shown within
    // that call.
    EXPECT_EQ(popups(), 1);
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].wParam, 3u);
}

TEST_F(AccessManagerTest, ReturnToIdleAsksRightAway)
{
    platform::ui::setInIdle(false);
    // The return to idle is not blocked here, so one arrival both leaves the other screen and
    // shows the question.
    arrive(ACCESS_MSG_MAKE_CALL, 4, 0, "55");
    EXPECT_EQ(popups(), 1);
    EXPECT_EQ(platform::journal::entriesStartingWith("UIManager_ReturnToIdle").size(), 1u);
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    EXPECT_EQ(g_ran.size(), 1u);
}

TEST_F(AccessManagerTest, NewRequestReplacesOneHeldOffIdleAndAnAnswerWithoutQuestionRunsNothing)
{
    platform::ui::setInIdle(false);
    platform::ui::setReturnToIdleBlocked(true);
    arrive(ACCESS_MSG_ACTION_URI, 1, 0, "a");
    arrive(ACCESS_MSG_ACTION_URI, 2, 0, "b");
    // Nobody has been asked: an answer now only forgets the request.
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    EXPECT_TRUE(g_ran.empty());
    // Even a permission discards the request when no question was shown, so that nothing runs
    // without the user having seen it.
    EXPECT_FALSE(CAccessManager::GetInstance()->HasHeldRequest());

    arrive(ACCESS_MSG_ACTION_URI, 3, 0, "c");
    arrive(ACCESS_MSG_ACTION_URI, 4, 0, "d");
    platform::ui::setReturnToIdleBlocked(false);
    platform::ui::setInIdle(true);
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    ASSERT_EQ(g_ran.size(), 1u);
    // Request 4 took the place of 3 while both waited off the idle screen, so the one question and
    // its answer belong to 4.
    EXPECT_EQ(g_ran[0].wParam, 4u);
}

// The display name is noted when the request arrives and put back on permission, but only for some
// wParam values. The cases sit on both sides of the limits: 91 and 1999 get the old name back, 90
// and 2000 keep the changed one.
TEST_F(AccessManagerTest, DisplayNameOfTheArrivalIsRestoredForCallRequestsThatUseIt)
{
    struct {
        QEL_WPARAM wParam;
        const char* expected;
    } cases[] = {{1100, "At arrival"}, {91, "At arrival"}, {1999, "At arrival"},
                 {1000, "Changed"},    {90, "Changed"},    {2000, "Changed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wParam);
        configParser_SetConfigInt("AURIShowMsgBoxEnable", 1);
        configParser_SetConfigString("DisplayNameValue", "At arrival");
        arrive(ACCESS_MSG_MAKE_CALL, c.wParam, 0, "1234");
        configParser_SetConfigString("DisplayNameValue", "Changed");
        accessCtr_SetPermissions(true);
        // Checked before the queue runs: the name must be back before the released request is
        // dispatched, or the call would go out with the changed one.
        EXPECT_EQ(configParser_GetConfigString("DisplayNameValue"), c.expected);
        platform::runUntilIdle();
    }
}

TEST_F(AccessManagerTest, LogLinesCarryNoExtraData)
{
    platform::LogCapture log;
    arrive(ACCESS_MSG_ACTION_URI, 9, 1, std::string("key=secret-token") + '\0');
    accessCtr_SetPermissions(true);
    platform::runUntilIdle();
    // The line with id and parameters must be there, which also proves that the capture works;
    // otherwise the missing text below would show nothing.
    EXPECT_TRUE(log.contains("CAccessManager::ProcessMsg:0X30017, wParam:9, lParam:1"));
    EXPECT_FALSE(log.contains("secret-token"));
}

}  // namespace
