// Settings core: the call time text of the call-log screens, until the
// settings core with its date formats is built (see docs/placeholders.md).
#include <ctime>

#include "Setting/setting_api.h"

std::string Setting_CallLogTime2String(long time, const std::string& separator)
{
    const time_t when = static_cast<time_t>(time);
    struct tm shown;
    if (localtime_r(&when, &shown) == nullptr) {
        return std::string();
    }
    const time_t now = std::time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    char clock[16];
    std::strftime(clock, sizeof(clock), "%H:%M", &shown);
    // Days apart, counted on the local calendar.
    struct tm dayOfCall = shown;
    dayOfCall.tm_hour = 12;
    dayOfCall.tm_min = dayOfCall.tm_sec = 0;
    struct tm dayNow = today;
    dayNow.tm_hour = 12;
    dayNow.tm_min = dayNow.tm_sec = 0;
    const double days = std::difftime(std::mktime(&dayNow), std::mktime(&dayOfCall)) / 86400.0;
    if (days > -0.5 && days < 0.5) {
        return "Today" + separator + clock;
    }
    if (days >= 0.5 && days < 1.5) {
        return "Yesterday" + separator + clock;
    }
    char date[16];
    std::strftime(date, sizeof(date), "%Y-%m-%d", &shown);
    return date + separator + clock;
}
