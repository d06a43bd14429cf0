/*
 * Enters hot desking only while no call session exists; a press during a call does nothing but
 * still returns true.
 */
#include "DssKey/Keys/DssKeyHotDesking.h"

#include "Talk/talk_api.h"
#include "hotDesking/hotdesking_api.h"

CDssKeyHotDesking::CDssKeyHotDesking()
{
    m_eDKType = DT_HOTDESKING;
}

bool CDssKeyHotDesking::OnKeyPress()
{
    if (!talkLogic_SessionExist(false)) {
        hotDesking_Enter(nullptr, -1);
    }
    return true;
}

void CDssKeyHotDesking::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Hot Desking");
}
