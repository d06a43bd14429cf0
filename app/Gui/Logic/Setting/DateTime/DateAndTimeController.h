// The date-and-time page: time type, time and date formats, the DHCP time
// switch, the NTP servers, the time zone with daylight saving, the clock, and
// the time zones offered. Writing a key sends nothing: the stored keys are
// what the rest of the phone reads.
#pragma once

#include <ctime>
#include <string>

#include "Setting/DateTime/DateAndTimeData.h"
#include "Setting/DateTime/DateAndTimeModel.h"
#include "Setting/Framework/SettingFramework.h"

namespace NS_SETTING {

class CDateAndTimeController {
    NS_SETTING_MODEL_CONTROLLER(CDateAndTimeController, CDateAndTimeModel, m_pController)

    bool GetDateAndTimeFormat(DateAndTimeFormatData* data) const;
    // Writes the date format type, then the time format type.
    void SetDateAndTimeFormat(const DateAndTimeFormatData& data);
    bool GetDHCPData(DateTimeDHCPData* data) const;
    void SetDHCPData(const DateTimeDHCPData& data);
    bool GetGeneralData(DateTimeGeneralData* data) const;
    // Writes time type, time zone, NTP server 1, NTP server 2, daylight saving.
    void SetGeneralData(const DateTimeGeneralData& data);
    // "<time part> <zone part>"; "" without a model.
    std::string GetCurrentTimeZone() const;
    // Stored whether or not the list offers it.
    void SetCurrentTimeZone(const std::string& timeZone);
    // Appends the zones offered.
    bool GetTimeZoneList(TimeZoneListData* list) const;
    bool ReloadTimeZoneList();
    // Sets the phone's clock to the local time of the record: its year
    // (years since 1900) and month (0 to 11) reach the clock as the calendar
    // year and month. False when the clock refuses the time.
    bool SetLocalTime(const tm& when);
    // The phone's local time in seconds.
    time_t GetLocalTime() const;
};

}  // namespace NS_SETTING
