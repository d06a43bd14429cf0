/*
 * Serves one BLF-list entry whose state byte, value and extension are set from outside. That byte
 * picks both the status shown on the key and, at a press, the feature code put before the number.
 * A press goes first to the base class's ringing handling, then to CallOutByDsskey, with
 * GetCallOutNumber supplying the number and the call-out type.
 */
#include "DssKey/Keys/DssKeyBLFList.h"

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "DssKey/DssKeyBLFStatus.h"
#include "qel/trace.h"

namespace {
const int kLog = 27;
const char* const kDefaultLabel = "BLF List";
}  // namespace

CDssKeyBLFList::CDssKeyBLFList()
{
    m_eDKType = DT_BLFLIST;
    m_strLabel = kDefaultLabel;
    m_cRemoteStatus = static_cast<char>(CN_BLF_STATUS_UNKOWN);
}

bool CDssKeyBLFList::OnKeyPress()
{
    if (CDssKeyBLFBase::OnKeyPress()) {
        return true;
    }
    if (m_strValue.empty()) {
        return false;
    }
    return CallOutByDsskey();
}

void CDssKeyBLFList::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->eDKType = m_eDKType;
    data->iDssKeyID = GetDsskeyID();
    // The cast keeps a byte with the top bit set positive: 0x82 is looked up as 130, not as -126
    // where char is signed.
    data->iLineIndex = GetRealAccount();
    // The BLF-list updates store plain state codes: the whole byte is shown.
    data->eStatus = MapStatusToUI(static_cast<unsigned char>(m_cRemoteStatus));
    data->strValue = m_strValue;
    if (m_strLabel.empty()) {
        data->strLabel = kDefaultLabel;
        data->iLabelFlag = -1;
    } else {
        data->strLabel = m_strLabel;
        data->iLabelFlag = 0;
    }
}

std::string CDssKeyBLFList::GetCallOutNumber()
{
    // Set afresh on each call, so a pickup type from an earlier press can't carry over to a plain
    // call.
    m_callOutParam.m_eCallOutType = TALK_CALLOUT_NORMAL;
    const int status = GetRemoteStatus();
    const std::string target = m_strExtension.empty() ? m_strValue : m_strExtension;
    if (status != CN_BLF_STATUS_RINGING && status != CN_BLF_STATUS_TALKING) {
        return target;
    }
    CAccount* account = CAccountManager::GetInstance()->GetAccountByAccountId(m_iLineId);
    std::string code;
    if (status == CN_BLF_STATUS_RINGING) {
        m_callOutParam.m_eCallOutType = TALK_CALLOUT_PICKUP;
        if (account != nullptr) {
            code = account->GetBLFListCode();
        }
        // Only ringing has a second source for the code; while talking, an empty barge-in code
        // leaves the bare target. With code *97 and extension 1001 the result is *971001.
        if (code.empty()) {
            code = acc_GetPickupCodeByType(m_iLineId, 1);
        }
    } else if (account != nullptr) {
        code = account->GetBLFListBargeInCode();
    }
    const std::string number = code + target;
    app_log(kLog, APP_LOG_INFO, "blf list call out number = %s\n", number.c_str());
    return number;
}

void CDssKeyBLFList::SetRemoteName(const QEL_StringHelper::chReferenceStringT<char>& name)
{
    m_strRemoteName = static_cast<const char*>(name);
}

void CDssKeyBLFList::ResetDsskeyInfo()
{
    m_strLabel = kDefaultLabel;
    if (!m_strValue.empty()) {
        // Done while value and extension are still set, so the update runs on the entry it belongs
        // to.
        UpdateRemoteStatus(static_cast<char>(CN_BLF_STATUS_UNKOWN));
    }
    m_strValue.clear();
    m_strExtension.clear();
}
