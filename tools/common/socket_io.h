// Blocking socket helpers the command-line tools share.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace toolio {

using Clock = std::chrono::steady_clock;

// Sends all of data (retrying after signals, never raising SIGPIPE); false
// when the peer is gone.
bool sendAll(int fd, const char* data, size_t size);
inline bool sendAll(int fd, const std::string& data)
{
    return sendAll(fd, data.data(), data.size());
}

// Milliseconds left until deadline, 0 when it has passed.
int remainingMs(Clock::time_point deadline);

// Appends what arrives next before the deadline; false on the end of the
// connection, an error or the deadline.
bool receiveMore(int fd, std::string& buffer, Clock::time_point deadline);

}  // namespace toolio
