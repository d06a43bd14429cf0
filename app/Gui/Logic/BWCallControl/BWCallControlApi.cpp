#include <cstring>

#include "BWCallControl/bwcallcontrol_api.h"
#include "BWCallControl/bwcallcontrol_testing.h"
#include "TaskAction/BaseHelper.h"
#include "config/configParser.h"
#include "qel/msgqueue.h"

namespace {

// Configuration group of a line's settings (the line re-registers).
const unsigned int kAccountConfigGroup = 3;

std::string LineString(const char* key, int line)
{
    return configParser_GetConfigString(configParser_GetAccountConfigName(key, line).c_str());
}

}  // namespace

bool SRP_QuerySimultaneousRing(int nLineId)
{
    return CSimultaneousRingManager::GetInstance()->QuerySimultaneousRing(nLineId);
}

bool SRP_SetSimultaneousRing(const SSimultaneousRing& info, int nLineId)
{
    return CSimultaneousRingManager::GetInstance()->SetSimultaneousRing(info, nLineId);
}

bool SRP_GetSimultaneousRingInfo(SSimultaneousRing& info, int nLineId)
{
    return CSimultaneousRingManager::GetInstance()->GetSimultaneousRingInfo(info, nLineId);
}

bool SRP_CheckNumberExit(const char* lpszNumber)
{
    return CSimultaneousRingManager::GetInstance()->CheckNumberExit(lpszNumber);
}

void SRP_CancelRequest()
{
    CSimultaneousRingManager::GetInstance()->CancelRequest();
}

bool RO_QueryRemoteOffice(int nLineId)
{
    return CRemoteOfficeManager::GetInstance()->QueryRemoteOffice(nLineId);
}

bool RO_SetRemoteOffice(bool bActive, const char* lpszNumber, int nLineId)
{
    if (lpszNumber == nullptr) {
        return false;
    }
    return CRemoteOfficeManager::GetInstance()->SetRemoteOffice(bActive, lpszNumber, nLineId);
}

bool RO_GetRemoteOfficeInfo(SRemoteOffice& info, int nLineId)
{
    return CRemoteOfficeManager::GetInstance()->GetRemoteOfficeInfo(info, nLineId);
}

void RO_CancelRequest()
{
    CRemoteOfficeManager::GetInstance()->CancelRequest();
}

bool CLID_QueryAnonymousCallState(int nLineId)
{
    return CCLIDManager::GetInstance()->QueryAnonymousCallState(nLineId);
}

bool CLID_SetAnonymousCallState(bool bOn, int nLineId)
{
    return CCLIDManager::GetInstance()->SetAnonymousCallState(bOn, nLineId);
}

bool CLID_GetAnonymousCallState(int nLineId)
{
    return CCLIDManager::GetInstance()->GetAnonymousCallState(nLineId);
}

bool CLID_QueryAnonymousCallRejectionState(int nLineId)
{
    return CCLIDManager::GetInstance()->QueryAnonymousCallRejectionState(nLineId);
}

bool CLID_SetAnonymousCallRejectonState(bool bOn, int nLineId)
{
    return CCLIDManager::GetInstance()->SetAnonymousCallRejectionState(bOn, nLineId);
}

bool CLID_GetAnonymousCallRejectionState(int nLineId)
{
    return CCLIDManager::GetInstance()->GetAnonymousCallRejectionState(nLineId);
}

void CLID_CancelRequest()
{
    CCLIDManager::GetInstance()->CancelRequest();
}

bool MBLT_QueryMobility(int /*nLineId*/)
{
    return false;
}

bool MBLT_SetMobility(const SMobility& /*info*/, int /*nLineId*/)
{
    return false;
}

bool MBLT_GetMobilityInfo(SMobility& /*info*/, int /*nLineId*/)
{
    return false;
}

void MBLT_CancelRequest() {}

bool GNF_QueryGnf(int /*nLineId*/)
{
    return false;
}

bool GNF_GetGnfInfo(SGroupNightForward& /*info*/, int /*nLineId*/)
{
    return false;
}

void GNF_CancelRequest() {}

bool CFNR_SetForwardNotReachable(bool /*bOn*/, const char* /*lpszNumber*/, int /*nLineId*/)
{
    return false;
}

bool CFNR_QueryForwardNotReachable(int /*nLineId*/)
{
    return false;
}

bool CFNR_GetForwardNotReachableInfo(SCallForwardNotReachable& /*info*/, int /*nLineId*/)
{
    return false;
}

void CFNR_CancelRequest() {}

bool BWCallControl_SetAccountXSIPassword(const char* lpszPassword, int nLineId)
{
    if (nLineId < 0 || lpszPassword == nullptr) {
        return false;
    }
    if (configParser_GetConfigInt("AllowSipAuth") == 1) {
        const std::string key = configParser_GetAccountConfigName("AccountPassword", nLineId);
        if (configParser_SetConfigString(key.c_str(), lpszPassword)) {
            msgBroadpostThreadMsg(CONFIG_MSG_BCAST_CHANGED, kAccountConfigGroup, nLineId);
        }
    } else {
        const std::string key = configParser_GetAccountConfigName("AccountBroadsoftXSIPassword", nLineId);
        configParser_SetConfigString(key.c_str(), lpszPassword);
    }
    if (nLineId != 0) {
        CBaseHelper::SetXsiAvailable(true, nLineId);
    } else {
        CBaseHelper::SetXSINotif(true);
    }
    return true;
}

bool BWCallControl_IsAccountXSIEnable(int nLineId)
{
    if (nLineId < 0) {
        return false;
    }
    return !LineString("AccountBroadsoftXSIUserID", nLineId).empty() &&
           !LineString("AccountBroadsoftXSIHostAddr", nLineId).empty();
}

bool BWCallControl_CheckPhoneNumberValid(const char* lpszNumber, int nMaxLength)
{
    if (lpszNumber == nullptr || *lpszNumber == '\0') {
        return false;
    }
    const size_t length = strlen(lpszNumber);
    if (nMaxLength < 0 || length > static_cast<size_t>(nMaxLength)) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        const char c = lpszNumber[i];
        const bool allowed = (c >= '0' && c <= '9') || c == '-' || c == ' ' || (i == 0 && c == '+');
        if (!allowed) {
            return false;
        }
    }
    return true;
}

namespace bwcallcontrol_testing {

void Reset()
{
    CSimultaneousRingManager::DestroyInstance();
    CRemoteOfficeManager::DestroyInstance();
    CMobilityManager::DestroyInstance();
    CGroupNightForwardManager::DestroyInstance();
    CCLIDManager::DestroyInstance();
}

}  // namespace bwcallcontrol_testing
