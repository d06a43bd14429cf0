// Stand-in of the multicast paging library: journals the calls and raises the
// events from a thread of its own when a test asks.
#include "paging/paging.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/journal.h"

namespace {

// Imitates the paging library without any audio or network: calls are written to the journal and
// answered with fixed or preset results. Callbacks registered through paging_set_event_callback
// are kept here until raiseEvent runs one on a separate thread. g_lock guards the two callback
// pointers, while the preset result is atomic and read without it. paging_exit drops the callbacks
// but keeps the preset result; reset clears both.
std::mutex g_lock;
PAGING_EVENT_CALLBACK g_start = nullptr;
PAGING_EVENT_CALLBACK g_stop = nullptr;
std::atomic<int> g_result{0};

// A text field read only up to its width.
std::string field(const char* text, size_t width)
{
    // A full field has no terminator: a codec name of 16 characters is read as exactly 16.
    size_t n = 0;
    while (n < width && text[n] != '\0') {
        ++n;
    }
    return std::string(text, n);
}

// Stop kinds start at 0, so the default -1 means that the call has no kind and the journal text
// leaves it out.
void journalCall(const char* name, const PAGING_PARAM_T* page, int kind = -1)
{
    std::string entry = std::string(name) + "(";
    entry += page != nullptr ? platform::paging::describe(*page) : std::string("null");
    if (kind >= 0) {
        entry += " kind=" + std::to_string(kind);
    }
    platform::journal::record(entry + ")");
}

}  // namespace

int paging_init()
{
    platform::journal::record("paging_init()");
    return 0;
}

int paging_exit()
{
    platform::journal::record("paging_exit()");
    std::lock_guard<std::mutex> guard(g_lock);
    g_start = nullptr;
    g_stop = nullptr;
    return 0;
}

int paging_set_debug_level(int level)
{
    platform::journal::record("paging_set_debug_level(" + std::to_string(level) + ")");
    return 0;
}

int paging_set_event_callback(int event, PAGING_EVENT_CALLBACK callback)
{
    // Recorded before the event is checked, so a call with an unknown event, answered with -1, is
    // in the journal too.
    platform::journal::record("paging_set_event_callback(" + std::to_string(event) + ")");
    std::lock_guard<std::mutex> guard(g_lock);
    if (event == PAGING_EVENT_START) {
        g_start = callback;
    } else if (event == PAGING_EVENT_STOP) {
        g_stop = callback;
    } else {
        return -1;
    }
    return 0;
}

int paging_add_listen(PAGING_PARAM_T* page)
{
    journalCall("paging_add_listen", page);
    return page != nullptr ? 0 : -1;
}

int paging_remove_listen(PAGING_PARAM_T* page)
{
    journalCall("paging_remove_listen", page);
    return page != nullptr ? 0 : -1;
}

int paging_start(PAGING_PARAM_T* page)
{
    journalCall("paging_start", page);
    return page != nullptr ? g_result.load() : -1;
}

int paging_stop(PAGING_PARAM_T* page, STOPPAGE kind)
{
    journalCall("paging_stop", page, static_cast<int>(kind));
    return page != nullptr ? g_result.load() : -1;
}

namespace platform {
namespace paging {

std::string describe(const PAGING_PARAM_T& page)
{
    // Large enough for the longest record: 160 characters of text fields, five numbers of up to 11
    // and 45 of fixed text make 260.
    char text[400];
    std::snprintf(text, sizeof(text), "in=%d pt=%d codec=%s local=%s:%d group=%s:%d sender=%s rport=%d",
                  static_cast<int>(page.paging_in), static_cast<int>(page.payload),
                  field(page.codec_name, sizeof(page.codec_name)).c_str(),
                  field(page.local_ip_address, sizeof(page.local_ip_address)).c_str(),
                  static_cast<int>(page.local_port), field(page.remoteIp, sizeof(page.remoteIp)).c_str(),
                  static_cast<int>(page.udpPort),
                  field(page.request_ip_address, sizeof(page.request_ip_address)).c_str(),
                  static_cast<int>(page.remote_port));
    return text;
}

bool raiseEvent(int event, const PAGING_PARAM_T& page)
{
    PAGING_EVENT_CALLBACK callback = nullptr;
    {
        // The lock covers only the copy of the pointer. A callback may therefore register
        // callbacks itself without a deadlock.
        std::lock_guard<std::mutex> guard(g_lock);
        callback = event == PAGING_EVENT_START ? g_start : event == PAGING_EVENT_STOP ? g_stop : nullptr;
    }
    if (callback == nullptr) {
        return false;
    }
    // The library hands over a record of its own.
    PAGING_PARAM_T copy = page;
    // Capturing copy by reference works because join keeps this frame alive until the callback is
    // done. The caller must not hold a lock that the callback needs.
    std::thread worker([callback, &copy]() { callback(&copy); });
    worker.join();
    return true;
}

void setResult(int result)
{
    g_result = result;
}

void reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_start = nullptr;
    g_stop = nullptr;
    g_result = 0;
}

}  // namespace paging
}  // namespace platform
