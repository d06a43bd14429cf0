/*
 * Stands in for device control requests: each call is written to the journal as text and answered
 * with a result set beforehand through setDevRequestResult. Requests that carry an
 * expansion-module record are spelled out field by field, while other blocks are dumped as hex
 * bytes. Two of the record requests also get an answer in the block, taken from the module list
 * kept here. That list is guarded by a mutex and the result is atomic, so both can be changed
 * while requests run.
 */
#include "platform/devrequest.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/expdevice.h"
#include "platform/journal.h"

namespace {
std::atomic<int> g_result{0};
std::mutex g_mutex;
std::vector<int> g_types;
int g_count = 0;

std::string decode(const EXP_REQUEST_RECORD& r, const char* text)
{
    char fields[192];
    snprintf(fields, sizeof fields, " module %u, mode 0x%x, page %u, row %u, column %u, length %u, value %u",
             static_cast<unsigned>(r.index), static_cast<unsigned>(r.mode), static_cast<unsigned>(r.page),
             static_cast<unsigned>(r.row), static_cast<unsigned>(r.column), static_cast<unsigned>(r.length),
             static_cast<unsigned>(r.value));
    std::string entry = fields;
    if (text != nullptr) {
        size_t n = 0;
        // The text needs no terminator: reading stops at the record's length, at EXP_TEXT_MAX or
        // at a NUL, whichever comes first.
        while (n < r.length && n < EXP_TEXT_MAX && text[n] != '\0') {
            ++n;
        }
        entry += ", text \"" + std::string(text, n) + "\"";
    }
    return entry;
}

bool isExpRecordRequest(unsigned long request)
{
    // The low byte is masked off, so all 256 codes from 0x40045A00 to 0x40045AFF count as record
    // requests.
    return (request & 0xFFFFFF00ul) == 0x40045A00ul;
}
}  // namespace

namespace platform {

int devRequest(int handle, unsigned long request, void* block, size_t size, const char* text)
{
    char head[64];
    snprintf(head, sizeof head, "devRequest(%d, 0x%lx,", handle, request);
    std::string entry = head;
    // Read once, so the decision to fill in the block and the returned value agree even if the
    // result is changed meanwhile.
    const int result = g_result.load();
    if (block != nullptr && size == sizeof(EXP_REQUEST_RECORD) && isExpRecordRequest(request)) {
        EXP_REQUEST_RECORD record;
        // Copied out and back because the block need not be aligned for the record type.
        memcpy(&record, block, sizeof record);
        entry += decode(record, text);
        // A failing result leaves the block untouched. The journal text is already built by now,
        // so it shows the value as sent, not the answer.
        if (result == 0 && (request == EXP_IOCTL_MODULE_NUM || request == EXP_IOCTL_MODULE_TYPE)) {
            record.value = static_cast<uint32_t>(request == EXP_IOCTL_MODULE_NUM ? expdevice::moduleCount()
                                                                                  : expdevice::moduleType(record.index));
            memcpy(block, &record, sizeof record);
        }
    } else {
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        for (size_t i = 0; bytes != nullptr && i < size; ++i) {
            char hex[4];
            snprintf(hex, sizeof hex, " %02x", bytes[i]);
            entry += hex;
        }
    }
    journal::record(entry + ")");
    return result;
}

int devRequest(int handle, unsigned long request, long argument)
{
    char entry[96];
    snprintf(entry, sizeof entry, "devRequest(%d, %lu, %ld)", handle, request, argument);
    journal::record(entry);
    return g_result.load();
}

void setDevRequestResult(int result)
{
    g_result = result;
}

namespace expdevice {

void setModules(const std::vector<int>& driverTypes)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_types = driverTypes;
    g_count = static_cast<int>(driverTypes.size());
}

// Changes the count alone. After setModules with one type and then setModuleCount(3), modules 1
// and 2 exist without a type and report 255.
void setModuleCount(int count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_count = count;
}

int moduleCount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_count;
}

int moduleType(int index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Checked against the types and not against g_count, since the two may differ.
    if (index < 0 || index >= static_cast<int>(g_types.size())) {
        return 255;
    }
    return g_types[static_cast<size_t>(index)];
}

}  // namespace expdevice
}  // namespace platform
