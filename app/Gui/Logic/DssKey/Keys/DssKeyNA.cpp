/*
 * Does nothing on a press except report whether the phone has no call session; an empty label gets
 * no default text.
 */
#include "DssKey/Keys/DssKeyNA.h"

#include "Talk/talk_api.h"

CDssKeyNA::CDssKeyNA()
{
    m_eDKType = DT_NA;
}

bool CDssKeyNA::OnKeyPress()
{
    return !talkLogic_SessionExist(false);
}

void CDssKeyNA::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    data->eDKType = m_eDKType;
    data->iDssKeyID = GetDsskeyID();
    data->strLabel = m_strLabel;
    data->iLabelFlag = 0;
}
