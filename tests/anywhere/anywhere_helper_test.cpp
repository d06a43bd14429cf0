// The anywhere request helper against the XSI server on 127.0.0.1: the base
// URL and credentials of a line, the request files, what DoAction does with
// each method and failure, and the answer path of dropped requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "AnyWhere/AnywhereCmdParsers.h"
#include "anywhere_fixture.h"

using anywheretest::AnywhereTest;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

typedef IAnywhereCmdParser P;

// Drives the helper without the model on top, so only its own notices reach the ladder: a DELETE
// that succeeds, for instance, adds no line here.
class AnywhereHelperTest : public AnywhereTest {
protected:
    // A detail command of the given type for the number.
    static IAnywhereCmdParser* Detail(const std::string& number, int type = ANYWHERE_ACTION_DETAIL,
                                      P::EActionMethod method = P::EAM_GET)
    {
        // The tests hand this raw pointer straight to DoAction and keep no copy, so none of them
        // deletes a command after sending it.
        auto* cmd = new CAnywhereModifyLoactionCmdParser(method);
        // An empty location is enough, because the GET and DELETE requests built here carry just
        // the number, in their path.
        cmd->SetLocationData(number, SAYWLocation());
        cmd->SetActionType(type);
        return cmd;
    }
    void ServeDetail(const std::string& number) const
    {
        Store({{number, "desk", true}});
    }
};

TEST_F(AnywhereHelperTest, BaseUrlAndCredentialsComeFromTheLineWhenItIsSet)
{
    // The first half of a row is what gets configured, from line to version; base, user and
    // password are what the helper must derive from it.
    struct Row {
        const char* name;
        int line;
        bool sipAuth;
        const char* type;
        const char* host;
        const char* port;
        const char* version;
        const char* base;
        const char* user;
        const char* password;
    };
    const Row rows[] = {
        {"port 0 and no version", 0, false, "http", "xsi.example.com", "0", "",
         "http://xsi.example.com:80/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/", "line0@xsi.test",
         "xsi-secret0"},
        {"host ending in a slash", 1, false, "https", "xsi.example.com/", "8443", "v3.0",
         "https://xsi.example.com:8443/com.broadsoft.xsi-actions/v3.0/user/line1@xsi.test/", "line1@xsi.test",
         "xsi-secret1"},
        {"host ending in a backslash", 0, false, "http", "xsi.example.com\\", "81", "",
         "http://xsi.example.com:81/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/", "line0@xsi.test",
         "xsi-secret0"},
        {"SIP credentials", 2, true, "http", "xsi.example.com", "80", "",
         "http://xsi.example.com:80/com.broadsoft.xsi-actions/v2.0/user/line2@xsi.test/", "300",
         "line2@xsi.test:sip-secret2"},
    };
    CAnywhereLocationsCmdParser list(P::EAM_GET);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigureLine(row.line, row.sipAuth);
        SetServerKeys(row.line, row.type, row.host, row.port, row.version);
        // The keys must be written before this call, because it is the moment the helper reads
        // them.
        helper()->SetLineId(row.line);
        EXPECT_EQ(helper()->GetBaseURL(), row.base);
        // The command's path is appended as it is, so the base has to keep its closing slash.
        EXPECT_EQ(helper()->genFullURI(&list), std::string(row.base) + "services/BroadWorksAnywhere");
        EXPECT_EQ(helper()->GetUserName(), row.user);
        EXPECT_EQ(helper()->GetPassword(), row.password);
    }
    // Read once per line change: a changed key waits for the next SetLineId.
    SetLine("AccountBroadsoftXSIHostAddr", 2, "other.example.com");
    EXPECT_THAT(helper()->GetBaseURL(), HasSubstr("//xsi.example.com:80/"));
    helper()->SetLineId(2);
    EXPECT_THAT(helper()->GetBaseURL(), HasSubstr("//other.example.com:80/"));
}

TEST_F(AnywhereHelperTest, BothLoginModesReachTheServerAndNoLogLineShowsThePassword)
{
    ServeDetail("5551234");
    for (bool sipAuth : {false, true}) {
        SCOPED_TRACE(sipAuth ? "SIP credentials" : "XSI credentials");
        ConfigureLine(0, sipAuth);
        helper()->SetLineId(0);
        // Drops the notice of the previous mode, so that the wait for one line cannot be met by an
        // old one.
        platform::clearNotifications();
        ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
        ASSERT_TRUE(WaitLadder(1));
        // The server answers only the right credentials.
        EXPECT_THAT(Ladder(), ElementsAre("2575 1 0"));
    }
    ConfigureLine(0, false);
    // The server now expects another password than the phone sends, which makes the right XSI
    // credentials fail with 401.
    server.Put(Uid(0), "auth", "line0@xsi.test:wrong");
    helper()->SetLineId(0);
    platform::clearNotifications();
    ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
    ASSERT_TRUE(WaitLadder(1));
    EXPECT_THAT(Ladder(), ElementsAre("2569 2 401"));
    for (const char* secret : {"xsi-secret0", "sip-secret0"}) {
        EXPECT_FALSE(testLog.contains(secret)) << secret;
    }
}

// Each failure must give exactly one 2569 notice, with the action type and an error code. REFUSED
// is the result when there is no line, no command or no method; FAILED when the body cannot be
// saved or the network is down.
TEST_F(AnywhereHelperTest, RequestsThatDoNotStartAreReportedOnceAndReleased)
{
    // Before any line: no URL to send to.
    EXPECT_EQ(helper()->DoAction(Detail("1")), ANYWHERE_ACTION_REFUSED);
    helper()->SetLineId(0);
    EXPECT_EQ(helper()->DoAction(nullptr), ANYWHERE_ACTION_REFUSED);
    // The method decides here, not the type: a delete action with EAM_NONE has nothing to send.
    EXPECT_EQ(helper()->DoAction(Detail("1", ANYWHERE_ACTION_DELETE, P::EAM_NONE)), ANYWHERE_ACTION_REFUSED);
    // A list command writes no body for a POST.
    auto* post = new CAnywhereLocationsCmdParser(P::EAM_POST);
    // The 7 only has to come back in the notice, which shows that the type is passed on unchanged.
    post->SetActionType(7);
    EXPECT_EQ(helper()->DoAction(post), ANYWHERE_ACTION_FAILED);
    EXPECT_TRUE(testLog.contains("CAnywhereHttpActionHelper(SaveRequestCmdToFile) failed(/tmp/anywhere_cmd0)."));
    SetNetworkReady(false);
    EXPECT_EQ(helper()->DoAction(Detail("1", ANYWHERE_ACTION_DETAIL)), ANYWHERE_ACTION_FAILED);
    EXPECT_EQ(helper()->DoAction(Detail("1", ANYWHERE_ACTION_DELETE, P::EAM_DELETE)), ANYWHERE_ACTION_FAILED);
    // One line per call, in call order. The null command has no type to report and gives 0; code
    // 80 covers the four requests that could not be formed, 41 the two made without a network.
    EXPECT_THAT(Ladder(), ElementsAre("2569 2 80", "2569 0 80", "2569 3 80", "2569 7 80", "2569 2 41", "2569 3 41"));
    EXPECT_EQ(helper()->JobsInFlight(), 0u);
    EXPECT_FALSE(root.exists(CmdFile(0)));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(AnywhereHelperTest, SequentialRequestsCycleThroughTwentyOneFilesAndConcurrentOnesNeverShare)
{
    ServeDetail("5551234");
    helper()->SetLineId(0);
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
        // Waiting for each answer frees its file before the next request, so the names advance in
        // plain order: 0 to 20, then 0 again for the 22nd.
        ASSERT_TRUE(WaitAnywhereIdle());
    }
    const size_t traces = LogCount("method(2)");
    EXPECT_EQ(traces, 22u);
    // A DELETE takes no file: the next name is still anywhere_cmd1.
    ASSERT_EQ(helper()->DoAction(Detail("nothing", ANYWHERE_ACTION_DELETE, P::EAM_DELETE)), ANYWHERE_ACTION_SENT);
    ASSERT_TRUE(WaitAnywhereIdle());
    // Asking for the name also uses it up, which is why the batch below starts at anywhere_cmd2.
    EXPECT_EQ(helper()->genUniqueTmpFilename(), "anywhere_cmd1");
    for (int i = 0; i <= 21; ++i) {
        EXPECT_FALSE(root.exists(CmdFile(i))) << i;
    }

    // 22 at once: every one has a file of its own.
    server.Hold(Uid(0));
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
    }
    const std::vector<std::string> paths = helper()->PendingPaths();
    // The set folds equal paths together, so a size of 22 proves that no two requests share a
    // file.
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 22u);
    EXPECT_EQ(paths.front(), CmdFile(2));
    // The batch takes 2 to 20, then 0 and 1. That uses up the 21 names of the cycle, and the last
    // request has to go beyond it to 21.
    EXPECT_EQ(paths.back(), CmdFile(21));
    server.Release(Uid(0));
    ASSERT_TRUE(WaitAnywhereIdle());
    std::vector<std::string> details;
    for (const std::string& line : Ladder()) {
        details.push_back(line);
    }
    // 22 from the sequential part and 22 from the batch. Counting equal lines keeps the DELETE
    // sent in between out of the sum.
    EXPECT_EQ(std::count(details.begin(), details.end(), "2575 1 0"), 22 + 22);
}

TEST_F(AnywhereHelperTest, DeleteSendsNoBodyAndFailedAnswersLeaveNoFile)
{
    Store({{"5551234", "desk", true}});
    helper()->SetLineId(0);
    ASSERT_EQ(helper()->DoAction(Detail("5551234", ANYWHERE_ACTION_DELETE, P::EAM_DELETE)), ANYWHERE_ACTION_SENT);
    ASSERT_TRUE(WaitAnywhereIdle());
    // The server no longer has it: a failed GET, whose file goes too.
    ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
    ASSERT_TRUE(WaitAnywhereIdle());
    // An answer that is no document is a failure, not an empty result.
    server.Put(Uid(0), "services/BroadWorksAnywhere.xml", "not xml");
    auto* list = new CAnywhereLocationsCmdParser(P::EAM_GET);
    list->SetActionType(ANYWHERE_ACTION_LIST);
    ASSERT_EQ(helper()->DoAction(list), ANYWHERE_ACTION_SENT);
    ASSERT_TRUE(WaitAnywhereIdle());
    EXPECT_THAT(Ladder(), ElementsAre("2569 2 404", "2569 1 80"));
    EXPECT_THAT(AnywhereRequests(), ElementsAre("DELETE services/BroadWorksAnywhere/Location/5551234",
                                                "GET services/BroadWorksAnywhere/Location/5551234",
                                                "GET services/BroadWorksAnywhere"));
    EXPECT_TRUE(server.Requests().back().body.empty() && server.Requests().front().body.empty());
    EXPECT_TRUE(testLog.contains("CAnywhereHttpActionHelper::OnTaskActionCallback: taskactionerr(404)"));
    EXPECT_FALSE(root.exists(CmdFile(0)));
    // Files 0 and 1 belonged to the two GETs, as the DELETE before them took none.
    EXPECT_FALSE(root.exists(CmdFile(1)));
}

TEST_F(AnywhereHelperTest, ADroppedRequestsLateAnswerIsOnlyTraced)
{
    ServeDetail("5551234");
    helper()->SetLineId(0);
    server.Hold(Uid(0));
    ASSERT_EQ(helper()->DoAction(Detail("5551234", ANYWHERE_ACTION_DETAIL)), ANYWHERE_ACTION_SENT);
    ASSERT_EQ(helper()->DoAction(Detail("5551234", ANYWHERE_ACTION_EXIST)), ANYWHERE_ACTION_SENT);
    // Both requests must have reached the server before one is dropped; otherwise the test would
    // not cover a job that is already running.
    ASSERT_TRUE(PumpUntil([this] { return server.Requests().size() == 2; }));
    // The newest one goes, here the EXIST query, so the only notice later is the 2575 of the
    // detail.
    helper()->CancelLatestRequest();
    EXPECT_EQ(helper()->PendingCount(), 1u);
    // The dropped job's file is still taken while it runs.
    CAnywhereHttpActionHelper::ResetFileCounter();
    // The counter restarts at 0, but 0 and 1 still belong to the two running jobs, so the search
    // moves on to 2.
    EXPECT_EQ(helper()->genUniqueTmpFilename(), "anywhere_cmd2");
    server.Release(Uid(0));
    ASSERT_TRUE(WaitAnywhereIdle());
    EXPECT_THAT(Ladder(), ElementsAre("2575 1 0"));
    EXPECT_EQ(LogCount("CAnywhereHttpActionHelper::OnTaskActionCallback: taskaction not found."), 1u);
    EXPECT_FALSE(root.exists(CmdFile(0)));
    EXPECT_FALSE(root.exists(CmdFile(1)));

    // All of them, then nothing is left to cancel.
    server.Hold(Uid(0));
    ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
    ASSERT_EQ(helper()->DoAction(Detail("5551234")), ANYWHERE_ACTION_SENT);
    helper()->CancelAllRequest();
    // With nothing pending this call must do nothing.
    helper()->CancelLatestRequest();
    EXPECT_EQ(helper()->PendingCount(), 0u);
    server.Release(Uid(0));
    ASSERT_TRUE(WaitAnywhereIdle());
    EXPECT_EQ(Ladder().size(), 1u);
    // One late answer from the first half and two from this one. The ladder above keeps its single
    // line, as neither dropped request may notify.
    EXPECT_EQ(LogCount("taskaction not found."), 3u);
}

}  // namespace
