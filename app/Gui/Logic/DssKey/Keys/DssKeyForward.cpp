/*
 * Sends a press one of two ways: with a focused call session the key is offered to that session,
 * otherwise it changes forwarding and updates the manager's current forward key. The lamp is
 * worked out separately in GetDataForUI.
 */
#include "DssKey/Keys/DssKeyForward.h"

#include "Account/AccountManager.h"
#include "Account/acc_api.h"
#include "DssKey/DssKeyManager.h"
#include "DssKey/Keys/DssKeyFunction.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Session/BaseSession.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"

namespace {
const int kLog = 27;
}  // namespace

CDssKeyForward::CDssKeyForward()
{
    m_eDKType = DT_FWD;
}

bool CDssKeyForward::OnKeyPress()
{
    CBaseSession* session = dsskey_function::FocusedSession();
    if (session != nullptr) {
        CCallInfo* info = session->GetCallInfoAsSub();
        // A target that is not allowed ends the press here, still reported as taken, so the
        // session is not offered the key.
        if (info != nullptr && fwd_BeAllowForwardTo(m_strValue.c_str()) == 0) {
            app_log(kLog, APP_LOG_INFO, "Account:%d No allow FWD to %s\n", info->GetAccountID(), m_strValue.c_str());
            return true;
        }
        bool refresh = true;
        const bool handled = dsskey_function::OfferToFocusedSession(this, refresh);
        if (handled && refresh) {
            dsskey_function::ReturnToIdleAndUpdate();
        }
        return true;
    }
    const int result = fwd_OnDssKeyPress(m_keyInfo, m_strValue.c_str());
    if (result == 0) {
        return false;
    }
    app_log(kLog, APP_LOG_INFO, "Forwd Set Target Ok, Update Light\n");
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    // Forwarding on makes this the current key; off with result 1 clears it; off with another
    // nonzero result keeps it without a light update.
    if (fwd_IsForwardOn(CAccountManager::GetInstance()->GetDefaultAccountID(), 0) != 0) {
        manager->SetCurrentFWDKeyIndex(m_keyInfo);
        manager->UpdateFWDLight();
    } else if (result == 1) {
        manager->SetCurrentFWDKeyIndex(DSSKEYINFO());
        manager->UpdateFWDLight();
    } else {
        manager->SetCurrentFWDKeyIndex(m_keyInfo);
    }
    app_log(kLog, APP_LOG_INFO, "Update Light Finish.\n");
    return true;
}

void CDssKeyForward::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Forward");
    data->strValue = m_strValue;

    bool lit = false;
    // With multiple forward on, the key lights only if its value equals the always-forward target:
    // target 200 leaves a key holding 201 dark.
    if (fwd_IsMultiFWDOn() != 0) {
        std::string target;
        lit = fwd_GetCallForwardTarget(acc_GetDefaultAccountID(), FWD_TYPE_ALWAYS, target) != 0 &&
              target == m_strValue;
    } else if (configParser_GetConfigInt("DssKeyFWDEnable") == 1) {
        lit = false;
    } else {
        lit = fwd_IsForwardOn(-1, 0) != 0;
    }
    if (lit) {
        dsskeyUI_TurnOnLight(GetDsskeyID(), DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_STEADY, 2, GetEXPModuleIndex());
    } else {
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
    }
}
