// The pickup menu: the ringing calls of monitored extensions, offered for
// pickup on the idle screen. Process-wide singleton, main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "KRList.h"

// One monitored call as the SIP user agent reports it (message 0xa0041).
struct key_status {
    int32_t key;        // absolute key index
    int32_t line_id;
    int32_t status;     // remote-status byte; ringing when (status & 0x7f) == 1
    char remote[100];   // calling party, NUL-terminated
    char local[100];    // monitored extension, NUL-terminated, may be empty
};
static_assert(sizeof(key_status) == 212, "key_status is 212 bytes");
static_assert(offsetof(key_status, line_id) == 4, "key_status.line_id");
static_assert(offsetof(key_status, status) == 8, "key_status.status");
static_assert(offsetof(key_status, remote) == 12, "key_status.remote");
static_assert(offsetof(key_status, local) == 112, "key_status.local");

class CPickupMenu {
public:
    static CPickupMenu& GetInstance();
    void Init();
    // 1 when index names a menu entry (copied into status).
    int GetKeyStatusByIndex(key_status& status, int index);
    int CancelPickupMenuShow();
    int BeNeedShowPickupMenu();
    int GetMenuList(KRList<std::string>& list);

private:
    CPickupMenu() = default;
};
