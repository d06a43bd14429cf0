// The server's park notification: any bytes as the extra data of 0xa0044,
// posted to the main queue as the SIP user agent posts it and handed to the
// park manager by the registry. Nothing may be read past the data, and the
// party kept is terminated text.
#include <cstring>

#include "CallPark/CallParkManager.h"
#include "CallPark/callpark_api.h"
#include "config/configParser.h"
#include "fuzz_support.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"

namespace {

bool terminated(const QEL_StringHelper::chReferenceStringT<char>& s)
{
    return std::strlen(static_cast<const char*>(s)) == static_cast<size_t>(s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    static bool started = false;
    if (!started) {
        started = true;
        configParser_SetConfigInt("CallParkVisualNotifySwitch", 1);
        configParser_SetConfigInt("BSFTActive", 1);
        callPark_Init();
    }
    if (size > static_cast<size_t>(kMaxExtraDataSize)) {
        size = static_cast<size_t>(kMaxExtraDataSize);
    }
    msgPostMsgToThreadEx(platform::mainQueue(), 0xa0044, 1, 0, static_cast<int>(size), data);
    phonefuzz::drain();
    const ParkSIPMSGHelper& party = GetCallParkManager()->GetParkSIPMSGHelper();
    FUZZ_CHECK(terminated(party.GetNumber()) && terminated(party.GetDisplayName()));
    FUZZ_CHECK(GetCallParkManager()->InFlightNotifies() <= 1);
    return 0;
}
