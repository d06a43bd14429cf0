// Shown texts of times for the call logs and the text messages, in the time
// and date formats of the date-and-time settings (read again on every call).
// Setting_CallLogTime2String and the format queries are in setting_api.h.
#pragma once

#include <string>

// "HH:MM" for the 24-hour clock; "HH:MM AM" / "HH:MM PM" for the 12-hour
// clock (time format type 0), where hour 0 shows as 12 AM and 12 as 12 PM.
// Hour 0 to 23.
std::string GetHourMinute(int hour, int minute);
// "Sun" to "Sat" for 0 to 6; "" for any other day.
std::string GetWeeday(const int& day);
// "Sunday" to "Saturday" for 0 to 6; "" for any other day.
std::string GetWeedayFull(int day);
// "Jan" to "Dec" for 1 to 12; "" for any other month.
std::string GetMonth(const int& month);
