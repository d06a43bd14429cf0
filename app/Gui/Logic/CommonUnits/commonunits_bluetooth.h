// Bluetooth headset of libPhoneUtil: the commands other libraries give it.
#pragma once

// Messages of the Bluetooth manager's thread "bluetooththread".
enum {
    BLUETOOTH_MSG_HS_RING = 2650,  // wParam 1 start ringing the headset, 0 stop
};

// Makes the connected headset ring, or stops it (posted to the manager's thread).
void Bluetooth_HSPlayRing();
void Bluetooth_HSStopRing();
