// Multi forward of the forward keys.
#include "FWD_DND/MultiFWD.h"

#include "DssKey/dsskey_api.h"
#include "FWD_DND/FWDData.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/framework.h"

namespace {
const int kPageKeyTarget = 125;
}

int CMultiFWD::IsAvailable() const
{
    // The setting is read at each call, so switching it off makes IsEnabled() answer 0 at once,
    // although m_iEnabled itself stays set.
    return configParser_GetConfigInt("DssKeyFWDEnable") == 1 ? 1 : 0;
}

int CMultiFWD::On(DSSKEYINFO key, const char* target)
{
    if (IsAvailable() == 0) {
        return 0;
    }
    // A key without a target changes no state here. The page opens with the key's value, and the
    // forward starts only when On() is called with a target.
    if (target == nullptr || *target == '\0') {
        NS_MENU::CMenuController::GetInstance()->EnterPageByType(kPageKeyTarget, static_cast<int>(key), true);
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Return RP_SUC_SWITCH\n");
        return 2;
    }
    m_iEnabled = 1;
    m_strTarget = target;
    m_objKey = key;
    dsskey_SetCurrentFWDKeyIndex(key);
    dsskeyUI_PopMessageBox(DT_FWD, target);
    app_log(FWD_LOG_MODULE, APP_LOG_INFO, "Multi Forward Data Stanby.\n");
    return 1;
}

void CMultiFWD::Off()
{
    m_iEnabled = 0;
    m_strTarget.clear();
}

int CMultiFWD::Update(int keyIndex, const char* target)
{
    // Only a running forward takes a new target: Update() never starts one, and a null target
    // leaves the old one in place.
    if (IsAvailable() == 0 || m_iEnabled == 0 || target == nullptr) {
        return 0;
    }
    if (*target == '\0') {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "MultiFWD: Warning! Update MultiFWD to empty target !\n");
    }
    if (keyIndex != m_objKey.GetAbsoluteIndex()) {
        app_log(FWD_LOG_MODULE, APP_LOG_INFO, "MultiFWD: Warning! Unmatched key index !\n");
    }
    m_strTarget = target;
    return 1;
}
