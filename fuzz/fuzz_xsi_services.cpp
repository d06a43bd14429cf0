// The XSI answers of the call services: any bytes as the answer file of each
// command's parse (simultaneous ring, remote office, mobility, group night
// forwarding, and both calling-line identity services). A parse that
// succeeds leaves texts without a NUL inside and values in their ranges.
#include <cstring>

#include "BWCallControl/bwcallcontrol_api.h"
#include "fuzz_support.h"

namespace {

bool terminated(const QEL_StringHelper::chReferenceStringT<char>& s)
{
    return std::strlen(static_cast<const char*>(s)) == static_cast<size_t>(s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const char* const path = "/tmp/xsiaction_cmd0";
    phonefuzz::writeDeviceFile(path, data, size);

    CSimultaneousRingParse simRing;
    if (simRing.ParseReponseCmdFromFile(path)) {
        for (const SSimRingLocation& location : simRing.GetSimultaneousRingInfo().m_vecLocations) {
            FUZZ_CHECK(terminated(location.m_strAddress));
        }
    }
    CRemoteOfficeParse remoteOffice;
    if (remoteOffice.ParseReponseCmdFromFile(path)) {
        FUZZ_CHECK(remoteOffice.GetRemotePhoneNumber() != nullptr);
    }
    CMobilityParse mobility;
    if (mobility.ParseReponseCmdFromFile(path)) {
        const SMobility& info = mobility.GetMobilityInfo();
        FUZZ_CHECK(info.m_nPhonesToRing >= MOBILITY_RING_FIXED && info.m_nPhonesToRing <= MOBILITY_RING_BOTH);
        FUZZ_CHECK(terminated(info.m_strMobilePhoneNumber));
    }
    CGroupNightForwardParse nightForward;
    if (nightForward.ParseReponseCmdFromFile(path)) {
        const SGroupNightForward& info = nightForward.GetGroupNightForwardInfo();
        FUZZ_CHECK(terminated(info.m_strUserNightForwardingMode) && terminated(info.m_strHolidayScheduleName) &&
                   terminated(info.m_strBusinessHoursName));
    }
    for (const char* service : {kszBroadsoftACServiceName, kszBroadsoftACRServiceName}) {
        CAnonymousCall clid;
        clid.SetServiceName(service);
        clid.SetAnonymousCallState(true);
        if (!clid.ParseReponseCmdFromFile(path)) {
            FUZZ_CHECK(clid.GetAnonymousCallState());
        }
    }
    phonefuzz::drain();
    return 0;
}
