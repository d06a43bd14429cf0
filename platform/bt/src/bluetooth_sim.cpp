// Simulated Bluetooth adapter: the bt_ library on a host without the radio.
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bt/bluetooth.h"
#include "bt/bt_sim.h"
#include "platform/journal.h"

namespace {

const int kError = -1;

// State of one simulated device beyond its script. The flags are separate: a device can be known
// but out of range, or in range but not yet known. The code keeps known in step with Sim::order,
// so change it through makeKnownLocked and bt_remove_device.
struct SimDevice {
    bt_sim::Device cfg;
    bool inRange = true;
    bool known = false;
    bool paired = false;
    bool connected = false;
    std::set<int> profiles;
};

// All state of the simulator, guarded by mutex. The mutex is not recursive: a function whose name
// ends in Locked expects the caller to hold it, and a function that locks it must not be called
// while it is held.
struct Sim {
    std::mutex mutex;
    std::condition_variable cv;
    std::condition_variable idleCv;
    std::deque<BT_MSG> events;
    // True from taking an event off the queue until its callback has returned. Without it WaitIdle
    // would see an empty queue and return while the last callback is still running.
    bool delivering = false;
    unsigned long delivered = 0;
    bool workerStarted = false;

    BT_EVENT_CALLBACK callback = nullptr;
    int initResult = 0;
    bool adapterPresent = true;
    BT_INSTANCE instance = 0;
    // Counts up and is not reset by bt_destroy or Reset, so a destroyed handle stays invalid:
    // after handle 1 is destroyed the next one is 2, and validLocked refuses 1.
    BT_INSTANCE nextInstance = 1;
    bool powered = false;
    std::string adapterName = "bluetooth";
    std::map<std::string, SimDevice> devices;
    // Holds the address of a device exactly once while its known flag is set. bt_iterate_devices
    // uses positions in this list as cursors.
    std::vector<std::string> order;  // store order of known devices
    std::string pinRequester;        // device waiting for a PIN answer
    // bt_pf_hs_connect takes no address, so this is how it learns which device to connect.
    std::string profileTarget;       // device whose profile was set last
    // A multiset, so that two FailNext calls for one function make two of its calls fail.
    std::multiset<std::string> failing;
    std::map<std::string, int> failAfter;  // calls left to succeed first
};

Sim& S()
{
    static Sim* s = new Sim;  // never destroyed: the event thread outlives static destruction
    return *s;
}

// The library functions call this with the simulator's mutex held, so journal entries stand in the
// order in which the calls took effect.
void record(const std::string& text)
{
    platform::journal::record(text);
}

// Building a std::string from a null pointer is undefined, so a null argument is turned into
// readable text before it goes into a journal entry.
std::string str(const char* text)
{
    return text != nullptr ? text : "(null)";
}

// Cuts text that is too long and still ends it with a zero. An address field of 18 bytes takes the
// 17 characters of an address exactly; a name field of 66 bytes keeps at most 65.
void copyText(char* out, size_t size, const std::string& text)
{
    snprintf(out, size, "%s", text.c_str());
}

// Body of the event thread, which never ends. It takes events one at a time in the order they were
// queued and counts each one as delivered, even when no callback is set.
void deliverLoop()
{
    Sim& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        // The condition is tested before sleeping, so an event queued before the thread first gets
        // here is not missed.
        s.cv.wait(lock, [&] { return !s.events.empty(); });
        BT_MSG msg = s.events.front();
        s.events.pop_front();
        BT_EVENT_CALLBACK cb = s.callback;
        s.delivering = true;
        // The callback runs without the lock because it may call bt_ functions, which take the
        // same mutex and would otherwise deadlock. The message and the callback pointer were
        // copied under the lock for this reason.
        lock.unlock();
        if (cb != nullptr) {
            cb(&msg);
        }
        lock.lock();
        s.delivering = false;
        ++s.delivered;
        s.idleCv.notify_all();
    }
}

// The lock is held.
void queueEventLocked(BT_INSTANCE instance, int event, const void* data, size_t size)
{
    Sim& s = S();
    BT_MSG msg;
    // Clears the whole record, so that bytes after a short payload are zero and an event without
    // data reads as an empty address.
    memset(&msg, 0, sizeof(msg));
    msg.bt_instance = instance;
    msg.event = static_cast<uint32_t>(event);
    // A payload larger than the 452 data bytes is cut to fit.
    memcpy(msg.data, data, size < sizeof(msg.data) ? size : sizeof(msg.data));
    s.events.push_back(msg);
    // The thread starts with the first event and only once; a second one could deliver events out
    // of order. It blocks on the mutex until the current caller releases it.
    if (!s.workerStarted) {
        s.workerStarted = true;
        std::thread(deliverLoop).detach();
    }
    s.cv.notify_all();
}

// Stamps the event with the adapter instance current at the time of queueing, which is 0 when none
// exists. A bt_destroy before delivery does not change it.
void queueAddrEventLocked(int event, const std::string& addr)
{
    char data[BT_ADDR_TEXT_SIZE];
    memset(data, 0, sizeof(data));
    copyText(data, sizeof(data), addr);
    queueEventLocked(S().instance, event, data, sizeof(data));
}

// Lays out the payload as four bytes of flag followed by 18 bytes of address text, 22 in all. The
// flag is copied bytewise because the buffer has no int32 alignment.
void queuePairChangedLocked(const std::string& addr, bool paired)
{
    unsigned char data[4 + BT_ADDR_TEXT_SIZE];
    memset(data, 0, sizeof(data));
    int32_t flag = paired ? 1 : 0;
    memcpy(data, &flag, sizeof(flag));
    copyText(reinterpret_cast<char*>(data + 4), BT_ADDR_TEXT_SIZE, addr);
    queueEventLocked(S().instance, BT_DEV_PAIR_CHANGED, data, sizeof(data));
}

// Tells whether this call is scripted to fail and uses up the script as it does so. Callers test
// it last in their conditions, so a call already refused for another reason leaves the scripted
// failure for a later one.
bool failsLocked(const char* function)
{
    Sim& s = S();
    auto it = s.failing.find(function);
    if (it != s.failing.end()) {
        // Erasing by iterator removes a single entry; erasing by name would drop all pending
        // failures of the function.
        s.failing.erase(it);
        return true;
    }
    auto later = s.failAfter.find(function);
    if (later == s.failAfter.end()) {
        return false;
    }
    // With FailAfter(name, 2) the first two calls lower the count from 2 to 1 and then to 0 and
    // succeed, the third finds 0, removes the entry and fails, and the fourth succeeds again. A
    // call failed by FailNext returns earlier and does not lower the count.
    if (later->second > 0) {
        --later->second;
        return false;
    }
    s.failAfter.erase(later);
    return true;
}

// The test for 0 is needed because instance is itself 0 while no adapter is created, and a 0
// handle would then match.
bool validLocked(BT_INSTANCE h)
{
    return h != 0 && h == S().instance;
}

// The pointer refers to the entry inside the map. It stays good while other devices are added, but
// not past Reset, so it must not be kept after the lock is released.
SimDevice* findLocked(const char* addr)
{
    if (addr == nullptr) {
        return nullptr;
    }
    auto it = S().devices.find(addr);
    return it == S().devices.end() ? nullptr : &it->second;
}

// Appends to the order only when the device was not known before, so repeated scans do not list it
// twice. The address comes from cfg, which must be filled in first.
void makeKnownLocked(SimDevice& d)
{
    if (!d.known) {
        d.known = true;
        S().order.push_back(d.cfg.addr);
    }
}

// Starts from zeros so that the reserved bytes and the unused ends of the text fields are defined.
void fillProperty(const SimDevice& d, BT_DEVICE_PROPERTY* p)
{
    memset(p, 0, sizeof(*p));
    copyText(p->addr, sizeof(p->addr), d.cfg.addr);
    copyText(p->name, sizeof(p->name), d.cfg.name);
    copyText(p->alias, sizeof(p->alias), d.cfg.alias);
    p->dev_class = d.cfg.type == BT_DEVICE_TYPE_HEADSET ? 0x200404 : 0;
    p->vendor = 0x000a;
    p->vendor_source = 1;
    p->product = 0x0001;
    p->version = 0x0100;
    p->paired = d.paired ? 1 : 0;
    p->connected = d.connected ? 1 : 0;
}

// Gives -1 when hands-free is asked of a device that does not offer it, and otherwise returns the
// profile unchanged, without checking that the id is a known one.
int profileOf(const SimDevice& d, int profile)
{
    return (profile == BT_HANDSFREE_SVCLASS_ID && !d.cfg.handsfree) ? -1 : profile;
}

// Raises the event only on a real change, so callers need not check first and a device that is not
// connected causes no event.
void disconnectLocked(SimDevice& d)
{
    if (d.connected) {
        d.connected = false;
        queueAddrEventLocked(BT_PF_HS_DISCONNECTED, d.cfg.addr);
    }
}

}  // namespace

// ---------------------------------------------------------------- library

int bt_init(const BT_INIT_CONFIG* config)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The call is recorded before the arguments are checked, so refused calls appear in the
    // journal too; a null config therefore has to be handled here.
    record("bt_init(" + std::string(config != nullptr ? std::to_string(config->word1) + ", " +
                                                            std::to_string(config->word2) + ", " +
                                                            std::to_string(config->word3)
                                                      : "(null)") +
           ")");
    if (config == nullptr || config->callback == nullptr) {
        return kError;
    }
    // A scripted result is returned before the callback is stored, so a failed start leaves an
    // earlier callback in place. It applies to every later call until SetInitResult or Reset
    // changes it.
    if (s.initResult != 0) {
        return s.initResult;
    }
    s.callback = config->callback;
    return 0;
}

// Needs a successful bt_init first. Further calls return the same handle until bt_destroy; only
// then is a new number drawn.
BT_INSTANCE bt_create_singleton(int)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_create_singleton()");
    if (s.callback == nullptr || !s.adapterPresent || failsLocked("bt_create_singleton")) {
        return 0;
    }
    if (s.instance == 0) {
        s.instance = s.nextInstance++;
    }
    return s.instance;
}

void bt_power(BT_INSTANCE h, int on)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_power(" + std::to_string(on) + ")");
    if (!validLocked(h)) {
        return;
    }
    // Switching off drops the links but keeps known devices, pairings and profiles. Switching on
    // again does not bring a link back; bt_pf_hs_connect has to be called.
    s.powered = on != 0;
    if (!s.powered) {
        for (auto& kv : s.devices) {
            if (kv.second.connected) {
                kv.second.connected = false;  // the link goes with the radio; no event once off
            }
        }
    }
}

void bt_destroy(BT_INSTANCE h)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_destroy()");
    if (validLocked(h)) {
        s.instance = 0;
        s.powered = false;
        // A PIN request does not outlive its adapter instance, so an answer given under a new
        // handle finds no pending device.
        s.pinRequester.clear();
    }
}

int bt_set_name(BT_INSTANCE h, const char* name)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_set_name(" + str(name) + ")");
    if (!validLocked(h) || name == nullptr || failsLocked("bt_set_name")) {
        return 0;
    }
    s.adapterName = name;
    return 1;
}

int bt_get_property(BT_INSTANCE h, BT_ADAPTER_PROPERTY* property)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!validLocked(h) || property == nullptr || failsLocked("bt_get_property")) {
        return kError;
    }
    memset(property, 0, sizeof(*property));
    copyText(property->addr, sizeof(property->addr), bt_sim::AdapterAddress());
    copyText(property->name, sizeof(property->name), s.adapterName);
    return 0;
}

// The cursor is an index into the store order. With three devices the walk uses 0, 1 and 2 and
// *next gives 1, 2 and then 0, which ends it. Removing a device during a walk shifts the later
// ones down by one, so a cursor obtained before may skip one.
int bt_iterate_devices(BT_INSTANCE h, uintptr_t cursor, uintptr_t* next, BT_DEVICE_PROPERTY* property)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!validLocked(h) || next == nullptr || property == nullptr || failsLocked("bt_iterate_devices")) {
        return kError;
    }
    // Has to come before the range check, where cursor 0 against a size of 0 would count as an
    // error.
    if (cursor == 0 && s.order.empty()) {
        // An empty walk: success, an empty record and no next cursor.
        memset(property, 0, sizeof(*property));
        *next = 0;
        return 0;
    }
    if (cursor >= s.order.size()) {
        return kError;
    }
    fillProperty(s.devices[s.order[cursor]], property);
    *next = cursor + 1 < s.order.size() ? cursor + 1 : 0;
    return 0;
}

int bt_dev_get_type(BT_INSTANCE h, const char* addr)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    SimDevice* d = findLocked(addr);
    // A known device is answered from the store even when out of range; an unknown one only while
    // it is in range.
    if (!validLocked(h) || d == nullptr || !(d->known || d->inRange)) {
        return BT_DEVICE_TYPE_UNKNOWN;
    }
    return d->cfg.type;
}

int bt_dev_get_property(BT_INSTANCE h, const char* addr, BT_DEVICE_PROPERTY* property)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr || property == nullptr || !(d->known || d->inRange) ||
        failsLocked("bt_dev_get_property")) {
        return kError;
    }
    fillProperty(*d, property);
    return 0;
}

int bt_remove_device(BT_INSTANCE h, const char* addr)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_remove_device(" + str(addr) + ")");
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr || !d->known) {
        return kError;
    }
    // Done before the entry is cleared, so the application still gets the disconnect event for a
    // connected device. The device itself stays in the map, and a later scan finds it again if it
    // is in range.
    disconnectLocked(*d);
    d->known = false;
    d->paired = false;
    d->profiles.clear();
    for (auto it = s.order.begin(); it != s.order.end(); ++it) {
        if (*it == d->cfg.addr) {
            s.order.erase(it);
            // The erase invalidates the iterator, so the loop must stop here; an address occurs
            // only once in the list.
            break;
        }
    }
    return 0;
}

int bt_scan_device(BT_INSTANCE h)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_scan_device()");
    if (!validLocked(h) || !s.powered || failsLocked("bt_scan_device")) {
        return kError;
    }
    // The whole scan happens within this call. Each device in range becomes known and is reported,
    // including those known before, in the order of their address text because the map is sorted
    // by it. The events arrive later on the event thread.
    for (auto& kv : s.devices) {
        if (kv.second.inRange) {
            makeKnownLocked(kv.second);
            queueAddrEventLocked(BT_FOUND_DEV, kv.first);
        }
    }
    return 0;
}

// Changes nothing in the simulator, since the scan is already over when bt_scan_device returns.
// Found events still in the queue are delivered all the same.
int bt_scan_device_stop(BT_INSTANCE h)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_scan_device_stop()");
    if (!validLocked(h) || failsLocked("bt_scan_device_stop")) {
        return kError;
    }
    return 0;
}

// Success means only that pairing has begun. The outcome comes as BT_DEV_PAIR_CHANGED, at once for
// a device without a PIN, otherwise after BT_REQ_PIN and a call of bt_answer_pin.
int bt_create_paired_device(BT_INSTANCE h, const char* addr)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_create_paired_device(" + str(addr) + ")");
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr || !d->inRange || failsLocked("bt_create_paired_device")) {
        return kError;
    }
    makeKnownLocked(*d);
    if (d->cfg.pin.empty()) {
        d->paired = true;
        queuePairChangedLocked(d->cfg.addr, true);
    } else {
        // There is one slot for a waiting device, so a newer request replaces an older unanswered
        // one.
        s.pinRequester = d->cfg.addr;
        queueAddrEventLocked(BT_REQ_PIN, d->cfg.addr);
    }
    return 0;
}

int bt_answer_pin(BT_INSTANCE h, const char* pin)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_answer_pin()");  // the PIN itself is a secret
    SimDevice* d = findLocked(s.pinRequester.c_str());
    // A failure here leaves the request pending, so the answer can be given again.
    if (!validLocked(h) || pin == nullptr || d == nullptr || failsLocked("bt_answer_pin")) {
        return kError;
    }
    // Each request takes one answer. After a wrong PIN, pairing has to be started again before
    // another can be given.
    s.pinRequester.clear();
    const bool right = *pin != '\0' && d->cfg.pin == pin;
    // A wrong PIN also ends an existing pairing. The function still returns 0, because the answer
    // was accepted for checking; the result is in the event.
    d->paired = right;
    queuePairChangedLocked(d->cfg.addr, right);
    return 0;
}

int bt_answer_authorize(BT_INSTANCE h, int accept)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_answer_authorize(" + std::to_string(accept) + ")");
    if (!validLocked(h) || failsLocked("bt_answer_authorize")) {
        return kError;
    }
    return 0;
}

int bt_dev_search_service(BT_INSTANCE h, const char* addr, int serviceClass)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr) {
        return 0;
    }
    if (serviceClass == BT_HANDSFREE_SVCLASS_ID) {
        return d->cfg.handsfree ? 1 : 0;
    }
    return serviceClass == BT_HEADSET_SVCLASS_ID && d->cfg.type == BT_DEVICE_TYPE_HEADSET ? 1 : 0;
}

int bt_dev_is_set_profile(BT_INSTANCE h, const char* addr, int profile)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr) {
        return 0;
    }
    return d->profiles.count(profile) != 0 ? 1 : 0;
}

// The device must already be paired. On success it also becomes the target of the next
// bt_pf_hs_connect, so with several headsets the last one set is the one connected.
int bt_dev_set_profile(BT_INSTANCE h, const char* addr, int profile)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_dev_set_profile(" + str(addr) + ", " + std::to_string(profile) + ")");
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr || !d->paired || profileOf(*d, profile) < 0 ||
        failsLocked("bt_dev_set_profile")) {
        return kError;
    }
    d->profiles.insert(profile);
    s.profileTarget = d->cfg.addr;
    return 0;
}

int bt_dev_unset_profile(BT_INSTANCE h, const char* addr, int profile)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_dev_unset_profile(" + str(addr) + ", " + std::to_string(profile) + ")");
    SimDevice* d = findLocked(addr);
    if (!validLocked(h) || d == nullptr || failsLocked("bt_dev_unset_profile")) {
        return kError;
    }
    // Removing a profile that is not set counts as success. An existing link stays up, but once no
    // profile is left bt_pf_hs_connect refuses the device.
    d->profiles.erase(profile);
    return 0;
}

// Returns 0 without a connected headset too, with an empty address and a connected flag of 0, so
// callers must look at the flag and not only at the result.
int bt_pf_hs_get_property(BT_PF_HS_PROPERTY* property)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (property == nullptr || s.instance == 0 || failsLocked("bt_pf_hs_get_property")) {
        return kError;
    }
    memset(property, 0, sizeof(*property));
    for (auto& kv : s.devices) {
        if (kv.second.connected) {
            copyText(property->addr, sizeof(property->addr), kv.first);
            property->connected = 1;
        }
    }
    return 0;
}

// Expects the steps before it in order: power on, pair the device, set a profile. An empty profile
// set is checked as well, because the target is remembered even after its profiles are unset or
// the device is removed.
int bt_pf_hs_connect()
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_pf_hs_connect()");
    SimDevice* d = findLocked(s.profileTarget.c_str());
    if (s.instance == 0 || !s.powered || d == nullptr || d->profiles.empty() || !d->paired || !d->inRange ||
        !d->cfg.acceptConnect || failsLocked("bt_pf_hs_connect")) {
        return kError;
    }
    for (auto& kv : s.devices) {
        if (kv.second.connected && kv.first != d->cfg.addr) {
            return kError;  // one headset link at a time
        }
    }
    // Connecting the device that is already connected succeeds without a second event, so a caller
    // must not wait for one in that case.
    if (!d->connected) {
        d->connected = true;
        queueAddrEventLocked(BT_PF_HS_CONNECTED, d->cfg.addr);
    }
    return 0;
}

int bt_pf_hs_disconnect()
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record("bt_pf_hs_disconnect()");
    if (s.instance == 0 || failsLocked("bt_pf_hs_disconnect")) {
        return kError;
    }
    for (auto& kv : s.devices) {
        if (kv.second.connected) {
            disconnectLocked(kv.second);
            // Stopping at the first match is enough because bt_pf_hs_connect allows a single link.
            // With no link at all the call fails.
            return 0;
        }
    }
    return kError;
}

namespace {
// Common part of the ring and call functions: they need a connected headset, change no state and
// raise no event. The entry carries the arguments for the journal, while function is the bare name
// under which failures are scripted.
int headsetCall(const std::string& entry, const char* function)
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    record(entry);
    bool connected = false;
    for (auto& kv : s.devices) {
        connected = connected || kv.second.connected;
    }
    if (!connected || failsLocked(function)) {
        return kError;
    }
    return 0;
}
}  // namespace

int bt_pf_hs_ring(int play)
{
    return headsetCall("bt_pf_hs_ring(" + std::to_string(play) + ")", "bt_pf_hs_ring");
}

int bt_pf_hs_call_in(const char* number)
{
    return headsetCall("bt_pf_hs_call_in(" + str(number) + ")", "bt_pf_hs_call_in");
}

int bt_pf_hs_call_out(const char* number)
{
    return headsetCall("bt_pf_hs_call_out(" + str(number) + ")", "bt_pf_hs_call_out");
}

int bt_pf_hs_call_end()
{
    return headsetCall("bt_pf_hs_call_end()", "bt_pf_hs_call_end");
}

int bt_pf_hs_call_ans()
{
    return headsetCall("bt_pf_hs_call_ans()", "bt_pf_hs_call_ans");
}

// ---------------------------------------------------------------- scripting

namespace bt_sim {

void Reset()
{
    // Lets events of the previous test finish first, so they do not reach the callback after the
    // reset. It must run before the lock below, which it takes itself, and for the same reason as
    // WaitIdle not from the event callback. Power state and the delivered count are kept.
    WaitIdle();
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initResult = 0;
    s.adapterPresent = true;
    s.adapterName = "bluetooth";
    s.devices.clear();
    s.order.clear();
    s.pinRequester.clear();
    s.profileTarget.clear();
    s.failing.clear();
    s.failAfter.clear();
}

void SetAdapterPresent(bool present)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().adapterPresent = present;
}

void SetInitResult(int result)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().initResult = result;
}

// Takes no lock, since bt_get_property, RemoveAdapter and AddAdapter call it while holding the
// mutex.
std::string AdapterAddress()
{
    return "00:15:65:0A:0B:0C";
}

std::string AdapterName()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().adapterName;
}

bool AdapterPowered()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().powered;
}

// Adding an address again replaces its script and puts it back in range, but keeps its known,
// paired and connected state and its profiles.
void AddDevice(const Device& device)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice& d = S().devices[device.addr];
    d.cfg = device;
    d.inRange = true;
}

void AddKnownDevice(const Device& device, bool paired)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice& d = S().devices[device.addr];
    d.cfg = device;
    d.inRange = true;
    d.paired = paired;
    // Comes after cfg is assigned, because it stores cfg.addr in the order. No event is raised for
    // the pairing; the device counts as paired from before.
    makeKnownLocked(d);
}

void SetType(const std::string& addr, int type)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice* d = findLocked(addr.c_str());
    if (d != nullptr) {
        d->cfg.type = type;
    }
}

void SetAcceptConnect(const std::string& addr, bool accept)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice* d = findLocked(addr.c_str());
    if (d != nullptr) {
        d->cfg.acceptConnect = accept;
    }
}

// Coming back into range does not restore the link, and an address that was never added is
// ignored.
void SetInRange(const std::string& addr, bool inRange)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice* d = findLocked(addr.c_str());
    if (d != nullptr) {
        d->inRange = inRange;
        if (!inRange) {
            disconnectLocked(*d);
        }
    }
}

// The address is not checked here. If no such device was added, the event is still raised, but
// bt_answer_pin then fails.
void RequestPin(const std::string& addr)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().pinRequester = addr;
    queueAddrEventLocked(BT_REQ_PIN, addr);
}

// Queues the event as given, without checking that the headset is connected or that the event is a
// button.
void Press(const std::string& addr, int event)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    queueAddrEventLocked(event, addr);
}

// The link is cleared directly, so no BT_PF_HS_DISCONNECTED follows and the removal event alone
// reports the loss. The instance is kept and its handle remains valid until bt_destroy, while
// bt_create_singleton returns 0 until the adapter is back.
void RemoveAdapter()
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.adapterPresent = false;
    // The event names the headset whose link went with the adapter, if any.
    std::string addr = AdapterAddress();
    for (auto& kv : s.devices) {
        if (kv.second.connected) {
            addr = kv.first;
            kv.second.connected = false;
        }
    }
    queueAddrEventLocked(BT_ADAPTER_REMOVED, addr);
}

void AddAdapter()
{
    Sim& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.adapterPresent = true;
    char data[BT_ADDR_TEXT_SIZE];
    memset(data, 0, sizeof(data));
    copyText(data, sizeof(data), AdapterAddress());
    // Sent with handle 0 rather than the current instance; the application obtains a handle
    // through bt_create_singleton.
    queueEventLocked(0, BT_ADAPTER_ADDED, data, sizeof(data));
}

// The instance comes from the caller, so a test can raise an event for a handle that is no longer
// current.
void Raise(BT_INSTANCE instance, int event, const std::string& addr)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    char data[BT_ADDR_TEXT_SIZE];
    memset(data, 0, sizeof(data));
    copyText(data, sizeof(data), addr);
    queueEventLocked(instance, event, data, addr.empty() ? 0 : sizeof(data));
}

void FailNext(const std::string& function)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().failing.insert(function);
}

void FailAfter(const std::string& function, int succeeding)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // A second call for the same function replaces the count, unlike FailNext, whose entries add
    // up.
    S().failAfter[function] = succeeding;
}

bool IsKnown(const std::string& addr)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice* d = findLocked(addr.c_str());
    return d != nullptr && d->known;
}

bool IsPaired(const std::string& addr)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice* d = findLocked(addr.c_str());
    return d != nullptr && d->paired;
}

bool IsConnected(const std::string& addr)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    SimDevice* d = findLocked(addr.c_str());
    return d != nullptr && d->connected;
}

BT_INSTANCE Instance()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().instance;
}

// Must not be called from the event callback: delivering stays true until that callback returns,
// so the wait would never end. Events that a callback queues while it runs are waited for too.
void WaitIdle()
{
    Sim& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idleCv.wait(lock, [&] { return s.events.empty() && !s.delivering; });
}

unsigned long EventsDelivered()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().delivered;
}

}  // namespace bt_sim
