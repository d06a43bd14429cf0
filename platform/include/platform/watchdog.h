// The hardware watchdog device. The stand-in journals every call
// ("feed_watch_dog(<interval>)", "close_watch_dog()") and answers 0.
#pragma once

// Feeds the watchdog; interval is the feeder's period in units of 100 ms.
int feed_watch_dog(int interval);
// Closes the watchdog: it no longer restarts the phone.
int close_watch_dog();
