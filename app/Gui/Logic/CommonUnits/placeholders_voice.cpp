// Bluetooth headset ring commands, until the Bluetooth manager is built (see
// docs/placeholders.md): they are posted to the manager's thread as the
// Bluetooth interface does; without that thread nothing receives them.
#include "CommonUnits/commonunits_api.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

namespace {

void postHeadsetRing(int on)
{
    QEL_THREAD_HANDLE thread = msgGetThreadByName("bluetooththread");
    if (thread != nullptr) {
        msgPostMsgToThread(thread, BLUETOOTH_MSG_HS_RING, static_cast<QEL_WPARAM>(on), 0);
    }
}

}  // namespace

void Bluetooth_HSPlayRing()
{
    platform::journal::record("Bluetooth_HSPlayRing()");
    postHeadsetRing(1);
}

void Bluetooth_HSStopRing()
{
    platform::journal::record("Bluetooth_HSStopRing()");
    postHeadsetRing(0);
}
