/*
 * Sends the group-listen action to the focused session; a press without a call, or an action that
 * is not handled, returns false.
 */
#include "DssKey/Keys/DssKeyGroupListen.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/talk_api.h"

CDssKeyGroupListen::CDssKeyGroupListen()
{
    m_eDKType = DT_GROUPLISTEN;
}

bool CDssKeyGroupListen::OnKeyPress()
{
    return dsskey_function::SessionAction(TALK_ACTION_GROUP_LISTEN);
}

void CDssKeyGroupListen::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Group Listening");
}
