// The stored date-and-time settings, one key per accessor, and the time zones
// of "AutoDST.xml" (the user copy in /config/data, else the factory copy in
// /phone/factory/data), read when the model is made.
#pragma once

#include <list>
#include <string>

#include "Setting/DateTime/DateAndTimeData.h"

namespace NS_SETTING {

class CDateAndTimeModel {
public:
    // One time zone of the file. Only time and zone are handed out.
    struct TimeZoneData {
        std::string m_strTime;
        std::string m_strZone;
        std::string m_strStart;
        std::string m_strEnd;
        std::string m_strOffset;
        int m_iType;

        TimeZoneData() { Reset(); }
        void Reset();
    };

    CDateAndTimeModel();
    ~CDateAndTimeModel();
    CDateAndTimeModel(const CDateAndTimeModel&) = delete;
    CDateAndTimeModel& operator=(const CDateAndTimeModel&) = delete;

    void SetTimeType(int type);
    int GetTimeType() const;
    void SetTimeFormatType(int type);
    int GetTimeFormatType() const;
    void SetDateFormatType(int type);
    int GetDateFormatType() const;
    void SetDaylightSavingStatus(int status);
    int GetDaylightSavingStatus() const;
    void SetDHCPStatus(bool on);
    bool IsDHCPOn() const;
    void SetNtpServer1(const std::string& server);
    std::string GetNtpServer1() const;
    void SetNtpServer2(const std::string& server);
    std::string GetNtpServer2() const;
    // Writes the text before the first blank as the time part and the rest
    // as the zone part (the whole text and "" without a blank).
    void SetCurrentTimeZone(const std::string& timeZone);
    // "<time part> <zone part>" as stored.
    std::string GetCurrentTimeZone() const;

    // Appends "<time> <zone>" of every entry, in file order.
    void GetTimeZoneList(TimeZoneListData* list) const;
    // Empties the list and reads the file again; the load's result.
    bool ReloadTimeZoneList();
    // Appends the usable entries of the file of that name (user copy, else
    // the factory copy). False when neither copy parses or the document has
    // no "DSTData"; true otherwise, also when no entry was usable.
    bool MyLoadXmlFile(const std::string& name);
    // Deletes every entry.
    void MyClearTimeZone();

private:
    bool MyInit();
    void MyFinal();

    std::list<TimeZoneData*> m_listTimeZone;
};

}  // namespace NS_SETTING
