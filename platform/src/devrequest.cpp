#include "platform/devrequest.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/journal.h"

namespace {
std::atomic<int> g_result{0};
}

namespace platform {

int devRequest(int handle, unsigned long request, void* block, size_t size)
{
    char head[64];
    snprintf(head, sizeof head, "devRequest(%d, 0x%lx,", handle, request);
    std::string entry = head;
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; bytes != nullptr && i < size; ++i) {
        char hex[4];
        snprintf(hex, sizeof hex, " %02x", bytes[i]);
        entry += hex;
    }
    journal::record(entry + ")");
    return g_result.load();
}

void setDevRequestResult(int result)
{
    g_result = result;
}

}  // namespace platform
