/*
 * Hands the press to the call logic's call-return routine and takes the key whatever comes of it.
 */
#include "DssKey/Keys/DssKeyCallReturn.h"

#include "Talk/talk_api.h"

CDssKeyCallReturn::CDssKeyCallReturn()
{
    m_eDKType = DT_CALLRETURN;
}

bool CDssKeyCallReturn::OnKeyPress()
{
    talkLogic_CallReturn();
    return true;
}

void CDssKeyCallReturn::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Call Return");
}
