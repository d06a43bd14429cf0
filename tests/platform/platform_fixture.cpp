/*
 * Holds one list, created on first use and without a lock, to which record appends.
 */
#include "platform_fixture.h"

namespace platformtest {

std::vector<Seen>& seen()
{
    static std::vector<Seen> list;
    return list;
}

void record(const std::string& who, const QEL_MsgQueueHelper::msgObject& msg)
{
    seen().push_back({who, msg.message, msg.wParam, msg.lParam, Worker::ExtraText(msg)});
}

}  // namespace platformtest
