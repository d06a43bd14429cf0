// phonectl: talks to a running phonegui through its endpoint, as the phone's
// outside processes do.
//
//   phonectl post QUEUE ID [WPARAM [LPARAM]] [--extra HEX | --extra-file F | --text S]
//   phonectl send QUEUE ID [WPARAM [LPARAM]] [--extra HEX | --extra-file F | --text S]
//   phonectl watch QUEUE... [--screens] [--history] [--count N] [--for MS]
//   phonectl listen-push PORT [--count N] [--for MS]
//
// PHONE_ROOT names the phone (its root folder). Numbers are decimal or 0x
// hexadecimal. --text sends the text with its terminating NUL. watch prints
// one line per message: time, queue, id (and its name where the phone names
// it), wParam, lParam, extra data as hex and as text; --history first prints
// what the phone has posted to those queues already, --count and --for stop
// after that many lines or milliseconds. listen-push is the phone's HTTP
// receiver for remote requests and pushed objects (listen_push.cpp).
// Exit codes: 0 done, 1 refused (or a bad command line), 2 no phone running.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Talk/Common/SipMessageDefine.h"
#include "phonectl.h"
#include "platform/ipc.h"
#include "platform/ipc_frame.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "socket_io.h"

// The feature libraries read the start-up flag of the program that runs them.
bool g_bAfterInit = true;

namespace ipc = platform::ipc;

namespace phonectl {

// Prints the synopsis to stderr and returns 1, the exit code for a bad command line, so that a
// caller can leave with "return usage()".
int usage()
{
    fprintf(stderr,
            "usage: phonectl post QUEUE ID [WPARAM [LPARAM]] [--extra HEX | --extra-file F | --text S]\n"
            "       phonectl send QUEUE ID [WPARAM [LPARAM]] [--extra HEX | --extra-file F | --text S]\n"
            "       phonectl watch QUEUE... [--screens] [--history] [--count N] [--for MS]\n"
            "       phonectl listen-push PORT [--count N] [--for MS]\n");
    return 1;
}

// Parses the whole of text as one number; trailing characters, an empty string and null are
// refused. Negative numbers pass, so callers check the range themselves. value may be overwritten
// even when the result is false.
bool number(const char* text, long long& value)
{
    // An empty string needs its own test: strtoll would stop at its NUL, and the check on *end
    // below would take that for success.
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an older error would
    // otherwise make a good number fail.
    errno = 0;
    // Base 0 lets the prefix choose the radix: "0x10" gives 16, "10" gives 10.
    value = strtoll(text, &end, 0);
    return errno == 0 && *end == '\0';
}

// Drops spaces and colons, then turns each pair of digits into a byte: "01:0a ff" becomes 01 0a
// ff. Bytes are appended to out, and those converted before a bad pair stay there when it returns
// false. An empty string succeeds and adds nothing.
bool hexBytes(const std::string& hex, std::vector<unsigned char>& out)
{
    std::string digits;
    for (char c : hex) {
        if (c != ' ' && c != ':') {
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        const long v = strtol(pair.c_str(), &end, 16);
        if (*end != '\0') {
            return false;
        }
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

// Opens a stream connection to the phone's Unix socket below the device root. The caller owns the
// descriptor and must close it; on -1 the message has already been printed. listenPush uses it
// merely to test that a phone is there.
int connectToPhone()
{
    const std::string path = platform::devicePath(ipc::kSocketPath);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its NUL, which the memcpy below copies along; hence >= and not
    // >.
    if (path.size() >= sizeof(address.sun_path)) {
        fprintf(stderr, "phonectl: socket path too long: %s\n", path.c_str());
        return -1;
    }
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // The message comes before the close, which could change errno.
        fprintf(stderr, "phonectl: no phone running at %s (%s)\n", path.c_str(), strerror(errno));
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

// Reads one frame's body; false when the connection ended or the time ran out
// (timeoutMs < 0: no limit).
bool readFrame(int fd, std::string& body, int timeoutMs, std::string& buffer)
{
    // One deadline covers the whole frame, however many reads it takes; a slow trickle of bytes
    // does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // A frame is a 4-byte length and then the body. The buffer is looked at before the socket
        // because one recv can bring several frames, so a caller must pass the same buffer for the
        // life of a connection. With 20 bytes held and a length of 10, the body is bytes 4 to 13
        // and 6 bytes stay for the next call.
        if (buffer.size() >= 4) {
            const uint32_t length = ipc::frameLength(buffer);
            if (buffer.size() - 4 >= length) {
                body = buffer.substr(4, length);
                buffer.erase(0, 4 + length);
                return true;
            }
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            // Counted in whole milliseconds, so less than one left is already a timeout.
            wait = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (wait <= 0) {
                return false;
            }
        }
        pollfd p = {fd, POLLIN, 0};
        const int r = poll(&p, 1, wait);
        // A signal is no failure: the loop goes round and works out the remaining time anew.
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        char chunk[65536];
        ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

// The four ids listed here are tried first, then the SIP message table. An unknown id gives an
// empty string, which watch prints as nothing at all.
std::string nameOf(uint32_t id)
{
    switch (id) {
    case TM_TIMER: return "TM_TIMER";
    case TM_TASK_ACTION: return "TM_TASK_ACTION";
    case TM_IDLE_QUERY: return "TM_IDLE_QUERY";
    case CONFIG_MSG_BCAST_CHANGED: return "CONFIG_MSG_BCAST_CHANGED";
    default: break;
    }
    const char* sip = GetSipMessageName(id);
    return sip != nullptr ? sip : "";
}

// Local wall-clock time for display, with milliseconds cut, not rounded: 45678 microseconds show
// as ".045". Time limits use the steady clock instead, which clock changes do not move.
std::string now()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    char text[32];
    snprintf(text, sizeof(text), "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
             static_cast<long>(tv.tv_usec / 1000));
    return text;
}

// Extra data as hex and as text (non-printable bytes as '.').
std::string showExtra(const std::string& data)
{
    if (data.empty()) {
        return "-";
    }
    std::string hex;
    std::string text;
    char b[4];
    // The bytes are taken as unsigned so that 0xff prints as "ff" and is not sign-extended. "Hi"
    // with its NUL comes out as "486900 |Hi.|".
    for (unsigned char c : data) {
        snprintf(b, sizeof(b), "%02x", c);
        hex += b;
        text += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '.';
    }
    return hex + " |" + text + "|";
}

// Sorts the arguments into data options and plain ones, checks them all, and only then calls
// request, whose result becomes the exit code. Options may stand anywhere among the plain
// arguments.
int postOrSend(bool synchronous, int argc, char** argv)
{
    // QUEUE ID [WPARAM [LPARAM]] [options]
    std::vector<const char*> plain;
    std::vector<unsigned char> extra;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--extra" || a == "--extra-file" || a == "--text") {
            // Once one data option has supplied bytes, another is refused.
            if (i + 1 >= argc || !extra.empty()) {
                return usage();
            }
            const std::string v = argv[++i];
            if (a == "--extra") {
                if (!hexBytes(v, extra)) {
                    fprintf(stderr, "phonectl: --extra takes hex bytes\n");
                    return 1;
                }
            } else if (a == "--extra-file") {
                std::ifstream in(v, std::ios::binary);
                if (!in) {
                    fprintf(stderr, "phonectl: cannot read %s\n", v.c_str());
                    return 1;
                }
                std::stringstream ss;
                ss << in.rdbuf();
                const std::string s = ss.str();
                extra.assign(s.begin(), s.end());
            } else {
                extra.assign(v.begin(), v.end());
                // The NUL is part of the data, so --text with an empty string still sends one
                // byte.
                extra.push_back(0);
            }
        } else {
            // Anything that is not a data option lands here, which lets a negative parameter such
            // as -1 through.
            plain.push_back(argv[i]);
        }
    }
    long long id = 0;
    long long wParam = 0;
    long long lParam = 0;
    // The count is tested first because the later terms index plain. The id must fit 32 unsigned
    // bits; wParam and lParam may be any signed 64-bit number and stay 0 when left out.
    if (plain.size() < 2 || plain.size() > 4 || strlen(plain[0]) > 255 || !number(plain[1], id) || id < 0 ||
        id > 0xffffffffLL || (plain.size() > 2 && !number(plain[2], wParam)) ||
        (plain.size() > 3 && !number(plain[3], lParam))) {
        return usage();
    }
    if (extra.size() > static_cast<size_t>(kMaxExtraDataSize)) {
        fprintf(stderr, "phonectl: extra data over %d bytes\n", static_cast<int>(kMaxExtraDataSize));
        return 1;
    }
    int32_t value = 0;
    const int rc = request(synchronous, plain[0], static_cast<uint32_t>(id), wParam, lParam,
                           std::string(extra.begin(), extra.end()), value);
    // Only a send has a result to show; for a post the value merely says whether it was accepted.
    if (rc == 0 && synchronous) {
        printf("%d\n", value);
    }
    return rc;
}

// Makes one connection, sends one frame and reads one answer. Returns 0 on success, 1 for a
// refusal or a malformed answer, 2 when there is no phone or no answer; value is set only once an
// answer has come. listen-push calls it too and turns any non-zero result into a 503.
int request(bool synchronous, const std::string& queue, uint32_t id, int64_t wParam, int64_t lParam,
            const std::string& extra, int32_t& value)
{
    int fd = connectToPhone();
    if (fd < 0) {
        return 2;
    }
    const std::string frame = ipc::FrameWriter(synchronous ? ipc::kSend : ipc::kPost)
                                  .text(queue)
                                  .u32(id)
                                  .i64(wParam)
                                  .i64(lParam)
                                  .bytes(extra.data(), extra.size())
                                  .frame();
    std::string buffer;
    std::string answer;
    // The 40 s limit holds for a post as well as a send. While listen-push waits here it serves no
    // other client.
    if (!toolio::sendAll(fd, frame) || !readFrame(fd, answer, 40000, buffer)) {
        fprintf(stderr, "phonectl: the phone did not answer\n");
        close(fd);
        return 2;
    }
    close(fd);
    ipc::FrameReader c(answer);
    const uint8_t kind = c.u8();
    // The result travels as unsigned 32 bits and is signed again here: 0xffffffff becomes -1.
    value = static_cast<int32_t>(c.u32());
    if (!c.ok()) {
        fprintf(stderr, "phonectl: malformed answer\n");
        return 1;
    }
    // Any value counts as success here, 0 included, unlike the answer to a post below.
    if (kind == ipc::kReplied) {
        return 0;
    }
    if (kind == ipc::kPosted) {
        if (value == 0) {
            fprintf(stderr, "phonectl: the phone refused the post (no queue \"%s\"?)\n", queue.c_str());
            return 1;
        }
        return 0;
    }
    return 1;
}

// Subscribes to the queues over one connection, then prints frames until a limit, a signal or the
// end of the connection stops it.
int watch(int argc, char** argv)
{
    std::vector<std::string> queues;
    bool screens = false;
    bool history = false;
    long long count = -1;
    long long forMs = -1;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--screens") {
            screens = true;
        } else if (a == "--history") {
            history = true;
        } else if (a == "--count" || a == "--for") {
            long long v = 0;
            if (i + 1 >= argc || !number(argv[++i], v) || v < 0) {
                return usage();
            }
            (a == "--count" ? count : forMs) = v;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (a.size() > 255) {
            return usage();
        } else {
            queues.push_back(a);
        }
    }
    if (screens) {
        // The screens are followed as one more queue, so --screens alone is enough to watch
        // something.
        queues.push_back(ipc::kScreens);
    }
    // The number of queues is sent as a single byte. The test follows the addition above, so 255
    // names plus --screens are too many.
    if (queues.empty() || queues.size() > 255) {
        return usage();
    }
    int fd = connectToPhone();
    if (fd < 0) {
        return 2;
    }
    ipc::FrameWriter subscribe(ipc::kSubscribe);
    subscribe.u8(history ? ipc::kSubscribeHistory : 0).u8(static_cast<uint8_t>(queues.size()));
    for (const std::string& q : queues) {
        subscribe.text(q);
    }
    if (!toolio::sendAll(fd, subscribe.frame())) {
        close(fd);
        return 2;
    }
    // Line buffering lets a reader at the other end of a pipe see each message at once.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto start = std::chrono::steady_clock::now();
    std::string buffer;
    long long lines = 0;
    int rc = 0;
    while (count < 0 || lines < count) {
        int wait = -1;
        // The limit runs from the start, not from the last message: with --for 5000 and 1200 ms
        // spent, the next wait is 3800 ms.
        if (forMs >= 0) {
            const long long spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (spent >= forMs) {
                break;
            }
            wait = static_cast<int>(forMs - spent);
        }
        std::string frame;
        if (!readFrame(fd, frame, wait, buffer)) {
            // Without --for the wait has no limit, so a false result cannot be a timeout and is
            // reported as a lost connection.
            if (forMs < 0) {
                fprintf(stderr, "phonectl: the phone closed the connection\n");
                rc = 2;
            }
            break;
        }
        ipc::FrameReader c(frame);
        const uint8_t kind = c.u8();
        if (kind == ipc::kSubscribed) {
            const uint8_t taken = c.u8();
            // The phone confirms how many queues it took; fewer than asked for ends the watch with
            // 1, rather than leaving some silently unwatched.
            if (taken != queues.size()) {
                fprintf(stderr, "phonectl: the phone follows %u of the %zu queues asked for\n", taken, queues.size());
                rc = 1;
                break;
            }
            continue;
        }
        if (kind == ipc::kMessage) {
            const std::string queue = c.text();
            const uint32_t id = c.u32();
            const int64_t w = c.i64();
            const int64_t l = c.i64();
            const uint8_t flags = c.u8();
            const std::string extra = c.bytes();
            if (!c.ok()) {
                break;
            }
            const std::string name = nameOf(id);
            // The time is that of printing, since the frame carries none; messages replayed by
            // --history show it too.
            printf("%s %s 0x%x%s%s w=%lld l=%lld%s%s extra=%s\n", now().c_str(), queue.c_str(), id,
                   name.empty() ? "" : " ", name.c_str(), static_cast<long long>(w), static_cast<long long>(l),
                   (flags & ipc::kFlagSynchronous) ? " sync" : "", (flags & ipc::kFlagBroadcast) ? " broadcast" : "",
                   showExtra(extra).c_str());
        } else if (kind == ipc::kNotified) {
            const uint32_t id = c.u32();
            const int64_t w = c.i64();
            const int64_t l = c.i64();
            const uint8_t flag = c.u8();
            const std::string extra = c.bytes();
            if (!c.ok()) {
                break;
            }
            printf("%s screens notify %u w=%lld l=%lld flag=%u extra=%s\n", now().c_str(), id,
                   static_cast<long long>(w), static_cast<long long>(l), flag, showExtra(extra).c_str());
        } else if (kind == ipc::kJournal) {
            const std::string entry = c.bytes();
            if (!c.ok()) {
                break;
            }
            printf("%s screens journal %s\n", now().c_str(), entry.c_str());
        } else {
            // Frames of other kinds are passed over without using up --count; the confirmation
            // above is not counted either.
            continue;
        }
        ++lines;
    }
    close(fd);
    return rc;
}

}  // namespace phonectl

using namespace phonectl;

// Hands each command only the arguments after its name, so their index 0 is the first real
// argument, and returns its result as the exit code.
int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    if (command == "post" || command == "send") {
        return postOrSend(command == "send", argc - 2, argv + 2);
    }
    if (command == "watch") {
        return watch(argc - 2, argv + 2);
    }
    if (command == "listen-push") {
        return listenPush(argc - 2, argv + 2);
    }
    return usage();
}
