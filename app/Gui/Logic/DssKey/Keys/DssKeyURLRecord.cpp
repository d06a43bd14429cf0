/*
 * Hands a recording request to the focused session, and refuses the press when the key has no
 * value or no session is focused.
 */
#include "DssKey/Keys/DssKeyURLRecord.h"

#include "DssKey/Keys/DssKeyFunction.h"
#include "Talk/Session/BaseSession.h"

CDssKeyURLRecord::CDssKeyURLRecord()
{
    m_eDKType = DT_URLRECORD;
}

bool CDssKeyURLRecord::OnKeyPress()
{
    if (m_strValue.empty()) {
        return false;
    }
    CBaseSession* session = dsskey_function::FocusedSession();
    if (session == nullptr) {
        return false;
    }
    // Only the key's index and type are passed; the value is tested above but not handed over.
    session->SetRecord(m_keyInfo.GetAbsoluteIndex(), DT_URLRECORD);
    return true;
}

void CDssKeyURLRecord::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "URL Record");
    data->strValue = m_strValue;
}
