// The HTTP receiver that runs beside the phone (phonectl listen-push): what a
// server's request turns into on the phone's endpoint. The endpoint here is
// the test's own, under a fresh root, so every frame the receiver sends is
// seen as it was sent; requests come from a plain socket (exact bytes) and
// from curl.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc.h"
#include "platform/ipc_frame.h"
#include "test_root.h"

extern char** environ;

namespace ipc = platform::ipc;

namespace {

using Clock = std::chrono::steady_clock;

struct Posted {
    std::string queue;
    uint32_t id = 0;
    int64_t w = -1;
    int64_t l = -1;
    std::string extra;
};

// The phone's endpoint as far as a poster sees it: each post is recorded and
// answered with the result the test chose.
class FakeEndpoint {
public:
    explicit FakeEndpoint(const std::string& path) : m_path(path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        memcpy(a.sun_path, path.c_str(), path.size() + 1);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(m_fd, 8) != 0) {
            ADD_FAILURE() << "cannot open the endpoint " << path;
        }
        m_thread = std::thread([this] { run(); });
    }
    ~FakeEndpoint() { close(); }
    void close()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            ::close(m_fd);
            unlink(m_path.c_str());
        }
    }
    void answer(int result) { m_result = result; }
    // Every post so far.
    std::vector<Posted> posts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posts;
    }
    // Waits (up to 20 s) until n posts arrived.
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_posts.size() >= n; });
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p = {m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) {
                continue;
            }
            const int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                continue;
            }
            serve(c);
            ::close(c);
        }
    }
    void serve(int c)
    {
        std::string buffer;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (buffer.size() >= 4 && buffer.size() - 4 >= ipc::frameLength(buffer)) {
                break;
            }
            pollfd p = {c, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            char chunk[65536];
            const ssize_t n = recv(c, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                return;  // a connection that only asks whether the phone runs
            }
            buffer.append(chunk, static_cast<size_t>(n));
        }
        if (buffer.size() < 4) {
            return;
        }
        const std::string body = buffer.substr(4, ipc::frameLength(buffer));
        ipc::FrameReader r(body);
        Posted seen;
        const uint8_t kind = r.u8();
        seen.queue = r.text();
        seen.id = r.u32();
        seen.w = r.i64();
        seen.l = r.i64();
        seen.extra = r.bytes();
        if (kind != ipc::kPost || !r.done()) {
            ADD_FAILURE() << "the receiver sent a frame that is no post";
            return;
        }
        const std::string reply = ipc::FrameWriter(ipc::kPosted).u32(static_cast<uint32_t>(m_result.load())).frame();
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posts.push_back(seen);
        m_changed.notify_all();
    }

    std::string m_path;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_result{1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Posted> m_posts;
};

std::string tool()
{
    return phonetest::builtProgram("PHONECTL", "phonectl");
}

// phonectl run to its end: exit code.
int runTool(const std::string& root, const std::string& args)
{
    const std::string command = "PHONE_ROOT='" + root + "' '" + tool() + "' " + args + " >/dev/null 2>&1";
    const int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The receiver, started on a free port of 127.0.0.1 and stopped at the end.
class Receiver {
public:
    Receiver(const std::string& root, const std::vector<std::string>& extraArgs = {})
    {
        int out[2];
        if (pipe(out) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (strncmp(*e, "PHONE_ROOT=", 11) != 0) {
                env.push_back(*e);
            }
        }
        env.push_back("PHONE_ROOT=" + root);
        std::vector<char*> envp;
        for (auto& v : env) {
            envp.push_back(&v[0]);
        }
        envp.push_back(nullptr);
        // It ends by itself in any case, even when this program dies.
        std::vector<std::string> args = {tool(), "listen-push", "0", "--for", "120000"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(&a[0]);
        }
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << args[0];
            return;
        }
        const std::string first = line();
        if (sscanf(first.c_str(), "listening on 127.0.0.1:%d", &m_port) != 1) {
            ADD_FAILURE() << "the receiver did not start: \"" << first << "\"";
        }
    }
    ~Receiver()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        ::close(m_out);
    }
    int port() const { return m_port; }
    // The next line of its output ("" when none comes within 20 s).
    std::string line()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                const std::string text = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return text;
            }
            pollfd p = {m_out, POLLIN, 0};
            if (Clock::now() >= deadline || poll(&p, 1, 100) < 0) {
                return std::string();
            }
            char chunk[4096];
            const ssize_t n = (p.revents & (POLLIN | POLLHUP)) ? read(m_out, chunk, sizeof(chunk)) : 0;
            if (n < 0 || (n == 0 && (p.revents & POLLHUP))) {
                return std::string();
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // Its exit code once it ends by itself (-1 when it does not within 20 s).
    int exitCode()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (Clock::now() < deadline) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_port = 0;
    std::string m_buffer;
};

// Sends the bytes as one client and returns the status of the answer (0 when
// none came).
int exchange(int port, const std::string& bytes)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return 0;
    }
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    ssize_t n;
    while ((n = recv(fd, chunk, sizeof(chunk), 0)) > 0) {
        answer.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    int status = 0;
    return sscanf(answer.c_str(), "HTTP/1.1 %d", &status) == 1 ? status : 0;
}

bool haveCurl()
{
    return system("curl --version >/dev/null 2>&1") == 0;
}

// curl's status for the URL (with more curl options), 0 when curl failed.
int curl(const std::string& options)
{
    const std::string command = "curl -s -o /dev/null -w '%{http_code}' " + options;
    FILE* p = popen(command.c_str(), "r");
    char text[16] = {};
    const size_t n = fread(text, 1, sizeof(text) - 1, p);
    pclose(p);
    text[n] = '\0';
    return atoi(text);
}

class ListenPushTest : public phonetest::RootedTest {
protected:
    void SetUp() override { ASSERT_FALSE(tool().empty()) << "PHONECTL names the built tool"; }
    FakeEndpoint phone{root.file(ipc::kSocketPath)};
};

TEST_F(ListenPushTest, ARemoteRequestReachesThePhoneWithItsSenderAppended)
{
    Receiver receiver(root.path());
    ASSERT_NE(receiver.port(), 0);
    // Escapes are decoded: a blank between digits, '#' and '&' inside a request.
    EXPECT_EQ(exchange(receiver.port(), "GET /servlet?key=ENTER;F1 HTTP/1.1\r\nHost: phone\r\n\r\n"), 200);
    EXPECT_EQ(exchange(receiver.port(), "GET /servlet?key=1%202%23;number=100%26outgoing_uri=7@pbx HTTP/1.0\r\n\r\n"),
              200);
    ASSERT_TRUE(phone.waitFor(2));
    const std::vector<Posted> posts = phone.posts();
    EXPECT_EQ(posts[0].queue, "app_phoneCore");
    EXPECT_EQ(posts[0].id, 0x30017u);
    EXPECT_EQ(posts[0].w, 0);
    EXPECT_EQ(posts[0].l, 0);
    EXPECT_EQ(posts[0].extra, std::string("key=ENTER;F1&RIP=127.0.0.1") + '\0');
    EXPECT_EQ(posts[1].extra, std::string("key=1 2#;number=100&outgoing_uri=7@pbx&RIP=127.0.0.1") + '\0');
    EXPECT_EQ(receiver.line(), "GET /servlet 200") << "one line per request, without the query";
}

TEST_F(ListenPushTest, AnObjectPushedWithCurlReplacesThePushFileAndIsAnnounced)
{
    PHONE_REQUIRE_PROGRAM(haveCurl(), "curl");
    Receiver receiver(root.path());
    root.write("/tmp/XmlBrowserFile.xml", "old");
    // As an earlier push left it (a replaced file keeps its mode).
    chmod(root.file("/tmp/XmlBrowserFile.xml").c_str(), 0600);
    // Larger than curl sends without asking first (Expect: 100-continue).
    std::string object = "<KorvaneIPPhoneTextScreen><Text>";
    object += std::string(4000, 'x') + "</Text></KorvaneIPPhoneTextScreen>\n";
    root.write("/upload.xml", object);
    const std::string url = "http://127.0.0.1:" + std::to_string(receiver.port());
    EXPECT_EQ(curl("--data-binary @" + root.file("/upload.xml") + " " + url + "/push"), 200);
    ASSERT_TRUE(phone.waitFor(1));
    EXPECT_EQ(phone.posts()[0].id, 0x3001Au);
    EXPECT_EQ(phone.posts()[0].extra, "");
    EXPECT_EQ(root.read("/tmp/XmlBrowserFile.xml"), object);
    struct stat info = {};
    ASSERT_EQ(stat(root.file("/tmp/XmlBrowserFile.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.file("/tmp"))) {
        files += entry.path().filename() == "phone-ipc.sock" ? 0 : 1;
    }
    EXPECT_EQ(files, 1u) << "a temporary file was left beside the push file";
    // A remote request through curl too.
    EXPECT_EQ(curl("'" + url + "/servlet?key=OFFHOOK'"), 200);
    ASSERT_TRUE(phone.waitFor(2));
    EXPECT_EQ(phone.posts()[1].extra, std::string("key=OFFHOOK&RIP=127.0.0.1") + '\0');
}

TEST_F(ListenPushTest, BadRequestsAreRefusedAndNothingReachesThePhone)
{
    Receiver receiver(root.path());
    const std::string big(8 * 1024, 'h');
    const struct {
        std::string request;
        int status;
    } cases[] = {
        // A client never names the sender: the phone's check rests on it.
        {"GET /servlet?key=Reboot&RIP=10.1.2.3 HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=Reboot%26RIP=10.1.2.3 HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=1%0d%0a HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=%00Reboot HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=%zz HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=1% HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet? HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=1 HTTP/2\r\n\r\n", 400},
        {"GET  /servlet?key=1 HTTP/1.1\r\n\r\n", 400},
        {"GET /servlet?key=1 HTTP/1.1\r\nno colon\r\n\r\n", 400},
        {"hello\r\n\r\n", 400},
        {"POST /servlet?key=1 HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"GET /push HTTP/1.1\r\n\r\n", 405},
        {"GET /servlet/x?key=1 HTTP/1.1\r\n\r\n", 404},
        {"GET /index.html HTTP/1.1\r\n\r\n", 404},
        {"GET /servlet?key=1 HTTP/1.1\r\nX: " + big + "\r\n\r\n", 413},
        {"POST /push HTTP/1.1\r\n\r\n<x/>", 411},
        {"POST /push HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n<x/>\r\n0\r\n\r\n", 411},
        {"POST /push HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n<x/>", 413},
        {"POST /push HTTP/1.1\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\n<x/>", 400},
        {"POST /push HTTP/1.1\r\nContent-Length: -4\r\n\r\n<x/>", 400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exchange(receiver.port(), c.request), c.status) << c.request.substr(0, 80);
    }
    // The receiver still serves, and the good request is the only post.
    EXPECT_EQ(exchange(receiver.port(), "GET /servlet?key=OK HTTP/1.1\r\n\r\n"), 200);
    ASSERT_TRUE(phone.waitFor(1));
    EXPECT_EQ(phone.posts().size(), 1u);
    EXPECT_FALSE(root.exists("/tmp/XmlBrowserFile.xml"));
}

// The phone takes 260 bytes with "&RIP=" and the sender (here
// "&RIP=127.0.0.1", 14 bytes) and refuses a longer request whole: the
// receiver says so and posts nothing. The limit counts the decoded text.
TEST_F(ListenPushTest, ARemoteRequestLongerThanThePhoneTakesIsRefusedAsTooLong)
{
    Receiver receiver(root.path());
    const std::string fits = "key=" + std::string(242, '1');
    const struct {
        std::string query;
        int status;
    } cases[] = {
        {fits, 200},
        {fits + "2", 414},
        {"key=" + std::string(238, '1') + "%20%20%20%20", 200},
        {"key=" + std::string(238, '1') + "%20%20%20%20%20", 414},
        {"key=" + std::string(4000, '1'), 414},
    };
    size_t taken = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(exchange(receiver.port(), "GET /servlet?" + c.query + " HTTP/1.1\r\n\r\n"), c.status)
            << c.query.size();
        EXPECT_EQ(receiver.line(), "GET /servlet " + std::to_string(c.status));
        taken += c.status == 200 ? 1 : 0;
    }
    ASSERT_TRUE(phone.waitFor(taken));
    const std::vector<Posted> posts = phone.posts();
    ASSERT_EQ(posts.size(), taken);
    EXPECT_EQ(posts[0].extra, fits + "&RIP=127.0.0.1" + '\0');
    EXPECT_EQ(posts[0].extra.size(), 261u);
}

TEST_F(ListenPushTest, APushOfOneMebibyteIsTakenWholeAndOneByteMoreIsNot)
{
    Receiver receiver(root.path());
    const std::string body(1024 * 1024, 'b');
    EXPECT_EQ(exchange(receiver.port(), "POST /push HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + body), 200);
    ASSERT_TRUE(phone.waitFor(1));
    EXPECT_EQ(root.read("/tmp/XmlBrowserFile.xml"), body);
    EXPECT_EQ(exchange(receiver.port(), "POST /push HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n" + body + "b"), 413);
    EXPECT_EQ(root.read("/tmp/XmlBrowserFile.xml"), body) << "a refused push touched the file";
    EXPECT_EQ(phone.posts().size(), 1u);
}

TEST_F(ListenPushTest, APostThePhoneDoesNotTakeIsAnsweredUnavailable)
{
    Receiver receiver(root.path(), {"--count", "2"});
    phone.answer(0);
    EXPECT_EQ(exchange(receiver.port(), "GET /servlet?key=OK HTTP/1.1\r\n\r\n"), 503);
    phone.close();
    EXPECT_EQ(exchange(receiver.port(), "GET /servlet?key=OK HTTP/1.1\r\n\r\n"), 503);
    // --count: it ends by itself after that many requests.
    EXPECT_EQ(receiver.exitCode(), 0);
}

TEST_F(ListenPushTest, CommandLinesAndAMissingPhoneGiveTheToolsExitCodes)
{
    for (const char* bad : {"", "http", "70000", "-1", "0 1", "0 --count", "0 --count x", "0 --for -5", "--count 1"}) {
        EXPECT_EQ(runTool(root.path(), std::string("listen-push ") + bad), 1) << bad;
    }
    phone.close();
    EXPECT_EQ(runTool(root.path(), "listen-push 0 --count 1"), 2);
}

}  // namespace
