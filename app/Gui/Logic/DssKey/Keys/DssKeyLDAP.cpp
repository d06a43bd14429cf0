/*
 * Opens the LDAP directory, telling it whether the phone is free of call sessions, and returns the
 * result of opening it.
 */
#include "DssKey/Keys/DssKeyLDAP.h"

#include "Talk/talk_api.h"
#include "ui/screens.h"

CDssKeyLDAP::CDssKeyLDAP()
{
    m_eDKType = DT_LDAP;
}

bool CDssKeyLDAP::OnKeyPress()
{
    return DM_EnterLDAPDir(0, 0, !talkLogic_SessionExist(false));
}

void CDssKeyLDAP::GetDataForUI(DssKeyLogicData* data)
{
    if (data == nullptr) {
        return;
    }
    FillCommonData(data, "LDAP");
}
