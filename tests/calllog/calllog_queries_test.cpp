// Queries of the call-log screens by click action: pages, counts, details,
// removal, redial, last numbers and renames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommonUnits/commonunits_media.h"
#include "Directory/directory_api.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManager.h"
#include "Talk/Routine/DialRoutine.h"
#include "calllog_fixture.h"
#include "talk/call_out_log.h"
#include "common/commonapi.h"
#include "local_contacts.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/paths.h"

using calllogtest::CallLogTest;
using testing::ElementsAre;
using testing::IsEmpty;

using namespace calllogtest::lists;

namespace {

// The first argument of Add is the call type: 1 placed, 2 received, 3 missed, 4 forwarded. The
// second is the time by which the lists are sorted.
class CallLogQueryTest : public CallLogTest {
protected:
    // Newest first: p2 (placed), m2 (missed), r1 (received), f1 (forwarded),
    // m1 (missed), p1 (placed).
    void AddMix()
    {
        // The times rise with each call, so newest first is the reverse of the order here. An
        // ASSERT that fails in this helper leaves only the helper; the test goes on with a shorter
        // log.
        ASSERT_EQ(Add(1, 10, "p1"), 0);
        ASSERT_EQ(Add(3, 20, "m1"), 0);
        ASSERT_EQ(Add(4, 30, "f1"), 0);
        ASSERT_EQ(Add(2, 40, "r1"), 0);
        ASSERT_EQ(Add(3, 50, "m2"), 0);
        ASSERT_EQ(Add(1, 60, "p2"), 0);
    }
};

// The number in the action stands where the pattern has its x and counts from one, so call_log_12
// gives 11. A missing number, a zero, one too large for an int, another prefix or an empty pattern
// gives -1.
TEST(ClickActionTest, NumberAfterThePatternCountsFromZero)
{
    struct Case {
        const char* action;
        const char* pattern;
        int id;
    } cases[] = {
        {"OpenSubPage(call_log_1)", "call_log_x", 0},     {"OpenSubPage(call_log_5)", "call_log_x", 4},
        {"call_log_12", "call_log_x", 11},                {"OpenSubPage(call_log_0)", "call_log_x", -1},
        {"OpenSubPage(call_log_)", "call_log_x", -1},     {"OpenCallLogPage(local_contact_1)", "call_log_x", -1},
        {"", "call_log_x", -1},                           {"local_contact_3", "local_contact_x", 2},
        {"call_log_99999999999", "call_log_x", -1},       {"call_log_2", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonAPI_ParseIdByClickAction(c.action, c.pattern), c.id) << c.action << " / " << c.pattern;
    }
}

TEST_F(CallLogQueryTest, EachListShowsItsTypeNewestFirst)
{
    AddMix();
    EXPECT_THAT(Numbers(kAll), ElementsAre("p2", "m2", "r1", "f1", "m1", "p1"));
    EXPECT_THAT(Numbers(kMissed), ElementsAre("m2", "m1"));
    EXPECT_THAT(Numbers(kPlaced), ElementsAre("p2", "p1"));
    EXPECT_THAT(Numbers(kReceived), ElementsAre("r1"));
    EXPECT_THAT(Numbers(kForwarded), ElementsAre("f1"));
    EXPECT_THAT(Numbers(kAll, 2, 3), ElementsAre("r1", "f1", "m1"));
    EXPECT_THAT(Numbers(kAll, 5, 10), ElementsAre("p1"));
    EXPECT_THAT(Numbers(kAll, 6, 10), IsEmpty()) << "a page past the end is empty but answered";
    EXPECT_THAT(Numbers(kAll, 100, 10), ElementsAre("(refused)"));
    EXPECT_THAT(Numbers(kAll, -1, 10), ElementsAre("(refused)"));
    // Refused here are a number past the known lists, another screen's action, no action at all
    // and a prefix without its number.
    for (const char* action : {"OpenSubPage(call_log_6)", "OpenSubPage(local_contact_1)", "", "call_log_"}) {
        EXPECT_THAT(Numbers(action), ElementsAre("(refused)")) << action;
    }
    EXPECT_FALSE(model()->GetLogListByClickAction(nullptr, kAll));
}

TEST_F(CallLogQueryTest, PageReportsTheTotalOfItsList)
{
    AddMix();
    CallLogSimpleListData list;
    list.m_nCount = 10;
    ASSERT_TRUE(model()->GetLogListByClickAction(&list, kPlaced));
    EXPECT_EQ(list.m_listData.size(), 2u);
    EXPECT_EQ(list.m_nTotalCount, 2);
    const CallLogSimpleData& line = list.m_listData.front();
    EXPECT_EQ(line.m_strName, "p2");
    EXPECT_EQ(line.m_nTime, 60);
    EXPECT_EQ(line.m_nType, 1);

    CallLogSimpleListData untouched;
    // 77 is a marker: a refused query must leave the caller's record as it was.
    untouched.m_nTotalCount = 77;
    EXPECT_FALSE(model()->GetLogListByClickAction(&untouched, "OpenSubPage(other)"));
    EXPECT_EQ(untouched.m_nTotalCount, 77);

    // The log is emptied first to tell an empty list, answered with a total of 0, from an unknown
    // one, which is refused.
    CallLogSimpleListData empty;
    EXPECT_TRUE(NS_CALLLOG::CCallLogModel::GetInstance()->RemoveAllLogsByClickAction(kAll));
    EXPECT_TRUE(model()->GetLogListByClickAction(&empty, kAll)) << "an empty list still answers";
    EXPECT_EQ(empty.m_nTotalCount, 0);
}

TEST_F(CallLogQueryTest, ListOfAllCallsPagesPastTheHundredth)
{
    // Even i are placed and odd i received, 75 of each, so only the list of all calls passes a
    // hundred. Time i makes n149 the newest and n0 the last.
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(Add(1 + i % 2, i, "n" + std::to_string(i)), 0);
    }
    CallLogSimpleListData list;
    // Twenty are asked for from index 140 of 150; ten remain, n9 down to n0.
    list.m_nIndexFrom = 140;
    list.m_nCount = 20;
    ASSERT_TRUE(model()->GetLogListByClickAction(&list, kAll));
    EXPECT_EQ(list.m_nTotalCount, 150);
    ASSERT_EQ(list.m_listData.size(), 10u);
    EXPECT_EQ(list.m_listData.back().m_strNumber, "n0");
}

TEST_F(CallLogQueryTest, CountOfMissedAndForwardedIsWhatIsStillUnread)
{
    AddMix();
    EXPECT_EQ(model()->GetLogCountByClickAction(kAll), 6);
    EXPECT_EQ(model()->GetLogCountByClickAction(kPlaced), 2);
    EXPECT_EQ(model()->GetLogCountByClickAction(kReceived), 1);
    EXPECT_EQ(model()->GetLogCountByClickAction(kMissed), 2);
    EXPECT_EQ(model()->GetLogCountByClickAction(kForwarded), 1);
    EXPECT_EQ(model()->GetLogCountByClickAction("nothing"), 0);
    // Called for its effect, not its result: listing the missed calls marks them as read, so their
    // count falls from 2 to 0.
    Numbers(kMissed);
    EXPECT_EQ(model()->GetLogCountByClickAction(kMissed), 0) << "read, though the entries remain";
    EXPECT_EQ(Numbers(kMissed).size(), 2u);
    EXPECT_EQ(model()->GetLogCountByClickAction(kForwarded), 1);
}

TEST_F(CallLogQueryTest, DetailOfAnEntry)
{
    root.write("/phone/pictures/alice.png", "png");
    ASSERT_TRUE(phonetest::AddLocalContact("555", "Alice", "/phone/pictures/alice.png"));
    CallLogAddItemData call = Call(2, 1234, "555", "Alice");
    call.m_nDuration = 3661;
    ASSERT_EQ(CallLog_AddLog(call), 0);
    // Time 100 is older than 1234, so this entry is index 1 in the list of all calls and 555 is
    // index 0.
    ASSERT_EQ(Add(1, 100, "666"), 0);

    CallLogDetailData detail;
    ASSERT_TRUE(model()->GetLogDetailByClickAction(&detail, kReceived, 0));
    EXPECT_EQ(detail.m_strName, "Alice");
    EXPECT_EQ(detail.m_strNumber, "555");
    EXPECT_EQ(detail.m_strServer, "pbx.example.org");
    EXPECT_EQ(detail.m_strLocalUser, "100");
    EXPECT_EQ(detail.m_strLocalServer, "sip.example.net");
    EXPECT_EQ(detail.m_nTime, 1234);
    EXPECT_EQ(detail.m_strDuration, "01:01:01");
    // The call was added without a picture; this is the one given to the local contact with the
    // same number.
    EXPECT_EQ(detail.m_strImage, "/phone/pictures/alice.png");
    EXPECT_EQ(detail.m_nType, 2);

    CallLogDetailData other;
    ASSERT_TRUE(model()->GetLogDetailByClickAction(&other, kAll, 1));
    EXPECT_EQ(other.m_strName, "") << "no name: the detail leaves it empty";
    EXPECT_EQ(other.m_strImage, CommonUnits_GetDefaultContactImage());

    EXPECT_FALSE(model()->GetLogDetailByClickAction(&other, kAll, 2));
    EXPECT_FALSE(model()->GetLogDetailByClickAction(&other, kAll, -1));
    EXPECT_FALSE(model()->GetLogDetailByClickAction(nullptr, kAll, 0));
    EXPECT_FALSE(model()->GetLogDetailByClickAction(&other, "OpenSubPage(call_log_9)", 0));
}

TEST_F(CallLogQueryTest, DurationText)
{
    // Hours are not wrapped into days and may take a third digit: 360000 / 3600 = 100. 86399 is
    // the last second before 24 hours. A negative duration gives an empty text rather than a time.
    const std::pair<int, const char*> cases[] = {{0, "00:00:00"},   {59, "00:00:59"},    {3661, "01:01:01"},
                                                 {86399, "23:59:59"}, {360000, "100:00:00"}, {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(model()->MyGenDurationString(c.first), c.second) << c.first;
    }
}

TEST_F(CallLogQueryTest, RemovingEntriesByPositionInTheirList)
{
    AddMix();
    // Index 1 counts within the missed calls only, m2 then m1, so m1 goes, which is the fifth
    // entry of the full list.
    EXPECT_TRUE(model()->RemoveLog(kMissed, 1));
    EXPECT_EQ(model()->GetLogCountByClickAction(kMissed), 1) << "the removed entry was unread";
    EXPECT_THAT(Numbers(kAll), ElementsAre("p2", "m2", "r1", "f1", "p1"));
    EXPECT_FALSE(model()->RemoveLog(kMissed, 5));
    EXPECT_FALSE(model()->RemoveLog("nothing", 0));
    EXPECT_TRUE(model()->MyGetDirty());

    // Positions refer to the list as it was: the two newest placed calls go,
    // whatever lies between them.
    ASSERT_EQ(Add(1, 70, "p3"), 0);
    // The placed calls are p3, p2, p1. Positions 1 and 0 name p2 and p3; 7 matches nothing and
    // does not fail the call. Were positions applied one by one to the shrinking list, taking 0
    // first would turn 1 into p1.
    EXPECT_TRUE(model()->RemoveLogList(kPlaced, {1, 0, 7}));
    EXPECT_THAT(Numbers(kAll), ElementsAre("m2", "r1", "f1", "p1"));
    EXPECT_TRUE(model()->RemoveLogList(kAll, {0, 2}));
    EXPECT_THAT(Numbers(kAll), ElementsAre("r1", "p1"));
    EXPECT_FALSE(model()->RemoveLogList("nothing", {0}));

    EXPECT_TRUE(model()->RemoveAllLogsByClickAction(kReceived));
    EXPECT_THAT(Numbers(kAll), ElementsAre("p1"));
    EXPECT_TRUE(model()->RemoveAllLogsByClickAction(kAll));
    EXPECT_THAT(Numbers(kAll), IsEmpty());
    EXPECT_FALSE(model()->RemoveAllLogsByClickAction("nothing"));

    // Changes reach the file only after a delay, so the clock has to move before the file is read.
    platform::advanceClock(5000);
    EXPECT_EQ(root.read(calllogtest::kFile).find("<item"), std::string::npos);
}

TEST_F(CallLogQueryTest, RedialUsesTheNewestPlacedCallAndAUsableLine)
{
    ASSERT_TRUE(phonetest::AddLocalContact("555", "Alice"));
    // The newest placed call went out on line 1, which is no longer registered.
    CallLogAddItemData older = Call(1, 10, "444");
    CallLogAddItemData newer = Call(1, 20, "555");
    newer.m_strLocalSipName = "200";
    newer.m_strLocalSipServer = "sip2.example.net";
    ASSERT_EQ(CallLog_AddLog(older), 0);
    ASSERT_EQ(CallLog_AddLog(newer), 0);
    // The newest entry of all, but received: it must not become the number to redial.
    ASSERT_EQ(Add(2, 30, "333"), 0);
    EXPECT_EQ(CallLog_GetLastOutCall(), "555");
    EXPECT_EQ(CallLog_GetLastNewInCall(), "333");
    EXPECT_EQ(CallLog_GetLastOutCallAccountID(), 1);

    StartLines({0});
    {
        // The call placed ends before the lines change.
        callflow::CallOutLog callOuts;
        EXPECT_EQ(CallLog_GetLastOutCallAccountID(), 0);
        // The action of the full list places no call, though the log holds placed ones; the action
        // of the placed list does.
        model()->RedialNumberByClickAction(kAll);
        EXPECT_THAT(callOuts.take(), IsEmpty());
        model()->RedialNumberByClickAction(kPlaced);
        // The arguments are number, name and line. The call was added without a name; Alice is the
        // contact with that number.
        EXPECT_THAT(callOuts.take(), ElementsAre("talkLogic_CallOut(555, Alice, 0)"));
    }

    // No line is left, so the id is -1, and the redial passes it on instead of giving up. With the
    // contact removed, the number fills the name as well.
    StartLines({});
    callflow::CallOutLog callOuts;
    EXPECT_EQ(CallLog_GetLastOutCallAccountID(), -1);
    ASSERT_TRUE(NS_DIRECTORY::CContactGeneralModel::GetInstance()->RemoveContact("Alice"));
    model()->RedialNumberByClickAction(kPlaced);
    EXPECT_THAT(callOuts.take(), ElementsAre("talkLogic_CallOut(555, 555, -1)"));
}

TEST_F(CallLogQueryTest, EmptyLogHasNoLastNumbersAndNoRedial)
{
    EXPECT_EQ(CallLog_GetLastOutCall(), "");
    EXPECT_EQ(CallLog_GetLastNewInCall(), "");
    EXPECT_EQ(CallLog_GetLastOutCallAccountID(), -1);
    callflow::CallOutLog callOuts;
    // With no placed call there is nothing to dial, and no call with an empty number may go out.
    model()->RedialNumberByClickAction(kPlaced);
    EXPECT_THAT(callOuts.take(), IsEmpty());
}

TEST_F(CallLogQueryTest, DiallingFromTheLog)
{
    callflow::CallOutLog callOuts;
    model()->EnterTalkUI("555");
    // The dialling screen in front holds the number.
    CDialRoutine* dial = CTalklogicManager::GetInstance().GetDialRoutineFromCurrentSession();
    ASSERT_NE(nullptr, dial);
    EXPECT_EQ("555", dial->GetDialedNumber());
    CSessionManager::GetInstance().ExitAllSession(nullptr);
    platform::runUntilIdle();
    EXPECT_TRUE(model()->CallOut("666", "Bob"));
    // One record in all: opening the dialling screen above placed no call. The line is -1, as the
    // caller names none.
    EXPECT_THAT(callOuts.take(), ElementsAre("talkLogic_CallOut(666, Bob, -1)"));
}

TEST_F(CallLogQueryTest, ContactChangesRenameEntries)
{
    // This entry has two numbers a rename can hit: its own, 555, and the one it was forwarded to,
    // 777.
    CallLogAddItemData forwarded = Call(4, 40, "555", "carried");
    forwarded.m_strForwardSipName = "777";
    forwarded.m_strForwardDisplayName = "Target";
    ASSERT_EQ(CallLog_AddLog(forwarded), 0);
    ASSERT_EQ(Add(1, 30, "666", "Bob"), 0);
    ASSERT_EQ(Add(2, 20, "888", "Eve"), 0);
    // Lets the pending save run, so that the dirty flag checked after the first update stems from
    // the rename and not from adding the entries.
    platform::advanceClock(5000);
    ASSERT_FALSE(model()->MyGetDirty());

    // The order inside matters: the list is read first, which clears the forwarded notice, so the
    // part with "to " adds nothing in the checks below.
    auto names = [this] {
        std::vector<std::string> out;
        CallLogSimpleListData list;
        model()->GetLogListByClickAction(&list, kAll);
        for (const auto& line : list.m_listData) {
            out.push_back(line.m_strName);
        }
        ForwardedNotifyList notices;
        model()->GetForwardedNotifyList(&notices);
        for (const auto& d : notices.m_listData) {
            out.push_back("to " + d.m_strForwardTo);
        }
        return out;
    };

    CallLogUpdateData update;
    update.m_strMobileNumber = "666";
    update.m_strOtherNumber = "777";
    update.m_strDisplayName = "Robert";
    EXPECT_TRUE(CallLog_UpdateLog(update));
    EXPECT_TRUE(model()->MyGetDirty());
    // Listing clears the forwarded notice; read the target first.
    ForwardedNotifyList notices;
    model()->GetForwardedNotifyList(&notices);
    ASSERT_EQ(notices.m_listData.size(), 1u);
    EXPECT_EQ(notices.m_listData.front().m_strForwardTo, "Robert");

    // A removed contact leaves its entries without a name: lists show the number.
    update.m_strDisplayName.clear();
    EXPECT_TRUE(CallLog_UpdateLog(update));
    EXPECT_THAT(names(), ElementsAre("carried", "666", "Eve"));

    // A forward target alone is not stored, so renaming it is no change.
    platform::advanceClock(5000);
    CallLogUpdateData target;
    target.m_strOfficeNumber = "777";
    target.m_strDisplayName = "T";
    EXPECT_TRUE(CallLog_UpdateLog(target));
    EXPECT_FALSE(model()->MyGetDirty());
    CallLogUpdateData none;
    none.m_strDisplayName = "Nobody";
    EXPECT_TRUE(CallLog_UpdateLog(none)) << "empty numbers name no entry";
    EXPECT_FALSE(model()->MyGetDirty());

    // The blank first item must rename nothing; the second renames the entry of 888 from Eve to
    // Evelyn.
    model()->UpdateDispName({SuperSearchItemData(), [] {
                                 SuperSearchItemData d;
                                 d.m_strName = "Evelyn";
                                 d.m_strNumber = "888";
                                 return d;
                             }()});
    EXPECT_TRUE(model()->MyGetDirty());
    EXPECT_THAT(names(), ElementsAre("carried", "666", "Evelyn"));

    // Taking the contacts' names back leaves the names the calls carried:
    // "carried" was never a contact's; 666 and 888 show their calls' own
    // names again.
    EXPECT_TRUE(CallLog_ResetLogContactName());
    EXPECT_THAT(names(), ElementsAre("carried", "Bob", "Eve"));
    platform::advanceClock(5000);
    // The file is written after the reset, so it holds the call's own name and not Evelyn.
    EXPECT_NE(root.read(calllogtest::kFile).find("remote_display_name=\"Eve\""), std::string::npos);

    // The keypad digits keep the name the entry was added with.
    CallLogSearchListData hits;
    // On a keypad E, V, E are 3, 8, 3. No number in the log contains 383, so the hit comes from
    // the name.
    EXPECT_TRUE(CallLog_Search(&hits, "383"));
    ASSERT_EQ(hits.m_listData.size(), 1u);
    EXPECT_EQ(hits.m_listData.front().m_strNumber, "888");
}

}  // namespace
