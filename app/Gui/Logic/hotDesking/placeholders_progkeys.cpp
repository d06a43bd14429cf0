// Hot desking: entering local hot desking, until the logon wizard is built
// (see docs/placeholders.md).
#include <string>

#include "hotDesking/hotdesking_api.h"
#include "platform/journal.h"

void hotDesking_Enter(const char* data, int flag)
{
    platform::journal::record(std::string("hotDesking_Enter(") + (data == nullptr ? "null" : data) + ", " +
                              std::to_string(flag) + ")");
}
