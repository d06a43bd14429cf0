/*
 * Reads and writes the date-and-time settings directly in the configuration store, keeping no copy
 * in the object. The time zones are what it holds in memory: the constructor loads them from XML
 * into a list of heap entries owned by the model, a reload empties and refills that list, and the
 * destructor frees it. The current zone is independent of the list; it is split into two keys on
 * writing and joined again on reading.
 */
#include "Setting/DateTime/DateAndTimeModel.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdlib>

#include "Setting/Framework/SettingFramework.h"
#include "Setting/Framework/SettingStore.h"
#include "qel/misc.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_SETTING {

namespace {
const int kLogModule = 8;
const char kTimeZoneFile[] = "AutoDST.xml";
const char kUserFolder[] = "/config/data/";
const char kFactoryFolder[] = "/phone/factory/data/";
// The attribute flag makes pugixml trim values and reduce each run of white space to one blank. A
// value of blanks alone therefore arrives empty and counts as missing in the loader.
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_wnorm_attribute;

bool LoadDocument(const std::string& path, pugi::xml_document& doc)
{
    // The existence test takes the phone's path, while pugixml needs the device path. A parse
    // error makes the load result false, just like a missing file.
    return QEL_MiscHelper::pathFileExist(path) &&
           doc.load_file(platform::devicePath(path).c_str(), kParseOptions);
}

// The leading decimal integer of a text, as atoi reads it, held to the range
// of an int.
int LeadingInt(const char* text)
{
    // Reading stops at the first character that is no digit, so "12ab" gives 12 and "abc" gives 0.
    // Where long is wider than int, the limits below keep the cast from changing an outsize number
    // into an unrelated one.
    const long value = strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
}  // namespace

void CDateAndTimeModel::TimeZoneData::Reset()
{
    m_strTime.clear();
    m_strZone.clear();
    m_strStart.clear();
    m_strEnd.clear();
    m_strOffset.clear();
    m_iType = -1;
}

CDateAndTimeModel::CDateAndTimeModel()
{
    // The load result is dropped: without a usable file the model still serves the stored keys,
    // and the zone list is empty until a reload succeeds.
    MyInit();
}

CDateAndTimeModel::~CDateAndTimeModel()
{
    MyFinal();
}

bool CDateAndTimeModel::MyInit()
{
    return MyLoadXmlFile(kTimeZoneFile);
}

void CDateAndTimeModel::MyFinal()
{
    MyClearTimeZone();
}

void CDateAndTimeModel::SetTimeType(int type)
{
    StoreInt("LocalTimeType", type);
}

int CDateAndTimeModel::GetTimeType() const
{
    return StoredInt("LocalTimeType");
}

void CDateAndTimeModel::SetTimeFormatType(int type)
{
    StoreInt("LocalTimeTimeFormatType", type);
}

int CDateAndTimeModel::GetTimeFormatType() const
{
    return StoredInt("LocalTimeTimeFormatType");
}

void CDateAndTimeModel::SetDateFormatType(int type)
{
    StoreInt("LocalTimeDateFormatType", type);
}

int CDateAndTimeModel::GetDateFormatType() const
{
    return StoredInt("LocalTimeDateFormatType");
}

void CDateAndTimeModel::SetDaylightSavingStatus(int status)
{
    StoreInt("LocalTimeDaylightSaving", status);
}

int CDateAndTimeModel::GetDaylightSavingStatus() const
{
    return StoredInt("LocalTimeDaylightSaving");
}

void CDateAndTimeModel::SetDHCPStatus(bool on)
{
    StoreSwitch("LocalTimeDhcpTimeSwitch", on);
}

bool CDateAndTimeModel::IsDHCPOn() const
{
    return StrictCheck(StoredInt("LocalTimeDhcpTimeSwitch")) == 1;
}

void CDateAndTimeModel::SetNtpServer1(const std::string& server)
{
    StoreText("LocalTimeServer1", server);
}

std::string CDateAndTimeModel::GetNtpServer1() const
{
    return StoredText("LocalTimeServer1");
}

void CDateAndTimeModel::SetNtpServer2(const std::string& server)
{
    StoreText("LocalTimeServer2", server);
}

std::string CDateAndTimeModel::GetNtpServer2() const
{
    return StoredText("LocalTimeServer2");
}

void CDateAndTimeModel::SetCurrentTimeZone(const std::string& timeZone)
{
    // Only the first blank splits, so "+8 New Town" gives "+8" and "New Town", with the later
    // blank kept in the zone part.
    const std::string::size_type blank = timeZone.find(' ');
    const std::string time = blank == std::string::npos ? timeZone : timeZone.substr(0, blank);
    const std::string zone = blank == std::string::npos ? std::string() : timeZone.substr(blank + 1);
    StoreText("CurrentTimeZoneTime", time);
    StoreText("CurrentTimeZoneZone", zone);
}

std::string CDateAndTimeModel::GetCurrentTimeZone() const
{
    // The blank is added even when a part is empty, so "+8" stored without a zone reads back as
    // "+8 " with a trailing blank.
    return StoredText("CurrentTimeZoneTime") + " " + StoredText("CurrentTimeZoneZone");
}

void CDateAndTimeModel::GetTimeZoneList(TimeZoneListData* list) const
{
    if (list == nullptr) {
        return;
    }
    for (const TimeZoneData* entry : m_listTimeZone) {
        list->push_back(entry->m_strTime + " " + entry->m_strZone);
    }
}

bool CDateAndTimeModel::ReloadTimeZoneList()
{
    // The loader appends, so without this step every zone would be listed twice after a reload.
    MyClearTimeZone();
    return MyLoadXmlFile(kTimeZoneFile);
}

bool CDateAndTimeModel::MyLoadXmlFile(const std::string& name)
{
    pugi::xml_document doc;
    const std::string userPath = kUserFolder + name;
    // The factory copy is tried only when the user copy is missing or does not parse. A user copy
    // that parses but has no "DSTData" ends in false further down, without this fallback.
    if (!LoadDocument(userPath, doc)) {
        app_log(kLogModule, APP_LOG_WARNING, "Warning! Can't load timezone from [%s] !\n", userPath.c_str());
        const std::string factoryPath = kFactoryFolder + name;
        // A failed parse can leave part of a tree behind, so the document is emptied before its
        // second use.
        doc.reset();
        if (!LoadDocument(factoryPath, doc)) {
            app_log(kLogModule, APP_LOG_WARNING, "Error !! Can't load timezone from factory config [%s] !\n",
                    factoryPath.c_str());
            return false;
        }
    }
    const pugi::xml_node root = doc.child("DSTData");
    if (!root) {
        return false;
    }
    // The first "DST" and every node after it, whatever its name.
    for (pugi::xml_node node = root.child("DST"); node; node = node.next_sibling()) {
        // For a missing attribute pugixml returns an empty string, not null, so reading the first
        // character is valid. A node without a time or a zone is skipped and does not fail the
        // load.
        const char* time = node.attribute("szTime").value();
        const char* zone = node.attribute("szZone").value();
        if (*time == '\0' || *zone == '\0') {
            continue;
        }
        // Reset() has run in the constructor, so an optional attribute that is absent leaves its
        // text empty, or the type at -1.
        TimeZoneData* entry = new TimeZoneData();
        entry->m_strTime = time;
        entry->m_strZone = zone;
        const char* type = node.attribute("iType").value();
        if (*type != '\0') {
            entry->m_iType = LeadingInt(type);
        }
        const char* start = node.attribute("szStart").value();
        if (*start != '\0') {
            entry->m_strStart = start;
        }
        const char* end = node.attribute("szEnd").value();
        if (*end != '\0') {
            entry->m_strEnd = end;
        }
        const char* offset = node.attribute("szOffset").value();
        if (*offset != '\0') {
            entry->m_strOffset = offset;
        }
        m_listTimeZone.push_back(entry);
    }
    return true;
}

void CDateAndTimeModel::MyClearTimeZone()
{
    // The list holds plain pointers, so clearing it alone would leak the entries. It is empty
    // afterwards, which lets the destructor run this again after a reload without deleting
    // anything twice.
    for (TimeZoneData* entry : m_listTimeZone) {
        delete entry;
    }
    m_listTimeZone.clear();
}

}  // namespace NS_SETTING
