// phonectl listen-push: the phone's HTTP receiver, the process that runs
// beside phonegui on the device and hands it what servers send. It listens on
// 127.0.0.1 only, takes one request per connection, answers it and closes.
//
//   GET  /servlet?QUERY  a remote request: posts 0x30017 to "app_phoneCore"
//                        with QUERY (percent escapes decoded), "&RIP=", the
//                        client's address and a NUL as extra data
//   POST /push           an object for the XML browser: the body replaces
//                        /tmp/XmlBrowserFile.xml (written atomically), then
//                        0x3001A is posted to "app_phoneCore"
//
// Answers: 200 handed to the phone; 400 a malformed request, a query with a
// bad escape or a control character, or one that names a sender itself
// ("&RIP=": the sender is the peer, never what the client claims); 414 a
// remote request longer than the phone takes (260 bytes with "&RIP=" and the
// sender: the phone refuses a longer one whole); 404 any other path; 405 another method; 408 a client that takes over 5 s; 411 a
// push without a Content-Length; 413 a head over 8 KiB or a body over 1 MiB;
// 500 the file could not be written; 503 the phone did not take the post.
//
// It prints "listening on 127.0.0.1:PORT" once it accepts (PORT 0 picks a
// free port), then one line per request: method, path and status (never the
// query; a method or path it does not serve shows as "-"). --count stops after that many connections, --for after that many
// milliseconds; SIGINT or SIGTERM stop it too. Exit codes as phonectl's:
// 0 done, 1 a bad command line or a port that cannot be had, 2 no phone.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "phonectl.h"
#include "qel/paths.h"
#include "socket_io.h"

namespace phonectl {
namespace {

using toolio::Clock;
using toolio::receiveMore;
using toolio::sendAll;

constexpr size_t kMaxHead = 8 * 1024;
constexpr size_t kMaxBody = 1024 * 1024;
constexpr int kClientTimeMs = 5000;
// The longest remote request the phone takes, "&RIP=" and the sender included
// (the NUL not counted); it refuses a longer one whole.
constexpr size_t kMaxRemoteRequest = 260;
constexpr uint32_t kRemoteRequest = 0x30017;
constexpr uint32_t kPushedObject = 0x3001A;
constexpr const char* kPushFile = "/tmp/XmlBrowserFile.xml";
constexpr const char* kPhoneQueue = "app_phoneCore";

volatile sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

struct Request {
    std::string method;
    std::string path;
    std::string query;
    bool hasQuery = false;
    bool hasLength = false;
    size_t length = 0;
    bool chunked = false;
    bool expectContinue = false;
};

const char* reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 500: return "Internal Server Error";
    default: return "Service Unavailable";
    }
}

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The request line and the headers this receiver reads; 0 when they are
// well formed, else the status to answer.
int parseHead(const std::string& head, Request& request)
{
    size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos ||
        line.compare(second + 1, 7, "HTTP/1.") != 0 || line.size() != second + 9) {
        return 400;
    }
    request.method = line.substr(0, first);
    const std::string target = line.substr(first + 1, second - first - 1);
    if (request.method.empty() || target.empty() || target[0] != '/') {
        return 400;
    }
    const size_t mark = target.find('?');
    request.path = target.substr(0, mark);
    if (mark != std::string::npos) {
        request.hasQuery = true;
        request.query = target.substr(mark + 1);
    }
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string header = head.substr(begin, lineEnd == std::string::npos ? std::string::npos : lineEnd - begin);
        const size_t colon = header.find(':');
        if (colon == std::string::npos || colon == 0) {
            return 400;
        }
        const std::string name = lower(header.substr(0, colon));
        const std::string value = trimmed(header.substr(colon + 1));
        if (name == "content-length") {
            if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos) {
                return 400;
            }
            const size_t length = std::stoull(value);
            if (request.hasLength && length != request.length) {
                return 400;
            }
            request.hasLength = true;
            request.length = length;
        } else if (name == "transfer-encoding") {
            request.chunked = request.chunked || lower(value) != "identity";
        } else if (name == "expect") {
            request.expectContinue = lower(value) == "100-continue";
        }
    }
    return 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The query with its percent escapes decoded ('+' stays: no command uses it);
// false for a bad escape, a control character or a sender named in it.
bool remoteRequestText(const std::string& query, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < query.size(); ++i) {
        char c = query[i];
        if (c == '%') {
            const int high = i + 2 < query.size() ? hexDigit(query[i + 1]) : -1;
            const int low = high < 0 ? -1 : hexDigit(query[i + 2]);
            if (low < 0) {
                return false;
            }
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            return false;
        }
        text += c;
    }
    return !text.empty() && text.find("&RIP=") == std::string::npos;
}

// Answers and closes the client's sending side; reads what the client still
// sends for a moment, so that a refused body does not reset the connection
// before the answer is read.
void answer(int fd, int status, const Request& request, const char* allow = nullptr)
{
    const std::string body = std::string(reason(status)) + "\n";
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    if (allow != nullptr) {
        text += std::string("Allow: ") + allow + "\r\n";
    }
    text += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
    sendAll(fd, text);
    shutdown(fd, SHUT_WR);
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    std::string drained;
    while (drained.size() < 2 * kMaxBody && receiveMore(fd, drained, deadline)) {
        drained.clear();
    }
    // Only the names this receiver knows reach the output: a client's text
    // may hold anything.
    const bool known = request.path == "/servlet" || request.path == "/push";
    const bool plainMethod = request.method == "GET" || request.method == "POST";
    printf("%s %s %d\n", plainMethod ? request.method.c_str() : "-", known ? request.path.c_str() : "-", status);
}

int postToPhone(uint32_t id, const std::string& extra)
{
    int32_t value = 0;
    return request(false, kPhoneQueue, id, 0, 0, extra, value) == 0 ? 200 : 503;
}

void serve(int fd, const std::string& peer)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kClientTimeMs);
    Request request;
    std::string buffer;
    size_t headEnd = std::string::npos;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > kMaxHead) {
            answer(fd, 413, request);
            return;
        }
        if (!receiveMore(fd, buffer, deadline)) {
            if (!buffer.empty()) {
                answer(fd, 408, request);
            }
            return;
        }
    }
    if (headEnd + 4 > kMaxHead) {
        answer(fd, 413, request);
        return;
    }
    const int malformed = parseHead(buffer.substr(0, headEnd + 2), request);
    if (malformed != 0) {
        answer(fd, malformed, request);
        return;
    }
    if (request.path == "/servlet") {
        std::string text;
        if (request.method != "GET") {
            answer(fd, 405, request, "GET");
        } else if (!remoteRequestText(request.query, text)) {
            answer(fd, 400, request);
        } else {
            text += "&RIP=" + peer;
            if (text.size() > kMaxRemoteRequest) {
                answer(fd, 414, request);
                return;
            }
            text += '\0';
            answer(fd, postToPhone(kRemoteRequest, text), request);
        }
        return;
    }
    if (request.path != "/push") {
        answer(fd, 404, request);
        return;
    }
    if (request.method != "POST") {
        answer(fd, 405, request, "POST");
        return;
    }
    if (request.chunked || !request.hasLength) {
        answer(fd, 411, request);
        return;
    }
    if (request.length > kMaxBody) {
        answer(fd, 413, request);
        return;
    }
    std::string body = buffer.substr(headEnd + 4);
    if (request.expectContinue && body.size() < request.length) {
        sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    while (body.size() < request.length) {
        if (!receiveMore(fd, body, deadline)) {
            answer(fd, 408, request);
            return;
        }
    }
    body.resize(request.length);
    if (!platform::writeFileAtomic(kPushFile, body, platform::Durability::kUnsynced, 0600)) {
        fprintf(stderr, "phonectl: cannot write %s\n", platform::devicePath(kPushFile).c_str());
        answer(fd, 500, request);
        return;
    }
    answer(fd, postToPhone(kPushedObject, std::string()), request);
}

}  // namespace

int listenPush(int argc, char** argv)
{
    long long port = -1;
    long long count = -1;
    long long forMs = -1;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--count" || a == "--for") {
            long long v = 0;
            if (i + 1 >= argc || !number(argv[++i], v) || v < 0) {
                return usage();
            }
            (a == "--count" ? count : forMs) = v;
        } else if (port < 0 && number(argv[i], port) && port >= 0 && port <= 65535) {
            continue;
        } else {
            return usage();
        }
    }
    if (port < 0) {
        return usage();
    }
    const int probe = connectToPhone();
    if (probe < 0) {
        return 2;
    }
    close(probe);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        fprintf(stderr, "phonectl: cannot listen on 127.0.0.1:%lld (%s)\n", port, strerror(errno));
        if (listener >= 0) {
            close(listener);
        }
        return 1;
    }
    struct sigaction stop = {};
    stop.sa_handler = onSignal;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(ntohs(address.sin_port)));

    const auto start = Clock::now();
    long long served = 0;
    while (!g_stop && (count < 0 || served < count)) {
        int wait = -1;
        if (forMs >= 0) {
            const long long spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= forMs) {
                break;
            }
            wait = static_cast<int>(forMs - spent);
        }
        pollfd p = {listener, POLLIN, 0};
        if (poll(&p, 1, wait) <= 0) {
            continue;
        }
        sockaddr_in peer = {};
        socklen_t peerSize = sizeof(peer);
        const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
        serve(fd, text);
        close(fd);
        ++served;
    }
    close(listener);
    return 0;
}

}  // namespace phonectl
