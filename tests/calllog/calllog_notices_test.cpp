// Missed and forwarded notices: the status entries 12 and 15 with the count,
// the backlight events 6 and 7, every way they are cleared, and the notice
// lists grouped by caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calllog_fixture.h"
#include "platform/log_capture.h"

using calllogtest::CallLogTest;
using calllogtest::Status;
using testing::ElementsAre;
using testing::IsEmpty;

using namespace calllogtest::lists;

namespace {

class CallLogNoticeTest : public CallLogTest {
protected:
    // Two missed calls from 555, one from 666, one forwarded call from 777.
    void AddUnread()
    {
        // The ticks rise, so the forwarded call is at index 0 of all calls and the second call
        // from 555 is at index 0 of the missed ones. The unread counts are 3 missed and 1
        // forwarded, from which the cases below are worked out.
        ASSERT_EQ(Add(3, 10, "555", "Alice"), 0);
        ASSERT_EQ(Add(3, 20, "666", "Bob"), 0);
        ASSERT_EQ(Add(3, 30, "555", "Alice"), 0);
        ASSERT_EQ(Add(4, 40, "777", "Carol"), 0);
    }
};

TEST_F(CallLogNoticeTest, MissedAndForwardedCallsShowTheirCounts)
{
    platform::LogCapture log;
    ASSERT_EQ(Add(3, 10, "555"), 0);
    EXPECT_THAT(Notices(), ElementsAre(Status(12, "1")));
    EXPECT_EQ(Backlight(), std::make_pair(true, false));
    EXPECT_TRUE(log.contains("Current missed call count: 1"));

    ASSERT_EQ(Add(3, 20, "556"), 0);
    ASSERT_EQ(Add(4, 30, "557"), 0);
    // Placed and received calls raise neither notice, so the counts stay at 2 missed and 1
    // forwarded after these two.
    ASSERT_EQ(Add(1, 40, "558"), 0);
    ASSERT_EQ(Add(2, 50, "559"), 0);
    EXPECT_THAT(Notices(), ElementsAre(Status(12, "2"), Status(15, "1")));
    EXPECT_EQ(Backlight(), std::make_pair(true, true));
    EXPECT_TRUE(log.contains("Current forwarded call count: 1"));
}

// One way to clear notices and what must remain of status entries, lights and counts. The action
// is a plain function pointer, so its lambda cannot capture anything.
struct ClearCase {
    const char* name;
    void (*act)(NS_CALLLOG::CCallLogModel*);
    std::vector<Status> left;
    std::pair<bool, bool> lights;
    int missed;
    int forwarded;
};

class NoticeClearTest : public CallLogNoticeTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(NoticeClearTest, ClearsWhatTheListShows)
{
    const ClearCase& c = GetParam();
    AddUnread();
    c.act(model());
    // The expected entries must be given in order of their id, because Notices returns them
    // sorted. Status, lights and counts are checked separately, as a change has to reach all of
    // them.
    EXPECT_EQ(Notices(), c.left);
    EXPECT_EQ(Backlight(), c.lights);
    EXPECT_EQ(model()->MyGetMissedCount(), c.missed);
    EXPECT_EQ(model()->MyGetForwardCount(), c.forwarded);
}

void List(NS_CALLLOG::CCallLogModel* m, const char* action)
{
    // The result is thrown away; what counts is that fetching a list marks the calls it shows as
    // read.
    CallLogSimpleListData list;
    m->GetLogListByClickAction(&list, action);
}

// A list clears just the kinds it shows: all calls clear both, placed calls neither. Removing one
// missed call lowers 3 to 2 and keeps the light on, while removing index 0 of all calls takes the
// only forwarded one and turns its light off. Clearing number 555 takes two of the three missed
// calls and leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Paths, NoticeClearTest,
    testing::Values(
        ClearCase{"ListMissed", [](NS_CALLLOG::CCallLogModel* m) { List(m, kMissed); }, {Status(15, "1")},
                  {false, true}, 0, 1},
        ClearCase{"ListForwarded", [](NS_CALLLOG::CCallLogModel* m) { List(m, kForwarded); }, {Status(12, "3")},
                  {true, false}, 3, 0},
        ClearCase{"ListAll", [](NS_CALLLOG::CCallLogModel* m) { List(m, kAll); }, {}, {false, false}, 0, 0},
        ClearCase{"ListPlaced", [](NS_CALLLOG::CCallLogModel* m) { List(m, kPlaced); },
                  {Status(12, "3"), Status(15, "1")}, {true, true}, 3, 1},
        ClearCase{"RemoveAllMissed", [](NS_CALLLOG::CCallLogModel* m) { m->RemoveAllLogsByClickAction(kMissed); },
                  {Status(15, "1")}, {false, true}, 0, 1},
        ClearCase{"RemoveAll", [](NS_CALLLOG::CCallLogModel* m) { m->RemoveAllLogsByClickAction(kAll); }, {},
                  {false, false}, 0, 0},
        ClearCase{"RemoveOneMissed", [](NS_CALLLOG::CCallLogModel* m) { m->RemoveLog(kMissed, 0); },
                  {Status(12, "2"), Status(15, "1")}, {true, true}, 2, 1},
        ClearCase{"RemoveForwardedFromAll", [](NS_CALLLOG::CCallLogModel* m) { m->RemoveLogList(kAll, {0}); },
                  {Status(12, "3")}, {true, false}, 3, 0},
        ClearCase{"ResetMissedCall", [](NS_CALLLOG::CCallLogModel* m) { m->ResetMissedCall(); }, {Status(15, "1")},
                  {false, true}, 0, 1},
        ClearCase{"ResetForwardedCallChangesNothing", [](NS_CALLLOG::CCallLogModel* m) { m->ResetForwardedCall(); },
                  {Status(12, "3"), Status(15, "1")}, {true, true}, 3, 1},
        ClearCase{"NumberWithTwoUnread", [](NS_CALLLOG::CCallLogModel*) { RemoveMissedDirtyByNumber("555"); },
                  {Status(12, "1"), Status(15, "1")}, {true, true}, 1, 1},
        ClearCase{"NumberWithoutUnread", [](NS_CALLLOG::CCallLogModel*) { RemoveMissedDirtyByNumber("999"); },
                  {Status(12, "3"), Status(15, "1")}, {true, true}, 3, 1},
        ClearCase{"ForwardedNumber", [](NS_CALLLOG::CCallLogModel*) { RemoveForwardDirtyByNumber("777"); },
                  {Status(12, "3")}, {true, false}, 3, 0},
        ClearCase{"NullNumbers",
                  [](NS_CALLLOG::CCallLogModel*) {
                      // A null number is accepted and matches no entry, so the counts of 3 and 1
                      // stay.
                      RemoveMissedDirtyByNumber(nullptr);
                      RemoveForwardDirtyByNumber(nullptr);
                  },
                  {Status(12, "3"), Status(15, "1")}, {true, true}, 3, 1}),
    [](const testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

TEST_F(CallLogNoticeTest, ReadEntriesStayInTheLog)
{
    AddUnread();
    RemoveMissedDirtyByNumber("555");
    // Clearing a number takes away only the notice, so all three missed calls are still listed.
    // Fetching this list also marks the remaining one, from 666, as read.
    EXPECT_EQ(Numbers(kMissed).size(), 3u);
    // Clearing the same number again finds nothing more to clear.
    RemoveMissedDirtyByNumber("555");
    // The count is 0 and not 1 because the list was fetched in between. The second clearing must
    // not take it below zero.
    EXPECT_EQ(model()->MyGetMissedCount(), 0);
}

TEST_F(CallLogNoticeTest, MissedNoticeListGroupsByName)
{
    platform::LogCapture log;
    AddUnread();
    // These two calls have no name, so they share the empty name as their group although their
    // numbers differ.
    ASSERT_EQ(Add(3, 50, "111"), 0);
    ASSERT_EQ(Add(3, 60, "222"), 0);
    // Takes the call from 666 out of the notices. Of five unread calls four remain: two from Alice
    // and two without a name.
    RemoveMissedDirtyByNumber("666");

    MissedNotifyListData list;
    ASSERT_TRUE(model()->GetMissedNotifyList(&list));
    std::vector<std::string> seen;
    for (const MissedCallData& d : list.m_listData) {
        seen.push_back(d.m_strName + "/" + d.m_strNumber + "/" + std::to_string(d.m_nCount));
    }
    // Callers without a name fall into one record with the newest number.
    EXPECT_THAT(seen, ElementsAre("/222/2", "Alice/555/2"));
    // The logged figure is the number of records, 2, while the model's own count below is the
    // number of unread calls, 4.
    EXPECT_TRUE(log.contains("Call log: get missed count is 2"));
    EXPECT_EQ(model()->MyGetMissedCount(), 4) << "the list reads, it does not clear";
    EXPECT_FALSE(model()->GetMissedNotifyList(nullptr));
    EXPECT_FALSE(model()->GetForwardedNotifyList(nullptr));
}

TEST_F(CallLogNoticeTest, ThreeCallsOfOneCallerGiveOneRecord)
{
    // Three calls are the shortest run in which a record already counted twice has to be found and
    // raised again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Add(3, i, "555", "Alice"), 0);
    }
    MissedNotifyListData list;
    ASSERT_TRUE(model()->GetMissedNotifyList(&list));
    ASSERT_EQ(list.m_listData.size(), 1u);
    EXPECT_EQ(list.m_listData.front().m_nCount, 3);
}

TEST_F(CallLogNoticeTest, ForwardedNoticeListHoldsAtMostTwentyOneCallers)
{
    for (int i = 0; i < 25; ++i) {
        // The ticks fall from 100 to 76, so caller 0 is the newest and the callers appear in the
        // order of their numbers.
        CallLogAddItemData call = Call(4, 100 - i, "n" + std::to_string(i), "Caller " + std::to_string(i));
        call.m_strForwardSipName = "900";
        ASSERT_EQ(CallLog_AddLog(call), 0);
    }
    // With tick 1 this call sorts behind all the others, so it is met only after the list of
    // callers is full.
    CallLogAddItemData again = Call(4, 1, "n0", "Caller 0");
    again.m_strForwardSipName = "900";
    again.m_strForwardDisplayName = "Desk";
    ASSERT_EQ(CallLog_AddLog(again), 0);

    ForwardedNotifyList list;
    ASSERT_TRUE(model()->GetForwardedNotifyList(&list));
    // Callers 21 to 24 are left out, but the pass over the entries goes on, since a later call may
    // belong to a caller already listed.
    ASSERT_EQ(list.m_listData.size(), 21u);
    EXPECT_EQ(list.m_listData.front().m_strName, "Caller 0");
    EXPECT_EQ(list.m_listData.front().m_nCount, 2) << "the oldest call of caller 0 still counts";
    // The target comes from the caller's newest call. The older one carries the name "Desk", which
    // does not replace it.
    EXPECT_EQ(list.m_listData.front().m_strForwardTo, "900");
    EXPECT_EQ(list.m_listData.back().m_strName, "Caller 20");
    EXPECT_EQ(list.m_listData.back().m_nCount, 1);
    // The limit applies to the list alone: all 25 + 1 calls remain counted as unread.
    EXPECT_EQ(model()->MyGetForwardCount(), 26);
}

}  // namespace
