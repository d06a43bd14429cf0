// The library's process-wide message handlers (registered by CommonUnits_Init).
#pragma once

#include "qel/msgqueue.h"

// Configuration change 0x10007: dispatches by group (wParam). 1 when group 11
// was handled, else 0.
int ProcessConfigChangeMSG(QEL_MsgQueueHelper::msgObject& msg);
// Notification 2121: a line's state changed.
int ProcessAccountMSG(QEL_MsgQueueHelper::msgObject& msg);

// Configuration groups that the dispatcher serves.
enum {
    CONFIG_GROUP_CALL_WAITING = 11,
    CONFIG_GROUP_FEATURE_SYNC = 37,
    CONFIG_GROUP_RING_FILES = 53,
    CONFIG_GROUP_WALLPAPER = 86,
};

enum { ACCOUNT_MSG_STATE_CHANGED = 2121 };
