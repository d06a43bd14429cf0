// Remote requests (the extra data of 0x30017): any bytes through the request
// parse and every command they yield, on the recorded stand-ins (keys, calls,
// reboots and provisioning are only recorded). "IP:" commands are left out:
// their acknowledgement is a download to the address named.
#include <cstring>
#include <list>
#include <string>

#include "ActionUR/ActionUri/ActionUri.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/journal.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static NS_AU::CActionUri* uri = [] {
        configParser_SetConfigString("AURILimitIP", "any");
        return NS_AU::CActionUri::GetInstance();
    }();
    if (size > static_cast<size_t>(kMaxExtraDataSize)) {
        return 0;
    }
    QEL_MsgQueueHelper::msgObject msg(0x30017, 0, 0);
    msg.SetExtraData(data, static_cast<int>(size));
    const bool queued = uri->MyParseCode(msg);
    const void* nul = memchr(data, 0, size);
    const size_t length = nul != nullptr ? static_cast<const uint8_t*>(nul) - data : size;
    FUZZ_CHECK(!queued || (nul != nullptr && length <= 260));
    for (const std::string& command : uri->TakePendingCommands()) {
        if (command.compare(0, 3, "IP:") != 0) {
            uri->DoCmd(command);
        }
    }
    phonefuzz::drain();
    platform::journal::clear();
    platform::clearRemoteMessages();
    return 0;
}
