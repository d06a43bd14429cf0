// The expansion-module driver "/dev/exp0": its event and request records, its
// request codes, and the stand-in's answers.
//
// On the device the driver is a character device: each read gives one 20-byte
// event record, and requests are ioctls with the 36-byte request record (or a
// plain integer for request 46). Under a test root "/dev/exp0" is a FIFO the
// test creates and writes event records into (no file: the open fails).
// Requests go through platform::devRequest (platform/devrequest.h), which in
// the stand-in journals them decoded and answers the count (49) and type (50)
// requests with the values set here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One event of the driver (little-endian).
struct EXP_EVENT_RECORD {
    uint8_t reserved[8];
    uint16_t hop;     // module index in the chain, 0 first
    uint16_t kind;    // 0 unplugged, 1 plugged in, 2 key down, 3 key up, 4 ready, 5 headset key
    uint16_t row;
    uint16_t column;
    uint8_t reserved2[4];
};
static_assert(sizeof(EXP_EVENT_RECORD) == 20, "event record is 20 bytes");
static_assert(offsetof(EXP_EVENT_RECORD, hop) == 8, "event module index");
static_assert(offsetof(EXP_EVENT_RECORD, kind) == 10, "event kind");
static_assert(offsetof(EXP_EVENT_RECORD, row) == 12, "event row");
static_assert(offsetof(EXP_EVENT_RECORD, column) == 14, "event column");

// The record of a driver request (zeroed before each request).
struct EXP_REQUEST_RECORD {
    uint16_t index;     // module index
    uint16_t reserved;
    uint32_t mode;      // grad mode 0x100/0x200/0x400 combined with display position 0x1000
    uint16_t page;
    uint16_t row;
    uint16_t column;
    uint16_t length;    // text length, at most 46
    uint32_t value;     // lamp, attributes, icon, light, contrast, headset command; answer of 49 and 50
    uint8_t reserved2[12];
    uint32_t text;      // address of the text on the 32-bit device (0 on other hosts)
};
static_assert(sizeof(EXP_REQUEST_RECORD) == 36, "request record is 36 bytes");
static_assert(offsetof(EXP_REQUEST_RECORD, index) == 0, "request module index");
static_assert(offsetof(EXP_REQUEST_RECORD, mode) == 4, "request mode");
static_assert(offsetof(EXP_REQUEST_RECORD, page) == 8, "request page");
static_assert(offsetof(EXP_REQUEST_RECORD, row) == 10, "request row");
static_assert(offsetof(EXP_REQUEST_RECORD, column) == 12, "request column");
static_assert(offsetof(EXP_REQUEST_RECORD, length) == 14, "request text length");
static_assert(offsetof(EXP_REQUEST_RECORD, value) == 16, "request value");
static_assert(offsetof(EXP_REQUEST_RECORD, text) == 32, "request text address");

// Request codes: write of a 4-byte argument, type 'Z', number in the low byte.
enum : unsigned long {
    EXP_IOCTL_INIT = 0x40045A12,       // 18
    EXP_IOCTL_LED = 0x40045A16,        // 22
    EXP_IOCTL_LCD = 0x40045A18,        // 24
    EXP_IOCTL_ICON = 0x40045A20,       // 32
    EXP_IOCTL_BACKLIGHT = 0x40045A22,  // 34
    EXP_IOCTL_CONTRAST = 0x40045A24,   // 36
    EXP_IOCTL_PAGE = 0x40045A26,       // 38
    EXP_IOCTL_MODULE_NUM = 0x40045A31, // 49
    EXP_IOCTL_MODULE_TYPE = 0x40045A32,// 50
    EXP_IOCTL_EHS_CTRL = 0x40045A33,   // 51
    EXP_IOCTL_SCREEN_SWITCH = 46,      // plain: the argument is 4 x module index + page
};
enum { EXP_TEXT_MAX = 46 };

namespace platform {
namespace expdevice {

// Stand-in: the driver types of the attached modules, in chain order; the
// count request answers their number, the type request the type of a module
// (255 beyond them). Nothing attached at start.
void setModules(const std::vector<int>& driverTypes);
// Stand-in: the count answer alone (the types stay).
void setModuleCount(int count);
int moduleCount();
int moduleType(int index);

}  // namespace expdevice
}  // namespace platform
