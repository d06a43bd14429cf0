// Entry points of libPhoneUtil and its error texts.
#pragma once

#include <string>

// Start-up of the library (called once by phonegui): watchdog feeder, feature
// synchronisation, status list, forward and DND logic, contact images,
// programmable keys, then the configuration-change dispatcher (0x10007) and
// the line-state handler (2121). Returns the registry's result of the last
// registration.
int CommonUnits_Init();
// Teardown, in the reverse spirit: handlers first, watchdog feeder last.
void CommonUnits_Final();

// Error ids that the directories store when they refuse a request.
enum {
    CU_ERR_GROUP_NAME_EXISTED = -1,
    CU_ERR_CONTACT_NAME_EXISTED = -2,
    CU_ERR_INVALID_GROUP_ID = -3,
    CU_ERR_GROUP_NOT_EXISTED = -4,
    CU_ERR_CONTACT_NOT_EXISTED = -5,
    CU_ERR_CONTACT_LIST_FULL = -7,
    CU_ERR_BLACKLIST_FULL = -8,
    CU_ERR_GROUP_LIST_FULL = -9,
    CU_ERR_CONTACT_NOT_LOCAL = -10,
    CU_ERR_CONTACT_NOT_BLACK = -12,
    CU_ERR_CONTACT_SYNCING = -13,
    CU_ERR_ALLOC_MEMORY = -50,
    CU_ERR_ARGS = -100,
};

// Stores the last error id; returns the id stored before.
int CommonUnits_SetErrorId(int id);
// Text of the last error id; "" when it has no text.
std::string CommonUnits_GetErrorInfo();
// Text of any id; "Undefined Error!" when it has no text.
std::string CommonUnits_RGetStringByErrorId(int id);

// The Bluetooth headset (Bluetooth_HSPlayRing, Bluetooth_HSStopRing and the
// rest of the Bluetooth interface).
#include "CommonUnits/Bluetooth_api.h"
