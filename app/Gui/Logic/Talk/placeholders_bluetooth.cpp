// Talk logic: the headset button messages, until the session manager and the
// call log are built (see docs/placeholders.md). Main thread only.
#include <cstdio>

#include "Talk/talk_api.h"
#include "platform/journal.h"
#include "qel/msgqueue.h"

int talk_ProcessPhoneMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != TALK_MSG_BT_REDIAL && msg.message != TALK_MSG_BT_END_CALL) {
        return 0;
    }
    char entry[64];
    snprintf(entry, sizeof(entry), "talk_ProcessPhoneMsg(0x%x, %lu, %ld)", msg.message,
             static_cast<unsigned long>(msg.wParam), static_cast<long>(msg.lParam));
    platform::journal::record(entry);
    return 1;
}
