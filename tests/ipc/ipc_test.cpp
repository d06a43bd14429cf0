// The built phonegui reached from outside, as the SIP user agent, the voice
// engine and tools reach it: posts and sends through its endpoint, and
// subscribers that follow what it posts to the outside queues. No mocks: the
// program runs on a fresh root, and phonectl is run as a user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::vector<char*> environment(std::vector<std::string>& storage, const std::string& root)
{
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string var = *e;
        if (var.rfind("PHONE_ROOT=", 0) != 0 && var.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            storage.push_back(var);
        }
    }
    storage.push_back("PHONE_ROOT=" + root);
    storage.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& v : storage) {
        envp.push_back(&v[0]);
    }
    envp.push_back(nullptr);
    return envp;
}

// One connection to the endpoint.
class Connection {
public:
    explicit Connection(const std::string& socketPath)
    {
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        memcpy(a.sun_path, socketPath.c_str(), socketPath.size() + 1);
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Connection()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    bool write(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // The next frame's body; false when the connection ended or nothing came
    // in time.
    bool read(std::string& body, int timeoutMs = 20000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const uint32_t length = ipc::frameLength(m_buffer);
            if (m_buffer.size() >= 4 && m_buffer.size() - 4 >= length) {
                body = m_buffer.substr(4, length);
                m_buffer.erase(0, 4 + length);
                return true;
            }
            const int wait = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            pollfd p = {m_fd, POLLIN, 0};
            if (wait <= 0 || poll(&p, 1, wait) <= 0) {
                return false;
            }
            char chunk[65536];
            ssize_t n = recv(m_fd, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                return false;
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // True when the phone closed this connection (within the time).
    bool closedByPhone(int timeoutMs = 10000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            pollfd p = {m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char chunk[65536];
                if (recv(m_fd, chunk, sizeof(chunk), 0) <= 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // A post or send; the result word (-1000 when no answer came).
    int request(uint8_t kind, const std::string& queue, uint32_t id, int64_t w = 0, int64_t l = 0,
                const std::string& extra = std::string())
    {
        if (!write(ipc::FrameWriter(kind).text(queue).u32(id).i64(w).i64(l).bytes(extra.data(), extra.size()).frame())) {
            return -1000;
        }
        std::string body;
        while (read(body)) {
            ipc::FrameReader r(body);
            const uint8_t k = r.u8();
            if (k == ipc::kPosted || k == ipc::kReplied) {
                return static_cast<int32_t>(r.u32());
            }
        }
        return -1000;
    }
    int post(const std::string& queue, uint32_t id, int64_t w = 0, int64_t l = 0, const std::string& extra = "")
    {
        return request(ipc::kPost, queue, id, w, l, extra);
    }
    // Subscribes; the number of names the phone took.
    int subscribe(const std::vector<std::string>& names, bool history)
    {
        ipc::FrameWriter f(ipc::kSubscribe);
        f.u8(history ? ipc::kSubscribeHistory : 0).u8(static_cast<uint8_t>(names.size()));
        for (const auto& n : names) {
            f.text(n);
        }
        if (!write(f.frame())) {
            return -1;
        }
        std::string body;
        while (read(body)) {
            ipc::FrameReader r(body);
            if (r.u8() == ipc::kSubscribed) {
                return r.u8();
            }
            m_early.push_back(body);
        }
        return -1;
    }
    // Frames that came before the subscription's answer.
    std::vector<std::string> m_early;

private:
    int m_fd = -1;
    std::string m_buffer;
};

struct Seen {
    std::string queue;
    uint32_t id;
    int64_t w;
    int64_t l;
    std::string extra;
    bool operator==(const Seen& o) const
    {
        return queue == o.queue && id == o.id && w == o.w && l == o.l && extra == o.extra;
    }
};

bool parseMessage(const std::string& body, Seen& seen)
{
    ipc::FrameReader r(body);
    if (r.u8() != ipc::kMessage) {
        return false;
    }
    seen.queue = r.text();
    seen.id = r.u32();
    seen.w = r.i64();
    seen.l = r.i64();
    r.u8();
    seen.extra = r.bytes();
    return r.done();
}

class IpcTest : public phonetest::RootedTest {
protected:
    void SetUp() override
    {
        const char* program = getenv("PHONEGUI");
        ASSERT_NE(program, nullptr) << "PHONEGUI names the built program";
        root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\nnetwork_ready = 1\ncable = 1\n");
        root.write("/config/user/voip/sipAccount0.cfg", "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        m_socket = root.file(ipc::kSocketPath);
        root.write("/tmp/phonegui.log", "");
    }
    void TearDown() override
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (HasFailure()) {
            const std::string log = phoneLog();
            std::fprintf(stderr, "phonegui's log, its end:\n%s\n",
                         log.substr(log.size() > 20000 ? log.size() - 20000 : 0).c_str());
        }
    }

    // Starts phonegui and waits until its endpoint answers.
    void startPhone()
    {
        std::vector<std::string> storage;
        std::vector<char*> envp = environment(storage, root.path());
        std::string arg0 = getenv("PHONEGUI");
        std::string logOption = "--log";
        std::string levels = "ANY=4";
        char* argv[] = {&arg0[0], &logOption[0], &levels[0], nullptr};
        // Its log (and a sanitizer's report) goes to a file the tests read.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int spawned = posix_spawn(&m_pid, arg0.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < deadline) {
            if (Connection(m_socket).connected()) {
                return;
            }
            ASSERT_EQ(waitpid(m_pid, nullptr, WNOHANG), 0) << "phonegui ended during its start-up";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "phonegui opened no endpoint";
    }

    std::string logPath() { return root.file("/tmp/phonegui.log"); }
    std::string phoneLog() { return root.read("/tmp/phonegui.log"); }
    bool phoneRuns() { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

    // Runs phonectl with the arguments; its exit code, and its output.
    int phonectl(const std::vector<std::string>& args, std::string* out = nullptr)
    {
        const char* tool = getenv("PHONECTL");
        if (tool == nullptr) {
            ADD_FAILURE() << "PHONECTL names the built tool";
            return -1;
        }
        std::string command = "PHONE_ROOT='" + root.path() + "' '" + tool + "'";
        for (const auto& a : args) {
            command += " '" + a + "'";
        }
        command += " 2>/dev/null";
        FILE* p = popen(command.c_str(), "r");
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), p)) > 0) {
            text.append(buf, n);
        }
        const int status = pclose(p);
        if (out != nullptr) {
            *out = text;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_socket;
    pid_t m_pid = -1;
};

TEST_F(IpcTest, SubscribersSeeTheBootsPostsToTheVoiceEngineInOneOrder)
{
    startPhone();
    Connection a(m_socket);
    Connection b(m_socket);
    // Subscribed while the phone starts (its endpoint opens before the voice
    // channel does): the history and the live messages together hold the
    // boot's posts, each once.
    ASSERT_EQ(a.subscribe({"vaServer"}, true), 1);
    std::string first = a.m_early.empty() ? std::string() : a.m_early.front();
    if (first.empty()) {
        ASSERT_TRUE(a.read(first)) << "the boot posted nothing to the voice engine";
        a.m_early.push_back(first);
    }
    ASSERT_EQ(b.subscribe({"vaServer"}, true), 1);
    // What reaches the voice engine's queue from now on reaches both too:
    // here, posts of another process to the engine's queue.
    Connection tool(m_socket);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(tool.post("vaServer", 0x7e000 + i, i, -i, std::string(1 + i, static_cast<char>('a' + i))), 1);
    }
    auto collect = [](Connection& c) {
        std::vector<Seen> seen;
        for (const std::string& body : c.m_early) {
            Seen s;
            if (parseMessage(body, s)) {
                seen.push_back(s);
            }
        }
        std::string body;
        while (seen.empty() || seen.back().id != 0x7e000 + 19) {
            Seen s;
            if (!c.read(body) ) {
                break;
            }
            if (parseMessage(body, s)) {
                seen.push_back(s);
            }
        }
        return seen;
    };
    const std::vector<Seen> seenA = collect(a);
    const std::vector<Seen> seenB = collect(b);
    ASSERT_GT(seenA.size(), 20u) << "the boot's own posts to the voice engine are missing";
    // b may have subscribed after more of the boot's posts: its history holds
    // them, so both lists end the same way from a's first message on.
    ASSERT_GE(seenB.size(), seenA.size());
    EXPECT_TRUE(std::equal(seenA.begin(), seenA.end(), seenB.end() - static_cast<long>(seenA.size())))
        << "two subscribers saw different orders";
    EXPECT_EQ(seenA.back().extra, std::string(20, 't'));
}

TEST_F(IpcTest, APostedConfigurationChangeReachesItsHandler)
{
    startPhone();
    Connection screens(m_socket);
    ASSERT_EQ(screens.subscribe({ipc::kScreens}, false), 1);
    Connection tool(m_socket);
    // Group 3: the line's settings changed; the line is loaded again and the
    // screens are told its state (notification 2121).
    ASSERT_EQ(tool.post("app_phoneCore", 0x10007, 3, 0), 1);
    std::string body;
    bool told = false;
    while (!told && screens.read(body)) {
        ipc::FrameReader r(body);
        told = r.u8() == ipc::kNotified && r.u32() == 2121;
    }
    EXPECT_TRUE(told);
}

TEST_F(IpcTest, ASynchronousSendIsAnswered)
{
    startPhone();
    Connection tool(m_socket);
    // The line-state query: line 0 exists, line 9 does not.
    EXPECT_NE(tool.request(ipc::kSend, "app_phoneCore", 0x30006, 0), -1);
    EXPECT_EQ(tool.request(ipc::kSend, "app_phoneCore", 0x30006, 9), -1);
    // A post to no queue is refused.
    EXPECT_EQ(tool.post("app_noSuchQueue", 1), 0);
}

TEST_F(IpcTest, BadFramesCloseTheirConnectionAndThePhoneGoesOn)
{
    startPhone();
    const std::string good = ipc::FrameWriter(ipc::kPost).text("vaServer").u32(1).i64(0).i64(0).bytes("", 0).frame();
    const std::string oversized = std::string("\xff\xff\xff\x7f", 4) + "\x01";
    // A whole frame whose fields stop short of what they promise: the post's
    // last field, the extra data's length, is cut.
    std::string truncated = good.substr(0, good.size() - 2);
    truncated[0] = static_cast<char>(truncated[0] - 2);
    const std::string unknown = ipc::FrameWriter(0x7f).u32(1).frame();
    const std::string extraPastEnd = ipc::FrameWriter(ipc::kPost).text("vaServer").u32(1).i64(0).i64(0).u32(1000).frame();
    const std::string empty = std::string(4, '\0');
    for (const std::string& bad : {oversized, truncated, unknown, extraPastEnd, empty}) {
        Connection c(m_socket);
        ASSERT_TRUE(c.connected());
        ASSERT_TRUE(c.write(bad));
        EXPECT_TRUE(c.closedByPhone());
        Connection next(m_socket);
        EXPECT_EQ(next.post("vaServer", 2), 1);
    }
    // A frame cut off by its sender's end: nothing half-read reaches a queue.
    {
        Connection c(m_socket);
        ASSERT_TRUE(c.write(good.substr(0, good.size() - 3)));
    }
    Connection watcher(m_socket);
    ASSERT_EQ(watcher.subscribe({"vaServer"}, true), 1);
    Connection next(m_socket);
    EXPECT_EQ(next.post("vaServer", 3), 1);
    std::string body;
    std::vector<Seen> seen;
    for (const auto& early : watcher.m_early) {
        Seen s;
        if (parseMessage(early, s)) {
            seen.push_back(s);
        }
    }
    while (seen.empty() || seen.back().id != 3) {
        Seen s;
        ASSERT_TRUE(watcher.read(body));
        if (parseMessage(body, s)) {
            seen.push_back(s);
        }
    }
    int ones = 0;
    for (const Seen& s : seen) {
        ones += s.id == 1 ? 1 : 0;
    }
    EXPECT_EQ(ones, 0) << "a bad or cut frame reached the queue";
}

TEST_F(IpcTest, ASubscriberThatNeverReadsIsDroppedAndDoesNotStallThePhone)
{
    startPhone();
    Connection stalled(m_socket);
    int small = 4096;
    setsockopt(stalled.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    ASSERT_EQ(stalled.subscribe({"vaServer"}, false), 1);
    Connection tool(m_socket);
    const std::string block(60000, 'x');
    const auto begin = Clock::now();
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(tool.post("vaServer", 0x70002, i, 0, block), 1);
    }
    EXPECT_EQ(tool.request(ipc::kSend, "app_phoneCore", 0x30006, 9), -1);
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(30));
    EXPECT_TRUE(stalled.closedByPhone(30000));
}

TEST_F(IpcTest, PhonectlPostsSendsAndWatchesWithItsExitCodes)
{
    EXPECT_EQ(phonectl({"post", "app_phoneCore", "0x10007", "3", "0"}), 2) << "no phone runs yet";
    startPhone();
    std::string out;
    EXPECT_EQ(phonectl({"send", "app_phoneCore", "0x30006", "9"}, &out), 0);
    EXPECT_EQ(out, "-1\n");
    EXPECT_EQ(phonectl({"post", "vaServer", "0x70003", "1", "2", "--text", "hi"}), 0);
    EXPECT_EQ(phonectl({"post", "app_noSuchQueue", "1"}), 1);
    EXPECT_EQ(phonectl({"post", "vaServer"}), 1) << "an incomplete command line";
    EXPECT_EQ(phonectl({"watch", "vaServer", "--history", "--count", "1000", "--for", "1500"}, &out), 0);
    EXPECT_NE(out.find(" vaServer 0x70003 w=1 l=2 extra=686900 |hi.|\n"), std::string::npos) << out;
}

TEST_F(IpcTest, NoMessageFromOutsideHasTheAddressesInItFollowed)
{
    root.write("/config/system/config_store.cfg", "CallParkVisualNotifySwitch=1\nBSFTActive=1\n");
    startPhone();
    Connection screens(m_socket);
    ASSERT_EQ(screens.subscribe({ipc::kScreens}, false), 1);
    // The park notice's record is two string handles of the phone: another
    // process's bytes in their place are ignored, whether they announce a
    // park or its end.
    const std::string handles = std::string(8, 'A') + std::string(8, 'B');
    const std::string hex = "41414141414141414242424242424242";
    EXPECT_EQ(phonectl({"post", "app_phoneCore", "2557", "0", "1", "--extra", hex}), 0);
    Connection tool(m_socket);
    EXPECT_EQ(tool.post("app_phoneCore", 2557, 0, 0, handles), 1);
    EXPECT_EQ(tool.post("app_phoneCore", 2557, 1, 1, handles.substr(0, 8)), 1);
    // The job of a task action and the id of a thread timer (addresses in
    // lParam and wParam) are refused at the endpoint, posted or sent.
    const int64_t address = 0x4141414141414141;
    EXPECT_EQ(tool.post("app_phoneCore", 0x8000, 0, address), 0);
    EXPECT_EQ(tool.post("RandThread_1", 0x8000, 0, address), 0);
    EXPECT_EQ(tool.request(ipc::kSend, "ThreadPostLDAP", 0x8000, 0, address), 0);
    EXPECT_EQ(tool.post("app_phoneCore", 0x8113, address, 0), 0);
    EXPECT_EQ(phonectl({"post", "app_phoneCore", "0x8113", "1"}), 1);
    // Everything before it is dispatched once this send is answered.
    EXPECT_EQ(tool.request(ipc::kSend, "app_phoneCore", 0x30006, 9), -1);
    EXPECT_TRUE(phoneRuns());
    const std::string log = phoneLog();
    size_t ignored = 0;
    for (size_t at = log.find("whose record is none the park manager keeps"); at != std::string::npos;
         at = log.find("whose record is none the park manager keeps", at + 1)) {
        ++ignored;
    }
    EXPECT_EQ(ignored, 2u) << "two notices of 16 bytes";
    EXPECT_NE(log.find("Call park notice with a short record (8)"), std::string::npos);
    EXPECT_NE(log.find("posted 0x8000 to \"RandThread_1\": only the phone's own threads post it, refused"),
              std::string::npos);
    EXPECT_NE(log.find("sent 0x8000 to \"ThreadPostLDAP\""), std::string::npos);
    EXPECT_NE(log.find("posted 0x8113 to \"app_phoneCore\""), std::string::npos);

    // The server's own park notification still opens the park screen, the
    // first one to open since the foreign notices.
    const std::string body = "<?xml version=\"1.0\"?><ParkInfo><callpark><parked><identity display=\"Carol\">"
                             "sip:300@pbx.example.net</identity></parked></callpark></ParkInfo>";
    EXPECT_EQ(tool.post("app_phoneCore", 0xa0044, 0, 0, std::string(body.c_str(), body.size() + 1)), 1);
    std::string frame;
    std::string firstPark;
    while (firstPark.empty() && screens.read(frame)) {
        ipc::FrameReader r(frame);
        if (r.u8() == ipc::kJournal) {
            const std::string entry = r.bytes();
            if (entry.find("dlg=CDlgParkNotifyUI") != std::string::npos) {
                firstPark = entry;
            }
        }
    }
    EXPECT_NE(firstPark.find("number=300, name=Carol"), std::string::npos) << firstPark;
    EXPECT_TRUE(phoneRuns());
}

TEST_F(IpcTest, TheTeardownRemovesTheSocket)
{
    startPhone();
    struct stat st;
    ASSERT_EQ(lstat(m_socket.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(kill(m_pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(m_pid, &status, 0), m_pid);
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(lstat(m_socket.c_str(), &st), 0);
}

}  // namespace
