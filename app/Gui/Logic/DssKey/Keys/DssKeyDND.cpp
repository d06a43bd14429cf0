/*
 * Switches do-not-disturb through the DND module, then tells the key manager which key stands for
 * it. The lamp is not set from the press result: GetDataForUI reads the DND state again each time.
 */
#include "DssKey/Keys/DssKeyDND.h"

#include "DssKey/DssKeyManager.h"
#include "FWD_DND/fwd_dnd_api.h"
#include "ui/dsskeyui.h"

CDssKeyDND::CDssKeyDND()
{
    m_eDKType = DT_DND;
}

bool CDssKeyDND::OnKeyPress()
{
    if (dnd_IsDNDActive() == 0) {
        return false;
    }
    const int result = dnd_OnDssKeyPress(GetDsskeyID());
    CDssKeyManager* manager = GetDsskeyManagerInstance();
    if (dnd_IsDNDOn(-1) != 0) {
        manager->SetCurrentDNDKeyIndex(m_keyInfo);
        manager->UpdateDNDLight();
    } else if (result == 1) {
        // DND off with result 1 clears the remembered key by storing a default DSSKEYINFO; off
        // with another result still records this key.
        manager->SetCurrentDNDKeyIndex(DSSKEYINFO());
    } else {
        manager->SetCurrentDNDKeyIndex(m_keyInfo);
    }
    return true;
}

void CDssKeyDND::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "DND");
    if (dnd_IsDNDOn(-1) != 0) {
        dsskeyUI_TurnOnLight(GetDsskeyID(), DSS_KEY_COLOR_GREEN, DSS_KEY_REFRESH_STEADY, 0, GetEXPModuleIndex());
    } else {
        dsskeyUI_TurnOffLight(GetDsskeyID(), GetEXPModuleIndex());
    }
}
