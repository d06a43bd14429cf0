// The XSI request layer against the XSI server on 127.0.0.1: the URL and the
// credentials of each line, what DoAction does with every kind of command,
// the temporary files, the answer path, the availability record, network
// loss and the cancels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "TaskAction/BaseHelper.h"
#include "XSIActionHelper/xsiactionhelper_api.h"
#include "qel/msgqueue.h"
#include "xsi_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using xsitest::CmdJournal;
using xsitest::RecordingCmd;
using xsitest::XsiTest;

namespace {

// The journals are shared pointers held by the test, so what a command recorded can still be read
// after the request layer has deleted the command itself.
class XsiLayerTest : public XsiTest {
protected:
    static CXSIActionHelper* helper() { return CXSIActionHelper::GetInstance(); }
    // The command with that journal has been handled and deleted.
    static bool Done(const std::shared_ptr<CmdJournal>& journal)
    {
        // The count must be exactly 1: a command not yet deleted keeps the wait going, and one
        // deleted twice does not satisfy it either.
        return PumpUntil([&journal] { return journal->deleted == 1; });
    }
    // The document is stored under the user ID of the line, so a request made for another line
    // does not find it. The stored name has the ending .xml, which the request URL leaves out.
    void Serve(int line, const std::string& document) const { server.Put(Uid(line), "services/Probe.xml", document); }
};

TEST_F(XsiLayerTest, UrlAndCredentialsComeFromTheLineAtEachRequest)
{
    struct Row {
        const char* name;
        int line;
        bool sipAuth;
        const char* type;
        const char* host;
        const char* port;
        const char* version;
        const char* url;
        const char* user;
        const char* password;
    };
    const Row rows[] = {
        {"port 0 and no version", 0, false, "http", "xsi.example.com", "0", "",
         "http://xsi.example.com:80/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/services/Probe",
         "line0@xsi.test", "xsi-secret0"},
        {"empty port", 0, false, "http", "xsi.example.com", "", "",
         "http://xsi.example.com:80/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/services/Probe",
         "line0@xsi.test", "xsi-secret0"},
        {"host ending in a slash", 0, false, "https", "xsi.example.com/", "8443", "v3.0",
         "https://xsi.example.com:8443/com.broadsoft.xsi-actions/v3.0/user/line0@xsi.test/services/Probe",
         "line0@xsi.test", "xsi-secret0"},
        {"host ending in a backslash", 0, false, "http", "xsi.example.com\\", "81", "",
         "http://xsi.example.com:81/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/services/Probe",
         "line0@xsi.test", "xsi-secret0"},
        {"only one slash goes", 0, false, "http", "xsi.example.com//", "81", "",
         "http://xsi.example.com/:81/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/services/Probe",
         "line0@xsi.test", "xsi-secret0"},
        {"SIP credentials", 0, true, "http", "xsi.example.com", "80", "",
         "http://xsi.example.com:80/com.broadsoft.xsi-actions/v2.0/user/line0@xsi.test/services/Probe", "100",
         "line0@xsi.test:sip-secret0"},
        {"line 2 keys", 2, true, "https", "xsi2.example.com", "443", "v2.1",
         "https://xsi2.example.com:443/com.broadsoft.xsi-actions/v2.1/user/line2@xsi.test/services/Probe", "300",
         "line2@xsi.test:sip-secret2"},
    };
    auto journal = std::make_shared<CmdJournal>();
    // This command may live on the stack because it is only asked for its URL. A command given to
    // DoAction is deleted by the layer and must come from new.
    RecordingCmd cmd(journal, EAM_GET);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigureLine(row.line, row.sipAuth);
        SetServerKeys(row.line, row.type, row.host, row.port, row.version);
        // The three getters below take no line number, so they answer for the line named here.
        // Without this call they would still describe the row before.
        helper()->GetUserInfo(row.line);
        EXPECT_EQ(helper()->GetFullURL(&cmd), row.url);
        EXPECT_EQ(helper()->GetUserName(), row.user);
        EXPECT_EQ(helper()->GetPassword(), row.password);
    }
    // Nothing is kept between requests: a changed key applies to the next one.
    SetLine("AccountBroadsoftXSIHostAddr", 2, "other.example.com");
    helper()->GetUserInfo(2);
    EXPECT_THAT(helper()->GetFullURL(&cmd), HasSubstr("https://other.example.com:443/"));
}

TEST_F(XsiLayerTest, BothLoginModesReachTheServerAndNoLogLineShowsThePassword)
{
    // The order matters for the file names below: the XSI pass comes first and takes file 0, the
    // SIP pass takes file 1.
    for (bool sipAuth : {false, true}) {
        SCOPED_TRACE(sipAuth ? "SIP credentials" : "XSI credentials");
        ConfigureLine(1, sipAuth);
        Serve(1, "<Probe/>");
        // The server's record goes on growing over both passes, so the count taken here is the
        // index of the first request that belongs to this pass.
        const size_t before = RequestsFor(1, "services/Probe").size();
        std::shared_ptr<CmdJournal> journal;
        ASSERT_EQ(Start(journal, EAM_GET, 1), XSI_ACTION_SENT);
        ASSERT_TRUE(Done(journal));
        EXPECT_THAT(journal->events, ElementsAre("save /tmp/xsiaction_cmd" + std::to_string(sipAuth ? 1 : 0),
                                                 "answer /tmp/xsiaction_cmd" + std::to_string(sipAuth ? 1 : 0)));
        EXPECT_EQ(journal->answerContent, "<Probe/>");
        const std::vector<tatest::XsiRequest> requests = RequestsFor(1, "services/Probe");
        // Makes sure that requests[before] and back() exist before they are read.
        ASSERT_GT(requests.size(), before);
        EXPECT_EQ(requests.back().method, "GET");
        // In the SIP mode the first request of the pass arrives without credentials, so the final
        // status is taken from the last one and the authorization from the first.
        EXPECT_EQ(requests.back().status, 200);
        // The XSI login mode sends the credentials at once; the other answers
        // the server's challenge.
        EXPECT_EQ(requests[before].authorization.empty(), !sipAuth);
    }
    // Checked after the loop, so one look covers the log of both passes.
    EXPECT_FALSE(testLog.contains("xsi-secret1"));
    EXPECT_FALSE(testLog.contains("sip-secret1"));
    // Plain "http" with credentials: said once per request.
    EXPECT_EQ(LogCount("XSI credentials go without TLS"), 2u);
}

TEST_F(XsiLayerTest, RequestsThatDoNotStartAreReportedOnceAndReleased)
{
    // A null command: refused, nothing to tell.
    int id = -7;
    // The id starts at -7, a value no request is given, to show that a refused null command leaves
    // the caller's variable untouched.
    EXPECT_EQ(XSIActionHelper_DoAction(nullptr, "probe", id, 0), XSI_ACTION_REFUSED);
    EXPECT_EQ(id, -7);

    // The column saved is what the command reports when asked to write its file, and network is
    // the state set before the call.
    struct Row {
        const char* name;
        int method;
        bool saved;
        bool network;
        int result;
        std::vector<std::string> events;
    };
    // The rows depend on their order through the file counter. Refused methods take no name, the
    // failed PUT takes file 0, the GET after it takes file 1, and DELETE takes none and so has no
    // save event. A save is recorded even when it reports failure.
    const Row rows[] = {
        {"method none", EAM_NONE, true, true, XSI_ACTION_REFUSED, {"error 80"}},
        {"method above DELETE", 5, true, true, XSI_ACTION_REFUSED, {"error 80"}},
        {"body not written", EAM_PUT, false, true, XSI_ACTION_FAILED, {"save /tmp/xsiaction_cmd0", "error 80"}},
        {"network down", EAM_GET, true, false, XSI_ACTION_FAILED, {"save /tmp/xsiaction_cmd1", "error 41"}},
        {"DELETE, network down", EAM_DELETE, true, false, XSI_ACTION_FAILED, {"error 41"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The state stays as it was last set, so each row sets it.
        SetNetworkReady(row.network);
        auto journal = std::make_shared<CmdJournal>();
        // The cast lets a number through that lies above the last method, as in the row with 5.
        // The layer owns the command from the call on and deletes it even when it refuses the
        // request.
        auto* cmd = new RecordingCmd(journal, static_cast<EActionMethod>(row.method), "<Probe/>", row.saved);
        EXPECT_EQ(XSIActionHelper_DoAction(cmd, "probe", id, 0), row.result);
        // No messages are pumped between the call and these checks: the error callback and the
        // deletion both happen before DoAction returns.
        EXPECT_EQ(journal->events, row.events);
        EXPECT_EQ(journal->deleted, 1);
    }
    // A body written for a request that never left is not left behind.
    EXPECT_FALSE(root.exists(TmpFile(0)));
    EXPECT_FALSE(root.exists(TmpFile(1)));
    EXPECT_EQ(helper()->JobsInFlight(), 0u);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(XsiLayerTest, SequentialRequestsCycleThroughTwentyOneFiles)
{
    Serve(0, "<Probe/>");
    std::vector<std::string> paths;
    // There are 21 names, 0 to 20, so 22 passes are the fewest that show the counter wrapping:
    // pass 20 gets file 20 and pass 21 gets file 0 again.
    for (int i = 0; i < 22; ++i) {
        std::shared_ptr<CmdJournal> journal;
        ASSERT_EQ(Start(journal, EAM_GET), XSI_ACTION_SENT);
        // Each request must be finished before the next one starts. File 0 is then free when its
        // turn comes again; a name still in use would be passed over.
        ASSERT_TRUE(Done(journal));
        ASSERT_EQ(journal->events.size(), 2u);
        // The first five characters are the word "save" and a space; what follows is the path.
        paths.push_back(journal->events[0].substr(5));
        // The answer file goes once handled.
        EXPECT_FALSE(root.exists(paths.back()));
    }
    EXPECT_EQ(paths[0], TmpFile(0));
    EXPECT_EQ(paths[20], TmpFile(20));
    EXPECT_EQ(paths[21], TmpFile(0));
}

TEST_F(XsiLayerTest, ConcurrentRequestsNeverShareAFile)
{
    Serve(0, "<Probe/>");
    // With the answers held back, all 22 requests are pending at the same moment and none gives up
    // its file name early.
    server.Hold(Uid(0));
    std::vector<std::shared_ptr<CmdJournal>> journals(22);
    std::set<std::string> paths;
    for (auto& journal : journals) {
        ASSERT_EQ(Start(journal, EAM_GET), XSI_ACTION_SENT);
        paths.insert(journal->events.at(0).substr(5));
    }
    // A set keeps equal paths once, so a size of 22 proves that no two requests got the same file.
    EXPECT_EQ(paths.size(), 22u);
    // The first 21 requests occupy files 0 to 20. The last one finds no free name among them and
    // gets number 21, which lies outside the usual cycle.
    EXPECT_TRUE(paths.count(TmpFile(21)));
    EXPECT_EQ(helper()->JobsInFlight(), 22u);
    server.Release(Uid(0));
    ASSERT_TRUE(WaitIdle());
    for (const auto& journal : journals) {
        EXPECT_EQ(journal->deleted, 1);
        ASSERT_EQ(journal->events.size(), 2u);
        // Each answer must come back with the path its own command saved to, even though all the
        // answers were released together.
        EXPECT_EQ(journal->events[1], "answer " + journal->events[0].substr(5));
        EXPECT_EQ(journal->answerContent, "<Probe/>");
    }
    // The upper bound is inclusive so that the extra file 21 is checked as well.
    for (int i = 0; i <= 21; ++i) {
        EXPECT_FALSE(root.exists(TmpFile(i)));
    }
}

TEST_F(XsiLayerTest, UploadsAndDeletesReachTheServerAsSent)
{
    // PUT and POST: the answer file is the body that was sent.
    for (EActionMethod method : {EAM_PUT, EAM_POST}) {
        std::shared_ptr<CmdJournal> journal;
        ASSERT_EQ(Start(journal, method, 0, "<Probe>sent</Probe>"), XSI_ACTION_SENT);
        ASSERT_TRUE(Done(journal));
        ASSERT_EQ(journal->events.size(), 2u);
        EXPECT_THAT(journal->events[1], HasSubstr("answer /tmp/xsiaction_cmd"));
        EXPECT_EQ(journal->answerContent, "<Probe>sent</Probe>");
        const tatest::XsiRequest last = RequestsFor(0, "services/Probe").back();
        EXPECT_EQ(last.method, method == EAM_PUT ? "PUT" : "POST");
        EXPECT_EQ(last.contentType, "application/xml;charset=UTF-8");
        EXPECT_EQ(last.body, "<Probe>sent</Probe>");
        EXPECT_EQ(last.status, 200);
    }
    // DELETE: no file is written, the path is "null", nothing is removed.
    root.write("/tmp/null", "keep");
    std::shared_ptr<CmdJournal> journal;
    ASSERT_EQ(Start(journal, EAM_DELETE), XSI_ACTION_SENT);
    ASSERT_TRUE(Done(journal));
    EXPECT_THAT(journal->events, ElementsAre("answer null"));
    const tatest::XsiRequest last = RequestsFor(0, "services/Probe").back();
    EXPECT_EQ(last.method, "DELETE");
    EXPECT_EQ(last.body, "");
    // The file was put there beforehand: it would be gone if the path "null" were treated as the
    // name of a temporary file to clean up.
    EXPECT_EQ(root.read("/tmp/null"), "keep");
}

TEST_F(XsiLayerTest, FailedAnswersReachTheCommandWithTheirCode)
{
    struct Row {
        const char* name;
        const char* file;
        const char* content;
        std::string event;
    };
    // An empty document is an error of its own, 45, although the server has the file. A missing
    // one gives the server's 404, and a stored .status file makes the server answer with the
    // number in it.
    const Row rows[] = {
        {"an empty answer", "services/Probe.xml", "", "error 45"},
        {"a missing document", nullptr, nullptr, "error 404"},
        {"server error", "services/Probe.status", "500", "error 500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both files go before each row. Otherwise the second row would still find the empty
        // document of the first and end with 45 in place of 404.
        server.Remove(Uid(0), "services/Probe.xml");
        server.Remove(Uid(0), "services/Probe.status");
        if (row.file != nullptr) {
            server.Put(Uid(0), row.file, row.content);
        }
        std::shared_ptr<CmdJournal> journal;
        ASSERT_EQ(Start(journal, EAM_GET), XSI_ACTION_SENT);
        ASSERT_TRUE(Done(journal));
        ASSERT_EQ(journal->events.size(), 2u);
        EXPECT_EQ(journal->events[1], row.event);
        // A failed request's file goes too.
        EXPECT_FALSE(root.exists(journal->events[0].substr(5)));
    }
}

TEST_F(XsiLayerTest, TheAvailabilityReportNamesTheLineOfTheRequest)
{
    // Line 2's credentials are refused; line 0's request is the latest one
    // when line 2's answer comes back.
    server.Put(Uid(2), "auth", Uid(2) + ":another-secret");
    Serve(0, "<Probe/>");
    Serve(2, "<Probe/>");
    server.Hold(Uid(0));
    server.Hold(Uid(2));
    std::shared_ptr<CmdJournal> refused;
    std::shared_ptr<CmdJournal> accepted;
    ASSERT_EQ(Start(refused, EAM_GET, 2), XSI_ACTION_SENT);
    ASSERT_EQ(Start(accepted, EAM_GET, 0), XSI_ACTION_SENT);
    server.Release(Uid(2));
    ASSERT_TRUE(Done(refused));
    EXPECT_EQ(refused->events.back(), "error 401");
    EXPECT_FALSE(CBaseHelper::IsXsiAvailable(2));
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(0));
    EXPECT_EQ(accepted->deleted, 0);
    server.Release(Uid(0));
    ASSERT_TRUE(Done(accepted));
    EXPECT_TRUE(CBaseHelper::IsXsiAvailable(0));
    EXPECT_FALSE(CBaseHelper::IsXsiAvailable(2));
}

TEST_F(XsiLayerTest, NetworkLossAbandonsEveryPendingRequest)
{
    Serve(0, "<Probe/>");
    server.Hold(Uid(0));
    std::shared_ptr<CmdJournal> get;
    std::shared_ptr<CmdJournal> put;
    ASSERT_EQ(Start(get, EAM_GET), XSI_ACTION_SENT);
    ASSERT_EQ(Start(put, EAM_PUT, 0, "<Probe/>"), XSI_ACTION_SENT);
    // The PUT body is on disk while the request is pending, so its absence further down shows a
    // removal and not a file that never existed.
    ASSERT_TRUE(root.exists(TmpFile(1)));

    // A network change while the network is up abandons nothing.
    msgPostMsgToThread(platform::mainQueue(), 0x2002, 5, 0);
    platform::runUntilIdle();
    EXPECT_TRUE(testLog.contains("[XSIActionHelper.cpp]: OnProcessNetworkMsg(msgObject& msg(wParam = 5) \n"));
    // Neither command may be deleted yet, and a sum of 0 covers both.
    EXPECT_EQ(get->deleted + put->deleted, 0);

    // The state has to be down before the message is handled, since the message just sent with the
    // network up left both requests pending.
    SetNetworkReady(false);
    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    platform::runUntilIdle();
    EXPECT_THAT(get->events, ElementsAre("save " + TmpFile(0), "error 41"));
    EXPECT_THAT(put->events, ElementsAre("save " + TmpFile(1), "error 41"));
    EXPECT_EQ(get->deleted + put->deleted, 2);
    // Only the PUT file is checked at this point. The job of the GET is still running, so file 0
    // is looked at after it has ended.
    EXPECT_FALSE(root.exists(TmpFile(1)));

    // The jobs ran on: their late answers find no request.
    server.Release(Uid(0));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LogCount("action not found"), 2u);
    // Two events each, the save and the error: a late answer that still reached its command would
    // make the sum larger than 4.
    EXPECT_EQ(get->events.size() + put->events.size(), 4u);
    EXPECT_FALSE(root.exists(TmpFile(0)));
}

TEST_F(XsiLayerTest, CancelledRequestsAreDroppedWithoutACallback)
{
    Serve(0, "<Probe/>");
    server.Hold(Uid(0));
    std::shared_ptr<CmdJournal> first;
    std::shared_ptr<CmdJournal> second;
    std::shared_ptr<CmdJournal> other;
    int firstId = 0;
    int secondId = 0;
    int otherId = 0;
    ASSERT_EQ(Start(first, EAM_GET, 0, "", "probe", &firstId), XSI_ACTION_SENT);
    ASSERT_EQ(Start(second, EAM_GET, 0, "", "probe", &secondId), XSI_ACTION_SENT);
    ASSERT_EQ(Start(other, EAM_GET, 0, "", "Probe", &otherId), XSI_ACTION_SENT);
    // The ids are positive and rise with each request, so a later request cannot be confused with
    // one cancelled before it.
    EXPECT_GT(firstId, 0);
    EXPECT_GT(secondId, firstId);
    EXPECT_GT(otherId, secondId);

    XSIActionHelper_CancelSpecificRequest(firstId);
    // The deletion is complete when the cancel returns; nothing is pumped in between.
    EXPECT_EQ(first->deleted, 1);
    EXPECT_EQ(second->deleted, 0);
    // Group names compare exactly.
    XSIActionHelper_CancelGroupRequest("probe");
    EXPECT_EQ(second->deleted, 1);
    EXPECT_EQ(other->deleted, 0);
    // Three requests plus these 18 make 21, just enough to take all the names 0 to 20.
    std::vector<std::shared_ptr<CmdJournal>> more(18);
    for (auto& journal : more) {
        ASSERT_EQ(Start(journal, EAM_GET), XSI_ACTION_SENT);
    }
    XSIActionHelper_CancelAllRequest();
    EXPECT_EQ(other->deleted, 1);
    // All 21 names are still used by cancelled jobs that run on.
    std::shared_ptr<CmdJournal> next;
    ASSERT_EQ(Start(next, EAM_GET), XSI_ACTION_SENT);
    // A cancel deletes the command but does not free its file name, because the job may still
    // write to that file. Reusing file 0 here would let an old answer land in a new request's
    // file.
    EXPECT_EQ(next->events.at(0), "save " + TmpFile(21));

    server.Release(Uid(0));
    ASSERT_TRUE(WaitIdle());
    // The list now holds the 21 cancelled requests. The one started after the cancel stays out, as
    // it must still get its answer.
    more.insert(more.end(), {first, second, other});
    for (const auto& journal : more) {
        EXPECT_EQ(journal->deleted, 1);
        // The save is the single event: a cancelled command hears neither an answer nor an error.
        EXPECT_THAT(journal->events, ElementsAre(testing::StartsWith("save ")));
    }
    EXPECT_THAT(next->events, ElementsAre("save " + TmpFile(21), "answer " + TmpFile(21)));
    // One line for each cancelled job that finished, 3 + 18 = 21. The live request adds none.
    EXPECT_EQ(LogCount("action not found"), 21u);
    for (int i = 0; i <= 21; ++i) {
        EXPECT_FALSE(root.exists(TmpFile(i)));
    }
}

TEST(XsiFailCodeText, EachCodeHasItsText)
{
    // Codes without a text of their own, such as 404 and 0, fall back to "Unknown".
    const std::pair<int, const char*> rows[] = {{400, "Bad Request"}, {401, "auth error"}, {403, "Forbidden"},
                                                {408, "Time out"},    {500, "server error"}, {404, "Unknown"},
                                                {0, "Unknown"}};
    for (const auto& row : rows) {
        std::string text;
        CXSIActionCmdBase::GetFailCodeString(text, static_cast<NS_TA::TaskActionErrorType>(row.first));
        EXPECT_EQ(text, row.second) << row.first;
    }
}

}  // namespace
