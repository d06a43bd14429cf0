// Searching the local contacts: the cache (full search, refinement, paging),
// the model's entry points, and the search on the worker thread while the
// main thread keeps changing the contacts.
#include <gmock/gmock.h>

#include <atomic>

#include "CommonUnits/commonunits_api.h"
#include "CommonUnits/commonunits_media.h"
#include "Directory/ContactGeneralSearchHelper.h"
#include "Directory/LocalContactSearchAction.h"
#include "Directory/directory_api.h"
#include "TaskAction/TaskActionDefine.h"
#include "directory_fixture.h"
#include "platform/loop.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace dirtest {
namespace {

using NS_DIRECTORY::CContactGeneralModel;
using NS_DIRECTORY::CContactGeneralSearchHelper;

// The model's contacts, counting the full walks.
class CountingSource : public NS_DIRECTORY::CModelSearchSource {
public:
    void Collect(std::vector<const CContactGeneralModel::ItemData*>& out) const override
    {
        // Counts before handing over to the real walk. The tests read the counter to tell an
        // answer from the cached hits from a full search, which the results alone would not show.
        ++walks;
        CModelSearchSource::Collect(out);
    }
    // Mutable because Collect is const in the interface it overrides.
    mutable int walks = 0;
};

std::vector<std::string> Names(const ContactGeneralSearchItemListData& rec)
{
    std::vector<std::string> out;
    for (const auto& c : rec.m_listData) {
        out.push_back(c.m_strDisplayName);
    }
    return out;
}

class ContactSearchTest : public DirectoryTest {
protected:
    void SetUp() override
    {
        // The fixture has to be set up first, since the lines below already use the model.
        DirectoryTest::SetUp();
        // Keypad keys: Gina 4462, Ginny 44669, Hime 4463, Igor 4467, Spam 7726.
        ASSERT_GE(Model()->AddContactById(2, Contact("Gina", "", "111")), 0);
        ASSERT_GE(Model()->AddContactById(3, Contact("Ginny", "", "222")), 0);
        ASSERT_GE(Model()->AddContactById(2, Contact("Hime", "", "", "4640")), 0);
        ASSERT_GE(Model()->AddContactById(0, Contact("Igor", "", "", "", "333")), 0);
        // Spam's number contains "464" just as Hime's does, so a search of group 0 that finds Hime
        // alone also shows that the blacklist is left out.
        ASSERT_GE(Model()->AddBlackContact(Contact("Spam", "", "4646")), 0);
    }
};

TEST_F(ContactSearchTest, TypingRefinesTheCachedHitsAndTheSameKeyOnlyPages)
{
    CountingSource source;
    CContactGeneralSearchHelper helper(&source);
    // total counts the hits before the window is cut out of them, so it can exceed the number of
    // names. walks is a running sum over the rows, not the cost of one row.
    struct Row {
        std::string key;
        int group;
        int begin;
        int count;
        std::vector<std::string> names;
        int total;
        int walks;  // full searches so far
    };
    // The rows share one helper and build on each other, so they cannot be reordered. "46" extends
    // "4" and needs no new walk, while going back from "464" to "4" does. Hits may lie anywhere in
    // a text: "46" is found inside Gina's 4462.
    const std::vector<Row> rows = {
        {"4", 0, 0, 10, {"Gina", "Ginny", "Hime", "Igor"}, 4, 1},
        {"46", 0, 0, 10, {"Gina", "Ginny", "Hime", "Igor"}, 4, 1},
        {"464", 0, 0, 10, {"Hime"}, 1, 1},  // Hime's office number 4640
        {"464", 0, 0, 10, {"Hime"}, 1, 1},
        {"4", 0, 1, 2, {"Ginny", "Hime"}, 4, 2},  // not a refinement: a full search
        {"4", 0, 3, 5, {"Igor"}, 4, 2},           // the same key pages
        {"4", 2, 0, 10, {"Gina", "Hime"}, 2, 3},  // another group
        {"4", 1, 0, 10, {"Spam"}, 1, 4},          // the blacklist alone
        {"Gi", 0, 0, 10, {"Gina", "Ginny"}, 2, 5},  // names, without regard to case
        {"gin", 0, 0, 10, {"Gina", "Ginny"}, 2, 5},
        {"ginn", 0, 0, 10, {"Ginny"}, 1, 5},
        {"gi", 0, 0, 10, {"Gina", "Ginny"}, 2, 6},  // a deletion searches again
        {"zz", 0, 0, 10, {}, 0, 7},
        {"m", 0, 0, 10, {"Hime"}, 1, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key + " in group " + std::to_string(row.group));
        ContactGeneralSearchItemListData rec;
        rec.m_nIndexFrom = row.begin;
        rec.m_nCountToGet = row.count;
        ASSERT_TRUE(helper.Search(&rec, row.group, row.key, false));
        EXPECT_EQ(Names(rec), row.names);
        EXPECT_EQ(rec.m_nTotalCount, row.total);
        EXPECT_EQ(rec.m_strSearchKey, row.key);
        EXPECT_EQ(source.walks, row.walks);
    }
    EXPECT_EQ(helper.GetMatchMode(), 2);

    // An empty key clears the cache and leaves the record as it was.
    ContactGeneralSearchItemListData rec;
    rec.m_strSearchKey = "kept";
    rec.m_nTotalCount = 7;
    EXPECT_TRUE(helper.Search(&rec, 0, "", false));
    EXPECT_EQ(rec.m_strSearchKey, "kept");
    EXPECT_EQ(rec.m_nTotalCount, 7);
    EXPECT_TRUE(helper.IsCacheEmpty());
    EXPECT_FALSE(helper.Search(nullptr, 0, "4", false));
    EXPECT_FALSE(helper.Search(&rec, -1, "4", false));
    // A window past the hits is refused; with all numbers shown it is three
    // times as large.
    ContactGeneralSearchItemListData far;
    // Two contacts match "gi". Index 6 is past 2 and refused; with the limit tripled to 6 it is
    // just not past it, so the search succeeds with an empty window and still reports the total of
    // 2.
    far.m_nIndexFrom = 6;
    far.m_nCountToGet = 1;
    EXPECT_FALSE(helper.Search(&far, 0, "gi", false));
    EXPECT_TRUE(helper.Search(&far, 0, "gi", true));
    EXPECT_THAT(Names(far), IsEmpty());
    EXPECT_EQ(far.m_nTotalCount, 2);
    // Keys with bytes above ASCII search names and match nothing here.
    ContactGeneralSearchItemListData odd;
    odd.m_nCountToGet = 5;
    EXPECT_TRUE(helper.Search(&odd, 0, "\xc3\xa9", false));
    EXPECT_EQ(odd.m_nTotalCount, 0);
}

TEST_F(ContactSearchTest, TheModelsEntryPoints)
{
    ContactGeneralSearchItemListData rec;
    rec.m_nCountToGet = 10;
    // The number in the page name is the group id plus one: 1 searches group 0 with all contacts
    // but the blacklist, 2 the blacklist, and 3, used further down, group 2.
    ASSERT_TRUE(Model()->Search(&rec, "OpenSubPage(local_contact_1)", "gin"));
    EXPECT_THAT(Names(rec), ElementsAre("Gina", "Ginny"));
    EXPECT_FALSE(Model()->Search(&rec, "OpenSubPage(nothing)", "gin"));
    ContactGeneralSearchItemListData multi;
    multi.m_nCountToGet = 10;
    ASSERT_TRUE(Model()->SearchWithMutlNumber(&multi, "OpenSubPage(local_contact_2)", "7"));
    EXPECT_THAT(Names(multi), ElementsAre("Spam"));

    // A change drops the cache: the new contact is found.
    ASSERT_GE(Model()->AddContactById(0, Contact("Ginger")), 0);
    ContactGeneralSearchItemListData again;
    again.m_nCountToGet = 10;
    ASSERT_TRUE(Model()->Search(&again, "OpenSubPage(local_contact_1)", "gin"));
    // Ginger was added last but comes between the others, since the hits follow the order of the
    // list.
    EXPECT_THAT(Names(again), ElementsAre("Gina", "Ginger", "Ginny"));

    ASSERT_TRUE(Model()->ReloadGroupAndItemByHttp());
    // Cleared after the reload was started, so the id read below comes from the refused search.
    CommonUnits_SetErrorId(0);
    EXPECT_FALSE(Model()->Search(&again, "OpenSubPage(local_contact_1)", "gin"));
    // Reading the id also resets it to 0, so the check at the end cannot be satisfied by this
    // first refusal.
    EXPECT_EQ(CommonUnits_SetErrorId(0), CU_ERR_CONTACT_SYNCING);
    EXPECT_FALSE(Model()->SearchWithMutlNumber(&again, "OpenSubPage(local_contact_1)", "gin"));
    EXPECT_FALSE(Model()->SearchWithMutlNumberAsync(&again, "All Contacts", "gin", nullptr));
    EXPECT_EQ(CommonUnits_SetErrorId(0), CU_ERR_CONTACT_SYNCING);
}

// Collects the hits of every finished search job.
class SearchReceiver : public NS_TA::CTaskActionCallbackBase {
public:
    void OnTaskActionCallback(NS_TA::CTaskAction* job) override
    {
        // The cast holds because the receiver is handed to contact searches only.
        auto* search = static_cast<NS_DIRECTORY::CLocalContactSearchAction*>(job);
        results.push_back(Names(search->GetResultData()));
        errors.push_back(job->GetTaskActionErrorType());
        // Raised last: whoever sees the new count can rely on the results and errors of that job
        // being in place.
        ++calls;
    }
    std::vector<std::vector<std::string>> results;
    std::vector<int> errors;
    std::atomic<int> calls{0};
};

TEST_F(ContactSearchTest, TheWorkerSearchesACopyWhileTheContactsChange)
{
    SearchReceiver receiver;
    // Asked twice at once: the second runs after the first was delivered.
    ASSERT_TRUE(Model()->SearchAsync("OpenSubPage(local_contact_1)", "gi", 0, 10, &receiver));
    ASSERT_TRUE(Model()->SearchAsync("OpenSubPage(local_contact_1)", "4", 0, 10, &receiver));
    // An assertion and not an expectation, because the lines below index the two results.
    ASSERT_TRUE(platform::pumpUntil([&] { return receiver.calls.load() == 2; }, 20000));
    EXPECT_THAT(receiver.results[0], ElementsAre("Gina", "Ginny"));
    EXPECT_THAT(receiver.results[1], ElementsAre("Gina", "Ginny", "Hime", "Igor"));

    // Each result equals a search over the contacts as they were when it
    // started, however the main thread changes them meanwhile.
    receiver.results.clear();
    receiver.calls = 0;
    std::vector<std::vector<std::string>> expected;
    // Searches the live contacts on the main thread and gives the expected answer for each round.
    CContactGeneralSearchHelper reference;
    const char* keys[] = {"g", "gi", "4", "44", "i", "o"};
    for (int round = 0; round < 40; ++round) {
        const std::string key = keys[round % 6];
        ContactGeneralSearchItemListData now;
        // Far more than the contacts this test can create, so the window never cuts a result
        // short.
        now.m_nCountToGet = 2000;
        // Needed because the contacts change between rounds. Round 3 asks for "44", which extends
        // the "4" of round 2; refining those old hits would miss Gil2, added after they were
        // collected.
        reference.ResetKey();
        ASSERT_TRUE(reference.Search(&now, 0, key, false));
        // Taken before the search is started and before the changes below, so it describes the
        // contacts at the start of the round.
        expected.push_back(Names(now));
        ASSERT_TRUE(Model()->SearchAsync("OpenSubPage(local_contact_1)", key, 0, 2000, &receiver));
        // Changes while the worker searches.
        const std::string name = "Gil" + std::to_string(round);
        // The new contact would match five of the six keys by its name or number, so a worker that
        // saw the change would return one name too many.
        ASSERT_GE(Model()->AddContactById(0, Contact(name, "", std::to_string(4400 + round))), 0);
        if (round % 3 == 0) {
            ASSERT_TRUE(Model()->RemoveContact(name));
        }
        if (round % 10 == 9) {
            Model()->ReloadContactXml();
        }
        // Waiting for each round's answer before the next begins ties result i to round i.
        ASSERT_TRUE(platform::pumpUntil([&] { return receiver.calls.load() == round + 1; }, 20000));
    }
    ASSERT_EQ(receiver.results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(receiver.results[i], expected[i]) << "round " << i;
    }
    // The errors were not cleared along with the results, so the first two searches are covered as
    // well.
    EXPECT_THAT(receiver.errors, testing::Each(0));

    // The window comes from the record; a receiver that went away gets nothing.
    {
        // The receiver is destroyed at the end of this block with its search possibly still under
        // way. The pumping for the next receiver gives a late delivery the chance to happen.
        SearchReceiver gone;
        ContactGeneralSearchItemListData window;
        window.m_nIndexFrom = 1;
        window.m_nCountToGet = 1;
        ASSERT_TRUE(Directory_SearchWithMutlNumberAsync(&window, "Company", "4", &gone));
    }
    SearchReceiver last;
    ASSERT_TRUE(Model()->SearchAsync("OpenSubPage(local_contact_3)", "gin", 0, 5, &last));
    ASSERT_TRUE(platform::pumpUntil([&] { return last.calls.load() == 1; }, 20000));
    EXPECT_THAT(last.results[0], ElementsAre("Gina"));
    EXPECT_FALSE(Directory_SearchWithMutlNumberAsync(nullptr, "Company", "4", &last));
    ContactGeneralSearchItemListData rec;
    EXPECT_FALSE(Directory_SearchWithMutlNumberAsync(&rec, "Company", "4", nullptr));
    EXPECT_FALSE(Directory_SearchWithMutlNumberAsync(&rec, "Nowhere", "4", &last));
    EXPECT_FALSE(Model()->SearchAsync("OpenSubPage(local_contact_1)", "4", 0, 5, nullptr));
}

TEST_F(ContactSearchTest, TheSearchJobOnItsOwn)
{
    NS_DIRECTORY::CLocalContactSearchAction* job = TaskAction_CreateLocalContactSearchAction();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->GetRequestType(), 5u);
    // Until a group is set the id is -1, which the search helper refuses.
    EXPECT_EQ(job->GetSearchGroupId(), -1);
    // The job searches the contacts handed over here, so this must come before Exec.
    job->PrepareCopy(*Model());
    // Searching is reading; with the flag off the job refuses and reports the operation as not
    // supported.
    job->SetRead(false);
    EXPECT_FALSE(job->Exec());
    EXPECT_EQ(job->GetTaskActionErrorType(), NS_TA::TA_OPERATION_NOT_SUPPORTED);
    job->SetRead(true);
    job->SetSearchGroupId(0);
    job->SetSearchString("gin");
    job->SetSearchCount(10);
    EXPECT_TRUE(job->Exec());
    EXPECT_EQ(job->GetTaskActionErrorType(), NS_TA::TA_NO_ERROR);
    EXPECT_THAT(Names(job->GetResultData()), ElementsAre("Gina", "Ginny"));
    // "4" has four hits, so index 40 is out of reach even with a tripled limit of 12, and the job
    // reports a failed search.
    job->SetSearchBeginIndex(40);
    job->SetSearchString("4");
    EXPECT_FALSE(job->Exec());
    EXPECT_EQ(job->GetTaskActionErrorType(), NS_TA::TA_SEARCH_FAILED);
    EXPECT_EQ(TaskAction_DestroyLocalContactSearchAction(job), 0);
    EXPECT_EQ(TaskAction_DestroyLocalContactSearchAction(nullptr), 0);
}

}  // namespace
}  // namespace dirtest
