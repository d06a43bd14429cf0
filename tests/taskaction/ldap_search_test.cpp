// LDAP search action against a local slapd with a temporary database.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>

#include "TaskAction/LdapAction.h"
#include "config/configParser.h"
#include "ldap/korvane_ldap.h"
#include "ta_test_util.h"

using namespace NS_TA;
using tatest::LdapEntry;
using tatest::LdapServer;

namespace {

const char* const kAdminPassword = "directory-secret";

// The entries are chosen to collide. 1001 belongs to two people and is also the start of 10012,
// alice is written in two ways, one person has a second number, and some names hold characters
// that mean something in an LDAP filter.
std::vector<LdapEntry> Directory()
{
    std::vector<LdapEntry> entries = {
        {"Alice Smith", "Smith", {"1001"}, ""},
        {"alice Brown", "Brown", {"1002"}, "5551002"},
        {"Bob (Sales)", "Sales", {"2001"}, ""},
        {"Carol White", "White", {"10012"}, ""},
        {"Carol Black", "Black", {"1001"}, ""},
        {"Star*Name", "Star", {"3001"}, ""},
    };
    // Twenty entries, Test 00 to Test 19 with numbers 7000 to 7019, which is more than the 15
    // results a job takes.
    for (int i = 0; i < 20; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "Test %02d", i);
        entries.push_back({name, "Test", {std::to_string(7000 + i)}, ""});
    }
    return entries;
}

class LdapSearchTest : public tatest::TaskActionTest {
protected:
    // Points the configuration at the local server. It must run before Search, and a test may call
    // it again to change the port or password for later searches.
    void UseServer(int port, const char* password = kAdminPassword)
    {
        configParser_SetConfigString("LdapServer", "127.0.0.1");
        configParser_SetConfigInt("LdapPort", port);
        configParser_SetConfigString("LdapBase", LdapServer::Base());
        configParser_SetConfigString("LdapBindDN", LdapServer::AdminDN());
        configParser_SetConfigString("LdapBindPassword", password);
    }
    struct Result {
        bool result = false;
        int error = -1;
        std::vector<std::pair<std::string, std::string>> items;
    };
    // Runs one search on the calling thread and returns a copy of its outcome.
    Result Search(const std::string& key, bool sort = false, bool exact = false, bool read = true)
    {
        CLdapAction* job = TaskAction_CreateLdapAction();
        job->SetNumber(key);
        job->SetSort(sort);
        job->SetExactMatch(exact);
        job->SetRead(read);
        Result r;
        r.result = TaskAction_ExecAction(job);
        r.error = job->GetTaskActionErrorType();
        // The list is reached through the job, so the items are copied before the job is
        // destroyed.
        for (const LDAPITEMINFO& item : *job->GetDataList()) {
            r.items.emplace_back(item.strName, item.strNumber);
        }
        // The key must come back as it was given, without any escaping that the filter needed.
        EXPECT_EQ(job->GetNumber(), key);
        TaskAction_DestroyLdapAction(job);
        return r;
    }
    using Items = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(LdapSearchTest, SearchByNameAndByNumber)
{
    LdapServer slapd;
    TA_START_SERVER(slapd.Start(kAdminPassword, Directory(), why_));
    UseServer(slapd.Port());

    Result byName = Search("alice", true);
    EXPECT_TRUE(byName.result);
    EXPECT_EQ(byName.error, TA_NO_ERROR);
    // One person gives one item for each number: alice Brown appears for her telephone and for her
    // mobile. Brown sorts before Smith although the two first names differ in case.
    EXPECT_EQ(byName.items, (Items{{"alice Brown", "1002"}, {"alice Brown", "5551002"}, {"Alice Smith", "1001"}}));

    Result byNumber = Search("1001", true);
    // A number matches from its start, so 1001 also finds 10012.
    EXPECT_EQ(byNumber.items, (Items{{"Alice Smith", "1001"}, {"Carol Black", "1001"}, {"Carol White", "10012"}}));
    // Exact match: only the first result whose number is the key.
    Result exact = Search("1001", true, true);
    EXPECT_EQ(exact.items, (Items{{"Alice Smith", "1001"}}));
    // 100 starts several numbers but equals none, so the exact search is empty.
    EXPECT_EQ(Search("100", false, true).items, Items{});

    // Finding nobody is a success with an empty list, not an error.
    Result none = Search("Nobody");
    EXPECT_TRUE(none.result);
    EXPECT_EQ(none.error, TA_NO_ERROR);
    EXPECT_TRUE(none.items.empty());
}

TEST_F(LdapSearchTest, FilterCharactersInTheKeyAreMatchedLiterally)
{
    LdapServer slapd;
    TA_START_SERVER(slapd.Start(kAdminPassword, Directory(), why_));
    UseServer(slapd.Port());
    // "*" alone would match every entry; escaped it matches names starting
    // with a star only (none).
    EXPECT_EQ(Search("*").items, Items{});
    EXPECT_EQ(Search("Star*").items, (Items{{"Star*Name", "3001"}}));
    EXPECT_EQ(Search("Bob (").items, (Items{{"Bob (Sales)", "2001"}}));
    // An attempt to widen the filter finds nothing.
    EXPECT_EQ(Search("x)(cn=*").items, Items{});
    // A raw parenthesis would break the filter's syntax and make the search fail. Ending without
    // an error shows that the key went in as plain text.
    EXPECT_EQ(Search("*)(|(cn=*").error, TA_NO_ERROR);
    EXPECT_EQ(Search("*)(|(cn=*").items, Items{});
}

TEST_F(LdapSearchTest, LimitsAndKeys)
{
    LdapServer slapd;
    TA_START_SERVER(slapd.Start(kAdminPassword, Directory(), why_));
    UseServer(slapd.Port());
    // The job takes at most 15 results.
    EXPECT_EQ(Search("Test").items.size(), 15u);
    // The server-side size limit.
    configParser_SetConfigInt("LdapMaxHits", 3);
    // Twenty entries match, but the limit of 3 stops the server early. The job keeps what arrived
    // and does not report an error.
    Result limited = Search("Test");
    EXPECT_EQ(limited.error, TA_NO_ERROR);
    EXPECT_EQ(limited.items.size(), 3u);

    EXPECT_EQ(Search("").error, TA_LDAP_EMPTY_KEY);
    // 49 characters is the longest key accepted; with 50 the search itself fails.
    EXPECT_EQ(Search(std::string(49, 'q')).error, TA_NO_ERROR);
    Result tooLong = Search(std::string(50, 'q'));
    EXPECT_FALSE(tooLong.result);
    EXPECT_EQ(tooLong.error, TA_LDAP_SEARCH_FAILED);
    // The return value and the error type are separate: the unsupported write returns true, and
    // only the error type tells.
    Result write = Search("alice", false, false, false);
    EXPECT_TRUE(write.result);
    EXPECT_EQ(write.error, TA_LDAP_WRITE_NOT_SUPPORTED);
}

TEST_F(LdapSearchTest, NoConnection)
{
    LdapServer slapd;
    TA_START_SERVER(slapd.Start(kAdminPassword, Directory(), why_));
    // The server is up and only the password is wrong, so the failure comes from the bind.
    UseServer(slapd.Port(), "wrong-password");
    Result wrong = Search("alice");
    EXPECT_FALSE(wrong.result);
    EXPECT_EQ(wrong.error, TA_LDAP_NOT_BOUND);
    EXPECT_TRUE(wrong.items.empty());

    const int port = slapd.Port();
    slapd.Stop();
    // Puts the right password back, so that this time only the stopped server can be the cause.
    UseServer(port);
    EXPECT_EQ(Search("alice").error, TA_LDAP_NOT_BOUND);
    configParser_SetConfigString("LdapServer", "");
    EXPECT_EQ(Search("alice").error, TA_LDAP_NOT_BOUND);
}

TEST_F(LdapSearchTest, AsynchronousSearchRunsOnItsWorkerAndIsDelivered)
{
    LdapServer slapd;
    TA_START_SERVER(slapd.Start(kAdminPassword, Directory(), why_));
    UseServer(slapd.Port());
    tatest::RecordingReceiver receiver;
    Items items;
    // The receiver gets the finished job and destroys it after copying the items, so the test must
    // not touch the job once RunAsync has returned.
    receiver.onResult = [&](CTaskAction* j) {
        auto* job = static_cast<CLdapAction*>(j);
        for (const LDAPITEMINFO& item : *job->GetDataList()) {
            items.emplace_back(item.strName, item.strNumber);
        }
        TaskAction_DestroyLdapAction(job);
    };
    CLdapAction* job = TaskAction_CreateLdapAction();
    job->SetNumber("2001");
    ASSERT_TRUE(tatest::RunAsync(job, receiver));
    // The search runs on a worker, but its result is handed over on the main thread.
    EXPECT_TRUE(receiver.onMainThread);
    EXPECT_EQ(receiver.errors, std::vector<int>{0});
    EXPECT_EQ(items, (Items{{"Bob (Sales)", "2001"}}));
}

// Sorting of the result chain: by name without regard to case, then by
// number; equal nodes keep their order.
TEST(LdapSortTest, StableCaseInsensitiveSort)
{
    struct In {
        const char* name;
        const char* number;
    };
    const In input[] = {{"bob", "2"}, {"Alice", "9"}, {"alice", "1"}, {"Bob", "2"}, {"carl", "5"},
                        {"ALICE", "1"}, {"bob", "1"}};
    std::vector<korvane_ldap_node> nodes(sizeof(input) / sizeof(input[0]));
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Zeroing the node first gives the fields not set below a known value.
        memset(&nodes[i], 0, sizeof(nodes[i]));
        strcpy(nodes[i].name, input[i].name);
        strcpy(nodes[i].number, input[i].number);
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    // QListSort takes the address of the head pointer because the head changes: it moves from
    // nodes[0] to nodes[2].
    korvane_ldap_node* first = &nodes[0];
    QListSort(&first, nullptr);
    std::vector<const korvane_ldap_node*> order;
    for (korvane_ldap_node* n = first; n != nullptr; n = n->next) {
        order.push_back(n);
    }
    // Nodes 2 and 5 are both alice with 1 and keep their order, then comes Alice with 9. Next are
    // bob with 1 (6), the two equal bobs with 2 (0, then 3), and carl (4).
    const std::vector<const korvane_ldap_node*> expected = {&nodes[2], &nodes[5], &nodes[1], &nodes[6],
                                                            &nodes[0], &nodes[3], &nodes[4]};
    // Addresses are compared, not texts, so a swap of two equal nodes would be seen.
    EXPECT_EQ(order, expected);
    // The names are equal apart from case, so the numbers decide: 1 comes before 9.
    EXPECT_LT(Ldap_CmpNode(&nodes[2], &nodes[1]), 0);
    EXPECT_EQ(Ldap_CmpNode(&nodes[2], &nodes[5]), 0);
}

}  // namespace
