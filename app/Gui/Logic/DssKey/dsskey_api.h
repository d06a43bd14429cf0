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

namespace QEL_MsgQueueHelper {
class msgObject;
}
// A key press from a device outside the keypad (wParam the key code, pressed
// when lParam is 0), handled on "app_phoneCore".
enum { PHONE_MSG_EXP_KEY_PRESS = 0xa8006 };
// The key logic's message handler (registered by dsskey_Init).
int dsskey_ManagerMSG(QEL_MsgQueueHelper::msgObject& msg);
