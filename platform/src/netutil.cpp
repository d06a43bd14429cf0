// Address check and local time of the device queries.
#include <atomic>
#include <ctime>

#include "platform/device.h"
#include "platform/loop.h"
#include "qel/thread.h"

namespace {
std::atomic<long long> g_localTimeBase{0};
std::atomic<unsigned long long> g_localTimeTick{0};
}  // namespace


bool netIsValidIP(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    return netIsValidIPV4(text) || netIsValidIPV6(text);
}

time_t netGetLocalTime()
{
    const long long base = g_localTimeBase.load();
    if (base == 0 || !platform::isVirtualClock()) {
        return time(nullptr);
    }
    const unsigned long long passed = qelGetTickCount() - g_localTimeTick.load();
    return static_cast<time_t>(base + static_cast<long long>(passed / 1000));
}

namespace platform {
void setLocalTime(time_t now)
{
    g_localTimeTick = qelGetTickCount();
    g_localTimeBase = static_cast<long long>(now);
}
}  // namespace platform
