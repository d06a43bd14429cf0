// The main-thread logic's blocking wait, replaceable by tests.
#include "platform/sleep.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/device.h"
#include "qel/thread.h"

namespace {
std::mutex g_mutex;
std::function<void(unsigned int)> g_handler;
std::function<void(unsigned int)> g_microHandler;

// Returns a copy made under the lock, so the handler runs after the mutex is released and may
// itself install another handler without deadlock.
std::function<void(unsigned int)> current(const std::function<void(unsigned int)>& slot)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return slot;
}

// Swaps the new handler in and returns the old one, which the caller can install again later. An
// empty function brings back the real sleep.
std::function<void(unsigned int)> replace(std::function<void(unsigned int)>& slot,
                                          std::function<void(unsigned int)> handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(slot, handler);
    return handler;
}
}  // namespace

namespace platform {

void sleepFor(unsigned int milliseconds)
{
    const std::function<void(unsigned int)> handler = current(g_handler);
    if (handler) {
        handler(milliseconds);
    } else {
        qelSleep(milliseconds);
    }
    // The wait is reported after it has ended, whether it was real or taken over by a handler.
    // sleepForMicroseconds makes no such report.
    detail::programsWaited(milliseconds);
}

std::function<void(unsigned int)> setSleepHandler(std::function<void(unsigned int)> handler)
{
    return replace(g_handler, std::move(handler));
}

void sleepForMicroseconds(unsigned int microseconds)
{
    const std::function<void(unsigned int)> handler = current(g_microHandler);
    if (handler) {
        handler(microseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
}

std::function<void(unsigned int)> setMicrosecondSleepHandler(std::function<void(unsigned int)> handler)
{
    return replace(g_microHandler, std::move(handler));
}

}  // namespace platform
