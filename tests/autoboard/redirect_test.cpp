// Redirect runs against a local redirect and provisioning server
// (tests/data/taskaction_http_server.py: /service.do answers as service.json
// says, /files/ and /auth/ hold the provisioning files). Each test reads like
// the run's ladder: the requests the server saw, the wizard's pages, and what
// the provisioning agent was sent.
#include <gmock/gmock.h>

#include <unistd.h>

#include "Autoboard/AutopControl.h"
#include "Autoboard/ZeroController.h"
#include "Autoboard/autoboard_api.h"
#include "Autoboard/autoboard_testing.h"
#include "Autoboard/zero_pages.h"
#include "../taskaction/local_servers.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/talk_api.h"
#include "TaskAction/TaskActionThreadManager.h"
#include "autoboard_fixture.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/registry.h"
#include "ui/framework.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace autoboardtest {
namespace {

const char kRedirectPath[] = "/service.do?method=redirect&mac=00-15-65-A1-B2-C3";
const char kCommonFile[] = "k000000000023.cfg";
const char kMacFile[] = "001565A1B2C3.cfg";

// Base64 of a text; urlSafe: the URL alphabet (the server's /auth/ tokens).
std::string Base64(const std::string& in, bool urlSafe = false)
{
    const char* const abc = urlSafe ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                    : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned int n = static_cast<unsigned char>(in[i]) << 16;
        n |= i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) << 8 : 0;
        n |= i + 2 < in.size() ? static_cast<unsigned char>(in[i + 2]) : 0;
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[n & 63] : '=';
    }
    return out;
}

class RedirectTest : public AutoboardTest {
protected:
    void SetUp() override
    {
        AutoboardTest::SetUp();
        std::string why;
        const tatest::StartResult started = server.Start(why);
        PHONE_REQUIRE_PROGRAM(started != tatest::kMissing, why);
        ASSERT_EQ(started, tatest::kStarted) << why;
        root.write("/phone/factory/system/system.ini", "[Redirect]\nServer = " + server.Url("") + "\n");
        SetDevice("10.0.0.5");
        configParser_SetConfigInt("RedirectEnable", 1);
    }
    void TearDown() override
    {
        AutoboardTest::TearDown();
        server.Stop();
    }

    // The redirect service's next answers.
    void Answer(const std::string& json) { server.AddFile("service.json", json); }
    void AnswerRedirect(const std::string& location)
    {
        Answer("{\"status\": 302, \"location\": \"" + location + "\"}");
    }
    // Pumps until the wizard shows one of the pages where a run waits.
    bool RunUntilSettled(size_t alreadyShown = 0)
    {
        return platform::pumpUntil(
            [&] {
                const std::vector<std::string> shown = Screens();
                for (size_t i = alreadyShown; i < shown.size(); ++i) {
                    for (const char* page : {zero::kPageUpdating, zero::kPageUpdateFail, zero::kPageRedirectorConfig}) {
                        if (shown[i] == Page(page)) {
                            return true;
                        }
                    }
                }
                return false;
            },
            20000);
    }
    // The paths the server was asked for, in order.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> out;
        for (const std::string& line : server.Requests()) {
            const std::string key = "\"path\": \"";
            const size_t at = line.find(key);
            if (at != std::string::npos) {
                const size_t start = at + key.size();
                out.push_back(line.substr(start, line.find('"', start) - start));
            }
        }
        return out;
    }
    // Requests that carried basic credentials.
    std::vector<std::string> Authorized() const
    {
        std::vector<std::string> out;
        for (const std::string& line : server.Requests()) {
            const size_t at = line.find("\"Authorization\": \"Basic ");
            if (at != std::string::npos) {
                const size_t start = at + 24;
                out.push_back(line.substr(start, line.find('"', start) - start));
            }
        }
        return out;
    }
    // What the agent was asked to start (wParam, text of the data block).
    std::vector<std::string> AgentStarts() const
    {
        std::vector<std::string> out;
        for (const platform::RecordedMessage& m : platform::remoteMessages("provAgent")) {
            if (m.id == 0xb000a) {
                std::string data(m.data.begin(), m.data.end());
                out.push_back(std::to_string(m.wParam) + " " + data);
            }
        }
        return out;
    }
    std::string Server(const std::string& path) const { return server.Url(path); }

    tatest::HttpServer server;
    platform::LogCapture log;
};

//   phone                         redirect service / provisioning server      agent
//   GET /service.do?...mac=00-15-65-A1-B2-C3  -->
//                                 <-- 302 http://alice:s3cret@.../auth/T
//   GET /auth/T/k000000000023.cfg (credentials on demand) -->
//                                 <-- 200
//   0xb000a w 1 "http://alice:s3cret@.../auth/T\0"  --------------------------->
//                                                       <-- 0x10201 (1, 1)
TEST_F(RedirectTest, RedirectWithCredentialsProvisionsAndFinishes)
{
    const std::string token = Base64("alice:s3cret", true);
    server.AddFile(kCommonFile, "#!version:1.0.0.1\n");
    AnswerRedirect("http://alice:s3cret@127.0.0.1:" + std::to_string(server.Port()) + "/auth/" + token);
    // The agent is not running: it is started and comes up 250 ms later.
    platform::setRemoteRunning("provAgent", false);
    platform::setProgramQueue("/boot/bin/provAgent.exx", "provAgent", 250);

    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());

    const std::string auth = "/auth/" + token + "/" + kCommonFile;
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, auth, auth));
    EXPECT_THAT(Authorized(), ElementsAre(Base64("alice:s3cret")));
    EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageNetworkCheck, true), Page(zero::kPageRedirectorNote),
                                       Page(zero::kPageRedirectorNote), Page(zero::kPageUpdating),
                                       "sysSpawnProgram(/boot/bin/provAgent.exx)"));
    EXPECT_EQ(sleeps, std::vector<unsigned int>(3, 100));  // the agent's start poll
    const std::string withCredentials = "http://alice:s3cret@127.0.0.1:" + std::to_string(server.Port()) + "/auth/" + token;
    EXPECT_THAT(AgentStarts(), ElementsAre("1 " + withCredentials + std::string(1, '\0')));

    // The credentials are kept for the next run; the password not in the clear.
    EXPECT_EQ(configParser_GetConfigString("RedirectUser"), "alice");
    EXPECT_NE(configParser_GetConfigString("RedirectPassword"), "s3cret");
    EXPECT_THAT(root.read("/config/system/config_store.cfg"), testing::Not(HasSubstr("s3cret")));
    EXPECT_FALSE(log.contains("s3cret"));
    EXPECT_FALSE(root.exists("/tmp/xxx.cfg"));
    GetAutopController()->Init();
    EXPECT_EQ(GetAutopController()->GetUserName(), "alice");
    EXPECT_FALSE(GetAutopController()->IsNeedAuth());
    EXPECT_EQ(GetAutopController()->PacketRedirectURL(), withCredentials);

    // The agent's result: finished, and it reboots the phone itself.
    platform::journal::clear();
    platform::clearRemoteMessages();
    msgPostMsgToThread(platform::mainQueue(), 0x10201, 1, 1);
    platform::runUntilIdle();
    EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageUpdateFinish)));
    EXPECT_EQ(configParser_GetConfigInt("RedirectEnable"), 0);
    EXPECT_TRUE(GetAutopController()->IsRebootByAutop());
    // A second result, out of order, changes nothing.
    msgPostMsgToThread(platform::mainQueue(), 0x10201, 0, 0);
    platform::runUntilIdle();
    EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageUpdateFinish)));
    // The agent reboots: it is not asked to quit.
    zero_Exit();
    EXPECT_TRUE(platform::remoteMessages("provAgent").empty());
}

// Credentials with characters that are escaped in a URL: the plain ones are
// used and stored, and they go back into the URL escaped, in this run and
// the next.
TEST_F(RedirectTest, CredentialsKeepTheirEncoding)
{
    const std::string port = std::to_string(server.Port());
    server.AddFile(kCommonFile, "x");
    const std::string token = Base64("bob:p@ss", true);
    AnswerRedirect("http://bob:p%40ss@127.0.0.1:" + port + "/auth/" + token);
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdating));
    EXPECT_THAT(Authorized(), ElementsAre(Base64("bob:p@ss")));
    EXPECT_THAT(AgentStarts(),
                ElementsAre("1 http://bob:p%40ss@127.0.0.1:" + port + "/auth/" + token + std::string(1, '\0')))
        << "the location's escape kept";
    GetAutopController()->Init();
    EXPECT_EQ(GetAutopController()->PacketRedirectURL(),
              "http://bob:p%40ss@127.0.0.1:" + port + "/auth/" + token);
    zero_Exit();
    autoboard_testing::Reset();

    // A stored password holding "%41" is sent as it is stored.
    configParser_SetConfigString("RedirectUser", "bob");
    configParser_SetConfigString("RedirectPassword", "p%41");
    const std::string stored = Base64("bob:p%41", true);
    AnswerRedirect(Server("/auth/" + stored));
    platform::clearRemoteMessages();
    platform::journal::clear();
    const size_t asked = Authorized().size();
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdating)) << "no credentials page";
    const std::vector<std::string> authorized = Authorized();
    ASSERT_GT(authorized.size(), asked);
    EXPECT_EQ(authorized.back(), Base64("bob:p%41"));
    EXPECT_THAT(AgentStarts(),
                ElementsAre("1 http://bob:p%2541@127.0.0.1:" + port + "/auth/" + stored + std::string(1, '\0')));
    EXPECT_FALSE(log.contains("p%41"));
    EXPECT_FALSE(log.contains("p@ss"));
}

// A provisioning result is applied while another screen is on top; only the
// page is left out. The agent this process started is asked to quit.
TEST_F(RedirectTest, ResultAppliedWhenTheWizardIsNotOnTop)
{
    server.AddFile("phone.cfg", "x");
    AnswerRedirect(Server("/files/phone.cfg"));
    platform::setRemoteRunning("provAgent", false);

    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    // A server URL naming a file is fetched as it stands.
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, "/files/phone.cfg"));
    EXPECT_THAT(AgentStarts(), ElementsAre("1 " + Server("/files/phone.cfg") + std::string(1, '\0')));

    platform::ui::setTopWndZero(false);
    platform::journal::clear();
    platform::clearRemoteMessages();
    msgPostMsgToThread(platform::mainQueue(), 0x10201, 1, 0);
    platform::runUntilIdle();
    EXPECT_TRUE(Screens().empty());
    EXPECT_EQ(configParser_GetConfigInt("RedirectEnable"), 0);
    zero_Exit();
    const auto sent = platform::remoteMessages("provAgent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 0x8002u);
}

//   GET /service.do --> <-- 302 .../prov
//   GET /prov/k000000000023.cfg <-- 404, pause 3 s
//   GET /prov/001565A1B2C3.cfg  <-- 404, pause 3 s
//   GET /prov/k000000000023.cfg <-- 404: "zero_updatefail"
TEST_F(RedirectTest, ThreeFailedFetchesEndTheRun)
{
    AnswerRedirect(Server("/prov"));
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, std::string("/prov/") + kCommonFile, std::string("/prov/") + kMacFile,
                                     std::string("/prov/") + kCommonFile));
    EXPECT_EQ(sleeps, (std::vector<unsigned int>{3000, 3000}));
    const std::vector<std::string> shown = Screens();
    EXPECT_EQ(shown.back(), Page(zero::kPageUpdateFail));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Page(zero::kPageRedirectorNote)), 4);
    EXPECT_TRUE(AgentStarts().empty());
    EXPECT_EQ(GetAutopController()->GetRetryCount(), 3);
}

// The redirect service itself failing shares the count of failures.
TEST_F(RedirectTest, RedirectServiceFailuresShareTheCount)
{
    Answer("{\"status\": 404}");
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, kRedirectPath, kRedirectPath));
    EXPECT_EQ(sleeps, (std::vector<unsigned int>{3000, 3000}));
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdateFail));
}

// A service that does not answer: the download gives up (the download
// layer's own time-out), which counts as a failure; the next request goes on.
TEST_F(RedirectTest, SilentServiceCountsAsAFailure)
{
    server.AddFile(kCommonFile, "x");
    Answer("{\"slow\": true}");
    zero_Enter(true);
    ASSERT_TRUE(platform::pumpUntil([&] { return !Paths().empty(); }, 10000));
    // The held request has read its answer; the next one gets a redirect.
    AnswerRedirect(Server("/files"));
    ASSERT_TRUE(RunUntilSettled());
    // Every failure turns the file to fetch over, the redirect request's
    // too: the MAC-named file first (missing here), then the common one.
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, kRedirectPath, std::string("/files/") + kMacFile,
                                     std::string("/files/") + kCommonFile));
    EXPECT_EQ(sleeps, (std::vector<unsigned int>{3000, 3000}));
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdating));
    EXPECT_EQ(GetAutopController()->GetRetryCount(), 2);
}

// 401 from the redirect service with nothing stored: the credentials page
// at once; the typed credentials go with the next redirect request (only
// when the service asks for them), and on to the provisioning server.
TEST_F(RedirectTest, CredentialsTypedForTheRedirectService)
{
    server.AddFile(kCommonFile, "x");
    Answer("{\"auth\": \"bob:pw-1\", \"status\": 302, \"location\": \"" + Server("/files") + "\"}");
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(Screens().back(), Page(zero::kPageRedirectorConfig));
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath));

    const size_t shown = Screens().size();
    zero_SetRedirectData("bob", "pw-1");
    zero_EnterNextStage(zero::kPageRedirectorConfig, "next");
    ASSERT_TRUE(RunUntilSettled(shown));
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdating));
    // The provisioning server asks for none: it gets none.
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, kRedirectPath, kRedirectPath, std::string("/files/") + kCommonFile));
    EXPECT_THAT(Authorized(), ElementsAre(Base64("bob:pw-1")));
    EXPECT_THAT(AgentStarts(),
                ElementsAre("1 http://bob:pw-1@127.0.0.1:" + std::to_string(server.Port()) + "/files" + std::string(1, '\0')));
    EXPECT_FALSE(log.contains("pw-1"));
}

// Stored credentials that the service refuses: one silent retry, then the
// credentials page.
TEST_F(RedirectTest, StoredCredentialsRetriedOnceThenAsked)
{
    Answer("{\"auth\": \"bob:right\", \"status\": 302, \"location\": \"" + Server("/files") + "\"}");
    configParser_SetConfigString("RedirectUser", "bob");
    configParser_SetConfigString("RedirectPassword", "wrong");
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_THAT(Screens(), ElementsAre(Page(zero::kPageNetworkCheck, true), Page(zero::kPageRedirectorNote),
                                       Page(zero::kPageRedirectorNote), Page(zero::kPageRedirectorConfig)));
    // Each attempt: asked without, then with the stored credentials.
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, kRedirectPath, kRedirectPath, kRedirectPath));
    EXPECT_THAT(Authorized(), ElementsAre(Base64("bob:wrong"), Base64("bob:wrong")));
}

// A provisioning server reached through a 302 that demands credentials: the
// page at once; the typed ones go into the server URL.
TEST_F(RedirectTest, ProvisioningServerAsksForCredentials)
{
    const std::string token = Base64("carol:pw-2", true);
    server.AddFile(kCommonFile, "x");
    AnswerRedirect(Server("/auth/" + token));
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(Screens().back(), Page(zero::kPageRedirectorConfig));
    const std::string file = "/auth/" + token + "/" + kCommonFile;
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, file));

    const size_t shown = Screens().size();
    zero_SetRedirectData("carol", "pw-2");
    zero_EnterNextStage(zero::kPageRedirectorConfig, "next");
    ASSERT_TRUE(RunUntilSettled(shown));
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdating));
    // The server is asked again, not the redirect service.
    EXPECT_THAT(Paths(), ElementsAre(kRedirectPath, file, file, file));
    EXPECT_EQ(configParser_GetConfigString("RedirectUser"), "carol");
}

// Answers that cannot be used end the run before anything is fetched.
TEST_F(RedirectTest, UnusableLocationsEndTheRun)
{
    const std::string longPart(300, 'u');
    const std::string port = std::to_string(server.Port());
    const std::vector<std::string> locations = {
        "gopher://127.0.0.1:" + port + "/files",
        "file:///etc/passwd",
        "http://" + longPart + ":pw@127.0.0.1:" + port + "/files",
        "http://user:pw@127.0.0.1:" + port + "/" + longPart,
        "http://127.0.0.1:" + port + "/" + std::string(600, 'p'),
    };
    for (const std::string& location : locations) {
        SCOPED_TRACE(location.substr(0, 60));
        AnswerRedirect(location);
        platform::journal::clear();
        zero_Enter(true);
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(Screens().back(), Page(zero::kPageUpdateFail));
        EXPECT_EQ(Paths().back(), kRedirectPath);
        EXPECT_TRUE(AgentStarts().empty());
        zero_Exit();
        autoboard_testing::Reset();
    }
}

// A service that keeps redirecting to itself ends the run.
TEST_F(RedirectTest, RedirectLoopEndsTheRun)
{
    AnswerRedirect(Server(kRedirectPath));
    zero_Enter(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(Screens().back(), Page(zero::kPageUpdateFail));
    EXPECT_EQ(Paths(), std::vector<std::string>(6, kRedirectPath));
}

// 0x2002 (the IP configuration changed) starts a run while redirect is on,
// no run is in progress and no call is going on.
TEST_F(RedirectTest, AddressChangeStartsARun)
{
    AnswerRedirect(Server("/prov"));
    // The client exists from the wizard's entry at start-up.
    GetAutopController();
    // A dialling screen is a call session: the wizard does not come up over it.
    talkLogic_EnterDialUI("", 0, TALK_CALLOUT_NORMAL);
    platform::runUntilIdle();
    ASSERT_TRUE(talkLogic_SessionExist(false));
    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    platform::runUntilIdle();
    EXPECT_TRUE(Screens().empty());
    EXPECT_TRUE(Paths().empty());
    CSessionManager::GetInstance().ExitAllSession(nullptr);
    platform::advanceClock(2);
    platform::runUntilIdle();
    ASSERT_FALSE(talkLogic_SessionExist(false));
    platform::journal::clear();

    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(Screens().front(), Page(zero::kPageRedirectorNote));
    EXPECT_TRUE(GetAutopController()->IsInRedirect());
    // In a run already: nothing new.
    const size_t asked = Paths().size();
    msgPostMsgToThread(platform::mainQueue(), 0x2002, 0, 0);
    platform::runUntilIdle();
    EXPECT_EQ(Paths().size(), asked);
}

// The client forgotten with a download on its way (the phone's teardown, a
// test's reset): the download's creator's reference goes with the client (the
// leak check at exit finds the job otherwise), and its result, when it comes,
// is delivered to nobody.
TEST_F(RedirectTest, ClientGoneWithADownloadOnItsWay)
{
    tatest::HeldAnswersWait held;
    server.AddFile(kCommonFile, "x");
    AnswerRedirect(Server("/held"));
    zero_Enter(true);
    ASSERT_TRUE(platform::pumpUntil([&] { return Paths().size() == 2; }, 20000));
    const std::vector<std::string> shown = Screens();

    autoboard_testing::Reset();
    EXPECT_TRUE(log.contains("redirect client gone: 1 download(s) on their way released")) << log.all();
    server.AddFile(std::string("release-") + kCommonFile, "");
    NS_TA::CTaskActionThreadManager::RemoveInstance();
    platform::runUntilIdle();
    EXPECT_TRUE(log.contains("is gone, nothing delivered")) << log.all();
    EXPECT_EQ(Screens(), shown);
    EXPECT_TRUE(AgentStarts().empty());
}

}  // namespace
}  // namespace autoboardtest
