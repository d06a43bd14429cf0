// Records of the date-and-time page, exchanged with the settings screens.
#pragma once

#include <list>
#include <string>

// The date and time format types: date 0 to 6 (the layouts of the time
// formatting), time 0 for the 12-hour clock, any other value the 24-hour
// clock. Both -1 (not set) after Reset().
struct DateAndTimeFormatData {
    int m_iDateFormatType;
    int m_iTimeFormatType;

    DateAndTimeFormatData() { Reset(); }
    void Reset()
    {
        m_iDateFormatType = -1;
        m_iTimeFormatType = -1;
    }
};

// Whether the time comes from DHCP.
struct DateTimeDHCPData {
    bool m_bDhcpTime;

    DateTimeDHCPData() { Reset(); }
    void Reset() { m_bDhcpTime = false; }
};

// The general part of the page. The time zone is one text: the time part,
// one blank, the zone part (as the time-zone list offers it).
struct DateTimeGeneralData {
    int m_iTimeType;
    std::string m_strTimeZone;
    std::string m_strNtpServer1;
    std::string m_strNtpServer2;
    int m_iDaylightSaving;

    DateTimeGeneralData() { Reset(); }
    void Reset()
    {
        m_iTimeType = -1;
        m_strTimeZone.clear();
        m_strNtpServer1.clear();
        m_strNtpServer2.clear();
        m_iDaylightSaving = -1;
    }
};

// The time zones offered, each "<time part> <zone part>", in file order.
typedef std::list<std::string> TimeZoneListData;
