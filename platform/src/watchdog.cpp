// Watchdog device stand-in.
#include <string>

#include "platform/journal.h"
#include "platform/watchdog.h"

// Accepts any interval, zero or negative included, and returns 0 once the call is journaled.
int feed_watch_dog(int interval)
{
    platform::journal::record("feed_watch_dog(" + std::to_string(interval) + ")");
    return 0;
}

// Checks for no earlier feed, so repeated calls each add an entry.
int close_watch_dog()
{
    platform::journal::record("close_watch_dog()");
    return 0;
}
