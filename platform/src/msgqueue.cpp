// Queues, handler registry, timers and threads of the platform stand-in.
#include <pthread.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/loop.h"
#include "qel/paths.h"
#include "qel/thread.h"
#include "qel/trace.h"

using QEL_MsgQueueHelper::msgObject;

namespace {
const int kLogModule = 1;  // platform
const int kSendTimeoutMs = 30000;
const uint32_t kQueueMagic = 0x51554555;  // "QUEU"
// Journals of remote queues and notifications keep their newest entries only,
// so a long-running phonegui does not grow without bound.
const size_t kMaxJournal = 10000;

template <class T>
void trimJournal(std::vector<T>& journal)
{
    if (journal.size() > kMaxJournal + kMaxJournal / 4) {
        journal.erase(journal.begin(), journal.begin() + static_cast<long>(journal.size() - kMaxJournal));
    }
}
}  // namespace

namespace platform {
namespace detail {

struct ReplySlot {
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> replied{false};
    int value = 0;
    int lResult = 0;
    // Queue of a sender that waits for the reply (woken with it, so it can
    // also dispatch what is sent to it meanwhile); null for other senders.
    qelQueueTag* waiter = nullptr;
};

struct ProxyCall {
    unsigned long serial = 0;
    std::function<bool(msgObject&)> fn;
};

}  // namespace detail
}  // namespace platform

using platform::detail::ProxyCall;
using platform::detail::ReplySlot;

struct TimerEntry {
    unsigned long long period = 1;
    bool running = false;
    unsigned long long due = 0;
    unsigned long long order = 0;  // unique per setting: breaks ties, tags the expiries
    QEL_WPARAM messageParam = 0;
    unsigned long serial = 0;  // owner processor of a timer object (0: plain timer)
    std::function<bool(msgObject&)> callback;
};

// The timers of one thread, keyed by id. A stopped timer keeps its entry so
// that setting it again allocates nothing; stopped entries are swept once
// they outnumber the running ones. The earliest due time is kept, so a pump
// with nothing due costs no walk over the timers.
struct TimerTable {
    std::unordered_map<QEL_WPARAM, TimerEntry> entries;
    size_t running = 0;
    unsigned long long nextOrder = 1;
    unsigned long long earliest = 0;  // valid when earliestKnown and running > 0
    bool earliestKnown = true;

    // Due time of the next expiry, -1 when no timer runs.
    long long nextDue()
    {
        if (running == 0) {
            return -1;
        }
        if (!earliestKnown) {
            bool first = true;
            for (auto& kv : entries) {
                if (kv.second.running && (first || kv.second.due < earliest)) {
                    earliest = kv.second.due;
                    first = false;
                }
            }
            earliestKnown = true;
        }
        return static_cast<long long>(earliest);
    }

    // Starts (or restarts) a timer; true when it is now the earliest one, so
    // a waiting loop must look at its clock again.
    bool set(QEL_WPARAM id, unsigned long long period, unsigned long long now, unsigned long serial, QEL_WPARAM param,
             std::function<bool(msgObject&)>&& cb)
    {
        const long long before = nextDue();
        TimerEntry& t = entries[id];
        if (!t.running) {
            t.running = true;
            ++running;
        } else if (earliestKnown && t.due == earliest) {
            earliestKnown = false;
        }
        t.period = period == 0 ? 1 : period;
        t.due = now + t.period;
        t.order = nextOrder++;
        t.serial = serial;
        t.messageParam = param;
        t.callback = std::move(cb);
        if (earliestKnown && (before < 0 || t.due < earliest)) {
            earliest = t.due;
        }
        return before < 0 || static_cast<long long>(t.due) < before;
    }

    bool kill(QEL_WPARAM id)
    {
        auto it = entries.find(id);
        if (it == entries.end() || !it->second.running) {
            return false;
        }
        TimerEntry& t = it->second;
        t.running = false;
        t.callback = nullptr;
        --running;
        if (earliestKnown && t.due == earliest) {
            earliestKnown = false;
        }
        const size_t stopped = entries.size() - running;
        if (stopped > 64 && stopped > running) {
            for (auto e = entries.begin(); e != entries.end();) {
                e = e->second.running ? std::next(e) : entries.erase(e);
            }
        }
        return true;
    }

    // True when the expiry tagged so belongs to the setting that runs now
    // (expiries of a killed or restarted setting are dropped unseen).
    bool current(QEL_WPARAM id, unsigned long long tag) const
    {
        auto it = entries.find(id);
        return it != entries.end() && it->second.running && it->second.order == tag;
    }

    void clear()
    {
        entries.clear();
        running = 0;
        earliestKnown = true;
    }
};

// The messages of one queue in arrival order: a ring that grows by doubling
// and keeps its memory up to kKeptSlots; a ring grown past that by a burst
// gives its memory back when it runs empty. A message with nothing but its id, parameters and
// timer tag lives in its slot, so queueing it allocates nothing once the ring
// has grown to the queue's usual depth; one with extra data, a reply or a
// proxy call (each allocated anyway) is held whole beside its slot.
class MessageRing {
public:
    MessageRing() = default;
    MessageRing(const MessageRing&) = delete;
    MessageRing& operator=(const MessageRing&) = delete;
    ~MessageRing()
    {
        while (m_count > 0) {
            take_front();
        }
    }

    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }

    void push_back(msgObject&& msg)
    {
        if (msg.GetExtraData() == nullptr && !msg.m_reply && !msg.m_proxy &&
            (msg.m_timerTag == 0 || msg.m_timerId == msg.wParam)) {
            push_plain(msg.message, msg.wParam, msg.lParam);
            if (msg.m_timerTag != 0) {
                // A plain timer's expiry: its id is its wParam.
                Slot& slot = at(m_count - 1);
                slot.kind = kTimer;
                slot.data = msg.m_timerTag;
            }
            return;
        }
        Slot& slot = next();
        slot.kind = kWhole;
        slot.data = reinterpret_cast<uintptr_t>(new msgObject(std::move(msg)));
        ++m_count;
    }

    void push_plain(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
    {
        Slot& slot = next();
        slot.id = id;
        slot.wParam = wParam;
        slot.lParam = lParam;
        slot.kind = kPlain;
        slot.data = 0;
        ++m_count;
    }

    msgObject take_front()
    {
        msgObject msg = unpack(m_slots[m_head]);
        m_head = (m_head + 1) & (m_slots.size() - 1);
        if (--m_count == 0 && m_slots.size() > kKeptSlots) {
            std::vector<Slot>().swap(m_slots);
            m_head = 0;
        }
        return msg;
    }

    // Takes the first message out when it is a plain one (nothing but its id
    // and parameters): false, and nothing taken, otherwise.
    bool take_plain_front(unsigned int& id, QEL_WPARAM& wParam, QEL_LPARAM& lParam)
    {
        if (m_count == 0) {
            return false;
        }
        const Slot& slot = m_slots[m_head];
        if (slot.kind != kPlain) {
            return false;
        }
        id = slot.id;
        wParam = slot.wParam;
        lParam = slot.lParam;
        m_head = (m_head + 1) & (m_slots.size() - 1);
        if (--m_count == 0 && m_slots.size() > kKeptSlots) {
            std::vector<Slot>().swap(m_slots);
            m_head = 0;
        }
        return true;
    }

    // Takes the message at position i out, keeping the order of the rest.
    msgObject take(size_t i)
    {
        msgObject msg = unpack(at(i));
        for (size_t k = i; k + 1 < m_count; ++k) {
            at(k) = at(k + 1);
        }
        --m_count;
        return msg;
    }

    // Position of the first synchronous message, size() when none.
    size_t findSynchronous()
    {
        for (size_t i = 0; i < m_count; ++i) {
            const Slot& slot = at(i);
            if (slot.kind == kWhole && whole(slot)->IsSynchronous()) {
                return i;
            }
        }
        return m_count;
    }

    // Appends every message of other (which is left empty) behind these.
    void splice(MessageRing& other)
    {
        if (m_count == 0) {
            swap(other);
            return;
        }
        while (other.m_count > 0) {
            next() = other.m_slots[other.m_head];
            other.m_head = (other.m_head + 1) & (other.m_slots.size() - 1);
            --other.m_count;
            ++m_count;
        }
    }

    void swap(MessageRing& other)
    {
        m_slots.swap(other.m_slots);
        std::swap(m_head, other.m_head);
        std::swap(m_count, other.m_count);
    }

private:
    static constexpr size_t kKeptSlots = 4096;

    enum : uint32_t { kPlain, kTimer, kWhole };
    struct Slot {
        uint32_t id;
        uint32_t kind;
        QEL_WPARAM wParam;
        QEL_LPARAM lParam;
        uint64_t data;  // kTimer: the setting's tag; kWhole: the message itself
    };
    static_assert(sizeof(void*) <= sizeof(uint64_t), "a message pointer fits a slot's data");

    static msgObject* whole(const Slot& slot) { return reinterpret_cast<msgObject*>(static_cast<uintptr_t>(slot.data)); }

    Slot& at(size_t i) { return m_slots[(m_head + i) & (m_slots.size() - 1)]; }

    // The free slot behind the last message (the count is not raised).
    Slot& next()
    {
        if (m_count == m_slots.size()) {
            grow();
        }
        return at(m_count);
    }

    static msgObject unpack(Slot& slot)
    {
        if (slot.kind == kWhole) {
            msgObject* held = whole(slot);
            msgObject msg(std::move(*held));
            delete held;
            slot.kind = kPlain;
            return msg;
        }
        msgObject msg(slot.id, slot.wParam, slot.lParam);
        if (slot.kind == kTimer) {
            msg.m_timerTag = slot.data;
            msg.m_timerId = slot.wParam;
        }
        return msg;
    }

    void grow()
    {
        std::vector<Slot> slots(m_slots.empty() ? 64 : m_slots.size() * 2);
        for (size_t i = 0; i < m_count; ++i) {
            slots[i] = at(i);
        }
        m_slots.swap(slots);
        m_head = 0;
    }

    std::vector<Slot> m_slots;  // size a power of two
    size_t m_head = 0;
    size_t m_count = 0;
};

struct qelQueueTag {
    uint32_t magic = kQueueMagic;
    std::string name;
    bool remote = false;
    bool isMain = false;
    std::mutex mutex;
    std::condition_variable cv;
    int waiters = 0;  // threads waiting on cv (guarded by mutex): posts notify only then
    MessageRing messages;
    bool closed = false;
    TimerTable timers;
    chThreadLocal* thread = nullptr;
    // Main queue only, touched by the main thread alone: the messages taken
    // out of `messages` in one go and not dispatched yet (a modal loop
    // started by a handler goes on with them, in order).
    MessageRing taken;
    // Remote queues.
    std::vector<platform::RecordedMessage> journal;
    std::function<int(const platform::RecordedMessage&)> responder;
    // Remote queues: false while the other process does not run (guarded by
    // the globals' mutex for look-ups, read under the queue's mutex on posts).
    bool stopped = false;
};

namespace {

struct Globals {
    std::mutex mutex;  // queues, names, task map
    std::vector<qelQueueTag*> queues;
    std::unordered_map<std::string, qelQueueTag*> byName;
    std::unordered_map<QEL_TASK_ID, chThreadLocal*> byTask;

    std::mutex handlerMutex;
    struct Handler {
        unsigned int first;
        unsigned int last;
        QEL_MSG_HANDLER fn;
        unsigned long long serial;
    };
    std::vector<Handler> handlers;
    unsigned long long nextHandlerSerial = 1;
    // Bumped by every unregistration: a dispatch in progress re-checks its
    // handlers only when it moved.
    std::atomic<unsigned long long> unregisterCount{0};
    // Bumped by every change of the handlers: the main thread's index of
    // them is rebuilt when it moved.
    std::atomic<unsigned long long> registryVersion{1};

    std::mutex processorMutex;
    std::unordered_map<unsigned long, chMsgProcesser*> processors;
    unsigned long nextSerial = 1;

    std::mutex notifyMutex;
    std::vector<platform::Notification> notifications;

    std::atomic<bool> virtualClock{false};
    std::atomic<unsigned long long> virtualNow{0};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::atomic<unsigned long long> timerOrder{1};

    qelQueueTag* mainQueue = nullptr;
    std::thread::id mainThread;
    pthread_t mainPthread;
    QEL_TASK_ID mainTask = 0;
    int notifyFd = -1;
    // True while the wake-up descriptor has been written and not drained.
    std::atomic<bool> mainSignalled{false};
};

// Made by the first call, during static initialisation on the main thread
// (before any other thread exists); never destroyed: threads may outlive
// static destruction. The pointer is zero before dynamic initialisation.
Globals* g_globals = nullptr;

Globals& makeGlobals()
{
    static Globals* g = new Globals;
    g_globals = g;
    return *g;
}

inline Globals& G()
{
    return g_globals != nullptr ? *g_globals : makeGlobals();
}

std::atomic<QEL_TASK_ID> g_nextTask{1};
// The platform library is loaded with the program, never opened later: its
// thread variables can live in the static block, reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local QEL_TASK_ID t_taskId = 0;
__attribute__((tls_model("initial-exec"))) thread_local qelQueueTag* t_queue = nullptr;

QEL_TASK_ID currentTask()
{
    if (t_taskId == 0) {
        t_taskId = g_nextTask++;
    }
    return t_taskId;
}

qelQueueTag* newQueueLocked(const std::string& name, bool remote)
{
    Globals& g = G();
    auto* q = new qelQueueTag;  // never freed: handles stay valid for the process's life
    q->name = name;
    q->remote = remote;
    g.queues.push_back(q);
    g.byName[name] = q;
    return q;
}

const char* const kRemoteNames[] = {"app_sipServer", "app_PSTN", "vaServer", "provAgent"};

struct MainInit {
    MainInit()
    {
        Globals& g = G();
        std::lock_guard<std::mutex> lock(g.mutex);
        g.mainThread = std::this_thread::get_id();
        g.mainPthread = pthread_self();
        g.mainTask = currentTask();
        g.mainQueue = newQueueLocked("app_phoneCore", false);
        g.mainQueue->isMain = true;
        t_queue = g.mainQueue;
        g.notifyFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        for (const char* name : kRemoteNames) {
            newQueueLocked(name, true);
        }
        for (int i = 0; i < 16; ++i) {
            newQueueLocked("app_sipClient" + std::to_string(i), true);
        }
    }
};
MainInit g_mainInit;

qelQueueTag* currentQueue()
{
    if (t_queue == nullptr && std::this_thread::get_id() == G().mainThread) {
        t_queue = G().mainQueue;
    }
    return t_queue;
}

unsigned long long nowMs()
{
    Globals& g = G();
    if (g.virtualClock.load()) {
        return g.virtualNow.load();
    }
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g.start).count());
}

// The clock a timer setting starts from. Reading the precise clock costs
// more than the rest of a set; the kernel's coarse clock (the same time base,
// behind it by less than one tick of a few milliseconds) is read instead, so a
// first period may end up to that tick early, never late.
unsigned long long settingNowMs()
{
#ifdef CLOCK_MONOTONIC_COARSE
    Globals& g = G();
    if (!g.virtualClock.load()) {
        struct timespec ts;
        if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0) {
            const long long ns = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec -
                                 std::chrono::duration_cast<std::chrono::nanoseconds>(g.start.time_since_epoch()).count();
            return ns > 0 ? static_cast<unsigned long long>(ns / 1000000) : 0;
        }
    }
#endif
    return nowMs();
}

// Wakes the Qt loop of phonegui. One write per drain: posts that find the
// descriptor already signalled skip the system call.
__attribute__((noinline)) void writeMainSignal(Globals& g)
{
    uint64_t one = 1;
    ssize_t r = write(g.notifyFd, &one, sizeof(one));
    (void)r;
}

inline __attribute__((always_inline)) void signalMain()
{
    Globals& g = G();
    // A plain read first: while the descriptor is signalled, posts pay no
    // locked instruction for it.
    if (g.mainSignalled.load() || g.mainSignalled.exchange(true)) {
        return;
    }
    writeMainSignal(g);
}

void drainMainFd()
{
    Globals& g = G();
    g.mainSignalled = false;
    uint64_t value = 0;
    ssize_t r = read(g.notifyFd, &value, sizeof(value));
    (void)r;
}

// Observers of what leaves the process (the outside-process endpoint).
struct Observers {
    std::atomic<bool> any{false};
    std::mutex mutex;
    platform::RemoteObserver remote;
    platform::NotificationObserver notification;
};

Observers& O()
{
    static Observers* o = new Observers;  // never destroyed: posts may come during static destruction
    return *o;
}

void observeRemote(const std::string& queue, const platform::RecordedMessage& rec)
{
    Observers& o = O();
    if (!o.any.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.remote) {
        o.remote(queue, rec);
    }
}

platform::RecordedMessage recordOf(const msgObject& msg)
{
    platform::RecordedMessage rec;
    rec.id = msg.message;
    rec.wParam = msg.wParam;
    rec.lParam = msg.lParam;
    if (msg.GetExtraData() != nullptr) {
        const auto* p = static_cast<const unsigned char*>(msg.GetExtraData());
        rec.data.assign(p, p + msg.GetExtraSize());
    }
    rec.synchronous = msg.IsSynchronous();
    return rec;
}

// Queues a message. Remote queues record it (and answer synchronous sends
// through their responder).
int enqueue(qelQueueTag* q, msgObject&& msg, bool broadcast = false)
{
    if (q->remote) {
        platform::RecordedMessage rec = recordOf(msg);
        rec.broadcast = broadcast;
        std::function<int(const platform::RecordedMessage&)> responder;
        {
            std::lock_guard<std::mutex> lock(q->mutex);
            if (q->stopped) {
                if (!broadcast) {
                    app_log(kLogModule, APP_LOG_WARNING, "msg: queue \"%s\" is not running, message 0x%x dropped",
                            q->name.c_str(), msg.message);
                }
                if (msg.IsSynchronous()) {
                    msg.ReplyMessage(0);
                }
                return 0;
            }
            q->journal.push_back(rec);
            trimJournal(q->journal);
            responder = q->responder;
            observeRemote(q->name, rec);
        }
        if (msg.IsSynchronous()) {
            // The other process's answer is both the reply and the result word.
            const int answer = responder ? responder(rec) : 0;
            msg.lResult = answer;
            msg.ReplyMessage(answer);
        }
        return 1;
    }
    bool refused = false;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        if (q->closed) {
            refused = true;
        } else {
            q->messages.push_back(std::move(msg));
            waiting = q->waiters > 0;
        }
    }
    if (refused) {
        app_log(kLogModule, APP_LOG_WARNING, "msg: queue \"%s\" is not running, message 0x%x dropped",
                q->name.c_str(), msg.message);
        if (msg.IsSynchronous()) {
            msg.ReplyMessage(0);
        }
        return 0;
    }
    if (waiting) {
        q->cv.notify_all();
    }
    if (q->isMain) {
        signalMain();
    }
    return 1;
}

__attribute__((noinline)) int enqueuePlainRemote(qelQueueTag* q, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    return enqueue(q, msgObject(id, wParam, lParam));
}

__attribute__((noinline)) int refusePlain(qelQueueTag* q, unsigned int id)
{
    app_log(kLogModule, APP_LOG_WARNING, "msg: queue \"%s\" is not running, message 0x%x dropped", q->name.c_str(),
            id);
    return 0;
}

// A post without extra data to a queue of this process: built in its slot
// under the queue's one lock.
int enqueuePlain(qelQueueTag* q, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    if (__builtin_expect(q->remote, 0)) {
        return enqueuePlainRemote(q, id, wParam, lParam);
    }
    bool closed = false;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        closed = q->closed;
        if (__builtin_expect(!closed, 1)) {
            q->messages.push_plain(id, wParam, lParam);
            waiting = q->waiters > 0;
        }
    }
    if (__builtin_expect(closed, 0)) {
        return refusePlain(q, id);
    }
    if (waiting) {
        q->cv.notify_all();
    }
    if (q->isMain) {
        signalMain();
    }
    return 1;
}

bool processorAlive(unsigned long serial)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.processorMutex);
    return g.processors.count(serial) != 0;
}

bool handlerStillRegistered(unsigned long long serial)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.handlerMutex);
    for (const auto& h : g.handlers) {
        if (h.serial == serial) {
            return true;
        }
    }
    return false;
}

struct HandlerMatch {
    QEL_MSG_HANDLER fn;
    unsigned long long serial;
};

// The handlers cut into segments of ids: every id of segment i (from
// starts[i] up to the next start) has the same handlers, in registration
// order, at matches[offsets[i]] to matches[offsets[i + 1]]. A look-up is a
// binary search over the segments, whatever the number of ranges.
struct RegistryIndex {
    std::vector<unsigned int> starts;
    std::vector<uint32_t> offsets;
    std::vector<HandlerMatch> matches;

    explicit RegistryIndex(const std::vector<Globals::Handler>& handlers)
    {
        for (const auto& h : handlers) {
            starts.push_back(h.first);
            if (h.last != UINT_MAX) {
                starts.push_back(h.last + 1);
            }
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        std::vector<std::vector<HandlerMatch>> perSegment(starts.size());
        for (const auto& h : handlers) {
            size_t i = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), h.first) - starts.begin());
            for (; i < starts.size() && starts[i] <= h.last; ++i) {
                perSegment[i].push_back({h.fn, h.serial});
            }
        }
        offsets.reserve(starts.size() + 1);
        for (const auto& seg : perSegment) {
            offsets.push_back(static_cast<uint32_t>(matches.size()));
            matches.insert(matches.end(), seg.begin(), seg.end());
        }
        offsets.push_back(static_cast<uint32_t>(matches.size()));
    }

    // The handlers of an id: [*begin, *end) of matches. The segment found
    // last is tried first (a burst of one message id is common).
    void find(unsigned int id, size_t* begin, size_t* end) const
    {
        *begin = *end = 0;
        size_t seg = lastSegment;
        if (seg >= starts.size() || id < starts[seg] || (seg + 1 < starts.size() && id >= starts[seg + 1])) {
            auto it = std::upper_bound(starts.begin(), starts.end(), id);
            if (it == starts.begin()) {
                return;
            }
            seg = static_cast<size_t>(it - starts.begin()) - 1;
            lastSegment = seg;
        }
        *begin = offsets[seg];
        *end = offsets[seg + 1];
    }

    mutable size_t lastSegment = 0;  // used by the main thread only
};

// The main thread's index, rebuilt when the handlers changed. Indexes that
// a dispatch in progress still walks are kept until the outermost dispatch
// returns. Main thread only.
struct MainRegistryCache {
    std::unique_ptr<RegistryIndex> index;
    unsigned long long version = 0;
    int depth = 0;
    std::vector<std::unique_ptr<RegistryIndex>> retired;

    const RegistryIndex* current()
    {
        Globals& g = G();
        if (index && version == g.registryVersion.load(std::memory_order_acquire)) {
            return index.get();
        }
        std::lock_guard<std::mutex> lock(g.handlerMutex);
        version = g.registryVersion.load(std::memory_order_relaxed);
        if (index && depth > 0) {
            retired.push_back(std::move(index));
        }
        index.reset(new RegistryIndex(g.handlers));
        return index.get();
    }
};

MainRegistryCache& mainRegistry()
{
    static MainRegistryCache* cache = new MainRegistryCache;  // never destroyed, as the globals
    return *cache;
}

inline __attribute__((always_inline)) int callHandlers(msgObject& msg, const RegistryIndex& index)
{
    Globals& g = G();
    const unsigned long long unregisters = g.unregisterCount.load(std::memory_order_acquire);
    size_t begin = 0;
    size_t end = 0;
    index.find(msg.message, &begin, &end);
    int handled = 0;
    for (size_t i = begin; i < end; ++i) {
        const HandlerMatch& m = index.matches[i];
        // A handler may unregister another one (its library is stopping):
        // that one must not be called any more. Before the first one has
        // run nothing of this dispatch can have changed.
        if (i != begin && g.unregisterCount.load(std::memory_order_acquire) != unregisters &&
            !handlerStillRegistered(m.serial)) {
            continue;
        }
        if (m.fn(msg) != 0) {
            handled = 1;
        }
    }
    return handled;
}

// The registry's dispatch on the main thread (the caller is on it).
inline __attribute__((always_inline)) int dispatchOnMain(msgObject& msg)
{
    MainRegistryCache& cache = mainRegistry();
    const RegistryIndex* index = cache.current();
    ++cache.depth;
    const int handled = callHandlers(msg, *index);
    if (--cache.depth == 0 && !cache.retired.empty()) {
        cache.retired.clear();
    }
    return handled;
}

// Dispatches plain messages one after the other on the main thread: the
// index and the segment of the last id are kept from one message to the
// next, and looked up again only when the registry changed or an id lies
// outside that segment. The guarantees are those of dispatchOnMain.
class PlainDispatcher {
public:
    PlainDispatcher() : m_cache(mainRegistry()), m_g(G()) {}

    int dispatch(msgObject& msg)
    {
        const unsigned long long version = m_g.registryVersion.load(std::memory_order_acquire);
        if (m_index == nullptr || version != m_version) {
            m_index = m_cache.current();
            m_version = m_cache.version;
            m_first = 1;  // no segment yet
            m_last = 0;
        }
        const unsigned int id = msg.message;
        if (id < m_first || id > m_last) {
            findSegment(id);
        }
        ++m_cache.depth;
        const unsigned long long unregisters = m_g.unregisterCount.load(std::memory_order_acquire);
        int handled = 0;
        for (const HandlerMatch* m = m_begin; m != m_end; ++m) {
            if (m != m_begin && m_g.unregisterCount.load(std::memory_order_acquire) != unregisters &&
                !handlerStillRegistered(m->serial)) {
                continue;
            }
            if (m->fn(msg) != 0) {
                handled = 1;
            }
        }
        if (--m_cache.depth == 0 && !m_cache.retired.empty()) {
            m_cache.retired.clear();
        }
        return handled;
    }

private:
    void findSegment(unsigned int id)
    {
        const std::vector<unsigned int>& starts = m_index->starts;
        auto it = std::upper_bound(starts.begin(), starts.end(), id);
        if (it == starts.begin()) {  // below every range: no handler
            m_first = 0;
            m_last = starts.empty() ? UINT_MAX : starts.front() - 1;
            m_begin = m_end = nullptr;
            return;
        }
        const size_t seg = static_cast<size_t>(it - starts.begin()) - 1;
        m_first = starts[seg];
        m_last = seg + 1 < starts.size() ? starts[seg + 1] - 1 : UINT_MAX;
        const HandlerMatch* base = m_index->matches.data();
        m_begin = base + m_index->offsets[seg];
        m_end = base + m_index->offsets[seg + 1];
    }

    MainRegistryCache& m_cache;
    Globals& m_g;
    const RegistryIndex* m_index = nullptr;
    unsigned long long m_version = 0;
    unsigned int m_first = 1;
    unsigned int m_last = 0;
    const HandlerMatch* m_begin = nullptr;
    const HandlerMatch* m_end = nullptr;
};

int dispatchRegistry(msgObject& msg)
{
    if (!platform::isMainThread()) {
        // Handlers run on the main thread; should a dispatch ever come from
        // elsewhere, it works on an index of its own.
        std::unique_ptr<RegistryIndex> own;
        {
            std::lock_guard<std::mutex> lock(G().handlerMutex);
            own.reset(new RegistryIndex(G().handlers));
        }
        return callHandlers(msg, *own);
    }
    return dispatchOnMain(msg);
}

// Runs one message on the current thread (the queue's owner).
void deliver(qelQueueTag* q, msgObject& msg)
{
    if (msg.m_timerTag != 0) {
        std::lock_guard<std::mutex> lock(q->mutex);
        if (!q->timers.current(msg.m_timerId, msg.m_timerTag)) {
            return;  // its timer was killed or set again since
        }
    }
    int result = 0;
    if (msg.m_proxy) {
        if (processorAlive(msg.m_proxy->serial)) {
            result = msg.m_proxy->fn(msg) ? 1 : 0;
        } else {
            app_log(kLogModule, APP_LOG_DEBUG, "msg: receiver of message 0x%x on \"%s\" is gone, dropped",
                    msg.message, q->name.c_str());
        }
    } else if (q->isMain) {
        // The main queue is only ever delivered on the main thread.
        result = dispatchOnMain(msg);
    } else if (q->thread != nullptr) {
        result = q->thread->TryThreadMessage(msg) ? 1 : 0;
    }
    if (msg.m_reply) {
        std::lock_guard<std::mutex> lock(msg.m_reply->mutex);
        if (!msg.m_reply->replied.load()) {
            msg.m_reply->lResult = msg.lResult;
        }
    }
    if (msg.IsSynchronous() && !msg.IsReplied()) {
        msg.ReplyMessage(result);
    }
}

// Queues the expiries of due timers; the queue's lock is held.
void fireDueLocked(qelQueueTag* q, unsigned long long now)
{
    const long long next = q->timers.nextDue();
    if (next < 0 || static_cast<unsigned long long>(next) > now) {
        return;
    }
    std::vector<std::pair<QEL_WPARAM, TimerEntry*>> due;
    for (auto& kv : q->timers.entries) {
        if (kv.second.running && kv.second.due <= now) {
            due.emplace_back(kv.first, &kv.second);
        }
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.second->due != b.second->due ? a.second->due < b.second->due : a.second->order < b.second->order;
    });
    for (auto& d : due) {
        TimerEntry& t = *d.second;
        msgObject msg(TM_TIMER, t.serial != 0 ? t.messageParam : d.first, 0);
        msg.m_timerTag = t.order;
        msg.m_timerId = d.first;
        if (t.serial != 0) {
            msg.m_proxy = std::make_shared<ProxyCall>();
            msg.m_proxy->serial = t.serial;
            msg.m_proxy->fn = t.callback;
        }
        q->messages.push_back(std::move(msg));
        t.due += t.period;
        if (t.due <= now) {
            t.due = now + t.period;
        }
    }
    q->timers.earliestKnown = false;
}

long long nextDueLocked(qelQueueTag* q)
{
    return q->timers.nextDue();
}

bool setTimerOn(qelQueueTag* q, QEL_WPARAM id, unsigned long long ms, unsigned long serial, QEL_WPARAM param,
                std::function<bool(msgObject&)> cb)
{
    if (q == nullptr || q->remote) {
        app_log(kLogModule, APP_LOG_ERR, "timer: thread without a queue cannot own timer %#lx",
                static_cast<unsigned long>(id));
        return false;
    }
    bool earlier = false;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        // Expiries of an earlier setting still queued are dropped when they
        // come up (their tag is no longer the timer's).
        earlier = q->timers.set(id, ms, settingNowMs(), serial, param, std::move(cb));
        waiting = q->waiters > 0;
    }
    // Only a timer due before every other one changes how long the queue's
    // loop may sleep.
    if (earlier) {
        if (waiting) {
            q->cv.notify_all();
        }
        if (q->isMain) {
            signalMain();
        }
    }
    return true;
}

bool killTimerOn(qelQueueTag* q, QEL_WPARAM id)
{
    if (q == nullptr || q->remote) {
        return false;
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->timers.kill(id);
}

// Waits for the reply to a message already queued. A waiting thread with a
// queue of its own dispatches what is sent to it synchronously meanwhile.
bool waitForReply(qelQueueTag* self, const std::shared_ptr<ReplySlot>& slot)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    if (self == nullptr) {
        std::unique_lock<std::mutex> lock(slot->mutex);
        return slot->cv.wait_until(lock, deadline, [&] { return slot->replied.load(); });
    }
    for (;;) {
        msgObject incoming;
        // The main thread may hold messages taken out of its queue already
        // (the dispatch that sends came from them): a sender among them waits
        // for this thread too.
        if (self->isMain && !slot->replied.load()) {
            const size_t taken = self->taken.findSynchronous();
            if (taken < self->taken.size()) {
                incoming = self->taken.take(taken);
                deliver(self, incoming);
                continue;
            }
        }
        {
            std::unique_lock<std::mutex> lock(self->mutex);
            size_t firstSent = 0;
            auto ready = [&] {
                if (slot->replied.load()) {
                    return true;
                }
                firstSent = self->messages.findSynchronous();
                return firstSent < self->messages.size();
            };
            ++self->waiters;
            const bool met = self->cv.wait_until(lock, deadline, ready);
            --self->waiters;
            if (!met) {
                return false;
            }
            if (slot->replied.load()) {
                return true;
            }
            incoming = self->messages.take(firstSent);
        }
        deliver(self, incoming);
    }
}

int sendAndWait(qelQueueTag* q, msgObject&& msg, int* lResult)
{
    qelQueueTag* self = currentQueue();
    if (q == self) {
        // Own queue: dispatch at once.
        deliver(q, msg);
        std::lock_guard<std::mutex> lock(msg.m_reply->mutex);
        if (lResult != nullptr) {
            *lResult = msg.m_reply->lResult;
        }
        return msg.m_reply->value;
    }
    std::shared_ptr<ReplySlot> slot = msg.m_reply;
    if (self != nullptr && !self->remote) {
        slot->waiter = self;
    } else {
        self = nullptr;
    }
    const unsigned int id = msg.message;
    if (enqueue(q, std::move(msg)) == 0) {
        return 0;
    }
    if (!waitForReply(self, slot)) {
        app_log(kLogModule, APP_LOG_ERR, "msg: no reply from \"%s\" to message 0x%x", q->name.c_str(), id);
        return 0;
    }
    std::lock_guard<std::mutex> lock(slot->mutex);
    if (lResult != nullptr) {
        *lResult = slot->lResult;
    }
    return slot->value;
}

qelQueueTag* queueOf(QEL_THREAD_HANDLE h)
{
    return reinterpret_cast<qelQueueTag*>(h);
}

bool checkPost(QEL_THREAD_HANDLE h, unsigned int id, int size, const void* data)
{
    if (h == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "msg: message 0x%x for an unknown queue dropped", id);
        return false;
    }
    if (queueOf(h)->magic != kQueueMagic) {
        app_log(kLogModule, APP_LOG_ERR, "msg: message 0x%x for an invalid queue handle dropped", id);
        return false;
    }
    if (size < 0 || size > kMaxExtraDataSize || (size > 0 && data == nullptr)) {
        app_log(kLogModule, APP_LOG_ERR, "msg: message 0x%x to \"%s\" with bad extra data (%d bytes) refused", id,
                queueOf(h)->name.c_str(), size);
        return false;
    }
    return true;
}

// The message a post, a send, a notification or a proxy call carries, built
// only when its queue and extra data pass checkPost.
bool checkedMessage(QEL_THREAD_HANDLE h, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size,
                    const void* data, msgObject& msg)
{
    if (!checkPost(h, id, size, data)) {
        return false;
    }
    msg = msgObject(id, wParam, lParam);
    msg.SetExtraData(data, size);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- msgObject

namespace QEL_MsgQueueHelper {


void* msgObject::GetExtraData()
{
    return m_extra.empty() ? nullptr : m_extra.data();
}

const void* msgObject::GetExtraData() const
{
    return m_extra.empty() ? nullptr : m_extra.data();
}

int msgObject::GetExtraSize() const
{
    return static_cast<int>(m_extra.size());
}

void msgObject::SetExtraData(const void* data, int size)
{
    if (data == nullptr || size <= 0) {
        m_extra.clear();
        return;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    m_extra.assign(p, p + size);
}

bool msgObject::ReplyMessage(int result)
{
    if (!m_reply) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_reply->mutex);
        if (m_reply->replied.load()) {
            return false;
        }
        m_reply->value = result;
        m_reply->lResult = lResult;
        m_reply->replied = true;
    }
    m_reply->cv.notify_all();
    if (qelQueueTag* waiter = m_reply->waiter) {
        // The sender waits on its own queue: taking its lock orders this
        // wake-up after its check of the reply.
        { std::lock_guard<std::mutex> lock(waiter->mutex); }
        waiter->cv.notify_all();
    }
    return true;
}


bool msgObject::IsReplied() const
{
    return m_reply && m_reply->replied.load();
}

}  // namespace QEL_MsgQueueHelper

// ---------------------------------------------------------------- queue API

QEL_THREAD_HANDLE msgGetThreadByName(const char* name)
{
    if (name == nullptr || *name == '\0') {
        app_log(kLogModule, APP_LOG_WARNING, "msg: empty queue name");
        return nullptr;
    }
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.mutex);
    auto it = g.byName.find(name);
    if (it == g.byName.end()) {
        app_log(kLogModule, APP_LOG_WARNING, "msg: no queue named \"%s\"", name);
        return nullptr;
    }
    if (it->second->remote) {
        std::lock_guard<std::mutex> qlock(it->second->mutex);
        if (it->second->stopped) {
            app_log(kLogModule, APP_LOG_WARNING, "msg: the process of queue \"%s\" does not run", name);
            return nullptr;
        }
    }
    return reinterpret_cast<QEL_THREAD_HANDLE>(it->second);
}

const char* msgGetThreadName(QEL_THREAD_HANDLE thread)
{
    return thread == nullptr ? "" : queueOf(thread)->name.c_str();
}

int msgPostMsgToThread(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    if (__builtin_expect(thread == nullptr || queueOf(thread)->magic != kQueueMagic, 0)) {
        checkPost(thread, id, 0, nullptr);  // says why
        return 0;
    }
    return enqueuePlain(queueOf(thread), id, wParam, lParam);
}

int msgPostMsgToThreadEx(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size,
                         const void* data)
{
    if (size == 0 && data == nullptr) {
        return msgPostMsgToThread(thread, id, wParam, lParam);
    }
    msgObject msg;
    if (!checkedMessage(thread, id, wParam, lParam, size, data, msg)) {
        return 0;
    }
    return enqueue(queueOf(thread), std::move(msg));
}

int msgSendMsgToThread(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    return msgSendMsgToThreadEx(thread, id, wParam, lParam, 0, nullptr);
}

int msgSendMsgToThreadEx(QEL_THREAD_HANDLE thread, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size,
                         const void* data)
{
    msgObject msg;
    if (!checkedMessage(thread, id, wParam, lParam, size, data, msg)) {
        return 0;
    }
    msg.m_reply = std::make_shared<ReplySlot>();
    return sendAndWait(queueOf(thread), std::move(msg), nullptr);
}

int msgQueryThreadIdle(QEL_THREAD_HANDLE thread)
{
    if (!checkPost(thread, TM_IDLE_QUERY, 0, nullptr)) {
        return 0;
    }
    msgObject msg(TM_IDLE_QUERY, 0, 0);
    msg.m_reply = std::make_shared<ReplySlot>();
    int lResult = 0;
    sendAndWait(queueOf(thread), std::move(msg), &lResult);
    return lResult;
}

int msgBroadpostThreadMsg(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    std::vector<qelQueueTag*> all;
    {
        Globals& g = G();
        std::lock_guard<std::mutex> lock(g.mutex);
        all = g.queues;
    }
    for (qelQueueTag* q : all) {
        bool live = q->remote;
        if (!live) {
            std::lock_guard<std::mutex> lock(q->mutex);
            live = !q->closed && (q->isMain || q->thread != nullptr);
        }
        if (live) {
            enqueue(q, msgObject(id, wParam, lParam), true);
        }
    }
    return 1;
}

// ---------------------------------------------------------------- registry

bool QelMsgHandler_RegisterMsgHandle(unsigned int firstId, unsigned int lastId, QEL_MSG_HANDLER handler)
{
    if (handler == nullptr || firstId > lastId) {
        app_log(kLogModule, APP_LOG_ERR, "registry: bad registration [0x%x, 0x%x]", firstId, lastId);
        return false;
    }
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.handlerMutex);
    for (const auto& h : g.handlers) {
        if (h.first == firstId && h.last == lastId && h.fn == handler) {
            app_log(kLogModule, APP_LOG_WARNING, "registry: handler already registered for [0x%x, 0x%x]", firstId,
                    lastId);
            return false;
        }
    }
    g.handlers.push_back({firstId, lastId, handler, g.nextHandlerSerial++});
    ++g.registryVersion;
    return true;
}

bool QelMsgHandler_UnregisterMsgHandle(unsigned int firstId, unsigned int lastId, QEL_MSG_HANDLER handler)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.handlerMutex);
    for (auto it = g.handlers.begin(); it != g.handlers.end(); ++it) {
        if (it->first == firstId && it->last == lastId && it->fn == handler) {
            g.handlers.erase(it);
            ++g.unregisterCount;
            ++g.registryVersion;
            return true;
        }
    }
    app_log(kLogModule, APP_LOG_DEBUG, "registry: no handler registered for [0x%x, 0x%x] to remove", firstId, lastId);
    return false;
}

int QelMsgHandler_NotifyApp(bool flag, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    return QelMsgHandler_NotifyAppEx(flag, id, wParam, lParam, 0, nullptr);
}

int QelMsgHandler_NotifyAppEx(bool flag, unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size,
                              const void* data)
{
    msgObject msg;
    if (!checkedMessage(reinterpret_cast<QEL_THREAD_HANDLE>(G().mainQueue), id, wParam, lParam, size, data, msg)) {
        return 0;
    }
    platform::Notification n;
    n.flag = flag;
    n.id = id;
    n.wParam = wParam;
    n.lParam = lParam;
    if (data != nullptr && size > 0) {
        n.data.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    }
    {
        Globals& g = G();
        std::lock_guard<std::mutex> lock(g.notifyMutex);
        g.notifications.push_back(n);
        trimJournal(g.notifications);
        Observers& o = O();
        if (o.any.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> observerLock(o.mutex);
            if (o.notification) {
                o.notification(n);
            }
        }
    }
    if (platform::isMainThread()) {
        return dispatchRegistry(msg);
    }
    return enqueue(G().mainQueue, std::move(msg));
}

// ---------------------------------------------------------------- timers

bool timerSetThreadTimer(QEL_WPARAM id, unsigned int milliseconds)
{
    return setTimerOn(currentQueue(), id, milliseconds, 0, 0, nullptr);
}

bool timerKillThreadTimer(QEL_WPARAM id)
{
    killTimerOn(currentQueue(), id);
    return true;
}

chThreadTimer::chThreadTimer() : m_queue(nullptr), m_running(false) {}

chThreadTimer::~chThreadTimer()
{
    KillTimer();
}

bool chThreadTimer::SetTimerImpl(int64_t milliseconds, QEL_WPARAM argument, chMsgProcesser* processor,
                                 std::function<bool(msgObject&)> fn)
{
    KillTimer();
    qelQueueTag* q = queueOf(processor->GetOwnerQueue());
    if (!setTimerOn(q, reinterpret_cast<QEL_WPARAM>(this),
                    milliseconds < 0 ? 0ULL : static_cast<unsigned long long>(milliseconds),
                    processor->GetProcesserSerial(), argument, std::move(fn))) {
        return false;
    }
    m_queue = processor->GetOwnerQueue();
    m_running = true;
    return true;
}

void chThreadTimer::KillTimer()
{
    if (m_running) {
        killTimerOn(queueOf(m_queue), reinterpret_cast<QEL_WPARAM>(this));
        m_running = false;
    }
}

bool chThreadTimer::IsTimerRuning() const
{
    return m_running;
}

unsigned long long qelGetTickCount()
{
    return nowMs();
}

void qelSleep(unsigned int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---------------------------------------------------------------- processors

chMsgProcesser::chMsgProcesser() : m_owner(reinterpret_cast<QEL_THREAD_HANDLE>(currentQueue())), m_serial(0)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.processorMutex);
    m_serial = g.nextSerial++;
    g.processors[m_serial] = this;
}

chMsgProcesser::~chMsgProcesser()
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.processorMutex);
    g.processors.erase(m_serial);
}

bool chMsgProcesser::TryThreadMessage(msgObject&)
{
    return false;
}

namespace platform {
namespace detail {

bool processorExists(unsigned long serial)
{
    return processorAlive(serial);
}

bool postProxy(QEL_THREAD_HANDLE queue, unsigned long serial, unsigned int id, QEL_WPARAM w, QEL_LPARAM l,
               std::function<bool(msgObject&)> fn, int size, const void* data)
{
    msgObject msg;
    if (!checkedMessage(queue, id, w, l, size, data, msg)) {
        return false;
    }
    msg.m_proxy = std::make_shared<ProxyCall>();
    msg.m_proxy->serial = serial;
    msg.m_proxy->fn = std::move(fn);
    return enqueue(queueOf(queue), std::move(msg)) != 0;
}

}  // namespace detail
}  // namespace platform

// ---------------------------------------------------------------- threads

chThreadBase::chThreadBase(QEL_THREAD_HANDLE queue) : m_queue(queue)
{
    BindOwnerQueue(queue);
}

chThreadBase::~chThreadBase() = default;

int chThreadBase::PostThreadMsg(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    return msgPostMsgToThread(m_queue, id, wParam, lParam);
}

int chThreadBase::PostThreadMsgEx(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size, const void* data)
{
    return msgPostMsgToThreadEx(m_queue, id, wParam, lParam, size, data);
}

const char* chThreadBase::GetThreadName() const
{
    return msgGetThreadName(m_queue);
}

struct chThreadLocal::Runner {
    std::mutex control;            // launch and shutdown
    std::condition_variable done;  // the loop has ended
    std::thread thread;
    std::atomic<bool> stop{false};
    bool active = false;  // the loop runs (guarded by control)
};

namespace {

// The queue of a new thread object, bound to it. A name whose thread object is
// gone gets its old queue back (handles others hold stay valid).
QEL_THREAD_HANDLE queueForThread(const char* name, chThreadLocal* self)
{
    std::string n = name != nullptr ? name : "";
    if (n.empty()) {
        app_log(kLogModule, APP_LOG_WARNING, "thread: a thread without a name");
    }
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (n == "app_phoneCore") {
        return reinterpret_cast<QEL_THREAD_HANDLE>(g.mainQueue);
    }
    for (qelQueueTag* old : g.queues) {
        if (old->remote || old->isMain || old->name != n) {
            continue;
        }
        std::lock_guard<std::mutex> qlock(old->mutex);
        if (old->thread == nullptr) {
            old->closed = true;  // opened again at launch
            old->thread = self;
            return reinterpret_cast<QEL_THREAD_HANDLE>(old);
        }
        app_log(kLogModule, APP_LOG_WARNING, "thread: a second thread named \"%s\"", n.c_str());
        break;
    }
    auto it = g.byName.find(n);
    qelQueueTag* const remote = it != g.byName.end() && it->second->remote ? it->second : nullptr;
    qelQueueTag* q = newQueueLocked(n, false);
    q->closed = true;
    q->thread = self;
    if (remote != nullptr) {
        g.byName[n] = remote;  // the thread takes the name when it runs
    }
    return reinterpret_cast<QEL_THREAD_HANDLE>(q);
}

// A running thread owns its name: it hides a remote queue of that name until
// it stops, and the remote queue is seen again then. The global lock is held.
void takeNameLocked(qelQueueTag* q)
{
    Globals& g = G();
    auto it = g.byName.find(q->name);
    if (it != g.byName.end() && it->second != q && it->second->remote) {
        app_log(kLogModule, APP_LOG_WARNING, "thread: \"%s\" is the queue of another process; this thread hides it",
                q->name.c_str());
    }
    g.byName[q->name] = q;
}

qelQueueTag* remoteNamedLocked(const std::string& name)
{
    for (qelQueueTag* q : G().queues) {
        if (q->remote && q->name == name) {
            return q;
        }
    }
    return nullptr;
}

void releaseNameLocked(qelQueueTag* q)
{
    Globals& g = G();
    auto it = g.byName.find(q->name);
    qelQueueTag* remote = remoteNamedLocked(q->name);
    if (it != g.byName.end() && it->second == q && remote != nullptr) {
        it->second = remote;
    }
}

}  // namespace

chThreadLocal::chThreadLocal(const char* name, void*)
    : chThreadBase(queueForThread(name, this)), m_running(false), m_taskId(0), m_runner(new Runner)
{
    qelQueueTag* q = queueOf(m_queue);
    if (q->isMain) {
        m_taskId = G().mainTask;
        m_running = true;
        std::lock_guard<std::mutex> glock(G().mutex);
        G().byTask[G().mainTask] = this;
    }
}

chThreadLocal::~chThreadLocal()
{
    qelQueueTag* q = queueOf(m_queue);
    if (q->isMain) {
        std::lock_guard<std::mutex> glock(G().mutex);
        auto it = G().byTask.find(G().mainTask);
        if (it != G().byTask.end() && it->second == this) {
            G().byTask.erase(it);
        }
        return;
    }
    uCSystemShareHelpergetGlobalObject()->ShutdownLocalThread(this);
    {
        std::lock_guard<std::mutex> lock(m_runner->control);
        if (m_runner->thread.joinable()) {
            // Only when destroyed from its own thread, which cannot wait for itself.
            app_log(kLogModule, APP_LOG_ERR, "thread: \"%s\" destroyed from its own thread", q->name.c_str());
            m_runner->thread.detach();
        }
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    if (q->thread == this) {
        q->thread = nullptr;
    }
}

bool chThreadLocal::TryThreadMessage(msgObject& msg)
{
    return DefaultProcessMessage(msg);
}

bool chThreadLocal::DefaultProcessMessage(msgObject&)
{
    return false;
}

chThreadRemote::chThreadRemote() : m_queue(nullptr) {}

bool chThreadRemote::CreateRemoteThread(const char* name)
{
    m_queue = msgGetThreadByName(name);
    return m_queue != nullptr;
}

void chThreadRemote::DestroyRemoteThread()
{
    m_queue = nullptr;
}

int chThreadRemote::PostThreadMsg(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam)
{
    return msgPostMsgToThread(m_queue, id, wParam, lParam);
}

int chThreadRemote::PostThreadMsgEx(unsigned int id, QEL_WPARAM wParam, QEL_LPARAM lParam, int size,
                                    const void* data)
{
    return msgPostMsgToThreadEx(m_queue, id, wParam, lParam, size, data);
}

struct chThreadLocalAccess {
    static chThreadLocal::Runner* runner(chThreadLocal* t) { return t->m_runner.get(); }
    static void setTask(chThreadLocal* t, QEL_TASK_ID id) { t->m_taskId = id; }
    static void setRunning(chThreadLocal* t, bool running) { t->m_running = running; }
};

namespace {

void threadLoop(chThreadLocal* self, qelQueueTag* q, chThreadLocal::Runner* runner)
{
    t_queue = q;
    QEL_TASK_ID task = currentTask();
    chThreadLocalAccess::setTask(self, task);
    {
        std::lock_guard<std::mutex> lock(G().mutex);
        G().byTask[task] = self;
    }
    self->AfterThreadLaunched();
    while (!runner->stop.load()) {
        msgObject msg;
        bool have = false;
        {
            std::unique_lock<std::mutex> lock(q->mutex);
            if (q->timers.running != 0) {
                fireDueLocked(q, nowMs());
            }
            if (q->messages.empty()) {
                long long due = nextDueLocked(q);
                ++q->waiters;
                if (due >= 0 && !G().virtualClock.load()) {
                    long long wait = due - static_cast<long long>(nowMs());
                    q->cv.wait_for(lock, std::chrono::milliseconds(wait > 0 ? wait : 0));
                } else {
                    q->cv.wait_for(lock, std::chrono::milliseconds(200));
                }
                --q->waiters;
            }
            if (!q->messages.empty() && !runner->stop.load()) {
                msg = q->messages.take_front();
                have = true;
            }
        }
        if (have) {
            deliver(q, msg);
        }
    }
    self->BeforeThreadShutdown();
    {
        std::lock_guard<std::mutex> lock(G().mutex);
        G().byTask.erase(task);
    }
    MessageRing rest;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        q->closed = true;
        q->timers.clear();
        rest.swap(q->messages);
    }
    {
        std::lock_guard<std::mutex> lock(G().mutex);
        releaseNameLocked(q);
    }
    size_t dropped = 0;
    while (!rest.empty()) {
        msgObject m = rest.take_front();
        if (m.m_timerTag == 0) {
            ++dropped;
        }
        if (m.IsSynchronous()) {
            m.ReplyMessage(0);
        }
    }
    if (dropped > 0) {
        app_log(kLogModule, APP_LOG_WARNING, "thread: \"%s\" stopped with %zu message(s) unhandled",
                q->name.c_str(), dropped);
    }
    t_queue = nullptr;
    chThreadLocalAccess::setRunning(self, false);
    // Last touch of the thread object: once the loop is seen ended, it may go.
    std::lock_guard<std::mutex> lock(runner->control);
    runner->active = false;
    runner->done.notify_all();
}

}  // namespace

bool chProcessObject::LaunchLocalThread(chThreadLocal* thread)
{
    if (thread == nullptr) {
        return false;
    }
    qelQueueTag* q = queueOf(thread->GetThreadHandle());
    if (q->isMain) {
        return false;
    }
    chThreadLocal::Runner* runner = chThreadLocalAccess::runner(thread);
    std::unique_lock<std::mutex> lock(runner->control);
    if (runner->active) {
        return false;
    }
    if (runner->thread.joinable()) {
        // Stopped from inside its own loop and not waited for yet; its loop
        // has ended (not active), so this returns at once.
        runner->thread.join();
    }
    {
        std::lock_guard<std::mutex> glock(G().mutex);
        takeNameLocked(q);
        std::lock_guard<std::mutex> qlock(q->mutex);
        q->closed = false;
    }
    runner->stop = false;
    runner->active = true;
    chThreadLocalAccess::setRunning(thread, true);
    runner->thread = std::thread(threadLoop, thread, q, runner);
    return true;
}

bool chProcessObject::ShutdownLocalThread(chThreadLocal* thread)
{
    if (thread == nullptr) {
        return false;
    }
    qelQueueTag* q = queueOf(thread->GetThreadHandle());
    if (q->isMain) {
        return false;
    }
    chThreadLocal::Runner* runner = chThreadLocalAccess::runner(thread);
    std::thread toJoin;
    {
        std::unique_lock<std::mutex> lock(runner->control);
        runner->stop = true;
        {
            std::lock_guard<std::mutex> qlock(q->mutex);  // the loop is waiting or will see the flag
        }
        q->cv.notify_all();
        if (runner->active && thread->GetTaskId() == qelGetCurrentTaskId()) {
            return true;  // from its own loop: it ends when the message in hand returns
        }
        if (!runner->thread.joinable()) {
            // Not running, or another caller is waiting for it: wait for the end too.
            runner->done.wait(lock, [runner] { return !runner->active; });
            return true;
        }
        toJoin = std::move(runner->thread);
    }
    toJoin.join();
    return true;
}

chThreadLocal* chProcessObject::GetLocalThreadByTaskID(QEL_TASK_ID id)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.mutex);
    auto it = g.byTask.find(id);
    return it == g.byTask.end() ? nullptr : it->second;
}

chProcessObject* uCSystemShareHelpergetGlobalObject()
{
    static chProcessObject process;
    return &process;
}

QEL_TASK_ID qelGetCurrentTaskId()
{
    return currentTask();
}

// The main thread has a thread object too, so receivers created on it know
// their thread.
namespace {
struct MainThreadObject {
    MainThreadObject() : thread(new chThreadLocal("app_phoneCore", nullptr)) {}
    chThreadLocal* thread;  // lives as long as the process
};
MainThreadObject g_mainThreadObject;
}  // namespace

namespace QEL_BaseHelper {

struct chMutex::Shared {
    std::recursive_mutex mutex;
    std::string name;  // empty: within the process only
    int depth = 0;     // nesting of the owning thread (guarded by mutex)
    int fd = -1;       // the lock file while held
};

namespace {
struct NamedMutexes {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<chMutex::Shared>> byName;
};
NamedMutexes& namedMutexes()
{
    static NamedMutexes* n = new NamedMutexes;  // never destroyed: threads may outlive static destruction
    return *n;
}

bool plainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 200) {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\0') {
            return false;
        }
    }
    return true;
}

// The advisory lock of the process: the lock file opened without following a
// link, locked exclusively (waiting without limit). -1 when it cannot be had.
int lockFile(const std::string& name)
{
    const std::string path = platform::devicePath("/tmp/" + name + ".lock");
    platform::makeParentDirs(path);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        app_log(58, APP_LOG_WARNING, "chMutex: cannot open the lock file of %s\n", name.c_str());
        return -1;
    }
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}
}  // namespace

chMutex::chMutex(const char* name)
{
    Open(name);
}

bool chMutex::Open(const char* name)
{
    if (name == nullptr || *name == '\0') {
        m_shared = std::make_shared<Shared>();
        return true;
    }
    NamedMutexes& n = namedMutexes();
    std::lock_guard<std::mutex> lock(n.lock);
    auto& slot = n.byName[name];
    m_shared = slot.lock();
    if (!m_shared) {
        m_shared = std::make_shared<Shared>();
        if (plainFileName(name)) {
            m_shared->name = name;
        }
        slot = m_shared;
    }
    return true;
}

void chMutex::Lock()
{
    m_shared->mutex.lock();
    if (m_shared->depth++ == 0 && !m_shared->name.empty()) {
        m_shared->fd = lockFile(m_shared->name);
    }
}

void chMutex::Unlock()
{
    if (m_shared->depth > 0 && --m_shared->depth == 0 && m_shared->fd >= 0) {
        flock(m_shared->fd, LOCK_UN);
        close(m_shared->fd);
        m_shared->fd = -1;
    }
    m_shared->mutex.unlock();
}

}  // namespace QEL_BaseHelper

// ---------------------------------------------------------------- loop control

namespace platform {

bool isMainThread()
{
    return pthread_equal(pthread_self(), G().mainPthread) != 0;
}

QEL_THREAD_HANDLE mainQueue()
{
    return reinterpret_cast<QEL_THREAD_HANDLE>(G().mainQueue);
}

int mainQueueNotifyFd()
{
    return G().notifyFd;
}

int pumpMainQueue()
{
    if (!isMainThread()) {
        app_log(kLogModule, APP_LOG_ERR, "loop: pumpMainQueue is for the main thread only");
        return -1;
    }
    qelQueueTag* q = G().mainQueue;
    drainMainFd();
    {
        // One lock takes everything queued now.
        std::lock_guard<std::mutex> lock(q->mutex);
        if (!G().virtualClock.load() && q->timers.running != 0) {
            fireDueLocked(q, nowMs());
        }
        q->taken.splice(q->messages);
    }
    // A plain message (no extra data, reply, receiver or timer) goes straight
    // to the handlers in one message object kept for the whole batch.
    msgObject plain;
    PlainDispatcher plainDispatcher;
    for (size_t count = q->taken.size(); count > 0 && !q->taken.empty(); --count) {
        if (q->taken.take_plain_front(plain.message, plain.wParam, plain.lParam)) {
            plain.lResult = 0;
            plainDispatcher.dispatch(plain);
            if (plain.m_reply || plain.m_proxy || plain.m_timerTag != 0 || plain.GetExtraData() != nullptr) {
                plain = msgObject();  // a handler filled it in: the next one starts bare
            }
            continue;
        }
        msgObject msg = q->taken.take_front();
        deliver(q, msg);
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    if (!q->messages.empty() || !q->taken.empty()) {
        signalMain();
        return 0;
    }
    // Both are empty: the ring just dispatched, still in the cache, takes
    // the next posts.
    q->messages.swap(q->taken);
    long long due = nextDueLocked(q);
    if (due < 0 || G().virtualClock.load()) {
        return -1;
    }
    long long wait = due - static_cast<long long>(nowMs());
    // A far timer (periods go beyond the int range) wakes the loop at the
    // int limit, which only looks again.
    return wait > 0 ? static_cast<int>(std::min<long long>(wait, INT_MAX)) : 0;
}

namespace {
bool onMainThread(const char* what)
{
    if (isMainThread()) {
        return true;
    }
    app_log(kLogModule, APP_LOG_ERR, "loop: %s is for the main thread only", what);
    return false;
}
}  // namespace

void runUntilIdle()
{
    if (!onMainThread("runUntilIdle")) {
        return;
    }
    qelQueueTag* q = G().mainQueue;
    for (;;) {
        if (q->taken.empty()) {
            std::lock_guard<std::mutex> lock(q->mutex);
            if (!G().virtualClock.load() && q->timers.running != 0) {
                fireDueLocked(q, nowMs());
            }
            if (q->messages.empty()) {
                break;
            }
            q->taken.swap(q->messages);
        }
        msgObject msg = q->taken.take_front();
        deliver(q, msg);
    }
    drainMainFd();
}

bool pumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
    if (!onMainThread("pumpUntil")) {
        return pred();
    }
    qelQueueTag* q = G().mainQueue;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        runUntilIdle();
        if (pred()) {
            return true;
        }
        std::unique_lock<std::mutex> lock(q->mutex);
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            return pred();
        }
        ++q->waiters;
        q->cv.wait_for(lock, std::chrono::milliseconds(10), [&] { return !q->messages.empty(); });
        --q->waiters;
    }
}

void useVirtualClock(bool on)
{
    Globals& g = G();
    if (on && !g.virtualClock.load()) {
        g.virtualNow = static_cast<unsigned long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g.start).count());
    }
    g.virtualClock = on;
}

bool isVirtualClock()
{
    return G().virtualClock.load();
}

void advanceClock(unsigned long long milliseconds)
{
    Globals& g = G();
    if (!g.virtualClock.load()) {
        app_log(kLogModule, APP_LOG_WARNING, "clock: advanceClock needs the virtual clock");
        return;
    }
    if (!onMainThread("advanceClock")) {
        return;
    }
    const unsigned long long target = g.virtualNow.load() + milliseconds;
    runUntilIdle();
    for (;;) {
        std::vector<qelQueueTag*> all;
        {
            std::lock_guard<std::mutex> lock(g.mutex);
            all = g.queues;
        }
        qelQueueTag* next = nullptr;
        long long best = -1;
        for (qelQueueTag* q : all) {
            if (q->remote) {
                continue;
            }
            std::lock_guard<std::mutex> lock(q->mutex);
            long long due = nextDueLocked(q);
            if (due >= 0 && static_cast<unsigned long long>(due) <= target && (best < 0 || due < best)) {
                best = due;
                next = q;
            }
        }
        if (next == nullptr) {
            break;
        }
        if (static_cast<unsigned long long>(best) > g.virtualNow.load()) {
            g.virtualNow = static_cast<unsigned long long>(best);
        }
        {
            std::lock_guard<std::mutex> lock(next->mutex);
            fireDueLocked(next, g.virtualNow.load());
        }
        next->cv.notify_all();
        if (next->isMain) {
            runUntilIdle();
        }
    }
    g.virtualNow = target;
    runUntilIdle();
}

void registerRemoteQueue(const std::string& name)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.mutex);
    auto it = g.byName.find(name);
    if (it == g.byName.end()) {
        newQueueLocked(name, true);
        return;
    }
    qelQueueTag* local = it->second;
    if (local->remote || local->isMain) {
        return;
    }
    // A thread of this process has the name: the remote queue is seen while
    // that thread does not run.
    qelQueueTag* remote = remoteNamedLocked(name);
    if (remote == nullptr) {
        remote = newQueueLocked(name, true);
    }
    std::lock_guard<std::mutex> qlock(local->mutex);
    g.byName[name] = local->closed ? remote : local;
}

void setRemoteRunning(const std::string& name, bool running)
{
    if (!name.empty()) {
        registerRemoteQueue(name);
    }
    std::vector<qelQueueTag*> all;
    {
        std::lock_guard<std::mutex> lock(G().mutex);
        all = G().queues;
    }
    for (qelQueueTag* q : all) {
        if (q->remote && (name.empty() || q->name == name)) {
            std::lock_guard<std::mutex> lock(q->mutex);
            q->stopped = !running;
        }
    }
}

void setRemoteObserver(RemoteObserver observer)
{
    Observers& o = O();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.remote = std::move(observer);
    o.any.store(o.remote || o.notification, std::memory_order_release);
}

void setNotificationObserver(NotificationObserver observer)
{
    Observers& o = O();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.notification = std::move(observer);
    o.any.store(o.remote || o.notification, std::memory_order_release);
}

bool withRemoteJournal(const std::string& name, const std::function<void(const std::vector<RecordedMessage>&)>& fn)
{
    Globals& g = G();
    qelQueueTag* q = nullptr;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        auto it = g.byName.find(name);
        q = it != g.byName.end() && it->second->remote ? it->second : remoteNamedLocked(name);
        if (q == nullptr) {
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    fn(q->journal);
    return true;
}

std::vector<RecordedMessage> remoteMessages(const std::string& name)
{
    Globals& g = G();
    qelQueueTag* q = nullptr;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        // Also while a thread of this process with that name hides it.
        auto it = g.byName.find(name);
        q = it != g.byName.end() && it->second->remote ? it->second : remoteNamedLocked(name);
        if (q == nullptr) {
            return {};
        }
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    return q->journal;
}

void clearRemoteMessages(const std::string& name)
{
    Globals& g = G();
    std::vector<qelQueueTag*> all;
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        all = g.queues;
    }
    for (qelQueueTag* q : all) {
        if (q->remote && (name.empty() || q->name == name)) {
            std::lock_guard<std::mutex> lock(q->mutex);
            q->journal.clear();
        }
    }
}

void setRemoteResponder(const std::string& name, std::function<int(const RecordedMessage&)> responder)
{
    registerRemoteQueue(name);
    qelQueueTag* q = nullptr;
    {
        std::lock_guard<std::mutex> lock(G().mutex);
        q = remoteNamedLocked(name);
    }
    if (q == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(q->mutex);
    q->responder = std::move(responder);
}

std::vector<Notification> notifications()
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.notifyMutex);
    return g.notifications;
}

int notificationCount(unsigned int id)
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.notifyMutex);
    return static_cast<int>(
        std::count_if(g.notifications.begin(), g.notifications.end(), [id](const Notification& n) { return n.id == id; }));
}

void clearNotifications()
{
    Globals& g = G();
    std::lock_guard<std::mutex> lock(g.notifyMutex);
    g.notifications.clear();
}

}  // namespace platform
