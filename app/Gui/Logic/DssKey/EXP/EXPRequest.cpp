// Requests to the expansion-module driver through the device request shim.
#include "DssKey/EXP/EXPRequest.h"

#include <cstdio>
#include <cstring>

#include "platform/devrequest.h"
#include "platform/expdevice.h"

namespace {

// Common path of the requests that carry a record. The driver's answer comes back unchanged, and
// the record is a non-const reference because the query requests read their result out of it
// afterwards.
int send(int handle, unsigned long code, EXP_REQUEST_RECORD& record, const char* text = nullptr)
{
    if (handle <= 0) {
        return EXP_DEVICE_NOT_OPEN;
    }
    return platform::devRequest(handle, code, &record, sizeof record, text);
}

EXP_REQUEST_RECORD recordFor(int index)
{
    EXP_REQUEST_RECORD record;
    // The whole record goes to the driver by size, so clearing it makes the fields a request does
    // not set arrive as zero instead of stack leftovers.
    memset(&record, 0, sizeof record);
    record.index = static_cast<uint16_t>(index);
    return record;
}

}  // namespace

int exp_init_helper(int handle, int index)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    return send(handle, EXP_IOCTL_INIT, record);
}

int exp_set_page_helper(int handle, int index, int page)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    record.page = static_cast<uint16_t>(page);
    return send(handle, EXP_IOCTL_PAGE, record);
}

// The count is zeroed first, so a failed request never leaves the caller's old number behind. Any
// non-zero driver answer is folded into the one error code.
int exp_get_module_num_helper(int handle, int& num)
{
    num = 0;
    EXP_REQUEST_RECORD record;
    memset(&record, 0, sizeof record);
    if (send(handle, EXP_IOCTL_MODULE_NUM, record) != 0) {
        return EXP_DEVICE_NOT_OPEN;
    }
    num = static_cast<int>(record.value);
    return 0;
}

// On failure the type is 0, which is also a real driver type (kind 38), so callers must check the
// return value and not the type.
int exp_get_type_helper(int handle, int index, int& type)
{
    type = 0;
    printf("------------------ %d -------%d \n", handle, index);
    EXP_REQUEST_RECORD record = recordFor(index);
    if (send(handle, EXP_IOCTL_MODULE_TYPE, record) != 0) {
        return EXP_DEVICE_NOT_OPEN;
    }
    type = static_cast<int>(record.value);
    printf("------------------ %d \n", type);
    return 0;
}

int on_exp_msg_ctrl_helper(int handle, int index, int mode, int page, int row, int column, int length,
                           int attributes, const char* text)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    record.mode = static_cast<uint32_t>(mode);
    record.page = static_cast<uint16_t>(page);
    record.row = static_cast<uint16_t>(row);
    record.column = static_cast<uint16_t>(column);
    // The clamp has to come before the narrowing cast: a length of -1 becomes 0 here, while the
    // cast alone would turn it into 65535.
    record.length = static_cast<uint16_t>(length < 0 ? 0 : (length > EXP_TEXT_MAX ? EXP_TEXT_MAX : length));
    record.value = static_cast<uint32_t>(attributes);
#if UINTPTR_MAX == 0xFFFFFFFFu
    // The address fits this 32-bit field only where pointers are 32 bits wide. On other builds the
    // field stays zero and the text travels only as the separate argument below.
    record.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
#endif
    // Only the pointer is handed on, so the text must stay valid at least until this call returns.
    return send(handle, EXP_IOCTL_LCD, record, text);
}

int on_exp_msg_ctrl_helper2(int handle, int index, int row, int column, int value)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    record.row = static_cast<uint16_t>(row);
    record.column = static_cast<uint16_t>(column);
    record.value = static_cast<uint32_t>(value);
    return send(handle, EXP_IOCTL_LED, record);
}

int on_exp_msg_ctrl_helper3(int handle, int index, int page)
{
    return exp_set_page_helper(handle, index, page);
}

int on_exp_msg_ctrl_helper4(int handle, int index, int page, int row, int column, int icon)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    record.page = static_cast<uint16_t>(page);
    record.row = static_cast<uint16_t>(row);
    record.column = static_cast<uint16_t>(column);
    // The value field is shared: it carries text attributes, a lamp value, an icon, the backlight
    // or the contrast, and the request code tells which.
    record.value = static_cast<uint32_t>(icon);
    return send(handle, EXP_IOCTL_ICON, record);
}

int on_exp_msg_ctrl_helper5(int handle, int index, int value)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    record.value = static_cast<uint32_t>(value);
    return send(handle, EXP_IOCTL_BACKLIGHT, record);
}

int on_exp_msg_ctrl_helper6(int handle, int index, int value)
{
    EXP_REQUEST_RECORD record = recordFor(index);
    record.value = static_cast<uint32_t>(value);
    return send(handle, EXP_IOCTL_CONTRAST, record);
}

int exp_screen_switch_helper(int handle, int index, int page)
{
    if (handle <= 0) {
        return EXP_DEVICE_NOT_OPEN;
    }
    // This request takes a plain number instead of a record, so it bypasses send and needs its own
    // handle check. Module 2, page 1 gives 9; pages must stay within 0 to 3, since page 4 of
    // module 0 would equal page 0 of module 1.
    return platform::devRequest(handle, EXP_IOCTL_SCREEN_SWITCH, static_cast<long>(4 * index + page));
}
