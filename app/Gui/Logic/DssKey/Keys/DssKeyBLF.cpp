/*
 * Turns a press on a watched extension's key into an action on the focused call or a new call, and
 * chooses the number to dial. The press is first offered to the base class; only when that
 * declines it, and the key has a value, is a call placed. GetCallOutNumber works from the
 * monitored status and also fills m_callOutParam, so its result is both the returned string and
 * that member.
 */
#include "DssKey/Keys/DssKeyBLF.h"

#include "Account/acc_api.h"
#include "DssKey/DssKeyBLFStatus.h"
#include "config/configParser.h"

CDssKeyBLF::CDssKeyBLF()
{
    m_eDKType = DT_BLF;
}

bool CDssKeyBLF::OnKeyPress()
{
    if (!CDssKeyBLFBase::OnKeyPress() && !m_strValue.empty()) {
        CallOutByDsskey();
    }
    return true;
}

void CDssKeyBLF::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->eDKType = m_eDKType;
    data->iDssKeyID = GetDsskeyID();
    data->iLineIndex = GetRealAccount();
    data->strValue = m_strValue;
    data->strExtension = m_strExtension;
    data->eStatus = MapStatusToUI(GetRemoteStatusNoMode());
    data->strLabel = m_strLabel.empty() ? m_strValue : m_strLabel;
    data->iLabelFlag = 0;
}

// The number follows the monitored state whatever the focused call does: a
// directed or dialog pickup while the extension rings, the park retrieval
// while a call is parked there, else the extension's own number.
std::string CDssKeyBLF::GetCallOutNumber()
{
    // The parameters are a member and outlive the call, so both are reset; otherwise an earlier
    // pickup would mark the next ordinary call.
    m_callOutParam.m_iBLFIndex = -1;
    m_callOutParam.m_eCallOutType = TALK_CALLOUT_NORMAL;
    const int status = GetRemoteStatus();
    if (status == CN_BLF_STATUS_RINGING) {
        // The setting belongs to an account, so a negative line skips the lookup and counts as
        // off.
        const bool dialogPickup =
            m_iLineId >= 0 &&
            configParser_GetConfigInt(configParser_GetAccountConfigName("AccountDialogPickup", m_iLineId).c_str()) == 1;
        if (GetPickupStatus() != 0 && dialogPickup) {
            m_callOutParam.m_iBLFIndex = m_keyInfo.GetAbsoluteIndex();
            return m_strValue;
        }
        m_callOutParam.m_eCallOutType = TALK_CALLOUT_PICKUP;
        // The key's own extension takes precedence over the account's pickup code. With code *97
        // and value 204 the result is *97204, or just *97 when only the code is to be sent.
        std::string number = !m_strExtension.empty() ? m_strExtension : acc_GetPickupCodeByType(m_iLineId, 1);
        if (configParser_GetConfigInt("IsBLFPickupOnlySendCode") == 0) {
            number += m_strValue;
        }
        return number;
    }
    if (status == CN_BLF_STATUS_PARKED) {
        return configParser_GetConfigString("RetriveParkCode") + m_strValue;
    }
    return m_strValue;
}
