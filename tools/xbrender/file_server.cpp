/*
 * Start opens a listening socket and a stop pipe, then hands both to a thread running Run, which
 * polls the two together and passes one accepted connection at a time to Serve. Serve reads the
 * request head, takes a bare file name out of the target and sends that file or a short error
 * status. The folder is the state shared by both sides while the thread runs, so a mutex guards
 * it; the descriptors are set before the thread starts and reset after it is joined. Stop may
 * follow a failed Start or an earlier Stop, and the destructor calls it.
 */
#include "file_server.h"

#include "socket_io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace xbrender {
namespace {

using toolio::Clock;
using toolio::sendAll;

const size_t kMaxHead = 8 * 1024;
const int kClientTimeMs = 2000;
// Larger files are refused: the phone takes objects and pictures of at most
// 1 MiB anyway.
const off_t kMaxFile = 16 * 1024 * 1024;

void answerStatus(int fd, int status, const char* reason)
{
    const std::string body = std::string(reason) + "\n";
    const std::string text = "HTTP/1.0 " + std::to_string(status) + " " + reason +
                             "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
    sendAll(fd, text.data(), text.size());
}

const char* contentType(const std::string& name)
{
    // The last dot decides, in either case: "a.b.PNG" gives "png". A name without a dot gives an
    // empty extension and so the octet-stream type.
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (ext == "png") {
        return "image/png";
    }
    if (ext == "jpg" || ext == "jpeg") {
        return "image/jpeg";
    }
    if (ext == "bmp") {
        return "image/bmp";
    }
    if (ext == "gif") {
        return "image/gif";
    }
    if (ext == "xml") {
        return "text/xml";
    }
    if (ext == "wav") {
        return "audio/wav";
    }
    return "application/octet-stream";
}

// The head of the request (up to the blank line); false when the client
// sends none in time or too much.
bool readHead(int fd, std::string& head)
{
    // One deadline covers the whole head, so a client sending it in small pieces gets no extra
    // time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kClientTimeMs);
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMaxHead || !toolio::receiveMore(fd, head, deadline)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsPlainFileName(const std::string& name)
{
    // Refusing a leading dot rules out "." and ".."; the loop below lets no '/' through, so the
    // name cannot lead out of the folder.
    if (name.empty() || name.size() > 255 || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

LoopbackFileServer::~LoopbackFileServer()
{
    Stop();
}

bool LoopbackFileServer::Start()
{
    if (m_listener >= 0) {
        return true;
    }
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        // Marks both ends as not open, so a later Stop closes nothing.
        m_stopPipe[0] = m_stopPipe[1] = -1;
        return false;
    }
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // Port 0 lets the system choose; getsockname then writes the chosen port into address.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void LoopbackFileServer::Stop()
{
    if (m_thread.joinable()) {
        const char stop = 1;
        // The byte makes the pipe's read end readable, which wakes the poll in Run.
        while (write(m_stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        // Joining comes before closing because the thread still uses these descriptors; a request
        // in hand is finished first.
        m_thread.join();
    }
    for (int* fd : {&m_listener, &m_stopPipe[0], &m_stopPipe[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    m_port = 0;
}

std::string LoopbackFileServer::BaseUrl() const
{
    return m_port == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(m_port);
}

void LoopbackFileServer::SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder = folder;
}

void LoopbackFileServer::Run()
{
    for (;;) {
        pollfd p[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        const int r = poll(p, 2, -1);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        // The stop pipe is looked at before accept, so a stop wins over a waiting connection.
        if (r < 0 || (p[1].revents & POLLIN) != 0) {
            return;
        }
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            Serve(fd);
            close(fd);
        }
    }
}

void LoopbackFileServer::Serve(int fd)
{
    std::string head;
    if (!readHead(fd, head)) {
        return;
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    const size_t first = line.find(' ');
    // A missing first space is passed on as npos, since npos + 1 would wrap to 0 and search from
    // the start. For "GET /logo.png HTTP/1.0" the spaces are at 3 and 13, and the target is the 9
    // characters between.
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) {
        answerStatus(fd, 400, "Bad Request");
        return;
    }
    const std::string method = line.substr(0, first);
    std::string target = line.substr(first + 1, second - first - 1);
    if (method != "GET" && method != "HEAD") {
        answerStatus(fd, 405, "Method Not Allowed");
        return;
    }
    // Drops a query: "/logo.png?x=1" becomes "/logo.png". Without a '?' the whole target stays.
    target = target.substr(0, target.find('?'));
    // A target of "/" or one without a leading slash gives an empty name, answered with 404 below.
    const std::string name = target.size() > 1 && target[0] == '/' ? target.substr(1) : std::string();
    std::string folder;
    {
        // The folder is copied so that the lock is not held during file access; a SetFolder made
        // meanwhile counts from the next request.
        std::lock_guard<std::mutex> lock(m_mutex);
        folder = m_folder;
    }
    if (folder.empty() || !IsPlainFileName(name)) {
        answerStatus(fd, 404, "Not Found");
        return;
    }
    const int file = open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st = {};
    // The checks use the open descriptor, so they concern the very file that is read.
    if (file < 0 || fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFile) {
        if (file >= 0) {
            close(file);
        }
        answerStatus(fd, 404, "Not Found");
        return;
    }
    std::vector<char> content(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < content.size()) {
        const ssize_t n = read(file, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(file);
    // If the file shrank after fstat, Content-Length still matches the bytes sent.
    content.resize(got);
    const std::string headers = "HTTP/1.0 200 OK\r\nContent-Type: " + std::string(contentType(name)) +
                                "\r\nContent-Length: " + std::to_string(content.size()) +
                                "\r\nConnection: close\r\n\r\n";
    // HEAD gets the same headers, length included, without the content.
    if (sendAll(fd, headers.data(), headers.size()) && method == "GET") {
        sendAll(fd, content.data(), content.size());
    }
}

}  // namespace xbrender
