// Address check and local time of the device queries.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/device.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/thread.h"

namespace {
// Checks address text and keeps a settable local time in three atomics shared by the two setters
// and netGetLocalTime. Under a virtual clock the time is the set base plus the ticks passed since.
// Otherwise, or while the base is 0, it is the system time plus an offset.
std::atomic<long long> g_localTimeBase{0};
std::atomic<unsigned long long> g_localTimeTick{0};
// Seconds the clock set by netSetLocalTime is ahead of the system's (the real
// clock's way of following it).
std::atomic<long long> g_systemClockOffset{0};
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
        return static_cast<time_t>(static_cast<long long>(time(nullptr)) + g_systemClockOffset.load());
    }
    const unsigned long long passed = qelGetTickCount() - g_localTimeTick.load();
    // The ticks are milliseconds, cut to whole seconds: a base of 1000 and 2500 passed ticks give
    // 1002.
    return static_cast<time_t>(base + static_cast<long long>(passed / 1000));
}

bool netSetLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    char entry[128];
    snprintf(entry, sizeof(entry), "netSetLocalTime(%d, %d, %d, %d, %d, %d)", year, month, day, hour, minute,
             second);
    // Recorded before the range check, so refused calls are in the journal too.
    platform::journal::record(entry);
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60) {
        return false;
    }
    struct tm when;
    memset(&when, 0, sizeof(when));
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    // mktime rolls an impossible date over, 31 April becoming 1 May, so a changed day gives it
    // away.
    const time_t now = mktime(&when);
    if (now == static_cast<time_t>(-1) || when.tm_mday != day) {
        return false;  // not a time of the local calendar (31 April)
    }
    g_localTimeTick = qelGetTickCount();
    g_localTimeBase = static_cast<long long>(now);
    g_systemClockOffset = static_cast<long long>(now) - static_cast<long long>(time(nullptr));
    return true;
}

namespace platform {
void setLocalTime(time_t now)
{
    g_localTimeTick = qelGetTickCount();
    g_localTimeBase = static_cast<long long>(now);
    // Unlike netSetLocalTime, this leaves the real clock reading plain system time.
    g_systemClockOffset = 0;
}
}  // namespace platform
