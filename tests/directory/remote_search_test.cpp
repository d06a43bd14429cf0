// Searches of the downloaded remote phonebooks: typing narrows the hits,
// windows copy them, the search worker hands results to the screen's own
// receiver (and to nobody once it is gone), the number searches and the
// caller-name lookup in the tree's index order, and a caller named by the
// talk logic from a remote entry.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "Directory/Remote/ContactRemoteSearch.h"
#include "Directory/directory_api.h"
#include "Directory/directory_testing.h"
#include "config/configParser.h"
#include "remote_fixture.h"
#include "talk/call_flow.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace remotetest {
namespace {

using NS_DIRECTORY::CContactRemoteSearchAction;

// The hits keep their list order, so comparing the returned names also checks the order in which a
// search ranks them.
std::vector<std::string> Names(const std::list<RemoteSearchItemData>& items)
{
    std::vector<std::string> out;
    for (const RemoteSearchItemData& item : items) {
        out.push_back(item.m_strName);
    }
    return out;
}

// A screen waiting for its search: reads the result inside its callback.
class SearchScreen : public NS_TA::CTaskActionCallbackBase {
public:
    // The result is copied out of the job here, so a test can inspect it after the callback has
    // returned without touching the job again.
    void OnTaskActionCallback(NS_TA::CTaskAction* job) override
    {
        // Counted before the type check, because a failed ASSERT returns from this method at once;
        // a job of the wrong type then still ends the wait in Async instead of running into its
        // timeout.
        ++calls;
        ASSERT_EQ(job->GetRequestType(), static_cast<unsigned int>(NS_TA::TA_REQUEST_REMOTE_PHONEBOOK_SEARCH));
        // The cast is unchecked, so it relies on the request type compared just above.
        result = static_cast<CContactRemoteSearchAction*>(job)->GetResultListData();
    }
    int calls = 0;
    RemoteSearchListData result;
};

// Each test writes its own phonebook list, since SetUp only starts the server and lays out the
// pages. The contacts are chosen so that one key can match by number, by keypad digits or by
// letters: 5 is in Anna's 5550101 and Bob's 4455, and begins Kim's 546.
class RemoteSearchTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        TA_START_SERVER(http.Start(why_));
        // Names as keypad digits: Anna 2662, Bob 262, Jon 566, Kim 546, Lou 568.
        http.AddFile("a.xml", DirectoryPage({{"Lou", {"1234"}},
                                             {"Kim", {"7000"}},
                                             {"Anna", {"5550101"}},
                                             {"Jon", {"5600"}},
                                             {"Bob", {"4455"}}}));
        http.AddFile("b.xml", DirectoryPage({{"Dan", {"5602"}}}));
    }
    std::string Page(const std::string& name) const { return http.Url("/files/" + name); }
    // Phonebook a downloaded, b held on the server until released.
    void StartHeld()
    {
        WriteList({{"A", Page("a.xml")}, {"B", http.Url("/held/b.xml")}});
        ASSERT_TRUE(WaitStatus(Page("a.xml"), CContactRemoteModel::FILE_DOWNLOADED));
    }
    void ReleaseB()
    {
        // The presence of this file lets the held request finish; its empty content does not
        // matter, as B's entry comes from the b.xml laid out in SetUp.
        http.AddFile("release-b.xml", "");
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Status(http.Url("/held/b.xml")), CContactRemoteModel::FILE_DOWNLOADED);
    }
    // The defaults ask for every hit: a count of 0 sets no limit, and begin is the index of the
    // first hit to copy. The same holds for Async.
    static RemoteSearchListData Request(const std::string& key, int begin = 0, int count = 0)
    {
        RemoteSearchListData list;
        list.m_strSearchKey = key;
        list.m_nIndexFrom = begin;
        list.m_nCountToGet = count;
        return list;
    }
    // A search on the worker; the hits its receiver got.
    RemoteSearchListData Async(const std::string& key, int begin = 0, int count = 0, std::string click = "",
                               bool all = true)
    {
        // The screen lives on this stack frame, so the call has to wait for the result before it
        // returns. An empty click with all set searches every phonebook; with all false the click
        // action names the one to search.
        SearchScreen screen;
        EXPECT_TRUE(Model()->SearchAsync(key, begin, count, &screen, click, all));
        EXPECT_TRUE(platform::pumpUntil([&] { return screen.calls > 0; }, kWaitMs));
        // Runs whatever is still queued after the first result, so that a second delivery of the
        // same search would raise the count above 1.
        platform::runUntilIdle();
        EXPECT_EQ(screen.calls, 1);
        return screen.result;
    }
    void SwitchNames(bool on) { configParser_SetConfigInt("SearchNameFromRemoteSwitch", on ? 1 : 0); }

    tatest::HttpServer http;
};

TEST_F(RemoteSearchTest, TypingNarrowsTheRememberedHitsAndPagingCopiesThem)
{
    StartHeld();
    // The worker's helper and the model's own remember a search each.
    RemoteSearchListData five = Async("5");
    // Anna and Bob match by number (5550101, 4455), while Jon, Kim and Lou begin with 5 on the
    // keypad (566, 546, 568). They come in name order, not in the page's order of Lou, Kim, Anna,
    // Jon, Bob.
    EXPECT_THAT(Names(five.m_listData), ElementsAre("Anna", "Bob", "Jon", "Kim", "Lou"));
    EXPECT_EQ(five.m_nTotalCount, 5);
    RemoteSearchListData an = Request("an");
    // The index -1 with the last argument true covers every phonebook. This runs in the model and
    // not on the worker, so it leaves the worker's remembered 5 in place for the steps below.
    ASSERT_TRUE(Model()->Search(&an, -1, true));
    EXPECT_THAT(Names(an.m_listData), ElementsAre("Anna"));
    for (const RemoteSearchItemData& hit : five.m_listData) {
        // Hits of this search carry type 2, whereas those of the multiple-number search carry 0.
        EXPECT_EQ(hit.m_nType, 2);
    }
    EXPECT_THAT(five.m_listData.front().m_vecNumber, ElementsAre("5550101"));

    // Dan (5602) arrives: only a search of the tree finds him.
    ReleaseB();
    struct Step {
        const char* what;
        std::function<RemoteSearchListData()> run;
        std::vector<std::string> names;
        int total;
    };
    // The order of the steps matters, as each one builds on the search remembered by an earlier
    // one, separately for Async and for Search. The first shows it: Dan's 5602 holds 56, yet he is
    // missing because only the five hits of 5 are narrowed. Going back to the shorter 5 cannot be
    // answered from the hits of 56, so the tree is read and he appears, after the first
    // phonebook's hits. A window leaves the total at 6, though it copies only the hits from index
    // 4 on.
    const std::vector<Step> steps = {
        {"one more digit narrows", [&] { return Async("56"); }, {"Jon", "Lou"}, 2},
        {"an erased digit searches anew", [&] { return Async("5"); }, {"Anna", "Bob", "Jon", "Kim", "Lou", "Dan"}, 6},
        {"another window of the same key", [&] { return Async("5", 4, 5); }, {"Lou", "Dan"}, 6},
        {"the same text in other case is copied",
         [&] {
             // Dan also contains "an", so his absence proves that the hits remembered before he
             // arrived were reused.
             RemoteSearchListData l = Request("AN");
             EXPECT_TRUE(Model()->Search(&l, -1, true));
             return l;
         },
         {"Anna"}, 1},
        {"another URL searches anew",
         [&] {
             // Index 1 is the second phonebook, counted from 0, while the click action in the last
             // step counts from 1: remote_phonebook_2 gives the same Dan.
             RemoteSearchListData l = Request("AN");
             EXPECT_TRUE(Model()->Search(&l, 1, false));
             return l;
         },
         {"Dan"}, 1},
        {"back under every phonebook, anew",
         [&] {
             // The remembered hits now cover only the second phonebook. Reusing them for the same
             // key would lose Anna, so a change of scope has to discard them just as a changed key
             // can.
             RemoteSearchListData l = Request("an");
             EXPECT_TRUE(Model()->Search(&l, -1, true));
             return l;
         },
         {"Anna", "Dan"}, 2},
        {"a phonebook by click action on the worker", [&] { return Async("5", 0, 0, "remote_phonebook_2", false); },
         {"Dan"}, 1},
    };
    for (const Step& step : steps) {
        const RemoteSearchListData got = step.run();
        EXPECT_EQ(Names(got.m_listData), step.names) << step.what;
        EXPECT_EQ(got.m_nTotalCount, step.total) << step.what;
    }
}

TEST_F(RemoteSearchTest, BadRequestsAreRefusedAndChangeNothing)
{
    StartHeld();
    http.AddFile("release-b.xml", "");
    ASSERT_TRUE(WaitIdle());
    // Both phonebooks together give six hits for 5, so a window starting at 7 lies past them. The
    // dummy item added next shows that a refused search leaves the caller's list as it was.
    RemoteSearchListData kept = Request("5", 7);
    kept.m_listData.push_back(RemoteSearchItemData());
    EXPECT_FALSE(Model()->Search(&kept, -1, true)) << "a window past the hits";
    EXPECT_EQ(kept.m_listData.size(), 1u);
    EXPECT_FALSE(Model()->Search(nullptr, -1, true));
    RemoteSearchListData empty = Request("");
    EXPECT_FALSE(Model()->Search(&empty, -1, true));
    // After this there is no current page, which is what index -1 refers to when the last argument
    // is false. With true, as in the loop below, the same index still works.
    Model()->LeaveOut();
    RemoteSearchListData noPage = Request("5");
    EXPECT_FALSE(Model()->Search(&noPage, -1, false)) << "no current page";
    // A key that matches nothing is a successful search with an empty list and a total of 0,
    // unlike the empty key, which is refused. The characters %, * and # are taken literally and do
    // not act as wildcards.
    for (const std::string& key : {std::string(10000, '5'), std::string("%"), std::string("*"), std::string("#")}) {
        RemoteSearchListData list = Request(key);
        EXPECT_TRUE(Model()->Search(&list, -1, true)) << key.substr(0, 8);
        EXPECT_THAT(list.m_listData, IsEmpty()) << key.substr(0, 8);
        EXPECT_EQ(list.m_nTotalCount, 0);
    }
    NS_TA::CTaskActionCallbackBase* none = nullptr;
    std::string click;
    // A search without a receiver is turned down at the call.
    EXPECT_FALSE(Model()->SearchAsync("5", 0, 0, none, click, true));
    EXPECT_EQ(Model()->GetEntryCount(), 6);

    // The job itself: without reading locally it finds nothing; it only reads.
    CContactRemoteSearchAction* job = TaskAction_CreateRemoteContactSearchAction();
    ASSERT_NE(job, nullptr);
    job->SetKey("5");
    // The root key covers both phonebooks, hence the total of 6 once the job may search.
    job->SetUrl(kRoot);
    // Key and URL alone are not enough: Exec fails until SetSearchLocal(true) has been called.
    EXPECT_FALSE(job->Exec());
    job->SetSearchLocal(true);
    EXPECT_TRUE(job->Exec());
    EXPECT_EQ(job->GetTotalCount(), 6);
    job->SetRead(false);
    EXPECT_FALSE(job->Exec());
    EXPECT_EQ(job->GetTaskActionErrorType(), NS_TA::TA_OPERATION_NOT_SUPPORTED);
    // The job comes from the matching create function and was never handed to the worker, so the
    // test has to destroy it itself. Destroying null is accepted and returns 0.
    TaskAction_DestroyRemoteContactSearchAction(job);
    EXPECT_EQ(TaskAction_DestroyRemoteContactSearchAction(nullptr), 0);
}

TEST_F(RemoteSearchTest, AReloadLeavesNoStaleHitsForTheWorker)
{
    WriteList({{"A", Page("a.xml")}});
    ASSERT_TRUE(WaitIdle());
    // This search makes the worker remember five hits for 5. The same key is used again after each
    // change, since that is the case in which remembered hits could be handed out without a look
    // at the tree.
    EXPECT_EQ(Async("5").m_nTotalCount, 5);
    http.AddFile("a.xml", DirectoryPage({{"Kim", {"7000"}}}));
    ASSERT_TRUE(Model()->ReloadConfigure());
    ASSERT_TRUE(WaitIdle());
    const RemoteSearchListData again = Async("5");
    EXPECT_THAT(Names(again.m_listData), ElementsAre("Kim"));

    http.AddFile("a.xml", DirectoryPage({{"Lou", {"1234"}}}));
    // The second way to replace the tree is a forced update instead of a reload of the
    // configuration. It too must invalidate the hits, now those that hold Kim.
    EXPECT_EQ(Model()->Update(true), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Names(Async("5").m_listData), ElementsAre("Lou"));
}

TEST_F(RemoteSearchTest, AScreenGoneBeforeItsResultGetsNothing)
{
    WriteList({{"A", Page("a.xml")}});
    ASSERT_TRUE(WaitIdle());
    std::string click;
    // Gone before the worker's result comes back to the main thread.
    auto gone = std::make_unique<SearchScreen>();
    ASSERT_TRUE(Model()->SearchAsync("5", 0, 0, gone.get(), click, true));
    // No pump runs between the request and this line, so the result cannot have been delivered
    // yet; only a result that finds its receiver gone is tested here.
    gone.reset();
    // A screen made next (often at the same address) gets its own result only.
    auto next = std::make_unique<SearchScreen>();
    ASSERT_TRUE(Model()->SearchAsync("56", 0, 0, next.get(), click, true));
    ASSERT_TRUE(platform::pumpUntil([&] { return next->calls > 0; }, kWaitMs));
    // Drains the queue so that a late result of the first search, if it went to the new screen,
    // would show up as a second call. The differing keys 5 and 56 tell which search the screen was
    // given.
    platform::runUntilIdle();
    EXPECT_EQ(next->calls, 1);
    EXPECT_EQ(next->result.m_strSearchKey, "56");

}

TEST_F(RemoteSearchTest, NumberSearchesWalkEveryEntryInIndexOrder)
{
    http.AddFile("five.xml", DirectoryPage({{"Ann", {"9100", "800"}},
                                            {"Ben", {"800", "9101"}},
                                            {"Cy", {"9102"}},
                                            {"Di", {"9103"}},
                                            {"Ed", {"9104"}},
                                            {"Flo", {"123"}}}));
    WriteList({{"Five", Page("five.xml")}});
    ASSERT_TRUE(WaitIdle());
    // The hits in index order: by bucket of the key's hash, later keys first
    // within a bucket (a small tree: 193 buckets).
    std::vector<std::pair<std::string, std::string>> order;  // key, name
    // The generated keys are read from the tree because the expected order depends on their
    // hashes.
    for (const std::string& key : Node(Page("five.xml")).children) {
        order.emplace_back(key, Node(key).name);
    }
    std::vector<std::pair<std::string, std::string>> indexOrder = order;
    std::stable_sort(indexOrder.begin(), indexOrder.end(), [&](const auto& a, const auto& b) {
        // The modulus has to equal the bucket count of the tree for this few entries. If the
        // tree's sizes change, this number must follow, or the expected order no longer matches
        // the walk.
        const uint32_t ba = NS_DIRECTORY::str_hash(a.first) % 193;
        const uint32_t bb = NS_DIRECTORY::str_hash(b.first) % 193;
        if (ba != bb) {
            return ba < bb;
        }
        // Same bucket: the one indexed later stands in front.
        return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first > b.first;
    });
    std::vector<std::string> hitsByIndex;
    for (const auto& entry : indexOrder) {
        // Flo's 123 is the only number list without 91, so the other five are the expected hits.
        if (entry.second != "Flo") {
            hitsByIndex.push_back(entry.second);
        }
    }

    RemoteSearchListData multi;
    multi.m_strSearchKey = "91";
    multi.m_nCountToGet = 2;
    ASSERT_TRUE(Directory_SearchRemoteWithMultNumber(&multi));
    // The count of 2 does not shorten the list: all five hits are returned, but only the first two
    // have their numbers filled in, as the loop below checks.
    EXPECT_EQ(Names(multi.m_listData), hitsByIndex);
    EXPECT_EQ(multi.m_nTotalCount, 5);
    int i = 0;
    for (const RemoteSearchItemData& item : multi.m_listData) {
        EXPECT_EQ(item.m_nType, 0);
        EXPECT_EQ(item.m_vecNumber.empty(), i >= 2) << item.m_strName;
        ++i;
    }
    EXPECT_THAT(multi.m_listData.front().m_vecNumber.size(), testing::Ge(1u));

    struct Case {
        std::string key;
        int begin;
        int count;
        bool ok;
        int total;
        std::vector<std::string> numbers;  // one per hit in the window, in index order
    };
    // The expected number is the one that matched and not the entry's first: Ben lists 800 before
    // 9101, and a search for 91 has to report 9101.
    std::vector<std::string> matching;
    for (const std::string& name : hitsByIndex) {
        matching.push_back(name == "Ann" ? "9100" : name == "Ben" ? "9101" : name == "Cy" ? "9102"
                                                  : name == "Di"  ? "9103"
                                                                  : "9104");
    }
    // A start past the hits is handled differently from Search: 0xFFFFFE succeeds with an empty
    // window and the full total of 5, while 0xFFFFFF and -1 are refused and leave the total at 0.
    // The empty key, which Search refuses, matches all six entries here.
    const std::vector<Case> cases = {
        {"91", 0, 0, true, 5, matching},
        {"91", 3, 2, true, 5, {matching[3], matching[4]}},
        {"91", 0xFFFFFE, 1, true, 5, {}},
        {"91", 0xFFFFFF, 1, false, 0, {}},
        {"91", -1, 1, false, 0, {}},
        {"e", 0, 0, true, 2, {"", ""}},   // Ben, Ed: a name search carries no number
        {"", 0, 0, true, 6, {}},          // everything (numbers not checked)
        {"#", 0, 0, true, 0, {}},
        {"*", 0, 0, true, 0, {}},
        {"%", 0, 0, true, 0, {}},
    };
    for (const Case& c : cases) {
        RemoteSearchListData one;
        one.m_strSearchKey = c.key;
        one.m_nIndexFrom = c.begin;
        one.m_nCountToGet = c.count;
        EXPECT_EQ(Model()->SearchWithOneNumber(&one), c.ok) << c.key << " from " << c.begin;
        EXPECT_EQ(one.m_nTotalCount, c.total) << c.key << " from " << c.begin;
        if (c.key.empty()) {
            EXPECT_EQ(one.m_listData.size(), 6u);
            continue;
        }
        std::vector<std::string> numbers;
        for (const RemoteSearchItemData& item : one.m_listData) {
            // Each hit carries exactly one number, even when the name matched; it is then an empty
            // string. The index below depends on that.
            ASSERT_EQ(item.m_vecNumber.size(), 1u);
            numbers.push_back(item.m_vecNumber[0]);
        }
        EXPECT_EQ(numbers, c.numbers) << c.key << " from " << c.begin;
    }
    EXPECT_FALSE(Directory_SearchRemoteWithOneNumber(nullptr));
    EXPECT_FALSE(Directory_SearchRemoteWithMultNumber(nullptr));

    // Ann and Ben share 800: the first in index order names it.
    SwitchNames(true);
    // Both entries are in the list, so the search cannot come back empty and the iterator may be
    // used directly. Which of the two wins depends on the key hashes, not on the page order.
    const auto first800 = std::find_if(indexOrder.begin(), indexOrder.end(),
                                       [](const auto& e) { return e.second == "Ann" || e.second == "Ben"; });
    EXPECT_EQ(Directory_GetRemoteContactNameByNumber("800"), first800->second);
}

TEST_F(RemoteSearchTest, CallerNamesNeedTheSwitchAndTheExactNumber)
{
    WriteList({{"A", Page("a.xml")}});
    ASSERT_TRUE(WaitIdle());
    struct Case {
        bool on;
        std::string number;
        std::string name;
    };
    // The number is compared as plain text: a space, a leading plus or only the last digits (0101
    // of 5550101) is enough to find nobody.
    const std::vector<Case> cases = {
        {false, "5550101", ""}, {true, "5550101", "Anna"}, {true, "555 0101", ""}, {true, "+5550101", ""},
        {true, "0101", ""},     {true, "", ""},            {true, "4455", "Bob"},
    };
    for (const Case& c : cases) {
        // The switch is set again for each case without a reload, so it has to take effect on the
        // very next look-up.
        SwitchNames(c.on);
        EXPECT_EQ(Model()->IsSearchOn(), c.on);
        EXPECT_EQ(Model()->GetContactNameByNumber(c.number), c.name) << c.on << " " << c.number;
    }
}

// Caller names come from a number index once the tree has not changed since
// the last look-up; it must name exactly whom the walk of the tree names.
TEST_F(RemoteSearchTest, TheNumberIndexNamesCallersAsTheWalkDoes)
{
    // prefix + 4 digits, each with a number shared with other entries and
    // books ("6" + i % 500) and one of its own (own + i).
    auto book = [](const std::string& prefix, int count, const std::string& own) {
        std::vector<std::pair<std::string, std::vector<std::string>>> entries;
        char name[16];
        // With 3000 entries, each of the 500 shared numbers from 60 to 6499 belongs to six entries
        // of the book, so an index that picks the wrong one of them gives a different name.
        for (int i = 0; i < count; ++i) {
            snprintf(name, sizeof(name), "%04d", i);
            entries.push_back({prefix + name, {"6" + std::to_string(i % 500), own + std::to_string(i)}});
        }
        return DirectoryPage(entries);
    };
    // A small book first, then two of 3000: the last is cut at its end.
    http.AddFile("small.xml", DirectoryPage({{"Twice", {"7000", "7000"}},
                                             {"Spaced", {"555 0101", "+5550101"}},
                                             {"Shared", {"60", "99"}},
                                             {"AlsoShared", {"99", "61"}}}));
    http.AddFile("big1.xml", book("P", 3000, "7"));
    http.AddFile("big2.xml", book("Q", 3000, "8"));
    WriteList({{"S", Page("small.xml")}, {"P", Page("big1.xml")}, {"Q", Page("big2.xml")}});
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Model()->GetEntryCount(), 5000);
    // The limit of 5000 leaves 5000 - 4 - 3000 = 1996 places for the last book, so it ends at
    // Q1995.
    ASSERT_EQ(Node(Page("big2.xml")).children.size(), 1996u);
    SwitchNames(true);

    // Edge cases for an exact match: a number listed twice in one entry, spellings that differ by
    // a space or plus, numbers shared across books, a bare prefix, the empty number, and a name
    // (Q0000) that is nobody's number.
    std::vector<std::string> numbers = {"7000", "555 0101", "+5550101", "5550101", "60", "61", "99", "6", "",
                                        "70", "71999", "Q0000"};
    for (int i = 0; i < 3000; i += 7) {
        numbers.push_back("6" + std::to_string(i % 500));
        numbers.push_back("7" + std::to_string(i));
        numbers.push_back("8" + std::to_string(i));
    }
    for (int i = 1990; i < 2000; ++i) {
        numbers.push_back("8" + std::to_string(i));  // around the cut
    }
    auto compare = [&](const char* when) {
        int named = 0;
        // The first look-up after a change walks; the others use the index.
        for (const std::string& number : numbers) {
            const std::string walked = directory_testing::RemoteNameByNumberWalk(number);
            EXPECT_EQ(Model()->GetContactNameByNumber(number), walked) << when << ": " << number;
            // Counts the numbers that do have a name, so the caller can tell that the two ways did
            // not agree merely by both finding nothing.
            named += walked.empty() ? 0 : 1;
        }
        return named;
    };
    // The sampled loop alone gives 1144 names: 429 shared numbers, 429 of the P book and 286 of
    // the Q book, whose samples beyond 1995 were cut.
    EXPECT_GT(compare("all loaded"), 1000);
    EXPECT_EQ(directory_testing::RemoteNameByNumberWalk("7000"), "Twice");
    EXPECT_EQ(directory_testing::RemoteNameByNumberWalk("81995"), "Q1995");
    EXPECT_EQ(directory_testing::RemoteNameByNumberWalk("81996"), "") << "cut by the entry limit";
    EXPECT_EQ(Model()->GetContactNameByNumber("81996"), "");

    // One book refreshed with other entries, then one whose page breaks.
    http.AddFile("big1.xml", book("R", 2000, "7"));
    EXPECT_EQ(Model()->ReDownload(Page("big1.xml")), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    // This number belonged to P2500, and the new book stops at R1999. An index kept from before
    // the refresh would still name P2500 here, and would answer P1999 for the next number.
    EXPECT_EQ(Model()->GetContactNameByNumber("72500"), "");
    EXPECT_EQ(Model()->GetContactNameByNumber("71999"), "R1999");
    EXPECT_GT(compare("one book refreshed"), 1000);
    http.AddFile("small.xml", "not a page");
    EXPECT_EQ(Model()->ReDownload(Page("small.xml")), CContactRemoteModel::FILE_DOWNLOADING);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Status(Page("small.xml")), CContactRemoteModel::FILE_DOWNLOAD_FAIL);
    // A failed download also takes the phonebook's earlier entries away, so Twice must vanish from
    // the index as well as from the tree.
    EXPECT_EQ(Model()->GetContactNameByNumber("7000"), "");
    EXPECT_GT(compare("one book failed"), 1000);
    // The switch is obeyed even when the index already holds the number, which was named R1999
    // above.
    SwitchNames(false);
    EXPECT_EQ(Model()->GetContactNameByNumber("71999"), "");
}

TEST_F(RemoteSearchTest, AnIncomingCallIsNamedFromTheRemotePhonebook)
{
    WriteList({{"A", Page("a.xml")}});
    ASSERT_TRUE(WaitIdle());
    SwitchNames(true);
    callflow::Calls calls;
    calls.start(root, 1);
    callflow::Caller caller;
    // The call arrives without a display name, so the name expected below can only come from the
    // look-up of its number.
    caller.display = "";
    caller.number = "5550101";
    ASSERT_EQ(calls.incomingCall(0, 4711, caller), 1);
    CCallInfo* info = callflow::callInfoOf(4711);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_tRemoteInfo.m_strDisplayName, "Anna");
    calls.stop();
}

}  // namespace
}  // namespace remotetest
