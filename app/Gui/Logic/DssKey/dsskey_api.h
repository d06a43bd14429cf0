// DSS keys and expansion modules (key logic).
#pragma once

// Commands of dsskey_EHSCtrl for a wireless headset on an expansion port.
enum {
    DSSKEY_EHS_OPEN = 0,
    DSSKEY_EHS_CLOSE = 1,
    DSSKEY_EHS_RING = 2,
};

// Sends a command to the wireless headset adapter on an expansion port (the
// expansion-module device's control request). Returns the request's result,
// or -14 when the expansion-module device is not open.
int dsskey_EHSCtrl(int port, int command);
