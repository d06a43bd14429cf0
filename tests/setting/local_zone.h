// The process's local time zone for one test: TZ set and tzset() run, the
// zone before put back at the end.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace settingtest {

class LocalZone {
public:
    explicit LocalZone(const char* zone)
    {
        const char* before = getenv("TZ");
        m_hadZone = before != nullptr;
        if (m_hadZone) {
            m_before = before;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadZone) {
            setenv("TZ", m_before.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

    // Seconds since 1970 of a local calendar time in this zone.
    static time_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        struct tm when;
        std::memset(&when, 0, sizeof(when));
        when.tm_year = year - 1900;
        when.tm_mon = month - 1;
        when.tm_mday = day;
        when.tm_hour = hour;
        when.tm_min = minute;
        when.tm_sec = second;
        when.tm_isdst = -1;
        return mktime(&when);
    }

private:
    bool m_hadZone = false;
    std::string m_before;
};

}  // namespace settingtest
