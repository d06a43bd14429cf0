// The expansion-module device of the stand-in for the key tests: "/dev/exp0"
// under the test root is a FIFO that the test writes 20-byte event records
// into; the count and type requests answer what the test attached.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "DssKey/DssKeyInfo.h"
#include "DssKey/EXP/EXPHelper.h"
#include "platform/expdevice.h"
#include "qel/paths.h"
#include "test_root.h"

namespace dsskeytest {

// The driver type that reports a module kind.
inline int driverTypeOf(DSSKEY_MODULE_TYPE kind)
{
    switch (kind) {
    case DMT_EXP38_MODULE:
        return 0;
    case DMT_EXP39_MODULE:
        return 1;
    case DMT_EXP40_MODULE:
        return 5;
    case DMT_EHS_MODULE:
        return 2;
    default:
        return 255;
    }
}

// Creates the device FIFO (once per root).
inline void makeEXPDevice(const phonetest::TestRoot& root)
{
    const std::string path = root.file("/dev/exp0");
    platform::makeParentDirs(path);
    if (access(path.c_str(), F_OK) != 0) {
        mkfifo(path.c_str(), 0600);
    }
}

// Forgets the modules and stops the expansion-module threads.
inline void detachModules()
{
    CEXPHelper::ReleaseInstance();
    platform::expdevice::setModules({});
}

// Attaches modules of the given driver types and runs the start-up detection.
inline void attachDriverTypes(const phonetest::TestRoot& root, const std::vector<int>& types)
{
    detachModules();
    makeEXPDevice(root);
    platform::expdevice::setModules(types);
    GetEXPHelperInstance()->InitEXP();
}

// Attaches count modules of one kind.
inline void attachModules(const phonetest::TestRoot& root, DSSKEY_MODULE_TYPE kind, int count)
{
    attachDriverTypes(root, std::vector<int>(static_cast<size_t>(count), driverTypeOf(kind)));
}

// Writes driver events into the device FIFO.
class EXPEvents {
public:
    explicit EXPEvents(const phonetest::TestRoot& root)
    {
        makeEXPDevice(root);
        m_fd = open(root.file("/dev/exp0").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~EXPEvents()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    EXPEvents(const EXPEvents&) = delete;
    EXPEvents& operator=(const EXPEvents&) = delete;

    bool send(int hop, int kind, int row = 0, int column = 0)
    {
        EXP_EVENT_RECORD event;
        memset(&event, 0, sizeof event);
        event.hop = static_cast<uint16_t>(hop);
        event.kind = static_cast<uint16_t>(kind);
        event.row = static_cast<uint16_t>(row);
        event.column = static_cast<uint16_t>(column);
        return sendBytes(&event, sizeof event);
    }
    bool sendBytes(const void* data, size_t size)
    {
        return m_fd >= 0 && write(m_fd, data, size) == static_cast<ssize_t>(size);
    }

private:
    int m_fd = -1;
};

}  // namespace dsskeytest
