/*
 * Moves the date-and-time page's records between the screens and the model, one field at a time. A
 * record is a snapshot: changing it has no effect until it goes back through the matching setter.
 * The record getters test both the pointer and the model and return false before writing anything,
 * while the setters do nothing without a model. Setting and reading the clock bypasses the model
 * and goes straight to the platform.
 */
#include "Setting/DateTime/DateAndTimeController.h"

#include <climits>

#include "platform/device.h"

namespace NS_SETTING {

CDateAndTimeController* CDateAndTimeController::m_pController = nullptr;

bool CDateAndTimeController::GetDateAndTimeFormat(DateAndTimeFormatData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_iDateFormatType = m_pModel->GetDateFormatType();
    data->m_iTimeFormatType = m_pModel->GetTimeFormatType();
    return true;
}

// Both fields are written, whatever they hold. A fresh record has -1 in each, so fill it with
// GetDateAndTimeFormat first when only one of them is to change.
void CDateAndTimeController::SetDateAndTimeFormat(const DateAndTimeFormatData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->SetDateFormatType(data.m_iDateFormatType);
    m_pModel->SetTimeFormatType(data.m_iTimeFormatType);
}

bool CDateAndTimeController::GetDHCPData(DateTimeDHCPData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_bDhcpTime = m_pModel->IsDHCPOn();
    return true;
}

void CDateAndTimeController::SetDHCPData(const DateTimeDHCPData& data)
{
    if (m_pModel != nullptr) {
        m_pModel->SetDHCPStatus(data.m_bDhcpTime);
    }
}

bool CDateAndTimeController::GetGeneralData(DateTimeGeneralData* data) const
{
    if (data == nullptr || m_pModel == nullptr) {
        return false;
    }
    data->m_iTimeType = m_pModel->GetTimeType();
    data->m_strTimeZone = m_pModel->GetCurrentTimeZone();
    data->m_strNtpServer1 = m_pModel->GetNtpServer1();
    data->m_strNtpServer2 = m_pModel->GetNtpServer2();
    data->m_iDaylightSaving = m_pModel->GetDaylightSavingStatus();
    return true;
}

void CDateAndTimeController::SetGeneralData(const DateTimeGeneralData& data)
{
    if (m_pModel == nullptr) {
        return;
    }
    // These are separate writes, so a reader in between can see the new time type with the old
    // zone or servers.
    m_pModel->SetTimeType(data.m_iTimeType);
    m_pModel->SetCurrentTimeZone(data.m_strTimeZone);
    m_pModel->SetNtpServer1(data.m_strNtpServer1);
    m_pModel->SetNtpServer2(data.m_strNtpServer2);
    m_pModel->SetDaylightSavingStatus(data.m_iDaylightSaving);
}

std::string CDateAndTimeController::GetCurrentTimeZone() const
{
    return m_pModel != nullptr ? m_pModel->GetCurrentTimeZone() : std::string();
}

void CDateAndTimeController::SetCurrentTimeZone(const std::string& timeZone)
{
    if (m_pModel != nullptr) {
        m_pModel->SetCurrentTimeZone(timeZone);
    }
}

bool CDateAndTimeController::GetTimeZoneList(TimeZoneListData* list) const
{
    if (list == nullptr || m_pModel == nullptr) {
        return false;
    }
    // The model appends, so a list passed in twice holds every zone twice.
    m_pModel->GetTimeZoneList(list);
    return true;
}

bool CDateAndTimeController::ReloadTimeZoneList()
{
    // A failed reload leaves no zones to offer, because the model empties its list before it reads
    // the file.
    return m_pModel != nullptr && m_pModel->ReloadTimeZoneList();
}

bool CDateAndTimeController::SetLocalTime(const tm& when)
{
    // The record counts years from 1900 and months from 0; the clock takes
    // the calendar's.
    if (when.tm_year > INT_MAX - 1900 || when.tm_mon > INT_MAX - 1) {
        // The sums below would overflow an int, which is undefined in C++, so such a record is
        // refused first.
        return false;
    }
    // A tm_year of 124 with a tm_mon of 0 reaches the clock as year 2024, month 1.
    return netSetLocalTime(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min,
                           when.tm_sec);
}

time_t CDateAndTimeController::GetLocalTime() const
{
    return netGetLocalTime();
}

}  // namespace NS_SETTING
