// The one blocking wait of the phone's main-thread logic. On the device it
// sleeps; tests replace it (messages and timers wait in their queues while
// it runs, as on the device).
#pragma once

#include <functional>

namespace platform {

// Waits for the given milliseconds through the installed handler.
void sleepFor(unsigned int milliseconds);
// Installs the handler (an empty function: sleep for real) and returns the
// one it replaces.
std::function<void(unsigned int)> setSleepHandler(std::function<void(unsigned int)> handler);

// The same at microsecond grain (short pauses between DTMF digits), with its
// own handler.
void sleepForMicroseconds(unsigned int microseconds);
std::function<void(unsigned int)> setMicrosecondSleepHandler(std::function<void(unsigned int)> handler);

}  // namespace platform
