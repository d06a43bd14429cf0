// Periods made from numbers that come from outside (settings, server
// documents, XML objects, messages): a count of seconds, minutes or
// milliseconds scaled to the milliseconds (or microseconds) of a timer or a
// sleep. The product is computed in 64 bits and clamped to 0 .. INT_MAX, so a
// huge value waits as long as an int allows instead of wrapping into a short
// or negative period, and a negative one does not wait. The stored value
// itself stays as it was.
#pragma once

#include <climits>

namespace platform {

// count * unit + offset, clamped to 0 .. INT_MAX. unit is at most 1000000
// and offset a few units at most (they come from the code, not from outside).
constexpr int scaledPeriod(long long count, long long unit, long long offset = 0)
{
    const long long bounded = count > INT_MAX ? INT_MAX : (count < INT_MIN ? INT_MIN : count);
    const long long value = bounded * unit + offset;
    return value > INT_MAX ? INT_MAX : (value < 0 ? 0 : static_cast<int>(value));
}

// Seconds from outside as timer milliseconds (clamped as above).
constexpr int secondsToMs(long long seconds, long long offsetMs = 0)
{
    return scaledPeriod(seconds, 1000, offsetMs);
}

}  // namespace platform
