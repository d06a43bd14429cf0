// Waiting for descriptors of the platform stand-in (over poll).
#include "qel/fdset.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

// Negative descriptors and repeats are ignored, so wait polls each descriptor once.
void chFD_SET::Set(int fd)
{
    if (fd >= 0 && std::find(m_fds.begin(), m_fds.end(), fd) == m_fds.end()) {
        m_fds.push_back(fd);
    }
}

void chFD_SET::Clear(int fd)
{
    m_fds.erase(std::remove(m_fds.begin(), m_fds.end(), fd), m_fds.end());
}

// Answers from the last wait, not from the current state; Set and Clear do not change it.
bool chFD_SET::IsSet(int fd) const
{
    return std::find(m_ready.begin(), m_ready.end(), fd) != m_ready.end();
}

int chFD_SET::readSelect(int milliseconds)
{
    return wait(POLLIN, milliseconds);
}

int chFD_SET::writeSelect(int milliseconds)
{
    return wait(POLLOUT, milliseconds);
}

int chFD_SET::wait(short events, int milliseconds)
{
    m_ready.clear();
    std::vector<pollfd> polls;
    for (int fd : m_fds) {
        polls.push_back(pollfd{fd, events, 0});
    }
    // The deadline is fixed once, so a wait cut short by a signal goes on only for the rest: of
    // 500 ms, about 300 are left after 200. A negative time waits without limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int timeout = milliseconds;
        if (milliseconds >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        int n = poll(polls.data(), polls.size(), timeout);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // 0 is a timeout and a negative value an error; m_ready is empty in both cases.
        if (n <= 0) {
            return n;
        }
        for (const pollfd& p : polls) {
            // poll also reports errors and hang-ups that were not asked for, and such a descriptor
            // counts as ready.
            if (p.revents != 0) {
                m_ready.push_back(p.fd);
            }
        }
        return n;
    }
}
