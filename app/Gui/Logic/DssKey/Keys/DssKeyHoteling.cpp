/*
 * Logs a guest out when the hoteling status is 1 and opens the login page otherwise, provided
 * hoteling is on and BSFTActive is nonzero. OnKeyPress returns true only for a logout that
 * succeeded.
 */
#include "DssKey/Keys/DssKeyHoteling.h"

#include "CallCenter/callcenter_api.h"
#include "config/configParser.h"
#include "qel/trace.h"
#include "ui/dsskeyui.h"
#include "ui/screens.h"

namespace {
const int kLog = 27;
}  // namespace

CDssKeyHoteling::CDssKeyHoteling()
{
    m_eDKType = DT_HOTELING;
}

bool CDssKeyHoteling::OnKeyPress()
{
    if (!CallCenter_IsHotelingOn() || configParser_GetConfigInt("BSFTActive") == 0) {
        return false;
    }
    if (CallCenter_GetHotelingStatus() == 1) {
        app_log(kLog, APP_LOG_INFO, "logout!!!\n");
        return CallCenter_Logout() != 0;
    }
    BaseUI_CreateSubPage("hoteling_login", 0);
    return false;
}

void CDssKeyHoteling::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Hoteling");
}

void CDssKeyHoteling::ProcessHotelingStatus(bool on)
{
    // The lamp follows calls to this method alone; GetDataForUI fills in the text data and leaves
    // the light untouched.
    if (on) {
        dsskeyUI_TurnOnLight(GetDsskeyID(), DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_STEADY, -1, GetEXPModuleIndex());
    } else {
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
    }
}
