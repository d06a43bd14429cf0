// The server's call documents of call park: any bytes as the answer file of
// the list of calls and of the details of one call. Ids read are never
// empty, and every text is terminated.
#include <cstring>

#include "CallPark/CallParkActionCmds.h"
#include "CallPark/GetCallIDHelper.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const char* const path = "/tmp/xsiaction_cmd0";
    phonefuzz::writeDeviceFile(path, data, size);

    GetCallIDHelper::IdList ids;
    CallPark_ParseCallsSummary(path, ids);
    for (const GetCallIDHelper::String& id : ids) {
        FUZZ_CHECK(!id.IsEmpty() && std::strlen(static_cast<const char*>(id)) == static_cast<size_t>(id.GetLength()));
    }
    CallsDetial record;
    if (!CallPark_ParseCallsDetail(path, record)) {
        FUZZ_CHECK(record.m_strUserDN.empty());
    }
    phonefuzz::drain();
    return 0;
}
