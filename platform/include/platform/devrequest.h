// Control requests to device drivers (the ioctl of the device). The stand-in
// has no drivers: every request is journaled with its handle and code and
// answers what a test set (0 at start). A 36-byte expansion-module request
// record is journaled decoded, with its text ("devRequest(7, 0x40045a18,
// module 0, mode 0x1100, page 1, row 2, column 1, length 4, value 3, text
// "Boss")"); other blocks as their bytes ("devRequest(3, 0x4004..., 00 01
// ...)"); a plain request with its argument ("devRequest(7, 46, 9)"). The
// expansion-module count and type requests are answered from
// platform/expdevice.h.
#pragma once

#include <cstddef>

namespace platform {

// The text of a record that carries one travels beside the record: on the
// 32-bit device its address also sits in the record.
int devRequest(int handle, unsigned long request, void* block, size_t size, const char* text = nullptr);
// A request whose third argument is a plain integer.
int devRequest(int handle, unsigned long request, long argument);
// The answer of the next requests.
void setDevRequestResult(int result);

}  // namespace platform
