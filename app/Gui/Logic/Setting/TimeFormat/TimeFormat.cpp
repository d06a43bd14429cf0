/*
 * Turns a timestamp into display text, choosing between a day word with the time of day and a
 * plain date. Setting_CallLogTime2String breaks the timestamp and the current time into local
 * fields, compares the timestamp with local midnights from LocalDayStart, and passes the fields on
 * to GetHourMinute or DateText. The code keeps no state between calls: both format types come from
 * the date-and-time controller through FormatData. When that fails the type is -1, which gives a
 * 24-hour time but an empty date.
 */
#include "Setting/TimeFormat/TimeFormat.h"

#include <cstdio>
#include <ctime>

#include "Setting/DateTime/DateAndTimeController.h"
#include "Setting/setting_api.h"
#include "platform/device.h"
#include "qel/trace.h"

namespace {

const int kLogModule = 8;
// Room of a shown text, the last byte always the end.
const size_t kTextRoom = 261;

// Sunday comes first because tm_wday counts from 0 for Sunday.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kWeekdaysFull[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// On false the callers return -1 and leave the data unread.
bool FormatData(DateAndTimeFormatData* data)
{
    NS_SETTING::CDateAndTimeController* controller = NS_SETTING::CDateAndTimeController::GetInstance();
    return controller != nullptr && controller->GetDateAndTimeFormat(data);
}

// The start of the local calendar day `days` after the day of `now` (negative:
// before), so that days of 23 or 25 hours count as one day.
time_t LocalDayStart(const struct tm& now, int days)
{
    struct tm day = now;
    // May leave the month's range; mktime normalizes it. On 1 March, -1 day gives day 0, which
    // becomes the last day of February.
    day.tm_mday += days;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    // Lets mktime work out daylight saving for the target day. Keeping the flag of now would put
    // midnight an hour off when the clocks change in between.
    day.tm_isdst = -1;
    return mktime(&day);
}

// The date in a date format type; "" for an unknown type.
std::string DateText(const struct tm& shown, int type)
{
    const int year = shown.tm_year + 1900;
    const int month = shown.tm_mon + 1;
    const std::string weekday = GetWeeday(shown.tm_wday);
    const std::string monthName = GetMonth(month);
    char text[kTextRoom];
    // Types outside 0 to 6 write nothing below, so this is what makes their result empty.
    text[0] = '\0';
    switch (type) {
    case 0:
        snprintf(text, sizeof(text), "%s %s %02d", weekday.c_str(), monthName.c_str(), shown.tm_mday);
        break;
    case 1:
        snprintf(text, sizeof(text), "%02d-%s-%d", shown.tm_mday, monthName.c_str(), year);
        break;
    case 2:
        snprintf(text, sizeof(text), "%d-%02d-%02d", year, month, shown.tm_mday);
        break;
    case 3:
        snprintf(text, sizeof(text), "%02d/%02d/%d", shown.tm_mday, month, year);
        break;
    case 4:
        // The year with two digits, as the other fields have.
        snprintf(text, sizeof(text), "%02d/%02d/%02d", month, shown.tm_mday, (year % 100 + 100) % 100);
        break;
    case 5:
        snprintf(text, sizeof(text), "%02d %s %d", shown.tm_mday, monthName.c_str(), year);
        break;
    case 6:
        snprintf(text, sizeof(text), "%s %02d %s", weekday.c_str(), shown.tm_mday, monthName.c_str());
        break;
    default:
        break;
    }
    text[kTextRoom - 1] = '\0';
    return text;
}

}  // namespace

extern "C" int Setting_GetCurTimeFormatType()
{
    DateAndTimeFormatData data;
    return FormatData(&data) ? data.m_iTimeFormatType : -1;
}

extern "C" int Setting_GetCurDateFormatType()
{
    DateAndTimeFormatData data;
    return FormatData(&data) ? data.m_iDateFormatType : -1;
}

std::string GetHourMinute(int hour, int minute)
{
    char text[kTextRoom];
    const int type = Setting_GetCurTimeFormatType();
    if (type == 0) {
        // Taken from the full hour, before the modulo drops the half of the day: 15:07 becomes 3
        // and PM, shown as "03:07 PM".
        const bool afternoon = hour >= 12;
        int shownHour = hour % 12;
        if (shownHour == 0) {
            shownHour = 12;
        }
        snprintf(text, sizeof(text), "%02d:%02d %s", shownHour, minute, afternoon ? "PM" : "AM");
    } else {
        if (type != 1) {
            app_log(kLogModule, APP_LOG_WARNING, "Setting_CallLogTime2String Invalid format!");
        }
        snprintf(text, sizeof(text), "%02d:%02d", hour, minute);
    }
    text[kTextRoom - 1] = '\0';
    return text;
}

std::string GetWeeday(const int& day)
{
    return day >= 0 && day < 7 ? kWeekdays[day] : "";
}

std::string GetWeedayFull(int day)
{
    return day >= 0 && day < 7 ? kWeekdaysFull[day] : "";
}

std::string GetMonth(const int& month)
{
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

std::string Setting_CallLogTime2String(long time, const std::string& /*separator*/)
{
    const time_t when = static_cast<time_t>(time);
    struct tm shown;
    if (localtime_r(&when, &shown) == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "Setting_CallLogTime2String tmLocal == NULL");
        return "XXXX-XX-XX XX:XX:XX";
    }
    // Day words follow the local calendar: "today" begins at local midnight.
    const time_t now = netGetLocalTime();
    struct tm local;
    if (localtime_r(&now, &local) == nullptr) {
        app_log(kLogModule, APP_LOG_WARNING, "Setting_CallLogTime2String tmLocal == NULL");
        return "XXXX-XX-XX XX:XX:XX";
    }
    // The four midnights bound half-open ranges, so a time exactly at midnight belongs to the day
    // it starts.
    const time_t today = LocalDayStart(local, 0);
    const time_t tomorrow = LocalDayStart(local, 1);
    const time_t yesterday = LocalDayStart(local, -1);
    const time_t weekAgo = LocalDayStart(local, -7);
    if (when >= today && when < tomorrow) {
        return "Today " + GetHourMinute(shown.tm_hour, shown.tm_min);
    }
    if (when >= yesterday && when < today) {
        return "Yesterday " + GetHourMinute(shown.tm_hour, shown.tm_min);
    }
    // Covers two to seven days back. On a Wednesday that is last Wednesday to Monday, so each
    // weekday name stands for one date.
    if (when >= weekAgo && when < yesterday) {
        return GetWeedayFull(shown.tm_wday) + " " + GetHourMinute(shown.tm_hour, shown.tm_min);
    }
    // Reached by times before weekAgo and by times from tomorrow on; the text then has no time of
    // day.
    return DateText(shown, Setting_GetCurDateFormatType());
}
