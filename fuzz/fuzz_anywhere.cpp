// The XSI answers of the anywhere locations: any bytes as the answer file of
// the list command and of the single-location command (both GET), through
// their ParseReponseCmd. A list never grows past its bound, a read location
// is also the key number, and a list written from what was read reads back
// the same.
#include "AnyWhere/AnywhereCmdParsers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    const char* const path = "/tmp/anywhere_cmd0";
    phonefuzz::writeDeviceFile(path, data, size);

    CAnywhereLocationsCmdParser list(IAnywhereCmdParser::EAM_GET);
    if (list.ParseReponseCmd(path)) {
        SAYWLocationArray read;
        list.GetLocationArray(read);
        FUZZ_CHECK(read.size() <= static_cast<size_t>(IAnywhereCmdParser::kMaxLocations));
        // What the phone writes from it, it reads back.
        CAnywhereLocationsCmdParser writer(IAnywhereCmdParser::EAM_PUT);
        writer.SetLocationArray(read);
        const char* const again = "/tmp/anywhere_cmd1";
        FUZZ_CHECK(writer.SaveRequestCmdToFile(again));
        CAnywhereLocationsCmdParser reader(IAnywhereCmdParser::EAM_GET);
        FUZZ_CHECK(reader.ParseReponseCmd(again));
        SAYWLocationArray back;
        reader.GetLocationArray(back);
        FUZZ_CHECK(back.size() == read.size());
        FUZZ_CHECK(back.m_bAlertAllLocationsForClickToDialCalls == read.m_bAlertAllLocationsForClickToDialCalls);
        for (size_t i = 0; i < read.size(); ++i) {
            FUZZ_CHECK(back.m_vecLocations[i].m_strPhoneNumber == read.m_vecLocations[i].m_strPhoneNumber);
            FUZZ_CHECK(back.m_vecLocations[i].m_bActive == read.m_vecLocations[i].m_bActive);
        }
    }

    CAnywhereModifyLoactionCmdParser detail(IAnywhereCmdParser::EAM_GET);
    detail.SetLocationData("key", SAYWLocation());
    const bool parsed = detail.ParseReponseCmd(path);
    SAYWLocation location;
    detail.GetLocationData(location);
    if (parsed) {
        FUZZ_CHECK(detail.GetKeyNumber() == location.m_strPhoneNumber);
    }
    // The suffix stays one segment whatever the number read.
    const std::string suffix = detail.GetURISuffix();
    FUZZ_CHECK(suffix.find('/', sizeof("services/BroadWorksAnywhere/Location/") - 1) == std::string::npos);
    phonefuzz::drain();
    return 0;
}
