#include "DssKey/Keys/DssKeyLDAP.h"

CDssKeyLDAP::CDssKeyLDAP()
{
    m_eDKType = DT_LDAP;
}

bool CDssKeyLDAP::OnKeyPress()
{
    return false;
}

void CDssKeyLDAP::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "LDAP");
    data->strValue = m_strValue;
}
