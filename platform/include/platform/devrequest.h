// Control requests to device drivers (the ioctl of the device). The stand-in
// has no drivers: every request is journaled with its handle, code and the
// request block's bytes ("devRequest(handle, 0x40045a33, 00 01 ...)"), and
// answers what a test set (0 at start).
#pragma once

#include <cstddef>

namespace platform {

int devRequest(int handle, unsigned long request, void* block, size_t size);
// The answer of the next requests.
void setDevRequestResult(int result);

}  // namespace platform
