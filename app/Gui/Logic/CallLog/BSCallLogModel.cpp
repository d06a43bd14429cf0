#include "CallLog/BSCallLogModel.h"

#include <pugixml.hpp>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "CallLog/CallLogModel.h"
#include "CallLog/calllog_log.h"
#include "Setting/setting_api.h"
#include "TaskAction/taskaction_api.h"
#include "common/commonapi.h"
#include "config/configParser.h"
#include "platform/device.h"
#include "qel/misc.h"
#include "qel/paths.h"

namespace NS_CALLLOG {

namespace {

const char* const kListPattern = "broadsoft_calllog_x";
const char* const kFilePrefix = "/tmp/BroadSoftCallLog";

std::string LineKey(const char* key)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, 0).c_str());
}

bool StartsWith(const char* name, const char* prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Kind of a document or group element by its name.
CBSCallLogModel::CallLogType KindOf(const char* name, CBSCallLogModel::CallLogType otherwise)
{
    if (StartsWith(name, "CallLogs")) {
        return CBSCallLogModel::CLT_ALL;
    }
    if (StartsWith(name, "placed")) {
        return CBSCallLogModel::CLT_PLACED;
    }
    if (StartsWith(name, "missed")) {
        return CBSCallLogModel::CLT_MISSED;
    }
    if (StartsWith(name, "received")) {
        return CBSCallLogModel::CLT_RECEIVED;
    }
    return otherwise;
}

// A text field of an answer without the blanks around it (servers send
// their answers pretty-printed too), as the range [begin, end).
void TrimmedRange(const char* text, const char*& begin, const char*& end)
{
    begin = text;
    while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n') {
        ++begin;
    }
    end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n')) {
        --end;
    }
}

// The downloaded file of a job: parsed (or of no use any more), it goes.
void RemoveDownload(NS_TA::CNetworkFileAction* job)
{
    if (!job->GetFilePath().empty()) {
        std::remove(platform::devicePath(job->GetFilePath()).c_str());
    }
}

// The field an entry's child element fills, by its name; null for others.
std::string* FieldOf(CallLogDetailData& detail, const char* name)
{
    switch (name[0]) {
    case 'n':
        return std::strcmp(name, "name") == 0 ? &detail.m_strName : nullptr;
    case 'p':
        return std::strcmp(name, "phoneNumber") == 0 ? &detail.m_strNumber : nullptr;
    case 't':
        return std::strcmp(name, "time") == 0 ? &detail.m_strTime : nullptr;
    case 'c':
        return std::strcmp(name, "countryCode") == 0 ? &detail.m_strCountryCode : nullptr;
    default:
        return nullptr;
    }
}

typedef std::list<std::unique_ptr<CallLogDetailData>> EntryList;

// The entries of a group, in document order.
void ParseEntries(const pugi::xml_node& group, CBSCallLogModel::CallLogType kind, EntryList& out)
{
    for (pugi::xml_node entry = group.child("callLogsEntry"); entry; entry = entry.next_sibling("callLogsEntry")) {
        std::unique_ptr<CallLogDetailData> detail(new CallLogDetailData());
        detail->m_nType = kind;
        for (pugi::xml_node field = entry.first_child(); field; field = field.next_sibling()) {
            if (field.type() != pugi::node_element) {
                continue;
            }
            std::string* target = FieldOf(*detail, field.name());
            if (target == nullptr) {
                continue;
            }
            const char* begin = nullptr;
            const char* end = nullptr;
            TrimmedRange(field.child_value(), begin, end);
            if (begin != end) {
                *target = std::string(begin, end);
            }
        }
        // The texts hold no NUL, so only a name of that length can match.
        if (detail->m_strName.size() == std::strlen("Unavailable") &&
            strcasecmp(detail->m_strName.c_str(), "Unavailable") == 0) {
            CALLLOG_INFO("Using number %s instead of %s\n", detail->m_strNumber.c_str(), detail->m_strName.c_str());
            detail->m_strName = detail->m_strNumber;
        }
        out.push_back(std::move(detail));
    }
}

// std::strtol(p, end, 10): a run of up to 18 digits is read here (it cannot
// overflow), anything else by the library.
long ReadDecimal(const char* p, char** end)
{
    const int kMaxDigits = 18;
    long value = 0;
    int digits = 0;
    const char* q = p;
    while (digits < kMaxDigits && *q >= '0' && *q <= '9') {
        value = value * 10 + (*q - '0');
        ++q;
        ++digits;
    }
    if (digits == 0 || (*q >= '0' && *q <= '9')) {
        return std::strtol(p, end, 10);
    }
    *end = const_cast<char*>(q);
    return value;
}

// std::sscanf(text, "%d:%d", hours, minutes): the number of fields read, 0
// when no number starts the text; fields not read keep their value.
int ReadZoneOffset(const char* text, int* hours, int* minutes)
{
    char* end = nullptr;
    const long first = ReadDecimal(text, &end);
    if (end == text) {
        return 0;
    }
    *hours = static_cast<int>(first);
    if (*end != ':') {
        return 1;
    }
    const char* second = end + 1;
    const long value = ReadDecimal(second, &end);
    if (end == second) {
        return 1;
    }
    *minutes = static_cast<int>(value);
    return 2;
}

// timegm of a broken-down time whose fields lie within bounds where no sum
// can overflow (false otherwise), counted on the plain calendar: every day
// 86400 seconds, the Gregorian leap years also before 1582.
bool PlainUtcSeconds(const struct tm& when, time_t* seconds)
{
    const long long kField = 1000000;
    const long long year = 1900LL + when.tm_year;
    if (year < 0 || year > 100000 || when.tm_mon < -1000 || when.tm_mon > 1000 || when.tm_mday < -kField ||
        when.tm_mday > kField || when.tm_hour < -kField || when.tm_hour > kField || when.tm_min < -kField ||
        when.tm_min > kField || when.tm_sec < -kField || when.tm_sec > kField) {
        return false;
    }
    // The month brought into 0 to 11, the year taking what it spans.
    long long y = year + when.tm_mon / 12;
    long long m = when.tm_mon % 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    // Days from 1970-01-01 to the first of the month (years counted from
    // March, so that the leap day ends a year).
    const long long march = m >= 2 ? y : y - 1;
    const long long era = (march >= 0 ? march : march - 399) / 400;
    const long long yearOfEra = march - era * 400;
    const long long dayOfYear = (153 * (m >= 2 ? m - 2 : m + 10) + 2) / 5;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days = era * 146097 + dayOfEra - 719468 + (when.tm_mday - 1);
    *seconds = static_cast<time_t>(days * 86400 + when.tm_hour * 3600LL + when.tm_min * 60LL + when.tm_sec);
    return true;
}

// Whether timegm counts the plain calendar in the zone data in use: a zone
// that counts leap seconds (the "right/" ones) puts every time after the
// first leap second (1972-06-30) later.
bool TimegmIsPlain()
{
    const int probeYears[] = {72, 120, 99999 - 1900};
    for (int year : probeYears) {
        struct tm probe;
        std::memset(&probe, 0, sizeof(probe));
        probe.tm_year = year;
        probe.tm_mon = 6;
        probe.tm_mday = 1;
        time_t plain = 0;
        if (!PlainUtcSeconds(probe, &plain) || timegm(&probe) != plain) {
            return false;
        }
    }
    return true;
}

// The fields of "%d-%d-%dT%d:%d:%d" into fields (those that do not match
// stay 0); gives where the zone starts ("Z", "+hh:mm" or "-hh:mm", after the
// time of day), null for none.
const char* GeneralFields(const char* text, int* fields)
{
    const char separators[] = "--T::";
    const char* p = text;
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        const long value = ReadDecimal(p, &end);
        if (end == p) {
            break;
        }
        fields[i] = static_cast<int>(value);
        p = end;
        if (i < 5) {
            if (*p != separators[i]) {
                break;
            }
            ++p;
        }
    }
    const char* time = std::strchr(text, 'T');
    return time != nullptr ? std::strpbrk(time, "Z+-") : nullptr;
}

// "yyyy-mm-ddThh:mm:ss" with no further digit: the length of that form.
const int kCanonicalLength = 19;

// The fields of a time in the form servers send ("yyyy-mm-ddThh:mm:ss" and
// no digit after it), read as GeneralFields reads them; false for any other
// text.
bool ReadCanonicalFields(const char* text, int* fields)
{
    // Read in order, so that the text's end stops the test.
    auto digit = [text](int at) { return static_cast<unsigned>(text[at] - '0') <= 9; };
    auto pair = [&digit](int at) { return digit(at) && digit(at + 1); };
    if (!(pair(0) && pair(2) && text[4] == '-' && pair(5) && text[7] == '-' && pair(8) && text[10] == 'T' &&
          pair(11) && text[13] == ':' && pair(14) && text[16] == ':' && pair(17) && !digit(kCanonicalLength))) {
        return false;
    }
    auto two = [text](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    fields[0] = two(0) * 100 + two(2);
    fields[1] = two(5);
    fields[2] = two(8);
    fields[3] = two(11);
    fields[4] = two(14);
    fields[5] = two(17);
    return true;
}

// TransformTime2Time_t. plainUtc: timegm is known to follow the plain
// calendar (TimegmIsPlain), so a time with a zone is converted here.
time_t InstantOf(const char* text, bool withSeconds, bool plainUtc)
{
    if (text == nullptr) {
        return 0;
    }
    // "%d-%d-%dT%d:%d:%d": fields that do not match stay 0.
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const char* zone = nullptr;
    if (ReadCanonicalFields(text, fields)) {
        // Only digits, "-", ":" and the one "T" come before the zone.
        zone = std::strpbrk(text + kCanonicalLength, "Z+-");
    } else {
        zone = GeneralFields(text, fields);
    }
    const int year = fields[0], month = fields[1], day = fields[2];
    const int hour = fields[3], minute = fields[4], second = fields[5];
    struct tm when;
    std::memset(&when, 0, sizeof(when));
    when.tm_year = year - 1900;
    when.tm_mon = std::max(month, 0) - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = withSeconds ? second : 0;
    when.tm_isdst = -1;
    if (zone == nullptr) {
        return mktime(&when);
    }
    long offset = 0;
    if (*zone != 'Z') {
        int zoneHours = 0;
        int zoneMinutes = 0;
        if (ReadZoneOffset(zone + 1, &zoneHours, &zoneMinutes) < 1) {
            return mktime(&when);
        }
        offset = (zoneHours * 60L + zoneMinutes) * 60L;
        if (*zone == '-') {
            offset = -offset;
        }
    }
    when.tm_isdst = 0;
    time_t seconds = 0;
    if (plainUtc && PlainUtcSeconds(when, &seconds)) {
        return seconds - offset;
    }
    return timegm(&when) - offset;
}

// Newest first by the instant; equal instants keep document order.
void SortNewestFirst(EntryList& entries)
{
    // Each time text is converted once; the entries move over in the new
    // order without being copied.
    const bool plainUtc = TimegmIsPlain();
    std::vector<std::pair<time_t, EntryList::iterator>> keyed;
    keyed.reserve(entries.size());
    for (EntryList::iterator it = entries.begin(); it != entries.end(); ++it) {
        keyed.emplace_back(InstantOf((*it)->m_strTime.c_str(), true, plainUtc), it);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<time_t, EntryList::iterator>& a,
                        const std::pair<time_t, EntryList::iterator>& b) { return a.first > b.first; });
    EntryList sorted;
    for (const std::pair<time_t, EntryList::iterator>& item : keyed) {
        sorted.splice(sorted.end(), entries, item.second);
    }
    entries.swap(sorted);
}

}  // namespace

void CBSCallLogModel::ListItemData::Reset()
{
    m_listData.clear();
    m_nState = LS_NEW;
    m_eType = CLT_NONE;
    m_pJob = nullptr;
}

CBSCallLogModel* CBSCallLogModel::GetInstance()
{
    static CBSCallLogModel instance;
    return &instance;
}

CBSCallLogModel::CBSCallLogModel() : m_bXSIAuthMode(false), m_nNextFile(0)
{
    MyInit();
}

CBSCallLogModel::~CBSCallLogModel()
{
    MyFinal();
}

bool CBSCallLogModel::MyInit()
{
    m_vecConfig.reserve(6);
    m_bXSIAuthMode = false;
    if (configParser_GetConfigInt("NetworkCalllogSwitch") == 1) {
        MyLoadDataFromConfig();
    }
    return true;
}

bool CBSCallLogModel::MyFinal()
{
    const bool map = MyClearMap();
    const bool config = MyClearConfigVector();
    return map && config;
}

bool CBSCallLogModel::MyLoadDataFromConfig()
{
    if (configParser_GetConfigInt("NetworkCalllogSwitch") == 0 || configParser_GetConfigInt("BSFTActive") != 1) {
        return false;
    }
    m_bXSIAuthMode = configParser_GetConfigInt("AllowSipAuth") == 1;
    const std::string userId = LineKey("AccountBroadsoftXSIUserID");
    if (m_bXSIAuthMode) {
        m_strUserName = LineKey("AccountUserName");
        const std::string sipPassword = LineKey("AccountPassword");
        m_strPassword = userId + ":" + sipPassword;
        m_secretSipPassword.set(sipPassword);
    } else {
        m_strUserName = userId;
        m_strPassword = LineKey("AccountBroadsoftXSIPassword");
        m_secretSipPassword.reset();
    }
    // The password travels with every download, which the task actions log.
    m_secretPassword.set(m_strPassword);
    const std::string host = LineKey("AccountBroadsoftXSIHostAddr");
    m_strPort = LineKey("AccountBroadsoftXSIPort");
    const std::string serverType = LineKey("AccountBroadsoftXSIServerType");
    if (host.empty() || userId.empty() || serverType.empty()) {
        return true;
    }
    std::string base = serverType + "://" + host;
    if (!m_strPort.empty()) {
        base += ":" + m_strPort;
    }
    base += "/com.broadsoft.xsi-actions/v2.0/user/" + userId + "/directories/CallLogs/";
    const std::pair<const char*, const char*> lists[] = {
        {"All Calllog", ""}, {"Placed Calllog", "Placed"}, {"Missed Calllog", "Missed"}, {"Received Calllog", "Received"}};
    for (const auto& list : lists) {
        std::unique_ptr<BroadSoftConfigItem> item(new BroadSoftConfigItem());
        item->m_strDisplayName = list.first;
        item->m_strUrl = base + list.second;
        m_vecConfig.push_back(std::move(item));
    }
    return true;
}

bool CBSCallLogModel::ReloadBSCallLogConfig()
{
    const bool cleared = MyClearConfigVector();
    const bool loaded = MyLoadDataFromConfig();
    return cleared && loaded;
}

bool CBSCallLogModel::MyClearConfigVector()
{
    m_vecConfig.clear();
    return true;
}

bool CBSCallLogModel::MyClearMap()
{
    // Downloads still running are finished without a list to fill.
    m_mapList.clear();
    return true;
}

bool CBSCallLogModel::MyRemoveListByUrl(const std::string& address)
{
    return m_mapList.erase(address) != 0;
}

CBSCallLogModel::ListItemData* CBSCallLogModel::MyFind(const std::string& address)
{
    const auto it = m_mapList.find(address);
    return it != m_mapList.end() ? it->second.get() : nullptr;
}

BroadSoftConfigItem* CBSCallLogModel::GetConfigDataByIndex(int index)
{
    if (index < 0 || index >= GetTotalConfigurableItemCount()) {
        return nullptr;
    }
    return m_vecConfig[static_cast<size_t>(index)].get();
}

void CBSCallLogModel::SetConfigDataByIndex(int index, const BroadSoftConfigItem& item)
{
    if (BroadSoftConfigItem* target = GetConfigDataByIndex(index)) {
        *target = item;
    }
}

bool CBSCallLogModel::IsItemConfigured(int index)
{
    const BroadSoftConfigItem* item = GetConfigDataByIndex(index);
    return item != nullptr && !item->m_strDisplayName.empty();
}

std::string CBSCallLogModel::GetConfiguredItemName(int index)
{
    const BroadSoftConfigItem* item = GetConfigDataByIndex(index);
    return item != nullptr ? item->m_strDisplayName : std::string();
}

bool CBSCallLogModel::IsBroadSoftCallLogConfigured()
{
    if (configParser_GetConfigInt("BSFTActive") != 1) {
        return false;
    }
    for (int i = 0; i < GetTotalConfigurableItemCount(); ++i) {
        if (IsItemConfigured(i)) {
            return true;
        }
    }
    return false;
}

bool CBSCallLogModel::IsAddCountryCode() const
{
    return configParser_GetConfigInt("BSCallLogAddCountryCode") == 1;
}

bool CBSCallLogModel::SetBSCallLogDisplayName(const char* name)
{
    m_strDisplayName = name != nullptr ? name : "";
    return true;
}

int CBSCallLogModel::GetLogListByClickAction(CallLogSimpleListData* list, const std::string& action,
                                             const std::string& /*text*/, bool reload)
{
    if (list == nullptr || action.empty()) {
        return BSCALLLOG_LIST_REFUSED;
    }
    const int index = CommonAPI_ParseIdByClickAction(action, kListPattern);
    if (reload) {
        MyClearMap();
    }
    const BroadSoftConfigItem* item = GetConfigDataByIndex(index);
    if (item == nullptr || item->m_strUrl.empty()) {
        return BSCALLLOG_LIST_NOT_CONFIGURED;
    }
    m_strCurrentUrl = item->m_strUrl;
    if (!netIsNetworkReady()) {
        return BSCALLLOG_LIST_NO_NETWORK;
    }
    ListItemData* cached = MyMakeReadyForDownload(m_strCurrentUrl);
    switch (cached->m_nState) {
    case LS_DOWNLOADING:
        return BSCALLLOG_LIST_DOWNLOADING;
    case LS_LOADED:
        if (index == 0 || index == 2) {
            // The server's list of all or of missed calls shows the missed
            // calls: the local notice is read.
            CCallLogModel::GetInstance()->ResetMissedCall();
        }
        return MyCopyList(list, *cached) ? BSCALLLOG_LIST_READY : BSCALLLOG_LIST_REFUSED;
    case LS_READY:
        return MyExecDownload(m_strCurrentUrl, false) == LS_DOWNLOADING ? BSCALLLOG_LIST_DOWNLOADING
                                                                       : BSCALLLOG_LIST_START_FAILED;
    default:
        return BSCALLLOG_LIST_REFUSED;
    }
}

CBSCallLogModel::ListItemData* CBSCallLogModel::MyMakeReadyForDownload(const std::string& address)
{
    std::unique_ptr<ListItemData>& slot = m_mapList[address];
    if (!slot) {
        slot.reset(new ListItemData());
        // Every list downloads into a file of its own, removed once parsed.
        slot->m_strLocalPath = std::string(kFilePrefix) + std::to_string(m_nNextFile++) + ".xml";
        slot->m_nState = LS_READY;
    } else if (slot->m_nState != LS_DOWNLOADING && slot->m_nState != LS_LOADED) {
        slot->m_nState = LS_READY;
    }
    return slot.get();
}

int CBSCallLogModel::MyExecDownload(const std::string& address, bool synchronous)
{
    ListItemData* list = MyFind(address);
    if (list == nullptr || list->m_nState != LS_READY) {
        return LS_FAILED;
    }
    CALLLOG_INFO("CallLog: ExecDownload localPath[%s], remoteUrl[%s]\n", list->m_strLocalPath.c_str(), address.c_str());
    if (strncasecmp(address.c_str(), "http://", 7) == 0 && (!m_strUserName.empty() || !m_strPassword.empty())) {
        app_log(CALLLOG_LOG_MODULE, APP_LOG_WARNING, "CallLog: XSI credentials go without TLS to %s\n",
                address.c_str());
    }
    NS_TA::CNetworkFileAction* job = TaskAction_CreateNetworkFileAction(list->m_strLocalPath.c_str(), address.c_str());
    if (job == nullptr) {
        list->m_nState = LS_FAILED;
        return LS_FAILED;
    }
    // A new download replaces what the list held.
    list->m_listData.clear();
    list->m_eType = CLT_NONE;
    list->m_nState = LS_DOWNLOADING;
    list->m_pJob = job;
    job->SetRead(true);
    job->SetSync(synchronous);
    job->SetUsername(m_strUserName);
    job->SetPassword(m_strPassword);
    job->SetCallback(this);
    job->SetXSIAuthMode(m_bXSIAuthMode);
    if (!TaskAction_ExecAction(job)) {
        app_log(CALLLOG_LOG_MODULE, APP_LOG_WARNING, "CallLog: download of %s not started\n", address.c_str());
        list->m_nState = LS_FAILED;
        list->m_pJob = nullptr;
        TaskAction_DestroyNetworkFileAction(job);
        return LS_FAILED;
    }
    return LS_DOWNLOADING;
}

void CBSCallLogModel::OnTaskActionCallback(NS_TA::CTaskAction* pTaskAction)
{
    if (pTaskAction == nullptr || pTaskAction->GetRequestType() != NS_TA::TA_REQUEST_NETWORK_FILE) {
        return;
    }
    auto* job = static_cast<NS_TA::CNetworkFileAction*>(pTaskAction);
    const std::string address = job->GetFilePathRemote();
    ListItemData* list = MyFind(address);
    if (list == nullptr || list->m_pJob != job) {
        // The list was cleared, or this download was replaced by a later one.
        RemoveDownload(job);
        TaskAction_DestroyNetworkFileAction(job);
        return;
    }
    list->m_pJob = nullptr;
    bool notify = false;
    int result = 0;
    if (list->m_nState == LS_CANCELLED) {
        // Finished silently.
    } else if (job->IsOperationSucceed()) {
        if (list->m_nState == LS_DOWNLOADING) {
            notify = true;
            if (MyLoadDataFromFile(list, list->m_strLocalPath)) {
                list->m_nState = LS_LOADED;
                result = 1;
            } else {
                app_log(CALLLOG_LOG_MODULE, APP_LOG_WARNING, "MyLoadDataFromFile Fail!\n");
                list->m_listData.clear();
                list->m_nState = LS_FAILED;
            }
        }
    } else {
        notify = true;
        list->m_nState = LS_FAILED;
        const int error = static_cast<int>(job->GetTaskActionErrorType());
        CALLLOG_INFO("Error Type:%d\n", error);
        result = error == 401 ? 401 : 0;
    }
    // The entries are in memory now: the file of this download goes, so
    // reloads leave no file behind.
    RemoveDownload(job);
    if (notify) {
        QelMsgHandler_NotifyAppEx(false, BSCALLLOG_MSG_LIST_LOADED, 0, result, static_cast<int>(address.size() + 1),
                                  address.c_str());
    }
    CBaseHelper::ProcessCallback(job, 0, false);
    TaskAction_DestroyNetworkFileAction(job);
}

bool CBSCallLogModel::MyLoadDataFromFile(ListItemData* list, const std::string& path)
{
    if (list == nullptr || path.empty() || !QEL_MiscHelper::pathFileExist(path)) {
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(platform::devicePath(path).c_str(),
                                                        pugi::parse_default | pugi::parse_wnorm_attribute,
                                                        pugi::encoding_auto);
    const pugi::xml_node root = doc.document_element();
    if (!parsed || !root) {
        return false;
    }
    const CallLogType kind = KindOf(root.name(), CLT_NONE);
    if (kind == CLT_NONE) {
        return false;  // not a call-log document
    }
    list->m_eType = kind;
    if (kind != CLT_ALL) {
        ParseEntries(root, kind, list->m_listData);
        return true;
    }
    CallLogType groupKind = CLT_NONE;
    for (pugi::xml_node group = root.first_child(); group; group = group.next_sibling()) {
        if (group.type() != pugi::node_element) {
            continue;
        }
        groupKind = KindOf(group.name(), groupKind);
        if (groupKind == CLT_ALL) {
            groupKind = CLT_NONE;
        }
        ParseEntries(group, groupKind, list->m_listData);
    }
    SortNewestFirst(list->m_listData);
    return true;
}

bool CBSCallLogModel::MyCopyList(CallLogSimpleListData* list, const ListItemData& item)
{
    if (list == nullptr || item.m_nState != LS_LOADED) {
        return false;
    }
    const int total = static_cast<int>(item.m_listData.size());
    list->m_nTotalCount = total;
    if (total == 0 && list->m_nIndexFrom == 0) {
        return true;  // an empty server log is a loaded list too
    }
    int from = 0;
    int last = 0;
    if (!CommonAPI_GetFromAndToIndex(&from, &last, list->m_nIndexFrom, list->m_nCount, total)) {
        return false;
    }
    int position = 0;
    for (const std::unique_ptr<CallLogDetailData>& entry : item.m_listData) {
        if (position >= from && position <= last) {
            CallLogSimpleData line;
            line.m_strName = entry->m_strName.empty() ? entry->m_strNumber : entry->m_strName;
            line.m_nTime = static_cast<int>(TransformTime2Time_t(entry->m_strTime.c_str(), true));
            line.m_nType = entry->m_nType;
            list->m_listData.push_back(line);
        }
        ++position;
    }
    return true;
}

bool CBSCallLogModel::GetLogDetailByIndex(CallLogDetailData* detail, int index)
{
    if (detail == nullptr || index < 0) {
        return false;
    }
    const ListItemData* list = MyFind(m_strCurrentUrl);
    if (list == nullptr || index >= static_cast<int>(list->m_listData.size())) {
        return false;
    }
    auto it = list->m_listData.begin();
    std::advance(it, index);
    *detail = **it;
    return true;
}

bool CBSCallLogModel::CancelDownload()
{
    ListItemData* list = MyFind(m_strCurrentUrl);
    if (list == nullptr) {
        return false;
    }
    list->m_nState = LS_CANCELLED;
    return true;
}

time_t CBSCallLogModel::TransformTime2Time_t(const char* text, bool withSeconds)
{
    return InstantOf(text, withSeconds, false);
}

std::string CBSCallLogModel::CallLogTime2DisplayTime(const char* text, bool withSeconds)
{
    const std::string shown = Setting_CallLogTime2String(static_cast<long>(TransformTime2Time_t(text, withSeconds)), " ");
    CALLLOG_INFO("time after transform: %s\n", shown.c_str());
    return shown;
}

std::string CBSCallLogModel::CallLogTime2DetailTime(const char* text, int /*flag*/)
{
    return text != nullptr ? text : "";
}

}  // namespace NS_CALLLOG
