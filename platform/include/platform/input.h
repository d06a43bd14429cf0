// Input devices (keypad): the Linux input requests the phone makes on its
// keypad device. On the device they go to the kernel driver. Under a test
// root the device node is a plain file: EVIOCGKEY then answers the key bitmap
// from the file's first bytes (a missing byte reads as 0), so tests set the
// hook switch by writing the file.
#pragma once

namespace platform {

// ioctl on an open input device. Requests other than EVIOCGKEY go to the
// system unchanged. Returns what ioctl returns (-1 with errno on failure).
int inputDeviceIoctl(int fd, unsigned long request, void* arg);

}  // namespace platform
