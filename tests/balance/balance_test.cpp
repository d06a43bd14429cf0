// Balance query against a local HTTP server: a complete answer, answers
// without the expected elements, 404 and a server that never answers; the
// link, the escaped password that never reaches the log, and the
// notifications 2721 to 2724.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "talk/call_flow.h"
#include "Account/AccountManager.h"
#include "Account/GetBalance.h"
#include "Account/acc_api.h"
#include "Talk/talk_api.h"
#include "config/configParser.h"
#include "dl/download.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "qel/trace.h"
#include "test_root.h"

namespace {

// Chosen for its characters: an ampersand, a space, a hash and a percent sign would each break a
// query if sent as they are.
const char* const kPassword = "p&ss #%1";
// The password above as a query value: the ampersand becomes %26, the space %20, the hash %23 and
// the percent sign %25. The two constants must be changed together.
const char* const kEscapedPassword = "p%26ss%20%23%251";

// The balance server (tests/data/balance_http_server.py) as a child process.
class BalanceServer {
public:
    // Ends the child even when a test stops early on a failed assertion.
    ~BalanceServer() { Stop(); }
    // Starts the script with its standard input and output on two pipes and waits up to 10 seconds
    // for its first line, which names the port. Returns false when a pipe, the fork or the script
    // fails.
    bool Start()
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return false;
        }
        const std::string script = phonetest::sourceDir() + "/tests/data/balance_http_server.py";
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
            // Reached when python3 cannot be run. _exit leaves at once, without running the exit
            // handlers the child has inherited from the test program.
            _exit(127);
        }
        // The parent gives up the child's ends of the pipes. If the child dies, the read end then
        // reports end of file, and ReadLine fails at once instead of waiting for its timeout.
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        std::string line;
        if (m_pid < 0 || !ReadLine(line, 10000) || line.compare(0, 5, "PORT ") != 0) {
            return false;
        }
        // The script picks the port, so "PORT 8080" gives 8080 and no fixed port has to be free.
        m_port = std::stoi(line.substr(5));
        return true;
    }
    // A second call does nothing, because m_pid is -1 by then. waitpid collects the child so that
    // no zombie process stays behind. Lines already in m_buffer remain, and Start expects the PORT
    // line first, so requests should be read before a restart.
    void Stop()
    {
        if (m_pid > 0) {
            close(m_in);
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            close(m_out);
            m_pid = -1;
        }
    }
    // The next request path the server saw.
    bool ReadLine(std::string& line, int timeoutMs)
    {
        // One read may bring half a line or several. Complete lines are served from the buffer
        // first, and the rest stays there for the next call. The timeout applies to each wait for
        // data, not to the call as a whole.
        for (;;) {
            const size_t nl = m_buffer.find('\n');
            if (nl != std::string::npos) {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) {
                return false;
            }
            char chunk[512];
            const ssize_t n = read(m_out, chunk, sizeof(chunk));
            // Zero means that the script has closed its output, a negative value a read error.
            if (n <= 0) {
                return false;
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // Waits up to 5 seconds. A timeout or a line of another kind gives an empty string, so the
    // comparison in the test fails instead of hanging.
    std::string Request()
    {
        std::string line;
        return ReadLine(line, 5000) && line.compare(0, 4, "REQ ") == 0 ? line.substr(4) : std::string();
    }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_port = 0;
    std::string m_buffer;
};

// A balance notification reduced to the values the tests compare.
struct Note {
    unsigned int id;
    int wParam;
    int lParam;
    bool operator==(const Note& o) const { return id == o.id && wParam == o.wParam && lParam == o.lParam; }
};
// GoogleTest uses this to print the notes when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Note& n)
{
    return out << "{" << n.id << ", " << n.wParam << ", " << n.lParam << "}";
}

class BalanceTest : public phonetest::RootedTest {
protected:
    // Writes the settings alone. The accounts are built later, in start(), because the links need
    // the server's port.
    void SetUp() override
    {
        root.write("/config/system/device.ini", "[net]\nmac = 00:15:65:A1:B2:C3\nnetwork_ready = 1\ncable = 1\n");
        configParser_SetConfigInt("GetBalanceEnable", 1);
        for (int id = 0; id < 3; ++id) {
            root.write("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                       "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
            setLine(id, "AccountEnable", "1");
            setLine(id, "AccountUserName", std::to_string(100 + id));
            setLine(id, "AccountPassword", kPassword);
            setLine(id, "AccountBalanceEnable", "1");
        }
        setLine(2, "AccountBalanceEnable", "0");
    }
    void TearDown() override
    {
        // Nothing of this test may be left running for the next one.
        platform::pumpUntil([] { return !acc_IsLoadingBalance(); }, 10000);
        calls.stop();
        // The server is stopped after the wait above, so a query still running can get its answer.
        server.Stop();
    }
    callflow::Calls calls;
    static void setLine(int id, const char* key, const std::string& value)
    {
        configParser_SetConfigString(configParser_GetAccountConfigName(key, id).c_str(), value.c_str());
    }
    // Starts the server and the lines; line 0 queries <kind> on the server.
    void start(const std::string& kind)
    {
        // A failed ASSERT leaves start() but not the test that called it, so the test goes on and
        // fails at its own checks.
        ASSERT_TRUE(server.Start()) << "python3 balance server";
        setLine(0, "AccountBalanceLink", "127.0.0.1:" + std::to_string(server.Port()) + "/" + kind);
        setLine(1, "AccountBalanceLink", "127.0.0.1:" + std::to_string(server.Port()) + "/good?id=7&pw=$password");
        setLine(2, "AccountBalanceLink", "127.0.0.1:" + std::to_string(server.Port()) + "/good");
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
        for (int id = 0; id < 3; ++id) {
            // State 2 marks each line as registered; a line that is not registered may not send a
            // query.
            msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, static_cast<QEL_WPARAM>(id), 2);
        }
        platform::runUntilIdle();
        // Drops what the start and the registrations announced.
        platform::clearNotifications();
    }
    // Picks the balance notifications, ids 2721 to 2724, out of all those recorded, in the order
    // they were sent.
    static std::vector<Note> notes()
    {
        std::vector<Note> out;
        for (const auto& n : platform::notifications()) {
            if (n.id >= BALANCE_MSG_LOADING && n.id <= BALANCE_MSG_DROPPED) {
                EXPECT_TRUE(n.flag);
                out.push_back({n.id, static_cast<int>(n.wParam), static_cast<int>(n.lParam)});
            }
        }
        return out;
    }
    // Runs the main loop until the query has come back.
    static bool finish() { return platform::pumpUntil([] { return !acc_IsLoadingBalance(); }, 10000); }
    static CGetBalance& balance() { return CGetBalance::GetInstance(); }

    BalanceServer server;
};

TEST(BalanceFieldTest, TextsAreCutTo99BytesWithoutSplittingACharacter)
{
    const std::string e = "\xC3\xA9";               // 2 bytes
    const std::string euro = "\xE2\x82\xAC";       // 3 bytes
    const std::string face = "\xF0\x9F\x98\x80";  // 4 bytes
    struct Case {
        const char* name;
        std::string text;
        size_t kept;
    };
    // At most 99 bytes are kept, and a character that would cross that limit is dropped whole.
    // With 97 letters and the 3-byte sign the text has 100 bytes; a cut at 99 would leave two
    // bytes of the sign, so 97 remain. Bytes that form no character are cut at 99 like plain text.
    const Case cases[] = {
        {"short", "12.50 EUR", 9},
        {"ASCII", std::string(150, 'a'), 99},
        {"character ends at byte 99", std::string(97, 'a') + e + "zz", 99},
        {"two bytes split", std::string(98, 'a') + e, 98},
        {"three bytes split", std::string(97, 'a') + euro, 97},
        {"three bytes split late", std::string(98, 'a') + euro, 98},
        {"four bytes split", std::string(96, 'a') + face, 96},
        {"character starts at byte 99", std::string(99, 'a') + e, 99},
        {"stray continuation bytes", std::string(150, '\x80'), 99},
        {"bytes that are no UTF-8", std::string(150, '\xFF'), 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char field[CGetBalance::TEXT_SIZE];
        // Filling the field first shows that balance_CopyField writes the terminator itself;
        // without it the string would run on into the X bytes.
        memset(field, 'X', sizeof(field));
        balance_CopyField(field, c.text);
        EXPECT_EQ(std::string(field), c.text.substr(0, c.kept));
    }
}

TEST(BalanceLinkTest, LinkCompletion)
{
    struct Case {
        const char* link;
        const char* completed;
    };
    // A link without a question mark gets the path and the variables, with no second slash when it
    // already ends in one. A link with a query and an empty link stay as they are.
    for (const Case& c : {Case{"bal.example.net/prepaid", "bal.example.net/prepaid/sip_balance?sipuid=$sipuid&password=$password"},
                          Case{"http://bal.example.net/", "http://bal.example.net/sip_balance?sipuid=$sipuid&password=$password"},
                          Case{"https://bal.example.net/q?u=$sipuid", "https://bal.example.net/q?u=$sipuid"},
                          Case{"", ""}}) {
        std::string link = c.link;
        CGetBalance::AddLinkHidePart(link);
        EXPECT_EQ(link, c.completed);
    }
    EXPECT_EQ(balance_EscapeQueryValue("a-Z_0.9~"), "a-Z_0.9~");
    // Letters, digits and the characters - _ . ~ pass unchanged, as the line above shows. Other
    // bytes are escaped one by one, so a 2-byte character becomes two escapes.
    EXPECT_EQ(balance_EscapeQueryValue(kPassword), kEscapedPassword);
    EXPECT_EQ(balance_EscapeQueryValue("\xC3\xA9=+/?"), "%C3%A9%3D%2B%2F%3F");
    // Password parameters never reach a log line, whatever the link calls them.
    EXPECT_EQ(platform::maskUrlCredentials("get http://h/x?a=1&Password=s3&pwd=&b=2 ok"),
              "get http://h/x?a=1&Password=***&pwd=&b=2 ok");
    platform::addLogSecret("hunter2");
    EXPECT_EQ(platform::maskUrlCredentials("http://h/x?pw=hunter2"), "http://h/x?pw=***");
}

TEST_F(BalanceTest, CompleteAnswerIsAnnounced)
{
    start("good");
    platform::LogCapture log;
    acc_SetBalanceID(0);
    acc_LoadBalance(-1);
    EXPECT_TRUE(acc_IsLoadingBalance());
    EXPECT_EQ(balance().GetBalanceID(), -1) << "the stored line is forgotten";
    ASSERT_TRUE(finish());
    EXPECT_EQ(server.Request(), std::string("/good/sip_balance?sipuid=100@sip.example.net&password=") + kEscapedPassword);
    // 2721 opens the waiting box and carries the stored line: 0 here, but -1 further down, where
    // the line is passed straight to acc_LoadBalance. 2722 carries the queried line and 1 for a
    // real balance.
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, 0, 0}, {2722, 0, 1}}));
    EXPECT_EQ(balance().GetResultCode(), 0);
    EXPECT_STREQ(balance().GetTitle(), "100") << "empty namespace: the line's user name";
    EXPECT_STREQ(balance().GetAccount(), "100@sip.example.net");
    EXPECT_STREQ(balance().GetText(), "12.50 EUR");
    EXPECT_TRUE(log.contains("Load balance [1][0]"));
    EXPECT_FALSE(log.contains("p&ss")) << log.all();
    EXPECT_FALSE(log.contains(kEscapedPassword)) << log.all();

    // A link with a query of its own keeps it; only the variables change.
    platform::clearNotifications();
    acc_LoadBalance(1);
    ASSERT_TRUE(finish());
    EXPECT_EQ(server.Request(), std::string("/good?id=7&pw=") + kEscapedPassword);
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}, {2722, 1, 1}}));
    EXPECT_STREQ(balance().GetTitle(), "101");
    EXPECT_FALSE(log.contains(kEscapedPassword)) << log.all();
}

// The line's password, plain and as the query carries it, is masked in the
// log while the last query carries it: after a change of the password the
// next query masks the new one, and the old one is shown again.
TEST_F(BalanceTest, OnlyThePasswordOfTheLastQueryIsMasked)
{
    // The hash in both passwords makes the escaped form differ from the plain one, so the log
    // check below covers both forms.
    const std::string before = "before-pw#1";
    const std::string now = "now-pw#2";
    // Must come before start(), which builds the accounts, and replaces the password from SetUp.
    setLine(0, "AccountPassword", before);
    start("good");
    acc_LoadBalance(0);
    ASSERT_TRUE(finish());
    EXPECT_EQ(server.Request(), "/good/sip_balance?sipuid=100@sip.example.net&password=" + balance_EscapeQueryValue(before));
    // The line's settings changed (0x10007 group 3), and it is registered again.
    setLine(0, "AccountPassword", now);
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10007, 3, 0);
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 0, 2);
    platform::runUntilIdle();
    acc_LoadBalance(0);
    ASSERT_TRUE(finish());
    EXPECT_EQ(server.Request(), "/good/sip_balance?sipuid=100@sip.example.net&password=" + balance_EscapeQueryValue(now));
    platform::LogCapture log;
    // Logs all four texts in one line: the old password must be readable in both forms, and the
    // new one masked in both.
    app_log(1, APP_LOG_INFO, "%s %s / %s %s", before.c_str(), balance_EscapeQueryValue(before).c_str(), now.c_str(),
            balance_EscapeQueryValue(now).c_str());
    EXPECT_TRUE(log.contains(before + " " + balance_EscapeQueryValue(before) + " / *** ***")) << log.all();
}

TEST_F(BalanceTest, AnswersWithoutTheElementsAreFailures)
{
    for (const char* kind : {"empty", "nobalance", "missing"}) {
        SCOPED_TRACE(kind);
        // Does nothing on the first pass. Later passes need a new server, whose port start() puts
        // into the links again.
        server.Stop();
        start(kind);
        platform::clearNotifications();
        // The balance object is shared by all tests and may still hold an earlier result, so the
        // title is compared with a copy taken now and not with an empty text.
        const std::string shownBefore = balance().GetTitle();
        acc_LoadBalance(0);
        ASSERT_TRUE(finish());
        // Compares just the start of the path: for "empty" that is 7 characters, the name and its
        // two slashes.
        EXPECT_EQ(server.Request().compare(0, std::string(kind).size() + 2, "/" + std::string(kind) + "/"), 0);
        EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}, {2723, 0, 0}}));
        EXPECT_EQ(balance().GetTitle(), shownBefore) << "no result shown: the last one stays";
    }
}

TEST_F(BalanceTest, ServerThatNeverAnswersTimesOut)
{
    start("slow");
    balance();  // the task actions set the download library up first
    // The download has to give up well before the 10 seconds that finish() waits.
    const int seconds = 1;
    ASSERT_EQ(dl_set_option(DL_OPTIONS_TIMEOUT, &seconds), 0);
    acc_LoadBalance(0);
    ASSERT_TRUE(finish());
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}, {2723, 0, 0}}));
}

TEST_F(BalanceTest, LinesThatDoNotQualifySendNothing)
{
    start("good");
    // Line 2 has its balance switch off; line 5 does not exist.
    for (int id : {2, 5}) {
        // Stored anew on each pass, so that the check below can see it being cleared.
        acc_SetBalanceID(0);
        acc_LoadBalance(id);
        EXPECT_FALSE(acc_IsLoadingBalance());
        EXPECT_EQ(balance().GetBalanceID(), -1) << "cleared all the same";
    }
    acc_LoadBalance(-1);  // nothing stored, nothing running
    EXPECT_TRUE(notes().empty());

    // Not registered.
    msgPostMsgToThread(msgGetThreadByName("app_phoneCore"), 0x10006, 0, 3);
    platform::runUntilIdle();
    // Neither an unregistered line nor -1 with nothing stored may start a query, and neither may
    // send a notification.
    EXPECT_FALSE(balance().LoadBalance(0));
    EXPECT_FALSE(balance().LoadBalance(-1));
    EXPECT_TRUE(notes().empty());
}

TEST_F(BalanceTest, OneQueryAtATimeAndRepeatedWaitingBox)
{
    start("good");
    acc_LoadBalance(0);
    EXPECT_FALSE(balance().LoadBalance(1)) << "one download at a time";
    acc_LoadBalance(-1);  // the waiting box again, nothing new started
    ASSERT_TRUE(finish());
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}, {2721, -1, 0}, {2722, 0, 1}}));
}

TEST_F(BalanceTest, CancelledQueryIsDropped)
{
    start("good");
    platform::LogCapture log;
    acc_LoadBalance(0);
    // The query counts as ended at once, although its download is still running.
    balance().CancelLoad();
    EXPECT_FALSE(acc_IsLoadingBalance());
    acc_LoadBalance(-1);
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}})) << "a cancelled query shows no box";

    // A new query after the cancel: only its own answer is announced.
    ASSERT_TRUE(balance().LoadBalance(1));
    ASSERT_TRUE(finish());
    // The cancelled download comes back as well, and is let go unannounced.
    auto finishedJobs = [&log] {
        // Counts the log lines written when a download object is deleted. The capture began before
        // the first query, so both downloads are included.
        int n = 0;
        for (const platform::LogCapture::Line& line : log.lines()) {
            n += line.text.find("chObject, delete object") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(platform::pumpUntil([&] { return finishedJobs() >= 2; }, 20000));
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}, {2722, 1, 1}}));
}

TEST_F(BalanceTest, AnswerDuringACallIsDropped)
{
    start("good");
    // The call rings before the query leaves: its answer cannot beat the call.
    calls.start(root);
    ASSERT_EQ(1, calls.incomingCall(0, 901)) << "the call rings";
    acc_LoadBalance(0);
    ASSERT_TRUE(finish());
    // 2724 takes the place of 2722: the answer was good and is stored, but it is not shown over
    // the call.
    EXPECT_EQ(notes(), (std::vector<Note>{{2721, -1, 0}, {2724, 0, 0}}));
    EXPECT_STREQ(balance().GetText(), "12.50 EUR") << "filled, not announced";
}

TEST_F(BalanceTest, ServerWarningAndLongTexts)
{
    start("good");
    const std::string longText(150, 'x');
    // A result other than 0 is a warning from the server. Its number and its comment are
    // surrounded by white space here, which must be trimmed before use.
    root.write("/tmp/answer.xml", "<protocol><response><result>\r\n 3 </result><comment> Out of credit </comment>"
                                  "<balance value=\"1\" currency=\"EUR\"/></response></protocol>");
    ASSERT_TRUE(balance().ParseBalance("/tmp/answer.xml"));
    EXPECT_TRUE(balance().ProcessBalanceResult(true, 0));
    EXPECT_EQ(balance().GetResultCode(), 3);
    EXPECT_STREQ(balance().GetTitle(), "Warning");
    EXPECT_STREQ(balance().GetText(), "Out of credit");
    EXPECT_STREQ(balance().GetAccount(), "");
    // The last value is 0, where a real balance has 1.
    EXPECT_EQ(notes(), (std::vector<Note>{{2722, 0, 0}}));

    root.write("/tmp/answer.xml", "<protocol namespace=\" " + longText + "\"><response><balance mbaccount=\"" +
                                      longText + "\" value=\"" + longText + "\" currency=\"EUR\"/></response></protocol>");
    ASSERT_TRUE(balance().ParseBalance("/tmp/answer.xml"));
    // The leading space counts as one of the 99 bytes, so 98 letters follow it.
    EXPECT_EQ(std::string(balance().GetTitle()), " " + std::string(98, 'x')) << "namespace untrimmed, cut to 99";
    EXPECT_EQ(std::string(balance().GetAccount()), std::string(99, 'x'));
    EXPECT_EQ(std::string(balance().GetText()), std::string(99, 'x'));

    EXPECT_FALSE(balance().ParseBalance("/tmp/none.xml"));
    EXPECT_FALSE(balance().ParseBalance(nullptr));
    // Both failed calls must leave the account of the parse before them in place.
    EXPECT_EQ(std::string(balance().GetAccount()), std::string(99, 'x')) << "a failed parse keeps the record";
}

}  // namespace
