// Backlight controller: the active event set only, until the controller with
// its event table is built (see docs/placeholders.md).
#include <mutex>
#include <set>
#include <string>

#include "Backlight/backlight_api.h"
#include "platform/journal.h"
#include "qel/trace.h"

namespace {
// Guards both the flag and the set, since each function below reads or changes them under this
// lock.
std::mutex g_mutex;
bool g_started = false;
std::set<int> g_events;
}  // namespace

void backlight_Init()
{
    platform::journal::record("backlight_Init()");
    std::lock_guard<std::mutex> lock(g_mutex);
    g_started = true;
}

void backlight_UnInit()
{
    platform::journal::record("backlight_UnInit()");
    std::lock_guard<std::mutex> lock(g_mutex);
    g_started = false;
    // backlight_IsEventActive doesn't look at g_started, so emptying the set is what makes it
    // answer false after shutdown.
    g_events.clear();
}

void backlight_RegisterEvent(BACK_LIGHT_TYPE type, bool on)
{
    app_log(23, APP_LOG_INFO, "backlight_RegisterEvent(%d, %d)\n", static_cast<int>(type), on ? 1 : 0);
    std::lock_guard<std::mutex> lock(g_mutex);
    // An event raised before start-up is dropped, not kept for later.
    if (!g_started) {
        return;
    }
    if (on) {
        // A set doesn't count: raising event 3 twice and dropping it once leaves it inactive.
        g_events.insert(type);
    } else {
        g_events.erase(type);
    }
}

bool backlight_IsEventActive(BACK_LIGHT_TYPE type)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_events.count(type) != 0;
}
