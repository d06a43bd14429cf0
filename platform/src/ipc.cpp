// The outside-process endpoint: a UNIX-domain socket under the root through
// which other processes post and send to the phone's queues and follow what
// the phone posts to theirs (see platform/ipc.h for the frames).
#include "platform/ipc.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/ipc_frame.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace platform {
namespace ipc {

namespace {

// Serves a UNIX-domain socket on one thread that polls the listening socket, an eventfd and the
// connected clients. Incoming bytes are cut into length-prefixed frames and handed on as posts,
// sends or subscriptions; answers go back through the client's output buffer. Observers for remote
// queues, notifications and the journal append to the same buffers and then wake the poll, so that
// only the server thread writes to sockets. One mutex guards the client map and its buffers.
// Because sends finish on threads of their own, clients are looked up by serial each time and may
// be gone by then.
const int kLog = 1;

// ---- connections and the server

struct Client {
    // Closed by serve() when it erases the client, or by stop() once the server thread has ended;
    // other code must not close it, since poll may still be using it.
    int fd = -1;
    // Key in the client map. Unlike the descriptor number, which the system hands out again after
    // a close, it is not given to a later connection.
    unsigned long serial = 0;
    std::vector<unsigned char> in;  // bytes of frames not complete yet
    std::string out;                // frames waiting to be written
    std::set<std::string> queues;   // remote queues followed
    // Set by subscribing to kScreens; such a client gets both the notifications and the journal
    // entries.
    bool screens = false;
    bool closing = false;  // close once out is written (or at once when dropped)
    bool dropped = false;
};

struct Server {
    std::mutex mutex;  // clients and their buffers; taken after a queue's journal lock, never before
    std::map<unsigned long, std::unique_ptr<Client>> clients;
    // Not reset by stop(), so a reply that arrives after a restart cannot reach a new client that
    // took an old serial.
    unsigned long nextSerial = 1;
    int listenFd = -1;
    int wakeFd = -1;
    std::string path;  // mapped socket path
    std::thread thread;
    std::atomic<bool> running{false};
    // Read by serve() at the head of each pass; setting it needs a wake() to take effect at once,
    // otherwise the poll timeout of one second bounds the delay.
    std::atomic<bool> stopping{false};
};

// Never destroyed: a send still waiting for its reply may finish after the
// endpoint stopped, and observers may be called during static destruction.
Server& S()
{
    static Server* s = new Server;
    return *s;
}

void wake()
{
    const uint64_t one = 1;
    // The descriptor is -1 until start() has made the eventfd. The result of the write can be
    // ignored: it would only fail to add when the counter is full, and then the descriptor is
    // readable anyway.
    if (S().wakeFd >= 0) {
        ssize_t r = write(S().wakeFd, &one, sizeof(one));
        (void)r;
    }
}

// Adds a frame to a client's output; the lock is held. A subscriber whose
// backlog passes the limit is dropped.
void queueFrameLocked(Client& c, const std::string& f)
{
    if (c.dropped) {
        return;
    }
    // The check comes before the append, so the backlog never exceeds the limit; a frame that
    // would bring it exactly to the limit still fits. Dropping discards the waiting bytes too, and
    // serve() closes the socket on its next pass.
    if (c.out.size() + f.size() > kIpcMaxBacklog) {
        app_log(kLog, APP_LOG_WARNING, "ipc: connection %lu does not read what it follows (%zu bytes waiting): dropped",
                c.serial, c.out.size());
        c.dropped = true;
        c.out.clear();
        return;
    }
    c.out += f;
}

std::string messageFrame(const std::string& queue, const RecordedMessage& m)
{
    // Both message parameters are widened to 64 bits, so the frame layout does not depend on the
    // width of the platform's types. The two flags share one byte and may both be set.
    return FrameWriter(kMessage)
        .text(queue)
        .u32(m.id)
        .i64(static_cast<int64_t>(m.wParam))
        .i64(static_cast<int64_t>(m.lParam))
        .u8(static_cast<uint8_t>((m.synchronous ? kFlagSynchronous : 0) | (m.broadcast ? kFlagBroadcast : 0)))
        .bytes(m.data.data(), m.data.size())
        .frame();
}

void onRemote(const std::string& queue, const RecordedMessage& m)
{
    Server& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    bool any = false;
    std::string f;
    for (auto& kv : s.clients) {
        Client& c = *kv.second;
        if (c.queues.count(queue) != 0) {
            // Encoded once, at the first follower, and reused for the others; a message nobody
            // follows costs no encoding.
            if (f.empty()) {
                f = messageFrame(queue, m);
            }
            queueFrameLocked(c, f);
            any = true;
        }
    }
    if (any) {
        wake();
    }
}

void onNotification(const Notification& n)
{
    Server& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string f;
    for (auto& kv : s.clients) {
        Client& c = *kv.second;
        if (!c.screens) {
            continue;
        }
        // An empty string means that no subscriber has been met yet. It also decides below whether
        // the server thread needs waking.
        if (f.empty()) {
            f = FrameWriter(kNotified)
                    .u32(n.id)
                    .i64(static_cast<int64_t>(n.wParam))
                    .i64(static_cast<int64_t>(n.lParam))
                    .u8(n.flag ? 1 : 0)
                    .bytes(n.data.data(), n.data.size())
                    .frame();
        }
        queueFrameLocked(c, f);
    }
    if (!f.empty()) {
        wake();
    }
}

void onJournal(const std::string& entry)
{
    Server& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string f;
    for (auto& kv : s.clients) {
        Client& c = *kv.second;
        if (!c.screens) {
            continue;
        }
        if (f.empty()) {
            f = FrameWriter(kJournal).bytes(entry.data(), entry.size()).frame();
        }
        queueFrameLocked(c, f);
    }
    if (!f.empty()) {
        wake();
    }
}

void reply(unsigned long serial, uint8_t kind, int32_t value)
{
    // The signed result travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF, and the receiver
    // has to convert it back to a signed value.
    const std::string f = FrameWriter(kind).u32(static_cast<uint32_t>(value)).frame();
    Server& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.clients.find(serial);
    // A client that left while its send was being worked on is no longer in the map, and its
    // result is discarded.
    if (it != s.clients.end()) {
        queueFrameLocked(*it->second, f);
        wake();
    }
}

// Handles one complete frame; false when it is malformed (the connection is
// then closed). Runs on the server thread without the lock.
bool handleFrame(unsigned long serial, const unsigned char* p, size_t n)
{
    FrameReader r(p, n);
    const uint8_t kind = r.u8();
    if (kind == kPost || kind == kSend) {
        const std::string queue = r.text();
        const uint32_t id = r.u32();
        const int64_t wParam = r.i64();
        const int64_t lParam = r.i64();
        const std::string extraText = r.bytes();
        const std::vector<unsigned char> extra(extraText.begin(), extraText.end());
        // Trailing or missing bytes make the whole frame malformed, and this is checked before
        // anything is posted.
        if (!r.done() || extra.size() > static_cast<size_t>(kMaxExtraDataSize)) {
            return false;
        }
        if (ownThreadsOnly(id)) {
            app_log(kLog, APP_LOG_WARNING,
                    "ipc: connection %lu %s 0x%x to \"%s\": only the phone's own threads post it, refused", serial,
                    kind == kPost ? "posted" : "sent", id, queue.c_str());
            // A refusal is answered with result 0 in the reply kind that matches the request, so a
            // waiting sender is not left hanging, and the connection stays open.
            reply(serial, kind == kPost ? kPosted : kReplied, 0);
            return true;
        }
        QEL_THREAD_HANDLE thread = msgGetThreadByName(queue.c_str());
        if (kind == kPost) {
            const int result = msgPostMsgToThreadEx(thread, id, static_cast<QEL_WPARAM>(wParam),
                                                    static_cast<QEL_LPARAM>(lParam), static_cast<int>(extra.size()),
                                                    extra.empty() ? nullptr : extra.data());
            reply(serial, kPosted, result);
            return true;
        }
        // A send waits for its reply on a thread of its own, so the endpoint
        // goes on serving while the phone works on it.
        std::thread([serial, thread, id, wParam, lParam, extra] {
            const int result = msgSendMsgToThreadEx(thread, id, static_cast<QEL_WPARAM>(wParam),
                                                    static_cast<QEL_LPARAM>(lParam), static_cast<int>(extra.size()),
                                                    extra.empty() ? nullptr : extra.data());
            reply(serial, kReplied, result);
        }).detach();
        return true;
    }
    if (kind == kSubscribe) {
        const uint8_t flags = r.u8();
        const uint8_t count = r.u8();
        std::vector<std::string> names;
        // The names are read in full before any is acted on, so a malformed frame subscribes to
        // nothing.
        for (int i = 0; i < count; ++i) {
            names.push_back(r.text());
        }
        if (!r.done()) {
            return false;
        }
        // Counts the names accepted, not distinct queues: three names of which one is unknown
        // answer 2, and a name given twice counts twice. With count at most 255, the total fits
        // the byte it is sent in.
        int taken = 0;
        for (const std::string& name : names) {
            if (name == kScreens) {
                std::lock_guard<std::mutex> lock(S().mutex);
                auto it = S().clients.find(serial);
                if (it != S().clients.end()) {
                    it->second->screens = true;
                    ++taken;
                }
                continue;
            }
            // The journal and every later message, none twice: the journal's
            // lock is held while the client starts following the queue.
            const bool remote = withRemoteJournal(name, [&](const std::vector<RecordedMessage>& journal) {
                // The lock order is journal first, then this mutex, the same as for messages
                // reported through onRemote(). Taking them the other way round could deadlock.
                std::lock_guard<std::mutex> lock(S().mutex);
                auto it = S().clients.find(serial);
                if (it == S().clients.end()) {
                    return;
                }
                Client& c = *it->second;
                // History goes out before the kSubscribed answer, so the client must be ready for
                // message frames first. It counts against the backlog limit like other output.
                if ((flags & kSubscribeHistory) != 0) {
                    for (const RecordedMessage& m : journal) {
                        queueFrameLocked(c, messageFrame(name, m));
                    }
                }
                c.queues.insert(name);
            });
            if (remote) {
                ++taken;
            } else {
                app_log(kLog, APP_LOG_WARNING, "ipc: connection %lu asked to follow \"%s\", which is no outside queue",
                        serial, name.c_str());
            }
        }
        const std::string f = FrameWriter(kSubscribed).u8(static_cast<uint8_t>(taken)).frame();
        std::lock_guard<std::mutex> lock(S().mutex);
        auto it = S().clients.find(serial);
        if (it != S().clients.end()) {
            // No wake() is needed: this is the server thread itself, and its next pass asks for
            // POLLOUT because the output is not empty.
            queueFrameLocked(*it->second, f);
        }
        return true;
    }
    return false;
}

// Reads what a client sent and serves its complete frames; false when the
// connection is to be closed.
bool readClient(unsigned long serial, int fd)
{
    unsigned char buf[16384];
    // One read per pass; poll reports the socket again if more is waiting, so a busy client does
    // not hold up the others.
    ssize_t got = recv(fd, buf, sizeof(buf), 0);
    if (got == 0) {
        return false;
    }
    if (got < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    std::vector<unsigned char> pending;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        auto it = S().clients.find(serial);
        if (it == S().clients.end()) {
            return false;
        }
        it->second->in.insert(it->second->in.end(), buf, buf + got);
        // Taken out of the client so that frames can be handled without the lock, which
        // handleFrame() takes itself. Only the server thread touches this buffer, so nothing is
        // added meanwhile.
        pending.swap(it->second->in);
    }
    size_t at = 0;
    while (pending.size() - at >= 4) {
        // The length is little-endian and counts the bytes after itself, the kind included. Bytes
        // 05 01 00 00 mean 5 + 256 = 261, so the next frame starts 265 bytes further on.
        const uint32_t length = static_cast<uint32_t>(pending[at]) | (static_cast<uint32_t>(pending[at + 1]) << 8) |
                                (static_cast<uint32_t>(pending[at + 2]) << 16) |
                                (static_cast<uint32_t>(pending[at + 3]) << 24);
        // Zero is refused because a frame needs at least its kind byte. The upper limit keeps a
        // client from making the buffer grow while it waits for an enormous frame.
        if (length == 0 || length > kIpcMaxFrame) {
            app_log(kLog, APP_LOG_WARNING, "ipc: connection %lu sent a frame of %u bytes: closed", serial, length);
            return false;
        }
        if (pending.size() - at - 4 < length) {
            break;  // the rest comes later
        }
        if (!handleFrame(serial, pending.data() + at + 4, length)) {
            app_log(kLog, APP_LOG_WARNING, "ipc: connection %lu sent a malformed frame (kind 0x%02x, %u bytes): closed",
                    serial, pending[at + 4], length);
            return false;
        }
        at += 4 + length;
    }
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().clients.find(serial);
    if (it == S().clients.end()) {
        return false;
    }
    // Keeps the unfinished tail for the next read: of 300 bytes holding one frame of 265, the last
    // 35 stay.
    it->second->in.assign(pending.begin() + static_cast<long>(at), pending.end());
    return true;
}

void acceptClient()
{
    Server& s = S();
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct ucred peer = {};
    socklen_t len = sizeof(peer);
    // SO_PEERCRED gives the credentials the kernel recorded for the peer, so only processes with
    // this process's effective user are served.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != geteuid()) {
        app_log(kLog, APP_LOG_WARNING, "ipc: connection of user %d refused", static_cast<int>(peer.uid));
        close(fd);
        return;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    auto c = std::make_unique<Client>();
    c->fd = fd;
    c->serial = s.nextSerial++;
    app_log(kLog, APP_LOG_INFO, "ipc: connection %lu from process %d", c->serial, static_cast<int>(peer.pid));
    s.clients[c->serial] = std::move(c);
}

void serve()
{
    Server& s = S();
    while (!s.stopping.load()) {
        std::vector<pollfd> fds;
        std::vector<unsigned long> serials;
        fds.push_back({s.listenFd, POLLIN, 0});
        fds.push_back({s.wakeFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            for (auto it = s.clients.begin(); it != s.clients.end();) {
                Client& c = *it->second;
                // Clients are erased here, before the poll set is built, so no closed descriptor
                // gets into it. Elsewhere in the loop they are only marked.
                if (c.dropped || (c.closing && c.out.empty())) {
                    close(c.fd);
                    it = s.clients.erase(it);
                    continue;
                }
                short events = c.closing ? 0 : POLLIN;
                if (!c.out.empty()) {
                    events |= POLLOUT;
                }
                fds.push_back({c.fd, events, 0});
                serials.push_back(c.serial);
                ++it;
            }
        }
        if (poll(fds.data(), fds.size(), 1000) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // One read returns the eventfd's counter and resets it, so three wakes since the last pass
        // are cleared together.
        if (fds[1].revents & POLLIN) {
            uint64_t value = 0;
            ssize_t r = read(s.wakeFd, &value, sizeof(value));
            (void)r;
        }
        if (fds[0].revents & POLLIN) {
            acceptClient();
        }
        // The first two entries are the listening socket and the eventfd, hence the offset of 2
        // into serials. A client accepted just above is in neither list and is polled from the
        // next pass.
        for (size_t i = 2; i < fds.size(); ++i) {
            const unsigned long serial = serials[i - 2];
            bool keep = true;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                keep = readClient(serial, fds[i].fd);
            }
            std::lock_guard<std::mutex> lock(s.mutex);
            auto it = s.clients.find(serial);
            if (it == s.clients.end()) {
                continue;
            }
            Client& c = *it->second;
            if (!keep) {
                c.closing = true;
                // Pending output is thrown away, so the next pass closes the connection without
                // trying to deliver it.
                c.out.clear();
                continue;
            }
            if ((fds[i].revents & POLLOUT) && !c.out.empty()) {
                // A partial write is normal on a non-blocking socket: of 1000 bytes with 600
                // taken, 400 stay and POLLOUT is asked for again. MSG_NOSIGNAL turns a vanished
                // peer into an error instead of SIGPIPE.
                ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                if (n > 0) {
                    c.out.erase(0, static_cast<size_t>(n));
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    c.closing = true;
                    c.out.clear();
                }
            }
        }
    }
}

// Binds the socket at the mapped path; an old socket nobody answers on is
// replaced, anything else that stands there is left alone.
int bindSocket(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating zero: with the 108 bytes of Linux, 107 characters is the
    // longest path.
    if (path.size() >= sizeof(address.sun_path)) {
        app_log(kLog, APP_LOG_ERR, "ipc: the socket path %s is too long", path.c_str());
        return -1;
    }
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    struct stat st;
    // lstat does not follow links, so a symbolic link at the path counts as no socket and is left
    // alone.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            app_log(kLog, APP_LOG_ERR, "ipc: %s exists and is no socket: not replaced", path.c_str());
            return -1;
        }
        int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (probe >= 0) {
            close(probe);
        }
        if (live) {
            app_log(kLog, APP_LOG_ERR, "ipc: another phone answers on %s", path.c_str());
            return -1;
        }
        unlink(path.c_str());
    }
    // Bound under a temporary name and renamed into place once only its
    // owner may use it.
    const std::string temp = path + "." + std::to_string(getpid());
    sockaddr_un tempAddress = address;
    // The suffix can make a fitting path too long: 104 characters plus a dot and a four-digit
    // process id come to 109.
    if (temp.size() >= sizeof(tempAddress.sun_path)) {
        app_log(kLog, APP_LOG_ERR, "ipc: the socket path %s is too long", path.c_str());
        return -1;
    }
    memcpy(tempAddress.sun_path, temp.c_str(), temp.size() + 1);
    // A file left by an earlier process with the same id would make bind fail.
    unlink(temp.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The order matters: mode and listen come before the rename, so whoever finds the final name
    // can already connect, and only the owner can. The rename keeps the socket bound, as it moves
    // the same file.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&tempAddress), sizeof(tempAddress)) != 0 ||
        chmod(temp.c_str(), 0600) != 0 || listen(fd, 16) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        app_log(kLog, APP_LOG_ERR, "ipc: cannot open %s: %s", path.c_str(), strerror(errno));
        if (fd >= 0) {
            close(fd);
        }
        unlink(temp.c_str());
        return -1;
    }
    return fd;
}

}  // namespace

bool ownThreadsOnly(uint32_t id)
{
    return id == TM_TASK_ACTION || id == TM_TIMER;
}

bool start()
{
    Server& s = S();
    if (s.running.load()) {
        return true;
    }
    s.path = devicePath(kSocketPath);
    makeParentDirs(s.path);
    s.listenFd = bindSocket(s.path);
    if (s.listenFd < 0) {
        return false;
    }
    // Created before the observers are set, because they call wake() as soon as something is
    // queued.
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s.stopping = false;
    setRemoteObserver(onRemote);
    setNotificationObserver(onNotification);
    journal::setObserver(onJournal);
    s.thread = std::thread(serve);
    s.running = true;
    app_log(kLog, APP_LOG_NOTICE, "ipc: outside processes reach the phone at %s", s.path.c_str());
    return true;
}

void stop()
{
    Server& s = S();
    if (!s.running.load()) {
        return;
    }
    // Observers go first, so the feeds stop before the server thread is asked to end.
    setRemoteObserver(nullptr);
    setNotificationObserver(nullptr);
    journal::setObserver(nullptr);
    s.stopping = true;
    wake();
    // The descriptors below may be closed only after the join, since serve() polls them until it
    // returns.
    s.thread.join();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto& kv : s.clients) {
            close(kv.second->fd);
        }
        s.clients.clear();
    }
    close(s.listenFd);
    s.listenFd = -1;
    unlink(s.path.c_str());
    s.running = false;
}

bool running()
{
    return S().running.load();
}

}  // namespace ipc
}  // namespace platform
