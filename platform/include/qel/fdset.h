// Waiting for descriptors of the platform base library.
#pragma once

#include <vector>

// A set of file descriptors to wait on. Unlike the C library's fd_set it has
// no limit on descriptor numbers.
class chFD_SET {
public:
    chFD_SET() = default;
    explicit chFD_SET(int fd) { Set(fd); }

    void Set(int fd);
    void Clear(int fd);
    void Zero() { m_fds.clear(); }
    // After a wait: whether the descriptor was ready.
    bool IsSet(int fd) const;

    // Wait up to milliseconds (below 0: without limit) until a descriptor of
    // the set can be read / written. The number of ready descriptors, 0 on
    // time-out, -1 on failure.
    int readSelect(int milliseconds);
    int writeSelect(int milliseconds);

private:
    int wait(short events, int milliseconds);
    std::vector<int> m_fds;
    std::vector<int> m_ready;
};
