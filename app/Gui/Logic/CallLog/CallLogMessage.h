// The call log's handler of configuration changes (registered by
// CallLog_RegisterMessage for 0x10007). Always 0; synchronous senders get
// their answer through the reply.
#pragma once

#include "qel/msgqueue.h"

namespace NS_CALLLOG {
int OnCallLogMessage(QEL_MsgQueueHelper::msgObject& msg);
}  // namespace NS_CALLLOG
