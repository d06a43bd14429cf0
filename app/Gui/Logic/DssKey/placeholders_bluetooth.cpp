// Key logic: the outside key presses, until the key logic is built (see
// docs/placeholders.md). Main thread only.
#include "DssKey/dsskey_api.h"
#include "qel/msgqueue.h"
#include "qel/trace.h"
#include "ui/framework.h"

int dsskey_ManagerMSG(QEL_MsgQueueHelper::msgObject& msg)
{
    if (msg.message != PHONE_MSG_EXP_KEY_PRESS) {
        return 0;
    }
    app_log(22, APP_LOG_INFO, "Desktop: PHONE_MSG_EXP_KEY [0x%x][%d]\n", static_cast<unsigned int>(msg.wParam),
            static_cast<int>(msg.lParam));
    inputHook_SendKey(static_cast<int>(msg.wParam), msg.lParam == 0);
    return 1;
}
