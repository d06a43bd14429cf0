/*
 * Passes the hold-switch action to the focused session and returns whether it was handled, so a
 * press without a call returns false.
 */
#include "DssKey/Keys/DssKeyHold.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/talk_api.h"

CDssKeyHold::CDssKeyHold()
{
    m_eDKType = DT_HOLD;
}

bool CDssKeyHold::OnKeyPress()
{
    return dsskey_function::SessionAction(TALK_ACTION_HOLD_SWITCH);
}

void CDssKeyHold::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Hold");
}
