// CSTA requests (message 0x10014): any bytes as the document, through the
// processor's parse and its handling with no call in progress (every request
// ends as a fault or a placed-call attempt; the response file is rewritten).
#include "Talk/CSTA/CSTAProcesser.h"
#include "fuzz_support.h"
#include "qel/msgqueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const CSTARequest request = CCSTAProcesser::ParseRequest(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(request.eOperation >= CSTA_OP_NONE && request.eOperation <= CSTA_OP_RECONNECT);
    if (size > 0 && size <= static_cast<size_t>(kMaxExtraDataSize)) {
        QEL_MsgQueueHelper::msgObject msg(CSTA_MSG_REQUEST, 0, 0);
        msg.SetExtraData(data, static_cast<int>(size));
        CCSTAProcesser::GetInstace().ProcessCSTA(msg);
    }
    phonefuzz::drain();
    return 0;
}
