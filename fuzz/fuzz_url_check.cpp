// The URL check's reading of a server's answer (status line, headers, body):
// a server on 127.0.0.1 of this program sends the input as its whole answer
// and closes; the phone's client asks it as for any "http://" check.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TaskAction/Load_URL.h"
#include "fuzz_support.h"

namespace {

int listenOnLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof(a);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        abort();
    }
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static int port = 0;
    static int listener = listenOnLoopback(port);
    std::vector<char> answer(data, data + size);
    std::thread server([&answer] {
        int c = accept(listener, nullptr, nullptr);
        if (c < 0) {
            return;
        }
        // Read the request (one read is enough for the client's short one),
        // then answer with the input and close.
        char request[1024];
        (void)!recv(c, request, sizeof(request), 0);
        size_t sent = 0;
        while (sent < answer.size()) {
            ssize_t n = send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<size_t>(n);
        }
        close(c);
    });
    NS_TA::Load_URL loader;
    loader.SetTimeoutsMs(500, 500, 500);
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/check";
    std::vector<char> text(url.begin(), url.end());
    text.push_back('\0');
    int state = loader.http_receive(text.data());
    FUZZ_CHECK(state >= -1 && state <= 3);
    server.join();
    return 0;
}
