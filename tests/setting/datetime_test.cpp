// The date-and-time page: formats, DHCP switch, general data with the time
// zone split at its first blank, the time zones of AutoDST.xml (user copy,
// factory copy, broken and odd files) and setting the clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <map>
#include <string>

#include "Setting/DateTime/DateAndTimeController.h"
#include "config/configParser.h"
#include "local_zone.h"
#include "platform/device.h"
#include "platform/journal.h"
#include "platform/log_capture.h"
#include "platform/loop.h"
#include "setting_fixture.h"
#include "test_root.h"

namespace {

using NS_SETTING::CDateAndTimeController;
using settingtest::LocalZone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The user copy is tried first; the factory copy is read only when the user copy cannot be loaded.
const char kUserFile[] = "/config/data/AutoDST.xml";
const char kFactoryFile[] = "/phone/factory/data/AutoDST.xml";
// Both messages contain "timezone" and only the factory one contains "Error !!", which is what the
// tests search for to tell which load failed.
const char kUserWarning[] = "Warning! Can't load timezone from [/config/data/AutoDST.xml] !\n";
const char kFactoryError[] = "Error !! Can't load timezone from factory config [/phone/factory/data/AutoDST.xml] !\n";

// Three of the five entries are usable. An empty or absent szZone or szTime drops the entry; the
// element's name does not matter, so Zone counts like DST; outer blanks are trimmed and the tab
// inside the Japan entry comes out as a blank.
const char kZones[] =
    "<DSTData>\n"
    "  <DST szTime=\"-5\" szZone=\"United States-Eastern Time\" iType=\"1\" szStart=\"3/2/7/2\"/>\n"
    "  <DST szTime=\"+5:30\" szZone=\"\" iType=\"0\"/>\n"
    "  <DST szZone=\"Nowhere\"/>\n"
    "  <Zone szTime=\"+8\" szZone=\"China(Beijing)\"/>\n"
    "  <DST szTime=\"  +9 \" szZone=\" Japan\t(Tokyo) \"/>\n"
    "</DSTData>\n";

class DateTimeTest : public settingtest::SettingTest {
protected:
    void TearDown() override
    {
        // The controller keeps the zones it has loaded, so it is released after each test; the
        // next test then loads from its own files.
        CDateAndTimeController::ReleaseInstance();
        settingtest::SettingTest::TearDown();
    }
    static CDateAndTimeController* controller() { return CDateAndTimeController::GetInstance(); }
    static TimeZoneListData zones()
    {
        // Starts empty because GetTimeZoneList appends to what it is given. The call is expected
        // to succeed even when there are no zones. EXPECT is used since a gtest ASSERT cannot
        // return from a function with a result.
        TimeZoneListData list;
        EXPECT_TRUE(controller()->GetTimeZoneList(&list));
        return list;
    }
};

TEST_F(DateTimeTest, FormatsAndDhcpSwitch)
{
    DateAndTimeFormatData format;
    // A new record holds -1 in both fields, a value that differs from those set below.
    EXPECT_EQ(format.m_iDateFormatType, -1);
    EXPECT_EQ(format.m_iTimeFormatType, -1);
    format.m_iDateFormatType = 4;
    format.m_iTimeFormatType = 0;
    controller()->SetDateAndTimeFormat(format);
    // The keys are checked directly before reading back through the controller, so a mistake made
    // the same way in both directions cannot hide.
    EXPECT_EQ(configParser_GetConfigInt("LocalTimeDateFormatType"), 4);
    EXPECT_EQ(configParser_GetConfigInt("LocalTimeTimeFormatType"), 0);
    DateAndTimeFormatData read;
    ASSERT_TRUE(controller()->GetDateAndTimeFormat(&read));
    EXPECT_EQ(read.m_iDateFormatType, 4);
    EXPECT_EQ(read.m_iTimeFormatType, 0);
    EXPECT_FALSE(controller()->GetDateAndTimeFormat(nullptr));

    DateTimeDHCPData dhcp;
    const struct {
        int stored;
        // Only a stored 1 means on; other non-zero values such as 5 and -1 read as off.
        bool on;
    } switches[] = {{1, true}, {0, false}, {5, false}, {-1, false}};
    for (const auto& c : switches) {
        configParser_SetConfigInt("LocalTimeDhcpTimeSwitch", c.stored);
        ASSERT_TRUE(controller()->GetDHCPData(&dhcp));
        EXPECT_EQ(dhcp.m_bDhcpTime, c.on) << c.stored;
    }
    // The loop left -1 in the key, so the 1 checked below can only come from this write.
    dhcp.m_bDhcpTime = true;
    controller()->SetDHCPData(dhcp);
    EXPECT_EQ(configParser_GetConfigInt("LocalTimeDhcpTimeSwitch"), 1);
    EXPECT_FALSE(controller()->GetDHCPData(nullptr));
}

TEST_F(DateTimeTest, TimeZoneSplitsAtTheFirstBlank)
{
    // Columns are the text given, the two stored parts and the text read back. Reading joins the
    // parts with a blank even if one is empty, so "+8" comes back as "+8 " and "" as " ". In "
    // UTC" the first blank is at the very start, which leaves the time part empty.
    const struct {
        const char* given;
        const char* time;
        const char* zone;
        const char* read;
    } cases[] = {
        {"+8 China(Beijing)", "+8", "China(Beijing)", "+8 China(Beijing)"},
        {"-5 United States-Eastern Time", "-5", "United States-Eastern Time", "-5 United States-Eastern Time"},
        {"+8", "+8", "", "+8 "},
        {" UTC", "", "UTC", " UTC"},
        {"", "", "", " "},
    };
    // The cases share the same two keys, so an empty part must overwrite what the case before
    // stored: "+8" has to clear the United States zone.
    for (const auto& c : cases) {
        controller()->SetCurrentTimeZone(c.given);
        EXPECT_EQ(configParser_GetConfigString("CurrentTimeZoneTime"), c.time) << c.given;
        EXPECT_EQ(configParser_GetConfigString("CurrentTimeZoneZone"), c.zone) << c.given;
        EXPECT_EQ(controller()->GetCurrentTimeZone(), c.read) << c.given;
    }
}

TEST_F(DateTimeTest, GeneralDataInAndOut)
{
    DateTimeGeneralData data;
    data.m_iTimeType = 1;
    // Goes through the same split as SetCurrentTimeZone: "+5:30" and "India(Calcutta)" end up in
    // separate keys and are joined again on reading.
    data.m_strTimeZone = "+5:30 India(Calcutta)";
    data.m_strNtpServer1 = "ntp1.example.net";
    data.m_strNtpServer2 = "";
    data.m_iDaylightSaving = 0;
    controller()->SetGeneralData(data);
    EXPECT_EQ(configParser_GetConfigInt("LocalTimeType"), 1);
    EXPECT_EQ(configParser_GetConfigString("CurrentTimeZoneTime"), "+5:30");
    EXPECT_EQ(configParser_GetConfigString("CurrentTimeZoneZone"), "India(Calcutta)");
    EXPECT_EQ(configParser_GetConfigString("LocalTimeServer1"), "ntp1.example.net");
    EXPECT_EQ(configParser_GetConfigString("LocalTimeServer2"), "");
    EXPECT_EQ(configParser_GetConfigInt("LocalTimeDaylightSaving"), 0);

    DateTimeGeneralData read;
    ASSERT_TRUE(controller()->GetGeneralData(&read));
    EXPECT_EQ(read.m_iTimeType, 1);
    EXPECT_EQ(read.m_strTimeZone, "+5:30 India(Calcutta)");
    EXPECT_EQ(read.m_strNtpServer1, "ntp1.example.net");
    EXPECT_EQ(read.m_strNtpServer2, "");
    EXPECT_EQ(read.m_iDaylightSaving, 0);
    EXPECT_FALSE(controller()->GetGeneralData(nullptr));
}

TEST_F(DateTimeTest, ZonesOfTheUserFile)
{
    root.write(kUserFile, kZones);
    // The factory copy holds a zone of its own, so the list below would show it if the two files
    // were merged.
    root.write(kFactoryFile, "<DSTData><DST szTime=\"+1\" szZone=\"Factory\"/></DSTData>");
    platform::LogCapture log;
    EXPECT_THAT(zones(), ElementsAre("-5 United States-Eastern Time", "+8 China(Beijing)", "+9 Japan (Tokyo)"));
    EXPECT_FALSE(log.contains("timezone"));
    TimeZoneListData list;
    // The entry already in the list must survive: 1 kept plus 3 read gives 4.
    list.push_back("kept");
    ASSERT_TRUE(controller()->GetTimeZoneList(&list));
    EXPECT_EQ(list.size(), 4u) << "appended";
    EXPECT_FALSE(controller()->GetTimeZoneList(nullptr));
}

TEST_F(DateTimeTest, FactoryCopyStandsInForAMissingOrBrokenUserFile)
{
    root.write(kFactoryFile, kZones);
    // The empty string stands for no user file at all and has to come first, since later rounds
    // leave a file behind. The other two are text that is not XML and a document cut off inside a
    // tag.
    for (const char* user : {"", "not xml <<", "<DSTData><DST szTime=\"+1\""}) {
        SCOPED_TRACE(user);
        if (*user != '\0') {
            root.write(kUserFile, user);
        }
        platform::LogCapture log;
        // The controller lives through all rounds with its list loaded, so each round needs an
        // explicit reload to look at the files again.
        ASSERT_TRUE(controller()->ReloadTimeZoneList());
        EXPECT_THAT(zones(), ElementsAre("-5 United States-Eastern Time", "+8 China(Beijing)", "+9 Japan (Tokyo)"));
        EXPECT_TRUE(log.contains(kUserWarning));
        // The factory message is absent because the fallback itself loaded.
        EXPECT_FALSE(log.contains("Error !!"));
    }
}

TEST_F(DateTimeTest, NoUsableFileLeavesTheListEmpty)
{
    {
        // Nothing has been written yet, so both loads fail and both messages appear; the call
        // still succeeds with an empty list.
        platform::LogCapture log;
        EXPECT_THAT(zones(), IsEmpty());
        EXPECT_TRUE(log.contains(kUserWarning));
        EXPECT_TRUE(log.contains(kFactoryError));
    }
    root.write(kUserFile, kZones);
    // Fills the list with three zones first, so that the failed reload below has something to
    // discard.
    ASSERT_TRUE(controller()->ReloadTimeZoneList());
    EXPECT_EQ(zones().size(), 3u);
    root.write(kUserFile, "");
    // A declaration alone has no root element, so like the empty user file it does not count as
    // loaded.
    root.write(kFactoryFile, "<?xml version=\"1.0\"?>");
    EXPECT_FALSE(controller()->ReloadTimeZoneList());
    EXPECT_THAT(zones(), IsEmpty()) << "a failed reload leaves nothing of the old list";

    // A document without DSTData is read, and gives nothing: the factory
    // copy is not asked.
    root.write(kUserFile, "<Zones><DST szTime=\"+1\" szZone=\"A\"/></Zones>");
    root.write(kFactoryFile, kZones);
    platform::LogCapture log;
    // Returns false although no load failed, as the silent log shows: a file that yields no zones
    // is not a successful reload.
    EXPECT_FALSE(controller()->ReloadTimeZoneList());
    EXPECT_THAT(zones(), IsEmpty());
    EXPECT_FALSE(log.contains("timezone"));
}

TEST_F(DateTimeTest, LargeFilesLoadWhole)
{
    std::string many = "<DSTData>";
    for (int i = 0; i < 100000; ++i) {
        // The offset cycles through 0 to 12, so the last entry, 99999, gets 99999 % 13 = 3, which
        // is the "+3 Z99999" expected below.
        many += "<DST szTime=\"+" + std::to_string(i % 13) + "\" szZone=\"Z" + std::to_string(i) + "\"/>";
    }
    many += "</DSTData>";
    root.write(kUserFile, many);
    TimeZoneListData list = zones();
    ASSERT_EQ(list.size(), 100000u);
    EXPECT_EQ(list.back(), "+3 Z99999");

    const std::string wide(1 << 20, 'x');
    root.write(kUserFile, "<DSTData><DST szTime=\"+1\" szZone=\"" + wide + "\"/><DST szTime=\"+2\" szZone=\"B\"/></DSTData>");
    ASSERT_TRUE(controller()->ReloadTimeZoneList());
    list = zones();
    ASSERT_EQ(list.size(), 2u);
    // The extra 3 characters are "+1 " in front of the zone name. The short second entry shows
    // that reading went on past the long value.
    EXPECT_EQ(list.front().size(), wide.size() + 3);
}

TEST_F(DateTimeTest, ClockTakesTheCalendarOfTheRecord)
{
    // The record is local time, so the zone is fixed here instead of being taken from the machine
    // that runs the test.
    LocalZone local("America/New_York");
    struct tm when = {};
    // struct tm counts years from 1900 and months from 0: 124 and 2 mean March 2024, and the call
    // in the journal must show 2024 and 3.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = 9;
    when.tm_min = 41;
    when.tm_sec = 7;
    EXPECT_TRUE(controller()->SetLocalTime(when));
    EXPECT_THAT(platform::journal::entriesStartingWith("netSetLocalTime"),
                ElementsAre("netSetLocalTime(2024, 3, 14, 9, 41, 7)"));
    EXPECT_EQ(controller()->GetLocalTime(), LocalZone::at(2024, 3, 14, 9, 41, 7));
    EXPECT_EQ(netGetLocalTime(), LocalZone::at(2024, 3, 14, 9, 41, 7));

    // A date the calendar does not have leaves the clock as it was.
    when.tm_mon = 1;
    // 30 February. Normalising as mktime does would turn it into 1 March 2024, so the refusal
    // shows that the date is checked rather than adjusted.
    when.tm_mday = 30;
    EXPECT_FALSE(controller()->SetLocalTime(when));
    // 29 February exists in 2024, so here the year alone is at fault: INT_MAX plus 1900 does not
    // fit an int.
    when.tm_mday = 29;
    when.tm_year = INT_MAX;
    EXPECT_FALSE(controller()->SetLocalTime(when));
    EXPECT_EQ(controller()->GetLocalTime(), LocalZone::at(2024, 3, 14, 9, 41, 7));
}

TEST_F(DateTimeTest, RealClockFollowsTheTimeSet)
{
    LocalZone local("Asia/Kolkata");
    // The destructor puts the clock back even when the ASSERT below leaves the test early. Being
    // declared after the zone, it runs before the zone object is destroyed.
    struct Restore {
        ~Restore()
        {
            platform::setLocalTime(0);
            platform::useVirtualClock(true);
        }
    } restore;
    platform::useVirtualClock(false);
    struct tm when = {};
    // 131 is 2031, and tm_mon stays 0 for January.
    when.tm_year = 131;
    when.tm_mday = 2;
    when.tm_hour = 3;
    ASSERT_TRUE(controller()->SetLocalTime(when));
    const time_t set = LocalZone::at(2031, 1, 2, 3);
    // The real clock keeps running between setting and reading, so a range of up to 60 seconds is
    // accepted instead of an exact value.
    EXPECT_GE(controller()->GetLocalTime(), set);
    EXPECT_LE(controller()->GetLocalTime(), set + 60);
}

// ---- the factory time zones

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
long daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day at the end; January and February
    // therefore belong to the year before. For 2027-01-01, y becomes 2026.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, after which the calendar repeats. The 399 makes the division round down
    // for negative years. 2026 gives era 5 and year 26 of the era.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the March-based year: (153 * month + 2) / 5 gives the days before a month counted
    // from March as 0, for instance 31 for April. 1 January is day 306.
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 from 1 March of year 0 to
    // 1970-01-01. For 2027-01-01: 5 * 146097 + 9802 - 719468 = 20819.
    return era * 146097 + doe - 719468;
}

// Seconds east of UTC of "+H", "-H" or "+H:MM".
int offsetOf(const std::string& text)
{
    // Stays 0 for texts without a colon, where sscanf stops after the hours.
    int hours = 0;
    int minutes = 0;
    sscanf(text.c_str(), "%d:%d", &hours, &minutes);
    // The sign is taken from the text because the minutes carry none of their own, and "-0:30"
    // would lose it as a number. "+5:30" gives 330 minutes, 19800 seconds; "-3:30" gives -12600.
    return (hours * 60 + (text[0] == '-' ? -minutes : minutes)) * 60;
}

// The UTC time of a "month/week/weekday/hour" change of the year, the hour
// taken in the local time of `before` seconds east of UTC.
time_t changeOf(const std::string& rule, int year, int before)
{
    int month = 0, week = 0, weekday = 0, hour = 0;
    EXPECT_EQ(sscanf(rule.c_str(), "%d/%d/%d/%d", &month, &week, &weekday, &hour), 4) << rule;
    const long first = daysFromCivil(year, month, 1);
    // Weekdays run from 0 for Sunday, so Thursday is 4 and day 0 gives (0 + 4) % 7 = 4.
    const int firstWeekday = static_cast<int>((first + 4) % 7);  // 1970-01-01 was a Thursday
    // First such weekday of the month, then whole weeks on. Adding 7 keeps the remainder from
    // going negative, and weekday 7 works as Sunday just like 0. "3/2/7/2" in 2027: 1 March is a
    // Monday, the first Sunday is the 7th, and week 2 gives the 14th.
    long day = first + (weekday - firstWeekday + 7) % 7 + 7L * (week - 1);
    const long next = month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, month + 1, 1);
    // Week 5 may run past the month: the fifth Sunday counted in March 2027 would be 4 April, so
    // it steps back to 28 March.
    while (day >= next) {
        day -= 7;  // week 5: the last
    }
    // Subtracting the offset turns local time into UTC: 2:00 at -18000 seconds is 7:00 UTC.
    return static_cast<time_t>(day * 86400 + hour * 3600 - before);
}

// Each zone of the factory file against the system's tz database: the offset
// from UTC of every hour of 2027 (so both a winter and a summer date, and both
// changes, of each zone).
TEST_F(DateTimeTest, FactoryZonesFollowTheTzDatabase)
{
    // The keys must match szZone in the file letter for letter.
    const std::map<std::string, const char*> tzNames = {
        {"United States-Hawaii-Aleutian", "Pacific/Honolulu"},
        {"United States-Eastern Time", "America/New_York"},
        {"Brazil(Sao Paulo)", "America/Sao_Paulo"},
        {"UTC", "Etc/UTC"},
        {"United Kingdom(London)", "Europe/London"},
        {"Germany(Berlin)", "Europe/Berlin"},
        {"India(Calcutta)", "Asia/Kolkata"},
        {"China(Beijing)", "Asia/Shanghai"},
        {"Japan(Tokyo)", "Asia/Tokyo"},
        {"Australia(Sydney)", "Australia/Sydney"},
    };
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((phonetest::sourceDir() + "/rootfs/phone/factory/data/AutoDST.xml").c_str()));
    // Both bounds are UTC and the end is exclusive, so the loop below visits 8760 hours for each
    // zone.
    const time_t yearStart = static_cast<time_t>(daysFromCivil(2027, 1, 1) * 86400);
    const time_t yearEnd = static_cast<time_t>(daysFromCivil(2028, 1, 1) * 86400);
    size_t zones = 0;
    size_t withDaylightSaving = 0;
    for (pugi::xml_node dst : doc.child("DSTData").children("DST")) {
        const std::string zone = dst.attribute("szZone").value();
        SCOPED_TRACE(zone);
        ++zones;
        const auto tz = tzNames.find(zone);
        // Must stop the test here, because tz is dereferenced just below.
        ASSERT_NE(tz, tzNames.end()) << "no tz name for the zone";
        struct stat st;
        // Checked beforehand because the C library quietly uses UTC for a zone it cannot find,
        // which would look like wrong offsets in the file.
        PHONE_REQUIRE_PROGRAM(stat(("/usr/share/zoneinfo/" + std::string(tz->second)).c_str(), &st) == 0,
                              "the tz database (Debian package tzdata)");
        const int standard = offsetOf(dst.attribute("szTime").value());
        const int type = dst.attribute("iType").as_int();
        ASSERT_TRUE(type == 0 || type == 1) << type;
        time_t start = 0, end = 0;
        int saving = 0;
        if (type == 1) {
            ++withDaylightSaving;
            // szOffset is in minutes, everything else here in seconds.
            saving = dst.attribute("szOffset").as_int() * 60;
            start = changeOf(dst.attribute("szStart").value(), 2027, standard);
            // The end hour is read on the clock that is still in daylight saving time, so the
            // saving is part of the offset. With -18000 and a saving of 3600, an end at 2:00 is
            // 6:00 UTC.
            end = changeOf(dst.attribute("szEnd").value(), 2027, standard + saving);
        }
        LocalZone local(tz->second);
        int mismatches = 0;
        for (time_t t = yearStart; t < yearEnd; t += 3600) {
            // In the south the saving starts late in the year and ends early in the next, so start
            // is after end and the summer is the two outer parts of the year. The start hour
            // belongs to the summer, the end hour does not.
            const bool summer = type == 1 && (start < end ? t >= start && t < end : t >= start || t < end);
            struct tm parts;
            ASSERT_NE(localtime_r(&t, &parts), nullptr);
            // The count goes up only on a difference, and only the first three are reported; a
            // wrong offset could otherwise print thousands of lines per zone.
            if (parts.tm_gmtoff != standard + (summer ? saving : 0) && ++mismatches <= 3) {
                ADD_FAILURE() << "at " << t << " the tz database says " << parts.tm_gmtoff << ", the file "
                              << standard + (summer ? saving : 0);
            }
        }
    }
    // Each zone of the file was found in the map above, so a lower count means that a name of the
    // map is missing from the file.
    EXPECT_EQ(zones, tzNames.size());
    EXPECT_EQ(withDaylightSaving, 4u);
}

}  // namespace
