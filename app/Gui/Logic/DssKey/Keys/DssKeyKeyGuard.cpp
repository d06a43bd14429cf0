/*
 * Locks the keypad only from the idle screen with key guard enabled; in other cases the press is
 * still reported as taken.
 */
#include "DssKey/Keys/DssKeyKeyGuard.h"

#include "ui/framework.h"

CDssKeyKeyGuard::CDssKeyKeyGuard()
{
    m_eDKType = DT_KEYPADLOCK;
}

bool CDssKeyKeyGuard::OnKeyPress()
{
    if (UIManager_IsInIdle() && keyGuard_IsEnable()) {
        keyGuard_Lock(true);
    }
    return true;
}

void CDssKeyKeyGuard::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "KeyGuard");
}
