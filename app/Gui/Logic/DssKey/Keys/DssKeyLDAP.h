// The LDAP key: opens the LDAP directory.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDssKeyLDAP : public CDssKey {
public:
    CDssKeyLDAP();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
