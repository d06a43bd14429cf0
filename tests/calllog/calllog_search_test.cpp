// Search over the call log: the key search (number or name mode, sorted, each
// caller once, paged) and the most called numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CallLog/CallLogSearchHelper.h"
#include "calllog_fixture.h"

using calllogtest::CallLogTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class CallLogSearchTest : public CallLogTest {
protected:
    // A count of 0 asks for everything from the start index on. When the search returns false the
    // result is the single text "(none)" and total keeps its old value, so a test must not read it
    // then.
    static std::vector<std::string> Hits(const std::string& key, int from = 0, int count = 0, int* total = nullptr)
    {
        CallLogSearchListData list;
        list.m_nIndexFrom = from;
        list.m_nCount = count;
        std::vector<std::string> out;
        if (!CallLog_Search(&list, key)) {
            out.push_back("(none)");
            return out;
        }
        for (const CallLogSearchData& hit : list.m_listData) {
            out.push_back(hit.m_strName + "/" + hit.m_strNumber);
        }
        if (total != nullptr) {
            *total = list.m_nTotalCount;
        }
        return out;
    }
    // Pages like Hits but takes no key: the numbers come from the placed calls, most called first.
    static std::vector<std::string> Recent(int from = 0, int count = 0, int* total = nullptr)
    {
        CallLogSearchListData list;
        list.m_nIndexFrom = from;
        list.m_nCount = count;
        std::vector<std::string> out;
        if (!CallLog_SearchRecentOutCall(&list)) {
            out.push_back("(none)");
            return out;
        }
        for (const CallLogSearchData& hit : list.m_listData) {
            out.push_back(hit.m_strName + "/" + hit.m_strNumber);
        }
        if (total != nullptr) {
            *total = list.m_nTotalCount;
        }
        return out;
    }
};

TEST_F(CallLogSearchTest, DigitsSearchNumbersAndKeypadNamesLettersSearchNames)
{
    // On a keypad Bob is 262, Zed 933 and Ann 266. The number 2539 does not contain 262, so that
    // key can find Bob through the name alone.
    ASSERT_EQ(Add(2, 10, "2539", "Bob"), 0);
    ASSERT_EQ(Add(3, 20, "262", "Zed"), 0);
    ASSERT_EQ(Add(1, 30, "777", "Ann"), 0);
    ASSERT_EQ(Add(1, 40, "888", "ann"), 0);

    struct Case {
        const char* key;
        std::vector<std::string> hits;
    } cases[] = {
        {"262", {"Bob/2539", "Zed/262"}},  // Bob's keypad digits and Zed's number
        {"777", {"Ann/777"}},
        {"266", {"Ann/777", "ann/888"}},   // keypad digits of both names
        {"Ann", {"Ann/777", "ann/888"}},   // names without regard to case
        {"*1", {"(none)"}},
        {"Nobody", {"(none)"}},
        {"", {"(none)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hits(c.key), c.hits) << c.key;
    }
    EXPECT_FALSE(CallLog_Search(nullptr, "262"));
}

TEST_F(CallLogSearchTest, EachCallerOnceSortedByNameThenNumber)
{
    // Five calls with the same name and number must give one hit; 444 and 111 share the name but
    // stay callers of their own.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Add(1, i, "555", "Alice"), 0);
    }
    ASSERT_EQ(Add(2, 10, "444", "Alice"), 0);
    ASSERT_EQ(Add(3, 11, "333", "Aaron"), 0);
    ASSERT_EQ(Add(3, 12, "222", ""), 0);
    ASSERT_EQ(Add(3, 13, "111", "Alice"), 0);
    int total = 0;
    EXPECT_THAT(Hits("Alice", 0, 0, &total), ElementsAre("Alice/111", "Alice/444", "Alice/555"));
    EXPECT_EQ(total, 3);
    EXPECT_THAT(Hits("Alice", 1, 1, &total), ElementsAre("Alice/444"));
    EXPECT_EQ(total, 3);
    // Index 3 equals the number of hits and is refused, unlike the lists by click action, which
    // answer that index with an empty page.
    EXPECT_THAT(Hits("Alice", 3, 1), ElementsAre("(none)"));
    EXPECT_THAT(Hits("222"), ElementsAre("222/222")) << "no name: the number stands for it";
}

TEST_F(CallLogSearchTest, MatchModeFollowsTheFirstCharacter)
{
    NS_CALLLOG::CCallLogSearchHelper helper(model());
    CallLogSearchListData list;
    // A digit, * or # in front selects mode 1, whatever follows; a letter or + selects mode 2. So
    // 1a and a1 differ, and a number typed with + is searched in mode 2.
    const std::pair<const char*, int> cases[] = {{"1a", 1}, {"*", 1}, {"#9", 1}, {"a1", 2}, {"+1", 2}};
    for (const auto& c : cases) {
        helper.MyReSearch(&list, c.first);
        EXPECT_EQ(helper.MatchMode(), c.second) << c.first;
    }
    EXPECT_FALSE(helper.MyInsert(nullptr));
    EXPECT_FALSE(helper.MyReSearch(nullptr, "1"));
    EXPECT_FALSE(helper.MyCopyResult(&list, ""));
}

TEST_F(CallLogSearchTest, ChangesOfTheLogDropTheHits)
{
    ASSERT_EQ(Add(1, 1, "555", "Alice"), 0);
    // This search has to come first: it leaves hits behind that the removal must drop, or the
    // second search would still find Alice.
    EXPECT_THAT(Hits("Alice"), ElementsAre("Alice/555"));
    EXPECT_TRUE(model()->RemoveAllLogsByClickAction("OpenSubPage(call_log_1)"));
    EXPECT_THAT(Hits("Alice"), ElementsAre("(none)"));
}

TEST_F(CallLogSearchTest, MostCalledNumbersStableByCount)
{
    // A three times, B three times with the newest call of all, C once.
    const char* calls[] = {"A", "C", "A", "B", "A", "B", "B"};
    // Times run from 1 to 7. A and B both reach three calls; B's last is at 7 and A's at 5, so the
    // tie goes to B.
    int tick = 0;
    for (const char* n : calls) {
        ASSERT_EQ(Add(1, ++tick, n, std::string("name ") + n), 0);
    }
    // The newest entry, but received, so it does not count as a called number.
    ASSERT_EQ(Add(2, 100, "R"), 0);
    // Called once like C but at time 0, so it comes after C; without a name the number fills in.
    ASSERT_EQ(Add(1, 0, "D", ""), 0);
    int total = 0;
    EXPECT_THAT(Recent(0, 0, &total), ElementsAre("name B/B", "name A/A", "name C/C", "D/D"));
    EXPECT_EQ(total, 4);
    EXPECT_THAT(Recent(2, 2, &total), ElementsAre("name C/C", "D/D"));
    EXPECT_THAT(Recent(4, 2), ElementsAre("(none)"));
    EXPECT_FALSE(CallLog_SearchRecentOutCall(nullptr));
}

TEST_F(CallLogSearchTest, CombinedSearchOffersAtMostTen)
{
    SuperSearchListData empty;
    EXPECT_TRUE(CallLog_SuperSearchRecentOutCall(&empty));
    EXPECT_THAT(empty.m_listData, IsEmpty());
    EXPECT_EQ(empty.m_nTotalCount, 0);

    // Fifteen numbers with one call each: the tie leaves the newest first, so n14 leads and n5 is
    // the tenth.
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(Add(1, i, "n" + std::to_string(i)), 0);
    }
    SuperSearchListData list;
    // More than the limit is asked for. Both the page and the total stop at ten, although fifteen
    // numbers were called.
    list.m_nCount = 50;
    ASSERT_TRUE(CallLog_SuperSearchRecentOutCall(&list));
    EXPECT_EQ(list.m_listData.size(), 10u);
    EXPECT_EQ(list.m_nTotalCount, 10);
    EXPECT_EQ(list.m_listData.front().m_strNumber, "n14");
    EXPECT_EQ(list.m_listData.front().m_strName, "n14");

    SuperSearchListData later;
    later.m_nIndexFrom = 8;
    later.m_nCount = 1;
    ASSERT_TRUE(CallLog_SuperSearchRecentOutCall(&later));
    EXPECT_EQ(later.m_listData.size(), 2u) << "the page runs to the tenth number whatever was asked";
    SuperSearchListData outside;
    // The limit also bounds the start index: 10 is refused though five more numbers were called.
    outside.m_nIndexFrom = 10;
    EXPECT_FALSE(CallLog_SuperSearchRecentOutCall(&outside));
    EXPECT_FALSE(CallLog_SuperSearchRecentOutCall(nullptr));
}

}  // namespace
