// Shown texts of time stamps: the clock in the 12- and 24-hour formats, the
// day words by the local calendar in three zones, the seven date layouts and
// the texts of stamps that have no local date.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Setting/DateTime/DateAndTimeController.h"
#include "Setting/TimeFormat/TimeFormat.h"
#include "Setting/setting_api.h"
#include "config/configParser.h"
#include "local_zone.h"
#include "platform/device.h"
#include "platform/log_capture.h"
#include "setting_fixture.h"

namespace {

using settingtest::LocalZone;

// The warning logged when the configured time format is neither 0 nor 1.
const char kInvalidFormat[] = "Setting_CallLogTime2String Invalid format!";

class TimeFormatTest : public settingtest::SettingTest {
protected:
    // The controller is released before the base fixture is taken down, so no instance carries
    // over into the next test.
    void TearDown() override
    {
        NS_SETTING::CDateAndTimeController::ReleaseInstance();
        settingtest::SettingTest::TearDown();
    }
    // Takes the date layout first and the time format second: formats(2, 1) gives 2015-03-02 and
    // 23:59.
    static void formats(int date, int time)
    {
        configParser_SetConfigInt("LocalTimeDateFormatType", date);
        configParser_SetConfigInt("LocalTimeTimeFormatType", time);
    }
};

// Format 0 is the 12-hour clock, where hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM. Format
// 1 is the 24-hour clock; other values fall back to it with a warning.
TEST_F(TimeFormatTest, ClockFollowsTheTimeFormat)
{
    const struct {
        int type;
        int hour;
        int minute;
        const char* shown;
        bool warned;
    } cases[] = {
        {0, 0, 7, "12:07 AM", false},  {0, 1, 5, "01:05 AM", false},  {0, 11, 59, "11:59 AM", false},
        {0, 12, 0, "12:00 PM", false}, {0, 13, 5, "01:05 PM", false}, {0, 23, 59, "11:59 PM", false},
        {1, 0, 7, "00:07", false},     {1, 12, 0, "12:00", false},    {1, 23, 59, "23:59", false},
        {-1, 0, 7, "00:07", true},     {2, 13, 5, "13:05", true},
    };
    for (const auto& c : cases) {
        configParser_SetConfigInt("LocalTimeTimeFormatType", c.type);
        // A new capture for each case, so a warning from one before cannot be counted here.
        platform::LogCapture log;
        EXPECT_EQ(GetHourMinute(c.hour, c.minute), c.shown) << c.type << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(log.contains(kInvalidFormat), c.warned) << c.type;
    }
    // The getter returns the configured value as it is: the last case left 2, although the clock
    // was shown as for 1.
    EXPECT_EQ(Setting_GetCurTimeFormatType(), 2);
}

// Weekdays count from 0 for Sunday and months from 1; an index outside the table gives an empty
// text.
TEST_F(TimeFormatTest, NameTables)
{
    EXPECT_EQ(GetWeeday(0), "Sun");
    EXPECT_EQ(GetWeeday(6), "Sat");
    EXPECT_EQ(GetWeeday(7), "");
    EXPECT_EQ(GetWeeday(-1), "");
    EXPECT_EQ(GetWeedayFull(3), "Wednesday");
    EXPECT_EQ(GetMonth(1), "Jan");
    EXPECT_EQ(GetMonth(12), "Dec");
    EXPECT_EQ(GetMonth(0), "");
    EXPECT_EQ(GetMonth(13), "");
}

// "Now" is Tuesday 10 March 2015, 15:30 local time. In New York the clocks
// went forward on Sunday 8 March, so the week before today is an hour short
// of 7 x 86400 s; in Kolkata local midnight is not a multiple of 86400.
TEST_F(TimeFormatTest, DayWordsFollowTheLocalCalendar)
{
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        LocalZone local(zone);
        formats(2, 1);
        platform::setLocalTime(LocalZone::at(2015, 3, 10, 15, 30));
        // Taken from the calendar and not by subtracting seconds, so it is right in all three
        // zones.
        const time_t midnight = LocalZone::at(2015, 3, 10);
        // Pairs on both sides of each limit. Today runs to 23:59:59, even past the present 15:30.
        // Weekday names reach back to 3 March 00:00, seven calendar days; one second earlier and
        // from tomorrow on a date is shown.
        const struct {
            time_t when;
            const char* shown;
        } cases[] = {
            {midnight, "Today 00:00"},
            {LocalZone::at(2015, 3, 10, 23, 59, 59), "Today 23:59"},
            {midnight - 1, "Yesterday 23:59"},
            {LocalZone::at(2015, 3, 9), "Yesterday 00:00"},
            {LocalZone::at(2015, 3, 9) - 1, "Sunday 23:59"},
            {LocalZone::at(2015, 3, 4, 8, 15), "Wednesday 08:15"},
            {LocalZone::at(2015, 3, 3), "Tuesday 00:00"},
            {LocalZone::at(2015, 3, 3) - 1, "2015-03-02"},
            {LocalZone::at(2015, 3, 11), "2015-03-11"},
            {LocalZone::at(2016, 3, 10, 12), "2016-03-10"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Setting_CallLogTime2String(static_cast<long>(c.when), " "), c.shown) << c.when;
        }
        configParser_SetConfigInt("LocalTimeTimeFormatType", 0);
        EXPECT_EQ(Setting_CallLogTime2String(static_cast<long>(midnight - 1), "--"), "Yesterday 11:59 PM")
            << "one blank, whatever the separator";
    }
}

// The present is years after both stamps, so the day words cannot apply. 5 January and 14 March
// have different day and month numbers, which tells 05/01 from 01/05. Types 7 and -1 have no
// layout and give an empty text.
TEST_F(TimeFormatTest, DatesInTheSevenLayouts)
{
    LocalZone local("Asia/Kolkata");
    platform::setLocalTime(LocalZone::at(2020, 6, 1, 12));
    const time_t monday = LocalZone::at(2015, 1, 5, 12);
    const time_t saturday = LocalZone::at(2009, 3, 14, 23, 59);
    const struct {
        int type;
        const char* monday;
        const char* saturday;
    } cases[] = {
        {0, "Mon Jan 05", "Sat Mar 14"},   {1, "05-Jan-2015", "14-Mar-2009"}, {2, "2015-01-05", "2009-03-14"},
        {3, "05/01/2015", "14/03/2009"},   {4, "01/05/15", "03/14/09"},       {5, "05 Jan 2015", "14 Mar 2009"},
        {6, "Mon 05 Jan", "Sat 14 Mar"},   {7, "", ""},                       {-1, "", ""},
    };
    for (const auto& c : cases) {
        formats(c.type, 1);
        EXPECT_EQ(Setting_CallLogTime2String(static_cast<long>(monday), " "), c.monday) << c.type;
        EXPECT_EQ(Setting_CallLogTime2String(static_cast<long>(saturday), " "), c.saturday) << c.type;
        EXPECT_EQ(Setting_GetCurDateFormatType(), c.type);
    }
    formats(7, 1);
    EXPECT_EQ(Setting_CallLogTime2String(static_cast<long>(LocalZone::at(2020, 6, 2, 9)), " "), "")
        << "tomorrow is a date too";
    // The day words do not use the date layout, so they still appear with the unknown type 7.
    EXPECT_EQ(Setting_CallLogTime2String(static_cast<long>(LocalZone::at(2020, 6, 1, 9)), " "), "Today 09:00");
}

TEST_F(TimeFormatTest, StampsFarFromNow)
{
    LocalZone local("UTC");
    formats(2, 1);
    platform::setLocalTime(LocalZone::at(2024, 5, 1, 10));
    // One second before the epoch is an ordinary time stamp and not an error value.
    EXPECT_EQ(Setting_CallLogTime2String(-1, " "), "1969-12-31");
    EXPECT_EQ(Setting_CallLogTime2String(0, " "), "1970-01-01");
    // 2^40 seconds is some 34,800 years after 1970; the year is written with all its digits.
    EXPECT_EQ(Setting_CallLogTime2String(1L << 40, " "), "36812-02-20");

    platform::LogCapture log;
    // The year of this stamp does not fit into the int of struct tm, so there is no local time to
    // show and the fixed placeholder text is returned.
    EXPECT_EQ(Setting_CallLogTime2String(LONG_MAX, " "), "XXXX-XX-XX XX:XX:XX");
    EXPECT_TRUE(log.contains("Setting_CallLogTime2String tmLocal == NULL"));
}

}  // namespace
