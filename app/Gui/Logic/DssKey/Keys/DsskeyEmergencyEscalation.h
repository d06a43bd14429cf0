// The emergency-escalation key: escalates the focused call to its supervisor
// number, or opens the escalation screen when it has none.
// Main thread only.
#pragma once

#include "DssKey/DssKey.h"

class CDsskeyEmergencyEscalation : public CDssKey {
public:
    CDsskeyEmergencyEscalation();
    bool OnKeyPress() override;
    void GetDataForUI(DssKeyLogicData* data) override;
};
