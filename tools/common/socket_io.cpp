/*
 * Socket helpers that send a whole buffer or add one received chunk to a caller's string before a
 * deadline, with remainingMs turning that deadline into the timeout for poll.
 */
#include "socket_io.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

namespace toolio {

bool sendAll(int fd, const char* data, size_t size)
{
    size_t sent = 0;
    while (sent < size) {
        // With MSG_NOSIGNAL a closed peer gives an error return; SIGPIPE would end the process by
        // default.
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, since poll would then wait without limit. Less than one millisecond left
    // becomes 0 and counts as expired.
    return left > 0 ? static_cast<int>(left) : 0;
}

bool receiveMore(int fd, std::string& buffer, Clock::time_point deadline)
{
    for (;;) {
        const int wait = remainingMs(deadline);
        if (wait == 0) {
            return false;
        }
        pollfd p = {fd, POLLIN, 0};
        const int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        char chunk[16384];
        const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A closed connection gives 0 and is reported like a timeout or an error.
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }
}

}  // namespace toolio
