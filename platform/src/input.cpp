// Input device requests; see platform/input.h.
#include "platform/input.h"

#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

int inputDeviceIoctl(int fd, unsigned long request, void* arg)
{
    struct stat st;
    const bool isEvioGetKey = _IOC_TYPE(request) == 'E' && _IOC_NR(request) == _IOC_NR(EVIOCGKEY(0)) &&
                              _IOC_DIR(request) == _IOC_READ;
    if (isEvioGetKey && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // A plain file stands for the device: its bytes are the key bitmap.
        const size_t size = _IOC_SIZE(request);
        if (arg == nullptr) {
            errno = EFAULT;
            return -1;
        }
        unsigned char* out = static_cast<unsigned char*>(arg);
        memset(out, 0, size);
        size_t got = 0;
        while (got < size) {
            ssize_t n = pread(fd, out + got, size - got, static_cast<off_t>(got));
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return -1;
            }
            if (n == 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        // The kernel answers the size of its bitmap; the file answers what it holds.
        return static_cast<int>(size);
    }
    return ioctl(fd, request, arg);
}

}  // namespace platform
