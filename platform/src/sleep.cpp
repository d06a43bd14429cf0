// The main-thread logic's blocking wait, replaceable by tests.
#include "platform/sleep.h"

#include <mutex>
#include <utility>

#include "qel/thread.h"

namespace {
std::mutex g_mutex;
std::function<void(unsigned int)> g_handler;
}  // namespace

namespace platform {

void sleepFor(unsigned int milliseconds)
{
    std::function<void(unsigned int)> handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (handler) {
        handler(milliseconds);
    } else {
        qelSleep(milliseconds);
    }
}

std::function<void(unsigned int)> setSleepHandler(std::function<void(unsigned int)> handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(g_handler, handler);
    return handler;
}

}  // namespace platform
