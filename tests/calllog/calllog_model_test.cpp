// Adding finished calls: refusals, names, the per-type limit, the order and
// the deferred save on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "CallLog/calllog_testing.h"
#include "Directory/directory_api.h"
#include "calllog_fixture.h"
#include "config/configParser.h"
#include "local_contacts.h"
#include "platform/log_capture.h"
#include "platform/loop.h"

using calllogtest::CallLogTest;
using calllogtest::kFile;
using testing::ElementsAre;
using testing::IsEmpty;

using namespace calllogtest::lists;

namespace {

struct AddCase {
    const char* name;
    int type;
    const char* localUser;
    const char* localServer;
    bool switchOn;
    bool lineKeepsMissed;
    int result;
};

// The tests written with TEST_F share this class but have no parameter, so they must not call
// GetParam.
class AddLogTest : public CallLogTest, public testing::WithParamInterface<AddCase> {};

TEST_P(AddLogTest, StoresOrRefuses)
{
    const AddCase& c = GetParam();
    configParser_SetConfigInt("SaveCallLogSwitch", c.switchOn ? 1 : 0);
    configParser_SetConfigInt(configParser_GetAccountConfigName("AccountMissCallLog", 0).c_str(),
                              c.lineKeepsMissed ? 1 : 0);
    CallLogAddItemData call = Call(c.type, 100, "555");
    call.m_strLocalSipName = c.localUser;
    call.m_strLocalSipServer = c.localServer;

    EXPECT_EQ(CallLog_AddLog(call), c.result);
    // Checks the effect apart from the return value: a stored call gives one entry in the list of
    // all calls, a refused one gives none.
    EXPECT_EQ(Numbers(kAll).size(), c.result == 0 ? 1u : 0u);
    EXPECT_EQ(model()->MyGetDirty(), c.result == 0) << "a refused call changes nothing";
}

// The line setting matters to missed calls alone: with it off, a received call is still stored. A
// missed call whose local user and server match no line is stored too, as there is no line to
// forbid it. The case names become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddLogTest,
    testing::Values(AddCase{"Placed", 1, "100", "sip.example.net", true, true, 0},
                    AddCase{"Forwarded", 4, "100", "sip.example.net", true, true, 0},
                    AddCase{"SwitchOff", 1, "100", "sip.example.net", false, true, -1},
                    AddCase{"TypeZero", 0, "100", "sip.example.net", true, true, -1},
                    AddCase{"TypeFive", 5, "100", "sip.example.net", true, true, -1},
                    AddCase{"MissedOnLineKeepingMissed", 3, "100", "sip.example.net", true, true, 0},
                    AddCase{"MissedOnLineWithoutMissedLog", 3, "100", "sip.example.net", true, false, -1},
                    AddCase{"ReceivedOnLineWithoutMissedLog", 2, "100", "sip.example.net", true, false, 0},
                    AddCase{"MissedOnUnknownLine", 3, "999", "nowhere.example", true, false, 0}),
    [](const testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// The setting is looked up for each call and not remembered from the start. Turning it off also
// leaves the entries already stored in place.
TEST_F(AddLogTest, TheSwitchIsFollowedAsSoonAsItChanges)
{
    EXPECT_EQ(Add(1, 1, "a"), 0);
    configParser_SetConfigInt("SaveCallLogSwitch", 0);
    EXPECT_EQ(Add(1, 2, "b"), -1);
    configParser_SetConfigInt("SaveCallLogSwitch", 1);
    EXPECT_EQ(Add(1, 3, "c"), 0);
    EXPECT_THAT(Numbers(kAll), ElementsAre("c", "a"));
}

TEST_F(AddLogTest, NamesComeFromTheDirectoryElseFromTheCall)
{
    ASSERT_TRUE(phonetest::AddLocalContact("555", "Alice"));
    ASSERT_TRUE(phonetest::AddLocalContact("777", "Forward Target"));
    platform::LogCapture log;

    // Both numbers of this call are in the directory, so the directory names win over "alice@pbx"
    // and "carried".
    CallLogAddItemData known = Call(4, 200, "555", "alice@pbx");
    known.m_strForwardSipName = "777";
    known.m_strForwardDisplayName = "carried";
    // Neither number is in the directory, so the names carried by the call, Bob and Carol, are
    // kept.
    CallLogAddItemData unknown = Call(4, 100, "666", "Bob");
    unknown.m_strForwardSipName = "888";
    unknown.m_strForwardDisplayName = "Carol";
    // With no name from either source the caller's name stays empty, while the forward target
    // falls back to its number, 444.
    CallLogAddItemData nameless = Call(4, 50, "999", "");
    nameless.m_strForwardSipName = "444";
    ASSERT_EQ(CallLog_AddLog(known), 0);
    ASSERT_EQ(CallLog_AddLog(unknown), 0);
    ASSERT_EQ(CallLog_AddLog(&nameless), 0);
    // The cast selects the pointer form of the function, which exists beside the one taking a
    // reference. A null pointer is refused like any other bad call.
    EXPECT_EQ(CallLog_AddLog(static_cast<CallLogAddItemData*>(nullptr)), -1);

    ForwardedNotifyList notices;
    // The notices are read before the list of all calls further down, because fetching that list
    // marks the entries as read and would leave nothing here.
    ASSERT_TRUE(model()->GetForwardedNotifyList(&notices));
    std::vector<std::string> seen;
    for (const ForwardedCallData& d : notices.m_listData) {
        seen.push_back(d.m_strName + " -> " + d.m_strForwardTo);
    }
    EXPECT_THAT(seen, ElementsAre("Alice -> Forward Target", "Bob -> Carol", " -> 444"));
    // The message shows the names as the call carried them, so it is written from the values
    // before the directory replaces them.
    EXPECT_TRUE(log.contains("Call log, to add log remote name(alice@pbx) forward to number(777), forward to "
                             "name(carried)"));
    EXPECT_TRUE(log.contains("Call log: forwarder name is Forward Target"));
    // Lists show the number where there is no name.
    CallLogSimpleListData list;
    ASSERT_TRUE(model()->GetLogListByClickAction(&list, kAll));
    ASSERT_EQ(list.m_listData.size(), 3u);
    // The last entry is the oldest, the nameless call with tick 50. Its notice has an empty name,
    // but the list fills in the number.
    EXPECT_EQ(list.m_listData.back().m_strName, "999");
}

TEST_F(AddLogTest, EachTypeKeepsItsHundredNewest)
{
    // The ticks run from 1000 to 1099, so p0 is the oldest and the type is exactly full.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Add(1, 1000 + i, "p" + std::to_string(i)), 0);
    }
    // Calls of other types find room although the placed calls are at their limit, and they push
    // none of those out.
    ASSERT_EQ(Add(2, 5000, "r"), 0);
    ASSERT_EQ(Add(3, 5000, "m"), 0);
    EXPECT_EQ(Numbers(kPlaced).size(), 100u);

    // The 101st placed call pushes out the oldest placed call only.
    ASSERT_EQ(Add(1, 2000, "p100"), 0);
    const std::vector<std::string> placed = Numbers(kPlaced);
    ASSERT_EQ(placed.size(), 100u);
    EXPECT_EQ(placed.front(), "p100");
    // p0 is gone, so p1 with tick 1001 is now the oldest of the hundred.
    EXPECT_EQ(placed.back(), "p1");
    EXPECT_THAT(Numbers("OpenSubPage(call_log_4)"), ElementsAre("r"));
    EXPECT_THAT(Numbers(kMissed), ElementsAre("m"));

    // A call older than every kept one still goes in, at the end of its run.
    ASSERT_EQ(Add(1, 1, "old"), 0);
    // Room is made before the new call goes in. With tick 1 it would be the oldest itself, and
    // trimming afterwards would throw it straight out again; instead p1 leaves and the call takes
    // the last place.
    EXPECT_EQ(Numbers(kPlaced).back(), "old");
    EXPECT_EQ(Numbers(kPlaced).size(), 100u);
}

TEST_F(AddLogTest, UnreadMissedCallPushedOutKeepsTheCount)
{
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Add(3, 1000 + i, "m" + std::to_string(i)), 0);
    }
    ASSERT_EQ(model()->MyGetMissedCount(), 100);
    // The entry pushed out, m0, is still unread, so the count goes down by one for it and up by
    // one for m100.
    ASSERT_EQ(Add(3, 2000, "m100"), 0);
    EXPECT_EQ(model()->MyGetMissedCount(), 100) << "one unread out, one in";

    // Once read, pushing out an old entry no longer lowers the count.
    ASSERT_TRUE(model()->GetLogListByClickAction(std::make_unique<CallLogSimpleListData>().get(), kMissed));
    // Fetching the missed list set the count to 0. The entry that leaves now is already read, so
    // only the new call changes the count, from 0 to 1.
    ASSERT_EQ(Add(3, 3000, "m101"), 0);
    EXPECT_EQ(model()->MyGetMissedCount(), 1);
}

TEST_F(AddLogTest, EqualTicksKeepTheOrderOfAdding)
{
    ASSERT_EQ(Add(1, 500, "first"), 0);
    ASSERT_EQ(Add(2, 500, "second"), 0);
    ASSERT_EQ(Add(1, 900, "newest"), 0);
    // A call goes in behind those with the same tick, so the three at 500 stay first, second,
    // third even though a newer call was added in between. A negative tick is accepted and sorts
    // below them.
    ASSERT_EQ(Add(1, 500, "third"), 0);
    ASSERT_EQ(Add(1, -5, "negative"), 0);
    EXPECT_THAT(Numbers(kAll), ElementsAre("newest", "first", "second", "third", "negative"));
}

TEST_F(AddLogTest, ChangesWithinFiveSecondsGiveOneWriteFiveSecondsAfterTheFirst)
{
    platform::LogCapture log;
    auto writes = [&log] {
        int n = 0;
        for (const auto& line : log.lines()) {
            // The comparison yields 0 or 1, so adding it counts the matching lines.
            n += line.module == 7 && line.text.find("save call log file end") != std::string::npos;
        }
        return n;
    };
    // This first change starts the five seconds. The later ones do not restart them, or a steady
    // run of calls could put the save off for ever.
    ASSERT_EQ(Add(1, 1, "a"), 0);
    platform::advanceClock(2000);
    ASSERT_EQ(Add(1, 2, "b"), 0);
    platform::advanceClock(2000);
    // Index 0 is the newest placed call, which is b with tick 2.
    ASSERT_TRUE(model()->RemoveLog(kPlaced, 0));
    EXPECT_FALSE(root.exists(kFile));
    EXPECT_EQ(writes(), 0);

    // 2000 + 2000 + 999 makes 4999 ms since the first change, one short of the save.
    platform::advanceClock(999);
    EXPECT_FALSE(root.exists(kFile)) << "not yet: 4999 ms after the first change";
    platform::advanceClock(1);
    EXPECT_EQ(writes(), 1);
    EXPECT_FALSE(model()->MyGetDirty());
    EXPECT_NE(root.read(kFile).find("remote_sip_name=\"a\""), std::string::npos);
    // The save writes the list as it is when the timer fires, so a call added and removed in the
    // meantime never reaches the file.
    EXPECT_EQ(root.read(kFile).find("remote_sip_name=\"b\""), std::string::npos);

    platform::advanceClock(20000);
    EXPECT_EQ(writes(), 1) << "nothing changed since";
    // With nothing changed, SaveToFile returns 0 and writes nothing; a real write returns 1.
    EXPECT_EQ(model()->SaveToFile(), 0);
}

TEST_F(AddLogTest, TimerMessagesOfOthersAreNotTaken)
{
    ASSERT_EQ(Add(1, 1, "a"), 0);
    // A timer message with a different id is answered with 0, meaning not handled, and the log
    // must stay unsaved.
    QEL_MsgQueueHelper::msgObject other(TM_TIMER, 90011, 0);
    EXPECT_EQ(NS_CALLLOG::CCallLogModel::OnMessage(other), 0);
    EXPECT_TRUE(model()->MyGetDirty());
    QEL_MsgQueueHelper::msgObject ours(TM_TIMER, NS_CALLLOG::CALLLOG_SAVE_TIMER_ID, 0);
    // The handler saves as soon as it gets its own timer id, so the file exists without the clock
    // having moved.
    EXPECT_EQ(NS_CALLLOG::CCallLogModel::OnMessage(ours), 1);
    EXPECT_TRUE(root.exists(kFile));
}

// An insertion works from the counts of the types; the one pass over the
// whole list that defines the limit and the order must give the same list
// and notice counts after every step of a long run of changes.
TEST_F(AddLogTest, InsertionFromTypeCountsMatchesThePassOverTheList)
{
    typedef std::tuple<int, int, std::string, bool> Entry;  // type, tick, number, notice
    struct Step {
        std::vector<Entry> entries;
        int missed;
        int forwarded;
    };
    const char* const actions[] = {kAll, kMissed, kPlaced, kReceived, kForwarded};
    // Runs the same sequence of changes with either way of inserting and records the list and both
    // counts after each step. The two runs are comparable only while the random draws do not
    // depend on the state of the model.
    auto run = [&](bool pass) {
        calllog_testing::SetInsertionPass(pass);
        NS_CALLLOG::CCallLogModel::ReleaseInstance();
        // The fixed seed gives both runs the same numbers. Only remainders of the raw output are
        // used, as the results of the library's distributions may differ between implementations.
        std::mt19937 random(7);
        std::vector<Step> steps;
        for (int step = 0; step < 1600; ++step) {
            // Of 40 values, 30 add a call, 4 insert directly, 3 remove one entry and 2 remove a
            // pair. The last one clears a type in a quarter of its cases and otherwise resets the
            // missed calls.
            const unsigned op = random() % 40;
            // Mostly newer calls; ties, and now and then an older one.
            int tick = step / 2;
            if (random() % 8 == 0) {
                // Sets the call back by up to 299 ticks, which makes it land in the middle or at
                // the end of the list and can make early ticks negative.
                tick -= static_cast<int>(random() % 300);
            }
            const std::string number = std::to_string(step);
            if (op < 30) {
                Add(1 + static_cast<int>(random() % 4), tick, number);
            } else if (op < 34) {
                // Types a file may hold too, inserted by the pass in both runs.
                const int types[] = {0, 1, 3, 4, 7, -2};
                NS_CALLLOG::CCallLogModel::ItemData item;
                // The notice flag is drawn independently of the type, so entries other than missed
                // and forwarded calls can carry it as well.
                item.m_nType = types[random() % 6];
                item.m_nBornTick = tick;
                item.m_strRemoteSipName = number;
                item.m_bNotify = random() % 2 == 0;
                model()->MyInsertLog(item, random() % 2 == 0);
            } else if (op < 37) {
                // The index can reach 119, past the end of a list limited to 100, so removals that
                // find nothing are part of the run.
                model()->RemoveLog(actions[random() % 5], static_cast<int>(random() % 120));
            } else if (op < 39) {
                // The two positions are drawn independently, so they may be equal, in either order
                // or out of range.
                model()->RemoveLogList(actions[random() % 5],
                                       {static_cast<int>(random() % 50), static_cast<int>(random() % 150)});
            } else if (random() % 4 == 0) {
                model()->MyClearLogListByType(static_cast<int>(random() % 5));
            } else {
                model()->ResetMissedCall();
            }
            Step now;
            // Reads the entries directly. Fetching them through a list action would clear the
            // notices and so change the very state being compared.
            for (const auto& entry : model()->Entries()) {
                now.entries.emplace_back(entry->m_nType, entry->m_nBornTick, entry->m_strRemoteSipName,
                                         entry->m_bNotify);
            }
            now.missed = model()->MyGetMissedCount();
            now.forwarded = model()->MyGetForwardCount();
            steps.push_back(now);
        }
        // The switch outlives the model, so it is set back for the tests that follow.
        calllog_testing::SetInsertionPass(false);
        return steps;
    };
    const std::vector<Step> counted = run(false);
    const std::vector<Step> pass = run(true);
    ASSERT_EQ(counted.size(), pass.size());
    // The type must match what count_if returns, since std::max takes two values of one type.
    long fullest = 0;
    for (size_t i = 0; i < counted.size(); ++i) {
        // Comparing after each step makes the failure name the first change that split the two
        // runs, not just a different end.
        ASSERT_EQ(counted[i].entries, pass[i].entries) << "step " << i;
        ASSERT_EQ(counted[i].missed, pass[i].missed) << "step " << i;
        ASSERT_EQ(counted[i].forwarded, pass[i].forwarded) << "step " << i;
        for (int type = 1; type <= 4; ++type) {
            fullest = std::max(fullest, std::count_if(counted[i].entries.begin(), counted[i].entries.end(),
                                                      [type](const Entry& e) { return std::get<0>(e) == type; }));
        }
    }
    // Without a full type the run would never push an entry out, and the match would say nothing
    // about the limit.
    EXPECT_EQ(fullest, 100) << "the run reaches the limit of a type";
}

}  // namespace
