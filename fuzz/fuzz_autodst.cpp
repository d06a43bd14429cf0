// The time-zone file AutoDST.xml: any bytes as the user copy, read again
// through the date-and-time controller; every offered zone is "<time> <zone>"
// with both parts present.
#include <string>

#include "Setting/DateTime/DateAndTimeController.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    phonefuzz::setUp();
    phonefuzz::writeDeviceFile("/config/data/AutoDST.xml", data, size);
    NS_SETTING::CDateAndTimeController* controller = NS_SETTING::CDateAndTimeController::GetInstance();
    const bool loaded = controller->ReloadTimeZoneList();
    TimeZoneListData zones;
    FUZZ_CHECK(controller->GetTimeZoneList(&zones));
    FUZZ_CHECK(loaded || zones.empty());
    for (const std::string& zone : zones) {
        const std::string::size_type blank = zone.find(' ');
        FUZZ_CHECK(blank != std::string::npos && blank > 0 && blank + 1 < zone.size());
    }
    controller->SetCurrentTimeZone(phonefuzz::text(data, size > 200 ? 200 : size));
    controller->GetCurrentTimeZone();
    return 0;
}
