// The server's park notifications (0xa0044 from the SIP user agent): the
// parked party read from the NOTIFY body, the 2557 notice with its record as
// every handler sees it, the park-notify session of the talk logic, and
// bodies that are not what they should be.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CallPark/ParkSIPMSGHelper.h"
#include "CallPark/callpark_testing.h"
#include "Talk/Routine/ParkNotifyRoutine.h"
#include "park_fixture.h"

namespace {

using parktest::ParkTest;

// 2557 as a handler registered after the park manager reads it, during its
// dispatch: "<line> <lParam> <number>|<name>".
std::vector<std::string> g_seen;

int RecordNotice(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.GetExtraSize() < static_cast<int>(sizeof(DataParkNotify))) {
        g_seen.push_back("short");
        return 0;
    }
    const DataParkNotify* record = static_cast<const DataParkNotify*>(msg.GetExtraData());
    g_seen.push_back(std::to_string(static_cast<long>(msg.wParam)) + " " + std::to_string(static_cast<long>(msg.lParam)) +
                     " " + static_cast<const char*>(record->strNumber) + "|" +
                     static_cast<const char*>(record->strDisplayName));
    return 0;
}

std::string Body(const std::string& identity)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ParkInfo><callpark><parked>" + identity +
           "</parked></callpark></ParkInfo>";
}

class ParkNotifyTest : public ParkTest {
protected:
    void SetUp() override
    {
        ParkTest::SetUp();
        configParser_SetConfigInt("CallParkVisualNotifySwitch", 1);
        configParser_SetConfigInt("BSFTActive", 1);
        g_seen.clear();
        QelMsgHandler_RegisterMsgHandle(2557, 2557, RecordNotice);
    }
    void TearDown() override
    {
        QelMsgHandler_UnregisterMsgHandle(2557, 2557, RecordNotice);
        ParkTest::TearDown();
    }
    // 0xa0044 as the user agent posts it: the body with its NUL.
    void notify(int line, const std::string& body) { post(0xa0044, static_cast<QEL_WPARAM>(line), 0, body); }
    CSingleSession* parkSession() { return sessionInRoutine(ROUTINE_PARK_NOTIFY); }
};

TEST_F(ParkNotifyTest, TheParkedPartyIsReadFromTheIdentity)
{
    struct Row {
        std::string body;
        std::string seen;
    };
    const Row rows[] = {
        {Body("<identity display=\"Carol  Smith\">sip:1234@host</identity>"), "1 1 1234|Carol Smith"},
        {Body("<identity display=\"Bob\">1234</identity>"), "1 1 1234|Bob"},
        {Body("<identity> &lt;sip:1234@h&gt; </identity>"), "1 1 1234|"},
        {Body("<identity display=\"Dan\">SIPS:77@h;user=phone</identity>"), "1 1 77|Dan"},
        {Body("<identity>tel:+4930</identity>"), "1 1 tel:+4930|"},
        {Body("<identity display=\"Eve\"></identity>"), "1 0 |Eve"},
        {Body("<identity>sip:@h</identity>"), "1 0 |"},
    };
    for (const Row& row : rows) {
        g_seen.clear();
        notify(1, row.body);
        EXPECT_EQ(std::vector<std::string>({row.seen}), g_seen) << row.body;
    }
}

TEST_F(ParkNotifyTest, ANoticeWithoutAnIdentityKeepsTheLastParty)
{
    notify(0, Body("<identity display=\"Carol\">sip:300@h</identity>"));
    const std::string noIdentity[] = {
        Body(""),
        "<ParkInfo><callpark/></ParkInfo>",
        "not xml at all <",
        std::string(),
    };
    for (const std::string& body : noIdentity) {
        g_seen.clear();
        if (body.empty()) {
            post(0xa0044, 0, 0);  // no extra data
        } else {
            notify(0, body);
        }
        EXPECT_EQ(std::vector<std::string>({"0 0 300|Carol"}), g_seen) << body;
    }
    // A body without its NUL, or as long as a message can be, is read within
    // its size.
    g_seen.clear();
    const std::string unterminated = Body("<identity>sip:55@h</identity>");
    post(0xa0044, 0, 0, unterminated.data(), static_cast<int>(unterminated.size()));
    const std::string huge = Body("<identity>sip:" + std::string(64 * 1024 - 200, '9') + "@h</identity>");
    post(0xa0044, 0, 0, huge.data(), static_cast<int>(huge.size()));
    ASSERT_EQ(2u, g_seen.size());
    EXPECT_EQ("0 1 55|", g_seen[0]);
    EXPECT_EQ("0 1 " + std::string(64 * 1024 - 200, '9') + "|", g_seen[1]);
}

TEST_F(ParkNotifyTest, NothingIsNotifiedWhileEitherSwitchIsOff)
{
    const std::pair<int, int> switches[] = {{1, 0}, {0, 1}, {0, 0}};
    for (const auto& s : switches) {
        configParser_SetConfigInt("CallParkVisualNotifySwitch", s.first);
        configParser_SetConfigInt("BSFTActive", s.second);
        notify(0, Body("<identity>sip:300@h</identity>"));
        EXPECT_TRUE(g_seen.empty()) << s.first << s.second;
        EXPECT_EQ(nullptr, parkSession());
    }
}

TEST_F(ParkNotifyTest, TheTalkLogicOpensAndClosesTheParkNotifySession)
{
    notify(0, Body("<identity display=\"Carol\">sip:300@pbx.example.net</identity>"));
    CSingleSession* park = parkSession();
    ASSERT_NE(nullptr, park);
    EXPECT_EQ("CDlgParkNotifyUI", park->GetDlgName());
    const DataParkNotify* shown = static_cast<const DataParkNotify*>(park->GetRoutine()->GetDataToUI());
    EXPECT_STREQ("300", static_cast<const char*>(shown->strNumber));
    EXPECT_STREQ("Carol", static_cast<const char*>(shown->strDisplayName));
    // Later notices do not change what the session shows.
    notify(1, Body("<identity display=\"Dan\">sip:400@h</identity>"));
    EXPECT_STREQ("Carol", static_cast<const char*>(shown->strDisplayName));
    // The park is gone: the session of line 0 ends.
    notify(0, Body(""));
    platform::advanceClock(2);
    platform::runUntilIdle();
    for (CBaseSession* s : sessions().GetSessionList()) {
        CSingleSession* single = dynamic_cast<CSingleSession*>(s);
        ASSERT_NE(nullptr, single);
        EXPECT_EQ(1, single->GetRoutine()->GetBindAccount()->GetAccountId());
    }
}

TEST_F(ParkNotifyTest, RecordsQueuedTogetherStayValidForEveryHandler)
{
    // Fifty notices before any is dispatched: each record keeps its own texts
    // until a later one has been dispatched.
    const int kCount = 50;
    for (int i = 0; i < kCount; ++i) {
        const std::string body = Body("<identity display=\"Caller " + std::to_string(i) + "\">sip:" +
                                      std::to_string(1000 + i) + "@h</identity>");
        msgPostMsgToThreadEx(platform::mainQueue(), 0xa0044, 2, 0, static_cast<int>(body.size() + 1), body.c_str());
    }
    platform::runUntilIdle();
    ASSERT_EQ(static_cast<size_t>(kCount), g_seen.size());
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ("2 1 " + std::to_string(1000 + i) + "|Caller " + std::to_string(i), g_seen[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(1, callpark_testing::InFlightNotifies());
    // A notice of someone else's record drops nothing; the next of ours
    // drops the one before it.
    DataParkNotify foreign;
    foreign.strNumber = "9";
    post(2557, 2, 0, &foreign, static_cast<int>(sizeof(foreign)));
    EXPECT_EQ(1, callpark_testing::InFlightNotifies());
    EXPECT_EQ("2 0 9|", g_seen.back());
    notify(2, "<x/>");
    EXPECT_EQ(1, callpark_testing::InFlightNotifies());
    EXPECT_EQ("2 0 1049|Caller 49", g_seen.back());
}

TEST(ParkIdentity, TheNumberOfAnIdentityText)
{
    const std::pair<const char*, const char*> rows[] = {
        {"sip:1234@host", "1234"}, {"1234", "1234"},         {"<sip:1234@h>", "1234"}, {"SIPS:77@h", "77"},
        {" \t1234\n", "1234"},     {"sip:1234", "1234"},     {"x sip:1@h", "x sip:1@h"}, {"<>", ""},
        {"<1234", "<1234"},        {"sip:", ""},             {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.second, ParkSIPMSGHelper::NumberOfIdentity(row.first)) << row.first;
    }
}

}  // namespace
