// A remote request from curl to the running phone: phonegui on a fresh root,
// its HTTP receiver (phonectl listen-push), and the key press the request
// made, as the screens' journal shows it to phonectl watch.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "local_servers.h"
#include "platform/ipc.h"
#include "test_root.h"

namespace {

using Clock = std::chrono::steady_clock;

bool endpointAnswers(const std::string& path)
{
    sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof(a.sun_path)) {
        return false;
    }
    memcpy(a.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return ok;
}

// What a command prints on its standard output.
std::string output(const std::string& command)
{
    FILE* p = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    size_t n;
    while (p != nullptr && (n = fread(buffer, 1, sizeof(buffer), p)) > 0) {
        text.append(buffer, n);
    }
    if (p != nullptr) {
        pclose(p);
    }
    return text;
}

class EndToEndTest : public phonetest::RootedTest {
protected:
    std::string env() const { return "PHONE_ROOT=" + root.path(); }
};

TEST_F(EndToEndTest, ACurlRequestPressesAKeyOnTheRunningPhone)
{
    const std::string phonegui = phonetest::builtProgram("PHONEGUI", "phonegui");
    const std::string phonectl = phonetest::builtProgram("PHONECTL", "phonectl");
    ASSERT_FALSE(phonegui.empty());
    ASSERT_FALSE(phonectl.empty());
    PHONE_REQUIRE_PROGRAM(system("curl --version >/dev/null 2>&1") == 0, "curl");
    // Remote control allowed without asking, for the receiver's own address.
    root.write("/config/system/config_store.cfg", "AURIShowMsgBoxEnable=0\nAURILimitIP=127.0.0.1\n");
    root.write("/config/system/device.ini", "[net]\nmac = 001565A1B2C3\nnetwork_ready = 1\ncable = 1\n");

    tatest::ChildProcess phone;
    ASSERT_TRUE(phone.Start({"/usr/bin/env", env(), "QT_QPA_PLATFORM=offscreen", phonegui}));
    const std::string socket = root.file(platform::ipc::kSocketPath);
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!endpointAnswers(socket)) {
        ASSERT_TRUE(phone.Running()) << "phonegui ended during its start-up";
        ASSERT_LT(Clock::now(), deadline) << "phonegui opened no endpoint";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    tatest::ChildProcess receiver;
    ASSERT_TRUE(receiver.Start({"/usr/bin/env", env(), phonectl, "listen-push", "0"}));
    std::string line;
    int port = 0;
    ASSERT_TRUE(receiver.ReadLine(line, 20000));
    ASSERT_EQ(sscanf(line.c_str(), "listening on 127.0.0.1:%d", &port), 1) << line;

    // The screens' journal as it goes (its history holds no earlier entries).
    tatest::ChildProcess watch;
    ASSERT_TRUE(watch.Start({"/usr/bin/env", env(), phonectl, "watch", "--screens", "--for", "60000"}));
    const std::string url = "'http://127.0.0.1:" + std::to_string(port) + "/servlet?key=OFFHOOK'";
    // Until the watch has subscribed, a press may come before it: the request
    // is sent again until the press shows.
    bool pressed = false;
    for (int attempt = 0; attempt < 10 && !pressed; ++attempt) {
        ASSERT_EQ(output("curl -s -o /dev/null -w '%{http_code}' " + url), "200");
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (!pressed && Clock::now() < until && watch.ReadLine(line, 500)) {
            pressed = line.find("inputHook_SendKey(0x2000081, true)") != std::string::npos;
        }
    }
    EXPECT_TRUE(pressed);
    watch.Stop();
    phone.Stop();
    receiver.Stop();
}

}  // namespace
