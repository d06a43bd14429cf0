/*
 * Passes the private-hold action to the shared session helper and returns its answer, so the key
 * itself makes no check on the call.
 */
#include "DssKey/Keys/DssKeyPrivateHold.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/talk_api.h"

CDssKeyPrivateHold::CDssKeyPrivateHold()
{
    m_eDKType = DT_PRIVATEHOLD;
}

bool CDssKeyPrivateHold::OnKeyPress()
{
    return dsskey_function::SessionAction(TALK_ACTION_PRIVATE_HOLD);
}

void CDssKeyPrivateHold::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Private Hold");
}
