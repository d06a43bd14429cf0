/*
 * Hands the press to the focused session and keeps no recording state of its own.
 */
#include "DssKey/Keys/DssKeyRecord.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/Session/BaseSession.h"

CDssKeyRecord::CDssKeyRecord()
{
    m_eDKType = DT_RECORD;
}

bool CDssKeyRecord::OnKeyPress()
{
    CBaseSession* session = dsskey_function::FocusedSession();
    if (session == nullptr) {
        return false;
    }
    // The absolute index and the type tell the session which key asked.
    session->SetRecord(m_keyInfo.GetAbsoluteIndex(), DT_RECORD);
    return true;
}

void CDssKeyRecord::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "Record");
}
